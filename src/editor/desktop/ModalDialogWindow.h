#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::editor
{

/*  What a preset dialog's window asks of the window manager, or does in its
    stead where none runs: marked modal so that it comes back with its
    window, raised by hand without a window manager, and restored when it
    was minimised on its own. */

/** Tells the window manager that a dialog's window is modal for the window
    it is a transient of (_NET_WM_STATE_MODAL): window managers then bring the
    dialog, with the focus, above that window whenever the user comes back to
    it (a click, a taskbar, Alt+Tab). Call it before the window is mapped; a
    window manager reads the state at map. [message thread] */
void markWindowAsModalDialog (const juce::ComponentPeer& peer);

/** True when a window manager runs on the program's display (one names its
    check window on the root, _NET_SUPPORTING_WM_CHECK). [message thread] */
bool isWindowManagerRunning();

/** Puts the peer's window above its siblings. Only for a display with no
    window manager: a window manager stacks its frames itself. [message thread] */
void raiseWindowWithoutWindowManager (const juce::ComponentPeer& peer);

/** True when the window manager has minimised the peer's window (WM_STATE
    is Iconic). [message thread] */
bool isWindowMinimised (const juce::ComponentPeer& peer);

/** Asks for the peer's minimised window back, as ICCCM has a client do it:
    the window is mapped again, and a window manager shows it. [message thread] */
void restoreMinimisedWindow (const juce::ComponentPeer& peer);

} // namespace ruvello::editor
