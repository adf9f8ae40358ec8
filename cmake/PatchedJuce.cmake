# Ruvello uses Debian's JUCE 7.0.5 as installed, except for a few statements
# that misbehave in a host or under a window manager (each change below says
# why). A changed file is compiled from a copy made here at configure time:
# the module unit that a JUCE target compiles is copied into the build folder,
# its include of the changed file points at the changed copy, and every other
# include points at the installed file, so nothing else of JUCE is seen twice.
#
# This holds for files that the unit includes directly (and for changed files
# that a changed file includes): JUCE files that are not copied still include
# the installed file, so a changed header would be read unchanged by them.
#
# Each change names a statement that must stand exactly once in the installed
# file; when it does not (another JUCE), the configure stops and says which.
# A change for a file that no changed unit includes stops it too. A JUCE
# update re-runs the configure, which then checks the new files.

include_guard (GLOBAL)

set (ruvelloPatchedJuceDir "${CMAKE_BINARY_DIR}/PatchedJuce")

# The code of a change longer than a statement is Ruvello's own, in a file
# of src/ that the changed JUCE file includes by its path: the change itself
# swaps a statement for an include or a call. Ruvello's functions (compiled
# with Ruvello's code, and again beside the host test's JUCE) are declared by
# headers included before JUCE's namespace opens; code that needs JUCE's
# internals is in an .inc file included inside JUCE's namespace.
get_filename_component (ruvelloSourceDir "${CMAKE_CURRENT_LIST_DIR}/../src" ABSOLUTE)
# Ruvello's X error trap and walks up the window tree (see below).
set (ruvelloX11ErrorTrapHeader "${ruvelloSourceDir}/editor/desktop/X11ErrorTrap.h")
set (ruvelloX11ConnectionHeader "${ruvelloSourceDir}/editor/desktop/X11Connection.h")
# When the key JUCE hands on was pressed, which changed JUCE code tells Ruvello (see below).
set (ruvelloKeyEventTimeHeader "${ruvelloSourceDir}/editor/desktop/KeyEventTime.h")
# Which window of the program has the keyboard focus (see below).
set (ruvelloWindowFocusHeader "${ruvelloSourceDir}/editor/desktop/WindowFocus.h")
# Which modal component blocks a component, and what follows (see below).
set (ruvelloModalComponentsCode "${ruvelloSourceDir}/editor/juce-changes/ModalComponents.inc")

# Records that, in <file> (relative to JUCE's modules folder), the statement
# <old> becomes <new>. Applied by ruvello_compile_patched_juce_unit.
function (ruvello_change_juce_statement file old new)
    set_property (GLOBAL APPEND PROPERTY RUVELLO_JUCE_CHANGED_FILES "${file}")
    get_property (count GLOBAL PROPERTY RUVELLO_JUCE_CHANGE_COUNT)

    if (NOT count)
        set (count 0)
    endif()

    set_property (GLOBAL PROPERTY "RUVELLO_JUCE_CHANGE_${count}_FILE" "${file}")
    set_property (GLOBAL PROPERTY "RUVELLO_JUCE_CHANGE_${count}_OLD" "${old}")
    set_property (GLOBAL PROPERTY "RUVELLO_JUCE_CHANGE_${count}_NEW" "${new}")
    math (EXPR count "${count} + 1")
    set_property (GLOBAL PROPERTY RUVELLO_JUCE_CHANGE_COUNT "${count}")
endfunction()

