# Shared build helpers: warnings, one precompiled Qt header reused by every target.

add_compile_options(-Wall -Wextra)
# Every target sees the same Qt module macros, so the one precompiled header fits them all.
add_compile_definitions(QT_CORE_LIB QT_GUI_LIB QT_WIDGETS_LIB)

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

# kavo_test(name SOURCES... LINKS ... [LABELS ...]): a GoogleTest executable run by CTest.
function(kavo_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} kavo_test_support GTest::gtest)
    kavo_use_pch(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        LABELS "${ARG_LABELS}")
endfunction()
