# expect_sanitizer_report.cmake - runs one test of a program and passes only if
# the program fails and its output carries the expected sanitizer report.
#   cmake -DPROGRAM=<exe> -DFILTER=<gtest filter> -DPATTERN=<regex> -P expect_sanitizer_report.cmake
execute_process(COMMAND ${PROGRAM} --gtest_filter=${FILTER}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
    message(FATAL_ERROR "${FILTER} exited 0: the fault went unreported\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "${PATTERN}")
    message(FATAL_ERROR "${FILTER} failed (${rc}) without the report /${PATTERN}/\n${out}${err}")
endif()
message(STATUS "${FILTER}: failed as it must (${rc}), report found")
