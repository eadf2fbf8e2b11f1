cmake_minimum_required(VERSION 3.25)
# Run after a test program is built (cmake -P): asks the program for its tests and writes one CTest
# test per test suite, which runs that suite alone through --gtest_filter.
# Inputs: TEST_PROGRAM, TEST_NAME, TEST_DIR, TEST_LABELS, POSTGRES_SUITES, GLOBAL_SUITES (those that
# switch a server's global setting: they share one RESOURCE_LOCK), TEST_TIMEOUT (seconds, or empty
# for the test command's limit), OUTPUT.
execute_process(
    COMMAND "${TEST_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_DIR}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST_PROGRAM} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "# Written by the build from `${TEST_NAME} --gtest_list_tests`.\n")
set(count 0)
set(timeout "")
if(TEST_TIMEOUT)
    set(timeout "\n    TIMEOUT ${TEST_TIMEOUT}")
endif()
foreach(line IN LISTS lines)
    # A suite line starts in column one and ends its name with a dot ("Suite." or
    # "Prefix/Suite.  # TypeParam = ..."); the tests follow indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
        set(suite "${CMAKE_MATCH_1}")
        set(labels ${TEST_LABELS})
        string(REGEX REPLACE ".*/" "" base_suite "${suite}")
        if(base_suite IN_LIST POSTGRES_SUITES)
            list(APPEND labels postgres)
        endif()
        set(lock "")
        if(base_suite IN_LIST GLOBAL_SUITES)
            set(lock "\n    RESOURCE_LOCK server_globals")
        endif()
        string(APPEND script
            "add_test([==[${TEST_NAME}.${suite}]==] [==[${TEST_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
            "set_tests_properties([==[${TEST_NAME}.${suite}]==] PROPERTIES\n"
            "    WORKING_DIRECTORY [==[${TEST_DIR}]==]\n"
            "    ENVIRONMENT QT_QPA_PLATFORM=offscreen\n"
            "    LABELS [==[${labels}]==]${timeout}${lock})\n")
        math(EXPR count "${count} + 1")
    endif()
endforeach()
if(count EQUAL 0)
    string(APPEND script "add_test([==[${TEST_NAME}_HAS_NO_TESTS]==] [==[${TEST_NAME}_HAS_NO_TESTS]==])\n")
endif()
# Rewrite only on change, so CTest's view of an unchanged program stays as it was.
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" previous)
    if(previous STREQUAL script)
        return()
    endif()
endif()
file(WRITE "${OUTPUT}" "${script}")
