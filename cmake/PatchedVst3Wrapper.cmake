# JUCE 7.0.5's VST3 wrapper keeps the host run loop of every open editor in a
# multiset; a host hands all editors the same run loop. Closing one editor
# erases every entry of that loop, which drops the plug-in's file descriptors
# from the host's loop while other editors are still open: those editors
# stand still until an editor opens again. Later JUCE erases a single entry.
#
# The VST3 target compiles a copy of the wrapper made here with that one
# statement changed; everything else, the wrapper's own includes too, stays
# Debian's JUCE.
function (ruvello_use_patched_vst3_wrapper)
    set (clientDir "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set (installedEntry "${clientDir}/juce_audio_plugin_client_VST3.cpp")
    set (installedWrapper "${clientDir}/VST3/juce_VST3_Wrapper.cpp")
    set (patchedWrapper "${CMAKE_BINARY_DIR}/PatchedJuce/juce_VST3_Wrapper.cpp")

    set (erasesEveryEntry "refreshAttachedEventLoop ([this, runLoop] { hostRunLoops.erase (runLoop); });")
    set (erasesOneEntry
         "refreshAttachedEventLoop ([this, runLoop]
            {
                // One editor closed: the others of this host still use its run loop.
                const auto entry = hostRunLoops.find (runLoop);

                if (entry != hostRunLoops.end())
                    hostRunLoops.erase (entry);
            });")

    # A JUCE update re-runs the configure, which then checks the new file.
    set_property (DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${installedWrapper}")

    if (NOT EXISTS "${installedWrapper}")
        message (FATAL_ERROR "The JUCE VST3 wrapper to patch is missing: ${installedWrapper}")
    endif()

    file (READ "${installedWrapper}" wrapper)
    string (FIND "${wrapper}" "${erasesEveryEntry}" first)
    string (FIND "${wrapper}" "${erasesEveryEntry}" last REVERSE)

    if (first EQUAL -1 OR NOT first EQUAL last)
        message (FATAL_ERROR
                 "${installedWrapper} no longer holds the statement Ruvello changes, exactly once:\n"
                 "    ${erasesEveryEntry}\n"
                 "This JUCE is not the 7.0.5 the change was made for. If it erases a single run loop "
                 "entry when an editor closes (later JUCE versions do), remove "
                 "cmake/PatchedVst3Wrapper.cmake and its use; otherwise carry the change over to it.")
    endif()

    string (REPLACE "${erasesEveryEntry}" "${erasesOneEntry}" wrapper "${wrapper}")

    # The copy lives in the build folder: its includes of the module's other
    # files ("../utility/...") must still reach the installed ones.
    string (REPLACE "#include \"../" "#include \"${clientDir}/" wrapper "${wrapper}")

    # Written only when it changes, so a re-configure rebuilds nothing.
    file (WRITE "${patchedWrapper}.new" "${wrapper}")
    file (COPY_FILE "${patchedWrapper}.new" "${patchedWrapper}" ONLY_IF_DIFFERENT)
    file (REMOVE "${patchedWrapper}.new")

    # The wrapper's target compiles JUCE's VST3 entry file, which only includes
    # the wrapper: the patched copy takes its place.
    file (READ "${installedEntry}" entry)
    string (REGEX MATCHALL "#include[^\n]*" entryIncludes "${entry}")

    if (NOT entryIncludes STREQUAL "#include \"VST3/juce_VST3_Wrapper.cpp\"")
        message (FATAL_ERROR "${installedEntry} no longer includes only the VST3 wrapper: ${entryIncludes}")
    endif()

    get_target_property (sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list (FIND sources "${installedEntry}" entryIndex)

    if (entryIndex EQUAL -1)
        message (FATAL_ERROR "juce_audio_plugin_client_VST3 no longer compiles ${installedEntry}; "
                             "its sources are: ${sources}")
    endif()

    list (REMOVE_AT sources ${entryIndex})
    list (INSERT sources ${entryIndex} "${patchedWrapper}")
    set_property (TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${sources})
endfunction()
