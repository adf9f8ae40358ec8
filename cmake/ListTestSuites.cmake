# Writes CTEST_FILE: one add_test per suite that TEST_EXECUTABLE lists, each
# running that suite alone. A suite whose every test is disabled is listed
# as a disabled ctest test, as GoogleTest would show it.
execute_process (COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                 WORKING_DIRECTORY "${TEST_WORKING_DIR}"
                 TIMEOUT 120
                 OUTPUT_VARIABLE listing
                 RESULT_VARIABLE result)

if (NOT result EQUAL 0)
    message (FATAL_ERROR "Could not list the tests of ${TEST_EXECUTABLE} (${result}):\n${listing}")
endif()

string (REPLACE ";" "\\;" listing "${listing}")
string (REPLACE "\n" ";" lines "${listing}")

set (suites "")
set (suite "")

foreach (line IN LISTS lines)
    # "Suite." or "Prefix/Suite.  # TypeParam = ...": a suite; "  Test": one of its tests.
    if (line MATCHES "^([^ #][^ ]*)\\.")
        set (suite "${CMAKE_MATCH_1}")
        list (APPEND suites "${suite}")
        set (enabled_${suite} FALSE)
    elseif (suite AND line MATCHES "^  ([^ ]+)")
        if (NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT suite MATCHES "^(.*/)?DISABLED_")
            set (enabled_${suite} TRUE)
        endif()
    endif()
endforeach()

set (content "")

foreach (suite IN LISTS suites)
    string (APPEND content "add_test ([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
                           "set_tests_properties ([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==])\n")

    if (NOT enabled_${suite})
        string (APPEND content "set_tests_properties ([==[${suite}]==] PROPERTIES DISABLED TRUE)\n")
    endif()
endforeach()

file (WRITE "${CTEST_FILE}" "${content}")
