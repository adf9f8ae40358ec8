# A JUCE change recorded for a file that no changed unit includes must stop
# the configure, naming the file, instead of being dropped without a word.
#     cmake -DSOURCE_DIR=<repository> -DJUCE_MODULES_DIR=<modules> -DWORK_DIR=<scratch folder> -P <this file>
# A small project stands in for the real one: the two JUCE targets whose
# units are changed, with the installed units as their sources. It is
# configured once with the real changes only, which must succeed, and once
# with a change for a module whose unit is compiled as installed.
foreach (variable SOURCE_DIR JUCE_MODULES_DIR WORK_DIR)
    if (NOT ${variable})
        message (FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

file (REMOVE_RECURSE "${WORK_DIR}")
file (MAKE_DIRECTORY "${WORK_DIR}/project")

file (WRITE "${WORK_DIR}/project/CMakeLists.txt" [=[
cmake_minimum_required (VERSION 3.22)
project (PatchedJuceCheck LANGUAGES NONE)

foreach (unit juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp juce_gui_basics/juce_gui_basics.cpp)
    get_filename_component (target "${unit}" NAME_WE)
    add_library (${target} INTERFACE)
    set_property (TARGET ${target} PROPERTY INTERFACE_SOURCES "${JUCE_MODULES_DIR}/${unit}")
endforeach()

include ("${SOURCE_DIR}/cmake/PatchedJuce.cmake")

if (WITH_UNAPPLIED_CHANGE)
    ruvello_change_juce_statement (juce_audio_devices/native/juce_linux_ALSA.cpp "namespace juce" "namespace juce")
endif()

ruvello_use_patched_juce()
]=])

function (configure name withUnappliedChange resultVariable outputVariable)
    execute_process (COMMAND "${CMAKE_COMMAND}" -S "${WORK_DIR}/project" -B "${WORK_DIR}/${name}"
                             "-DSOURCE_DIR=${SOURCE_DIR}" "-DJUCE_MODULES_DIR=${JUCE_MODULES_DIR}"
                             "-DWITH_UNAPPLIED_CHANGE=${withUnappliedChange}"
                     RESULT_VARIABLE result
                     OUTPUT_VARIABLE output
                     ERROR_VARIABLE output)
    set (${resultVariable} "${result}" PARENT_SCOPE)
    set (${outputVariable} "${output}" PARENT_SCOPE)
endfunction()

configure (applied OFF result output)

if (NOT result EQUAL 0)
    message (FATAL_ERROR "FAIL: with the real changes only the configure failed:\n${output}")
endif()

configure (unapplied ON result output)

if (result EQUAL 0)
    message (FATAL_ERROR "FAIL: a change for a file no changed unit includes was accepted:\n${output}")
endif()

if (NOT output MATCHES "juce_audio_devices/native/juce_linux_ALSA\\.cpp")
    message (FATAL_ERROR "FAIL: the configure failed without naming the unapplied file:\n${output}")
endif()

file (REMOVE_RECURSE "${WORK_DIR}")
message (STATUS "a change no unit takes up stops the configure")
