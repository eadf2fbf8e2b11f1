# Shared build helpers: warnings, unity batches, one precompiled Qt header reused by every target,
# and test programs whose test suites CTest lists and runs one by one.

add_compile_options(-Wall -Wextra)
# Every target sees the same Qt module macros, so the one precompiled header fits them all.
add_compile_definitions(QT_CORE_LIB QT_GUI_LIB QT_WIDGETS_LIB)

# The build of the test command: optimised, without debug information (which roughly doubles
# compile and link time). Developers who want to step through code configure Debug or RelWithDebInfo.
# project() has already made an empty cache entry of compiler flags for the chosen build type, which
# a plain set(... CACHE) leaves as it is: the CI build then compiled without any optimisation. An
# empty entry gets the CI flags.
set(CMAKE_CXX_FLAGS_CI "-O1 -DNDEBUG" CACHE STRING "Compiler flags of the CI build type")
if(CMAKE_CXX_FLAGS_CI STREQUAL "")
    set(CMAKE_CXX_FLAGS_CI "-O1 -DNDEBUG" CACHE STRING "Compiler flags of the CI build type" FORCE)
endif()
set(CMAKE_EXE_LINKER_FLAGS_CI "" CACHE STRING "Linker flags of the CI build type")
set(CMAKE_SHARED_LINKER_FLAGS_CI "" CACHE STRING "Linker flags of the CI build type")
mark_as_advanced(CMAKE_CXX_FLAGS_CI CMAKE_EXE_LINKER_FLAGS_CI CMAKE_SHARED_LINKER_FLAGS_CI)

