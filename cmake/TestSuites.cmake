# One ctest test per GoogleTest suite of a test executable.
#
# Starting a test process costs more than most of our tests take to run: JUCE's
# start-up, a private X server, and in the sanitizer build the sanitizers'
# own start-up and leak check at exit. A process per suite pays that once per
# suite, and the suites still run side by side.
#
# Like gtest_discover_tests, the suites are listed after each build by asking
# the executable, and ctest reads the list when it runs.
function (ruvello_add_test_suites target)
    set (listFile "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
    set (includeFile "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")

    add_custom_command (TARGET ${target} POST_BUILD
        BYPRODUCTS "${listFile}"
        COMMAND "${CMAKE_COMMAND}"
                -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
                -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
                -D "CTEST_FILE=${listFile}"
                -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ListTestSuites.cmake"
        VERBATIM)

    file (WRITE "${includeFile}"
          "if (EXISTS \"${listFile}\")\n"
          "    include (\"${listFile}\")\n"
          "else()\n"
          "    add_test (${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
          "endif()\n")

    set_property (DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${includeFile}")
endfunction()