# Points every quoted include of <content> (the text of the installed file
# <file>, relative to the modules folder) that names a file beside it at the
# changed copy where there is one and at the installed file otherwise.
# <out> receives the new text.
function (_ruvello_redirect_includes content file changedFiles out)
    get_filename_component (fileDir "${JUCE_MODULES_DIR}/${file}" DIRECTORY)
    string (REGEX MATCHALL "#include \"[^\"]+\"" includes "${content}")
    list (REMOVE_DUPLICATES includes)

    foreach (include IN LISTS includes)
        string (REGEX REPLACE "#include \"([^\"]+)\"" "\\1" included "${include}")
        get_filename_component (target "${included}" ABSOLUTE BASE_DIR "${fileDir}")

        # Found through the include path, not beside the file: left as it is.
        if (NOT EXISTS "${target}")
            continue()
        endif()

        file (RELATIVE_PATH relative "${JUCE_MODULES_DIR}" "${target}")

        if (relative IN_LIST changedFiles)
            set (target "${ruvelloPatchedJuceDir}/${relative}")
        endif()

        string (REPLACE "${include}" "#include \"${target}\"" content "${content}")
    endforeach()

    set (${out} "${content}" PARENT_SCOPE)
endfunction()

# Writes <path> only when its text changes, so a re-configure rebuilds nothing.
function (_ruvello_write_if_changed path content)
    file (WRITE "${path}.new" "${content}")
    file (COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
    file (REMOVE "${path}.new")
endfunction()

# Makes <target> (a JUCE module or wrapper target) compile a copy of its module
# unit <unit> (relative to the modules folder) that includes the changed copies
# of the files recorded for it.
function (ruvello_compile_patched_juce_unit target unit)
    get_property (allChanged GLOBAL PROPERTY RUVELLO_JUCE_CHANGED_FILES)
    get_property (count GLOBAL PROPERTY RUVELLO_JUCE_CHANGE_COUNT)
    get_filename_component (moduleName "${unit}" DIRECTORY)
    set (installedUnit "${JUCE_MODULES_DIR}/${unit}")

    # The changed files of this unit's module.
    set (changedFiles "")

    foreach (file IN LISTS allChanged)
        if (file MATCHES "^${moduleName}/")
            list (APPEND changedFiles "${file}")
        endif()
    endforeach()

    list (REMOVE_DUPLICATES changedFiles)
    set_property (GLOBAL APPEND PROPERTY RUVELLO_JUCE_APPLIED_FILES ${changedFiles})

    foreach (file IN LISTS changedFiles)
        set (installed "${JUCE_MODULES_DIR}/${file}")
        set_property (DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${installed}")

        if (NOT EXISTS "${installed}")
            message (FATAL_ERROR "The JUCE file Ruvello changes is missing: ${installed}")
        endif()

        file (READ "${installed}" content)
        math (EXPR last "${count} - 1")

        foreach (index RANGE ${last})
            get_property (changeFile GLOBAL PROPERTY "RUVELLO_JUCE_CHANGE_${index}_FILE")

            if (NOT changeFile STREQUAL file)
                continue()
            endif()

            get_property (old GLOBAL PROPERTY "RUVELLO_JUCE_CHANGE_${index}_OLD")
            get_property (new GLOBAL PROPERTY "RUVELLO_JUCE_CHANGE_${index}_NEW")
            string (FIND "${content}" "${old}" first)
            string (FIND "${content}" "${old}" lastFound REVERSE)

            if (first EQUAL -1 OR NOT first EQUAL lastFound)
                message (FATAL_ERROR
                         "${installed} no longer holds the statement Ruvello changes, exactly once:\n"
                         "    ${old}\n"
                         "This JUCE is not the 7.0.5 the change was made for. If it already behaves "
                         "as the change makes it (see cmake/PatchedJuce.cmake), remove the change; "
                         "otherwise carry it over to this JUCE.")
            endif()

            string (REPLACE "${old}" "${new}" content "${content}")
        endforeach()

        _ruvello_redirect_includes ("${content}" "${file}" "${changedFiles}" content)
        _ruvello_write_if_changed ("${ruvelloPatchedJuceDir}/${file}" "${content}")
    endforeach()

    # The unit itself, including the changed copies.
    file (READ "${installedUnit}" unitContent)
    _ruvello_redirect_includes ("${unitContent}" "${unit}" "${changedFiles}" patchedUnitContent)

    foreach (file IN LISTS changedFiles)
        string (FIND "${patchedUnitContent}" "#include \"${ruvelloPatchedJuceDir}/${file}\"" found)

        if (found EQUAL -1)
            message (FATAL_ERROR "${installedUnit} no longer includes ${file}, which Ruvello changes.")
        endif()
    endforeach()

    get_filename_component (unitName "${unit}" NAME)
    set (patchedUnit "${ruvelloPatchedJuceDir}/${moduleName}/patched_${unitName}")
    _ruvello_write_if_changed ("${patchedUnit}" "${patchedUnitContent}")

    get_target_property (sources ${target} INTERFACE_SOURCES)
    list (FIND sources "${installedUnit}" unitIndex)

    if (unitIndex EQUAL -1)
        message (FATAL_ERROR "${target} no longer compiles ${installedUnit}; its sources are: ${sources}")
    endif()

    list (REMOVE_AT sources ${unitIndex})
    list (INSERT sources ${unitIndex} "${patchedUnit}")
    set_property (TARGET ${target} PROPERTY INTERFACE_SOURCES ${sources})

    # Like the installed module sources, it sets up its own platform headers.
    set_source_files_properties ("${patchedUnit}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# ----------------------------------------------------------------------------
# The changes

# The VST3 wrapper keeps the host run loop of every open editor in a multiset;
# a host hands all editors the same run loop. Closing one editor erased every
# entry of that loop, which dropped the plug-in's file descriptors from the
# host's loop while other editors were still open: those editors stood still
# until an editor opened again. Later JUCE erases a single entry.
ruvello_change_juce_statement (juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
    "refreshAttachedEventLoop ([this, runLoop] { hostRunLoops.erase (runLoop); });"
    "refreshAttachedEventLoop ([this, runLoop]
            {
                // One editor closed: the others of this host still use its run loop.
                const auto entry = hostRunLoops.find (runLoop);

                if (entry != hostRunLoops.end())
                    hostRunLoops.erase (entry);
            });")

# Putting a window behind another: XRestackWindows keeps the first window of
# its list where it is and stacks the rest beneath it, so the list must start
# with the window that stays. JUCE listed the window to be moved first, which
# raised it above the other instead: a click on a window blocked by a dialog
# put that window over the dialog, which then took input unseen.
ruvello_change_juce_statement (juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp
    "    Window newStack[] = { topLevelA, topLevelB };"
    "    // XRestackWindows keeps the first window in place and stacks the rest below it.
    Window newStack[] = { topLevelB, topLevelA };")

# When a modal component ends, JUCE brings the remaining ones to the front
# and gives the topmost of them the keyboard focus. A list closing because
# the user went to another program (or to the host's own window) then took
# the focus back from it. It is done only while one of this program's
# windows has the keyboard focus, as the window system says now (on Linux,
# the X server), so in a plug-in not while the host's window has it. JUCE's
# own flag for this (Process::isForegroundProcess) follows the focus events,
# which come late: the preset browser, closing because the window manager
# already named another program's window active, brought the delete dialog
# over that program with the focus before the focus loss was read, and a
# Return typed there deleted the preset.
ruvello_change_juce_statement (juce_gui_basics/components/juce_Component.cpp
    "            mcm.endModal (this, returnValue);
            mcm.bringModalComponentsToFront();"
    "            mcm.endModal (this, returnValue);

            // Never take the focus back from a window the user has gone to,
            // nor give it to a modal component that leaves that window alone.
            bringModalComponentsToFrontOfFocusedWindow();")
# Which window has the focus is Ruvello's question (ModalComponents.inc asks it).
ruvello_change_juce_statement (juce_gui_basics/components/juce_Component.cpp
    "namespace juce
{

static Component* findFirstEnabledAncestor (Component* in)"
    "#include \"${ruvelloWindowFocusHeader}\"

namespace juce
{

static Component* findFirstEnabledAncestor (Component* in)")

# Asking the X server about another client's window (a host's window, a
# window manager's frame) while that client destroys it makes the server
# answer with an error. In a plug-in the host's error handler is in force,
# and many hosts end on any X error: JUCE's focus check, which walks up from
# whatever window has the focus, ended the host when the user closed the
# plug-in's window or a dialog (a window manager's frame vanishing mid-walk).
# The walks up the window tree ask inside Ruvello's ScopedX11ErrorTrap on
# JUCE's connection: it drops the errors of the walk's own requests only, and
# leaves the process's handler alone, so an earlier request's error, or
# another thread's (whose requests wait for the trap's end), still reaches
# the host. The walk up to the top-level window (for toBehind) is Ruvello's
# findTopLevelWindowOf (X11Connection), which asks JUCE's questions in JUCE's
# order, one round trip a window, on JUCE's connection. The headers of the
# trap and the walk (the standard library only) are included by their paths
# before JUCE's namespace opens; their code comes with Ruvello's own in the
# shared-code library (the host test, which compiles JUCE again, compiles it
# beside it).
ruvello_change_juce_statement (juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp
    "namespace juce
{

#if JUCE_DEBUG && ! defined (JUCE_DEBUG_XERRORS)"
    "#include \"${ruvelloX11ErrorTrapHeader}\"
#include \"${ruvelloX11ConnectionHeader}\"
#include \"${ruvelloKeyEventTimeHeader}\"

namespace juce
{

#if JUCE_DEBUG && ! defined (JUCE_DEBUG_XERRORS)")
ruvello_change_juce_statement (juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp
    "    Window* windowList = nullptr;
    uint32 windowListSize = 0;
    Window parent, root;

    XWindowSystemUtilities::ScopedXLock xLock;
    const auto result = X11Symbols::getInstance()->xQueryTree (display, w, &root, &parent, &windowList, &windowListSize);
    const auto deleter = makeXFreePtr (windowList);

    if (result == 0)
        return 0;

    if (parent == root)
        return w;

    return findTopLevelWindowOf (parent);"
    "    XWindowSystemUtilities::ScopedXLock xLock;
    const ::ruvello::editor::ScopedX11ErrorTrap trap (display);
    return static_cast<::Window> (::ruvello::editor::findTopLevelWindowOf (display, w));")
ruvello_change_juce_statement (juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp
    "    const auto result = X11Symbols::getInstance()->xQueryTree (display, possibleChild, &root, &parent, &windowList, &windowListSize);"
    "    Status result = 0;

    {
        // The focused window, or one holding it, may be gone.
        const ::ruvello::editor::ScopedX11ErrorTrap trap (display);
        result = X11Symbols::getInstance()->xQueryTree (display, possibleChild, &root, &parent, &windowList, &windowListSize);
    }")

# A window's image in shared memory was removed right after its detach was
# sent, before the X server had attached it for the last drawing: the server
# then failed to attach a segment that was gone, and a host ended on that
# error. Seen when a preset dialog closed right after a last repaint. The
# server is waited for before the segment goes.
ruvello_change_juce_statement (juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp
    "            X11Symbols::getInstance()->xShmDetach (display, &segmentInfo);

            X11Symbols::getInstance()->xFlush (display);

            shmdt (segmentInfo.shmaddr);"
    "            X11Symbols::getInstance()->xShmDetach (display, &segmentInfo);

            // The server must have used the segment before it is removed.
            X11Symbols::getInstance()->xSync (display, False);

            shmdt (segmentInfo.shmaddr);")

# A window manager holds a click on a window back until it has focused the
# window (it grabs the button, then replays the click): a key pressed right
# after the click reaches the window first. A name typed right after the click
# on "Save" lost its first letters that way, as they came before the dialog
# existed. Each key is handed on with the X server's time of its press, which
# the editor compares with the click's. The server's own 32-bit time goes with
# it: a preset dialog pairs the key with the record its window watch made of
# that same press.
ruvello_change_juce_statement (juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp
    "    if (keyPressed)
        peer->handleKeyPress (keyCode, unicodeChar);"
    "    if (keyPressed)
    {
        const ::ruvello::editor::ScopedKeyEventTime pressTime (getEventTime (keyEvent), static_cast<std::uint32_t> (keyEvent.time));
        peer->handleKeyPress (keyCode, unicodeChar);
    }")

# Hiding a window queued its unmap until JUCE next read its connection, after
# whatever the program did next: a preset dialog answered with Return kept
# the focus, on the screen, while the preset was saved, and the first click
# or key meant for the window under it went to the closing dialog. The unmap
# (and the focus handed back before it) is sent at once; nothing is read, so
# no event waits unhandled in Xlib's queue.
ruvello_change_juce_statement (juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp
    "    else
        X11Symbols::getInstance()->xUnmapWindow (display, windowH);"
    "    else
    {
        X11Symbols::getInstance()->xUnmapWindow (display, windowH);
        X11Symbols::getInstance()->xFlush (display);
    }")

# Putting a window behind another restacks the two top-level windows that
# hold them. The walk up to a top-level window finds none (0) when a window on
# the way has gone, as another client's window may at any moment; restacking
# window 0 failed with BadWindow, outside any trap, and a host ended on it.
# Nothing is restacked then, nor when both windows share one top-level window,
# which cannot be stacked against itself.
ruvello_change_juce_statement (juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp
    "    const auto topLevelB = findTopLevelWindowOf (otherWindow);
"
    "    const auto topLevelB = findTopLevelWindowOf (otherWindow);

    // A window that has gone has no place in the stack to change.
    if (topLevelA == 0 || topLevelB == 0 || topLevelA == topLevelB)
        return;
")

# Either window may still go between the walk and the restack (a window
# manager's frame, a host's window, as two instances each with a dialog open
# meet here): the restack's own BadWindow is trapped like the walk's.
ruvello_change_juce_statement (juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp
    "    X11Symbols::getInstance()->xRestackWindows (display, newStack, numElementsInArray (newStack));"
    "    const ::ruvello::editor::ScopedX11ErrorTrap trap (display);
    X11Symbols::getInstance()->xRestackWindows (display, newStack, numElementsInArray (newStack));")

# JUCE looks up the atoms a window manager creates (WM_PROTOCOLS, WM_STATE,
# _NET_WM_STATE ...) without creating them. With no window manager on the
# display they do not exist and come back as None, and JUCE still set and
# read window properties named by them: each such request failed with
# BadAtom, once for every window opened and again whenever a component asked
# whether it shows (which reads WM_STATE), and a host ended on the first. A
# property under an atom that does not exist is one no one reads: it is
# neither set nor asked for.
ruvello_change_juce_statement (juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp
    "    X11Symbols::getInstance()->xChangeProperty (display, windowH, property, type, format, PropModeReplace, (const unsigned char*) data, numElements);"
    "    // An atom that does not exist (None) names a property no one reads.
    if (property == None || type == None)
        return;

    X11Symbols::getInstance()->xChangeProperty (display, windowH, property, type, format, PropModeReplace, (const unsigned char*) data, numElements);")
ruvello_change_juce_statement (juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp
    "    success = (X11Symbols::getInstance()->xGetWindowProperty (display, window, atom, offset, length,"
    "    // No window has a property under an atom that does not exist (None).
    if (atom == None)
        return;

    success = (X11Symbols::getInstance()->xGetWindowProperty (display, window, atom, offset, length,")

# A modal component ends as cancelled once it stops showing, and JUCE counts
# a component in a minimised window as not showing. A preset dialog belongs
# to the window of its editor, so the window manager minimises it with that
# window (or the user minimises it alone): the next move or resize JUCE heard
# of then ended the dialog as Cancel and the typed name was lost. A modal
# component ends only when it, or a component holding it, is hidden or its
# window goes; a minimised one still waits for the user. Whether it is
# minimised is not asked at all: the answer is WM_STATE, read anew on each
# question, and a window manager that restores the window between two reads
# (fluxbox sends a move to a window it has just minimised) made "not showing"
# and "not minimised" both true, and the dialog ended.
ruvello_change_juce_statement (juce_gui_basics/components/juce_ModalComponentManager.cpp
    "    void componentVisibilityChanged() override
    {
        if (! component->isShowing())
            cancel();
    }"
    "    void componentVisibilityChanged() override
    {
        if (isHiddenOrWithoutWindow (*component))
            cancel();
    }")

# JUCE judged every component by the modal component opened last, so a
# dialog of one plug-in instance blocked the editors of every other instance
# in the process (a host runs them all in one), and a click on any of them
# brought it to the front over that editor. A modal component may now let
# input through to what it does not block (Ruvello's dialogs block only their
# own editor, see EditorAlertWindow): the one that blocks a component is the
# topmost that would block it alone, walking down past those that let it
# through; it hears of the input, takes the keys typed into the blocked
# window, and only the modal components that block a window come to the
# front for it. JUCE's own modal components let nothing through, so where one
# is the topmost all stays as it was.
ruvello_change_juce_statement (juce_gui_basics/components/juce_Component.cpp
    "void Component::exitModalState (int returnValue)
{"
    "#include \"${ruvelloModalComponentsCode}\"

void Component::exitModalState (int returnValue)
{")
ruvello_change_juce_statement (juce_gui_basics/components/juce_Component.cpp
    "    return ComponentHelpers::modalWouldBlockComponent (*this, getCurrentlyModalComponent());"
    "    return findModalComponentBlocking (*this) != nullptr;")
ruvello_change_juce_statement (juce_gui_basics/components/juce_Component.cpp
    "void Component::internalModalInputAttempt()
{
    if (auto* current = getCurrentlyModalComponent())"
    "void Component::internalModalInputAttempt()
{
    if (auto* current = findModalComponentBlocking (*this))")
ruvello_change_juce_statement (juce_gui_basics/components/juce_Component.cpp
    "    if (auto* cm = getCurrentlyModalComponent())
        if (cm->getTopLevelComponent() != getTopLevelComponent())
            ModalComponentManager::getInstance()->bringModalComponentsToFront (false);"
    "    if (auto* cm = findModalComponentBlocking (*this))
        if (cm->getTopLevelComponent() != getTopLevelComponent())
            bringModalComponentsBlockingToFront (*this, false);")
ruvello_change_juce_statement (juce_gui_basics/windows/juce_ComponentPeer.cpp
    "        if (! component.isCurrentlyBlockedByAnotherModalComponent())
            component.grabKeyboardFocus();
        else
            ModalComponentManager::getInstance()->bringModalComponentsToFront();"
    "        if (! component.isCurrentlyBlockedByAnotherModalComponent())
            component.grabKeyboardFocus();
        else
            bringModalComponentsBlockingToFront (component, true);")

# Stops the configure when a change was recorded for a file that no changed
# unit took up: it would otherwise be dropped without a word.
function (_ruvello_check_every_change_applied)
    get_property (recorded GLOBAL PROPERTY RUVELLO_JUCE_CHANGED_FILES)
    get_property (applied GLOBAL PROPERTY RUVELLO_JUCE_APPLIED_FILES)

    foreach (file IN LISTS recorded)
        if (NOT file IN_LIST applied)
            message (FATAL_ERROR
                     "Ruvello changes the JUCE file ${file}, but no unit of its module is compiled "
                     "changed: call ruvello_compile_patched_juce_unit for it in ruvello_use_patched_juce.")
        endif()
    endforeach()
endfunction()

# A key reaching a window that a modal component blocks went on to that
# component, and a key reaching one window went to the focused component of
# another. A dialog then took a key pressed into the window under it: Return
# deleted a preset while the main window covered the question, while the
# question was minimised, or before its window had even appeared. A key now
# reaches a window that takes keys itself only through that window; windows
# that leave the keys to the window below (menus) still hear them.
ruvello_change_juce_statement (juce_gui_basics/windows/juce_ComponentPeer.cpp
    "    if (c->isCurrentlyBlockedByAnotherModalComponent())
        if (auto* currentModalComp = Component::getCurrentlyModalComponent())
            c = currentModalComp;

    return c;"
    "    if (auto* blockingModal = findModalComponentBlocking (*c))
        c = blockingModal;

    // Only the window the user has in front with the focus acts on a key.
    return isInAnotherWindowTakingKeys (*c, *this) ? nullptr : c;")
ruvello_change_juce_statement (juce_gui_basics/windows/juce_ComponentPeer.cpp
    "    if (! keyWasUsed && keyInfo.isKeyCode (KeyPress::tabKey))"
    "    if (! keyWasUsed && keyInfo.isKeyCode (KeyPress::tabKey) && getTargetForKeyPress() != nullptr)")

# A window's focus gain gave the keyboard focus back to the component that
# had it when the window lost the focus. But X tells of the gain late: under
# a window manager a click first puts the focus on the frame or the host's
# window, the click is handled (a value field opens and takes the focus, which
# JUCE sets back on its window), and only then does the focus gain arrive; it
# took the focus from the field for the preset selector, which then heard the
# typed value and its Return. A component of the window that holds the focus
# when the gain arrives keeps it, unless a modal component elsewhere blocks it.
# Whether it is blocked is asked of the component, not of the window: a
# label's editor makes the label modal while it is open, which "blocks" the
# rest of the window but not the editor inside the label. Nothing else
# changes: the window's last focused component is still the one its focus
# loss noted (a blocked window without one brings its modal component to the
# front), and a window that a modal component blocks hands the focus on as
# before.
ruvello_change_juce_statement (juce_gui_basics/windows/juce_ComponentPeer.cpp
    "void ComponentPeer::handleFocusGain()
{"
    "void ComponentPeer::handleFocusGain()
{
    // Taken meanwhile by a component of this window that no modal component
    // blocks: it keeps the focus. Otherwise the focus is handed on as before.
    if (isFocusTakenWithin (component))
        return;
")

# A key typed into a window that a modal component blocks reached no one
# (see getTargetForKeyPress above), so the letters a user typed right after
# clicking "Save", before the dialog's window had the focus, were lost. Such a key is offered to the
# modal component's key listeners, with the blocked window's component as its
# origin: a preset dialog keeps the letters for its field and lets Return and
# Escape do nothing.
ruvello_change_juce_statement (juce_gui_basics/windows/juce_ComponentPeer.cpp
    "bool ComponentPeer::handleKeyPress (const KeyPress& keyInfo)
{
    bool keyWasUsed = false;
"
    "bool ComponentPeer::handleKeyPress (const KeyPress& keyInfo)
{
    bool keyWasUsed = false;

    // A key for a window that a modal component blocks: its listeners may keep it.
    if (getTargetForKeyPress() == nullptr)
        if (auto* modal = findModalComponentBlocking (component))
            if (offerKeyToListenersOf (*modal, modal->keyListeners.get(), keyInfo, component))
                return true;
")

function (ruvello_use_patched_juce)
    ruvello_compile_patched_juce_unit (juce_audio_plugin_client_VST3 juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp)
    ruvello_compile_patched_juce_unit (juce_gui_basics juce_gui_basics/juce_gui_basics.cpp)
    _ruvello_check_every_change_applied()
endfunction()
