# Runs one benchmark program at its smallest size: the first listed case of each benchmark (cases
# are registered smallest first), for the shortest time the library allows. The test fails when
# the program fails or a case reports an error, so a broken benchmark is noticed by the suite.
#     cmake -DBENCH=path/to/bench_x -P RunSmallest.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${BENCH} --benchmark_list_tests=true
    OUTPUT_VARIABLE listed ERROR_VARIABLE listErrors RESULT_VARIABLE listed_rc)
if(NOT listed_rc EQUAL 0)
    message(FATAL_ERROR "${BENCH} could not list its cases (${listed_rc}):\n${listed}${listErrors}")
endif()

string(REPLACE "\n" ";" cases "${listed}")
set(families)
set(chosen)
foreach(case IN LISTS cases)
    if(case STREQUAL "")
        continue()
    endif()
    string(REGEX REPLACE "/.*" "" family "${case}")
    if(NOT family IN_LIST families)
        list(APPEND families "${family}")
        list(APPEND chosen "${case}")
    endif()
endforeach()
if(NOT chosen)
    message(FATAL_ERROR "${BENCH} lists no case")
endif()

list(JOIN chosen "|" filter)
execute_process(COMMAND ${BENCH} "--benchmark_filter=^(${filter})$" --benchmark_min_time=0.01
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE rc)
message("${output}${errors}")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${BENCH} ended with ${rc}")
endif()
if(output MATCHES "ERROR OCCURRED")
    message(FATAL_ERROR "${BENCH} reported an error")
endif()