# Unity builds: every target compiles its .cpp files in batches of KAVO_UNITY_BATCH, one compiler
# run per batch, which saves parsing the same Qt headers again for each file. Batches stay small so
# that editing one file recompiles only its batch.
#
# Files of a batch share one translation unit. When two files of one target define the same name
# in an anonymous namespace or as a static function, or one leaves a macro or a `using namespace`
# behind that breaks the next, the build stops with "redefinition of ..." (or an ambiguity error)
# naming a unity_N_cxx.cxx file and both source lines. Mend it by renaming the clashing name or
# moving the shared helper into a header; where that is not sensible, take the file out of the
# batches in its folder's CMakeLists.txt, after the target is defined:
#     kavo_no_unity(SomeFile.cpp)
# Configure with -DKAVO_UNITY=OFF to build every file on its own (for example to check a file
# compiles without what its batch neighbours include).
option(KAVO_UNITY "Compile each target's sources in unity batches" ON)
set(KAVO_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
set(CMAKE_UNITY_BUILD ${KAVO_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${KAVO_UNITY_BATCH})
if(KAVO_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A batch includes its sources like headers, and GCC warns about a class deriving from a type
    # of an anonymous namespace in a header, which in a source file (a test fixture) is intended.
    add_compile_options(-Wno-subobject-linkage)
endif()

# kavo_no_unity(files...): compile these files of the current folder on their own.
function(kavo_no_unity)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

add_library(kavo_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(kavo_pch PUBLIC Qt6::Widgets)
target_precompile_headers(kavo_pch PRIVATE
    <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList>
    <QtCore/QHash> <QtCore/QMap> <QtCore/QVariant> <QtCore/QDateTime>
    <QtWidgets/QWidget> <QtWidgets/QDialog>
    <memory> <functional> <vector> <string> <optional>)

# kavo_use_pch(target): compile against the shared precompiled header.
function(kavo_use_pch target)
    target_precompile_headers(${target} REUSE_FROM kavo_pch)
endfunction()

# kavo_library(name [SHARED] SOURCES... [LINKS ...]): an internal library. Layers whose state
# (registries, seams) must be one for the program and both control libraries are SHARED.
function(kavo_library name)
    cmake_parse_arguments(ARG "SHARED" "" "SOURCES;LINKS" ${ARGN})
    if(ARG_SHARED)
        add_library(${name} SHARED ${ARG_SOURCES})
    else()
        add_library(${name} STATIC ${ARG_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    kavo_use_pch(${name})
endfunction()

# kavo_test(name SOURCES... LINKS ... [LABELS ...] [POSTGRES_REGEX regex] [TIMEOUT seconds]): a GoogleTest program,
# one per test folder (glob the folder's *Test.cpp files into it). After each build the program
# lists its test suites, and CTest gets one test per suite, named "<name>.<Suite>", so that
# `ctest -R <name>` runs a folder, `ctest -R <Suite>` one suite, and suites run in parallel. A suite
# defined in a source file whose name matches POSTGRES_REGEX (default "Postgres") also carries the
# "postgres" label: it needs the server of the test command. A suite defined in a source file that
# switches a setting global to a server (SET GLOBAL, ALTER SYSTEM, or MariaDB's general log through
# tests/support/MariadbSessionLog.h) takes the RESOURCE_LOCK "server_globals", so that no two such
# suites run side by side and switch the setting under each other. TIMEOUT gives each suite of the program
# that long (the test command's own limit applies otherwise), for suites whose work takes minutes.
set(KAVO_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/KavoTestSuites.cmake)
function(kavo_test name)
    cmake_parse_arguments(ARG "" "POSTGRES_REGEX;TIMEOUT" "SOURCES;LINKS;LABELS" ${ARGN})
    if(NOT ARG_POSTGRES_REGEX)
        set(ARG_POSTGRES_REGEX "Postgres")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} kavo_test_support GTest::gtest)
    kavo_use_pch(${name})

    # Suites of the files that need the PostgreSQL server, and of those that switch a server's
    # global setting, read from the sources.
    set(postgres_suites "")
    set(global_suites "")
    foreach(file ${ARG_SOURCES})
        get_filename_component(file_name ${file} NAME)
        if(NOT file_name MATCHES "\\.cpp$")
            continue()
        endif()
        get_filename_component(path ${file} ABSOLUTE)
        file(STRINGS ${path} lines REGEX "^[ \t]*TEST(_F|_P)?[ \t]*\\(")
        set(suites "")
        foreach(line ${lines})
            if(line MATCHES "TEST(_F|_P)?[ \t]*\\([ \t]*([A-Za-z0-9_]+)")
                list(APPEND suites ${CMAKE_MATCH_2})
            endif()
        endforeach()
        if(file_name MATCHES "${ARG_POSTGRES_REGEX}")
            list(APPEND postgres_suites ${suites})
        endif()
        file(STRINGS ${path} global_switches REGEX "SET GLOBAL|ALTER SYSTEM|MariadbSessionLog")
        if(global_switches)
            list(APPEND global_suites ${suites})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES postgres_suites)
    list(REMOVE_DUPLICATES global_suites)

    set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND}
            -D "TEST_PROGRAM=$<TARGET_FILE:${name}>"
            -D "TEST_NAME=${name}"
            -D "TEST_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "TEST_LABELS=${ARG_LABELS}"
            -D "POSTGRES_SUITES=${postgres_suites}"
            -D "GLOBAL_SUITES=${global_suites}"
            -D "TEST_TIMEOUT=${ARG_TIMEOUT}"
            -D "OUTPUT=${suites_file}"
            -P ${KAVO_TEST_SUITES_SCRIPT}
        COMMENT "Listing the test suites of ${name}"
        VERBATIM)
    # Before the first build there is no list yet: CTest then shows one failing test that says so.
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
    file(WRITE ${include_file}
        "if(EXISTS \"${suites_file}\")\n"
        "    include(\"${suites_file}\")\n"
        "else()\n"
        "    add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# kavo_test_folder(name LINKS ... [SOURCES extra files...] [LABELS ...] [TIMEOUT seconds]): the test program of the
# current folder, made of every .cpp and .h file in it (so a test file added to the folder needs
# no CMake edit) and the extra files given (headers of other test folders whose classes need moc).
function(kavo_test_folder name)
    cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    kavo_test(${name} SOURCES ${sources} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
endfunction()
