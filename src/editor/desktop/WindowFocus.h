#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>

// Xlib's display type, without Xlib's macros in every file that asks.
struct _XDisplay;

namespace ruvello::editor
{

/*  Whether the user is at a window of this program. The questions
    declared here, each for its own need, differ in which windows count and
    on which connection they ask:

    - hasKeyboardFocus: the X focus is in the window itself (or a window
      inside it), asked on JUCE's connection. The window takes the keys now.
    - findWindowWithKeyboardFocus: the same, for every window of the
      program, the last opened first.
    - isFocusAtWindowOf: the X focus is in the window, or on a window holding
      it up to its top-level window (a host's window around the editor, a
      window manager's frame, where the focus sits while a click is held
      back), asked on the program's own connection, so that no event JUCE
      would read is taken from its queue. The user is at that window.
    - findFocusedWindow and isFocusAtGoingWindow: the window that has the X
      focus (none for no window or the window manager's own), and whether it
      is one of a dialog that was just answered (noteWindowGoing), asked on
      the program's own connection. An open value field waits while the
      focus passes through such a dialog on its way back.
    - isForegroundOrEmbedded: the window manager's active window
      (_NET_ACTIVE_WINDOW) is one of the program's windows or holds one,
      asked on the program's own connection; a test may replace the answers
      (ScopedForegroundAnswers). The program is in front; no answer (no
      window manager) counts as in front.

    Each asks the X server when it is called: JUCE's own focus flags follow
    the focus events, which the program may not have read yet. A preset
    dialog's WindowWatch (WindowWatch.h) asks none of them: whether
    its window had the focus when a key was pressed, it reads from the
    events of that window, in the server's order. [message thread] */

/** True when the X keyboard focus is in the peer's window or in a window
    inside it (JUCE's ComponentPeer::isFocused). */
bool hasKeyboardFocus (const juce::ComponentPeer& peer);

/** The window of this program that has the X keyboard focus (as
    hasKeyboardFocus says), the last opened first; null when none has. */
juce::ComponentPeer* findWindowWithKeyboardFocus();

/** True when the X focus is in the window or in a window inside it, asked
    on the given connection. Errors are the caller's to trap. */
bool isFocusInWindow (::_XDisplay* display, std::uint64_t window);

/** True when the X focus is on the peer's window, inside it, or on one of
    the windows that hold it up to its top-level window (a host's window
    around the plug-in's view, a window manager's frame): the user is at that
    window. Not when the focus is in another window beside it, even one in
    the same top-level window (another plug-in's view). */
bool isFocusAtWindowOf (const juce::ComponentPeer& peer);

/** The window that has the X focus, asked on the program's own connection:
    0 when the focus is on no window (None, PointerRoot, the root window, or
    the window manager's own window, which it focuses when it has no window
    to focus), nothing when that connection is missing. */
std::optional<std::uint64_t> findFocusedWindow();

/** Notes that the peer's window is going (a dialog answered): the X focus
    may stay on it, or on a window that holds it (a window manager's frame),
    for a moment after, until the window manager hands the focus on. */
void noteWindowGoing (const juce::ComponentPeer& peer);

/** True when the X focus is on a window noted going in the last two seconds. */
bool isFocusAtGoingWindow();

/** Whether the component's program (or the window embedding its window)
    is in front, as the window manager says (see ForegroundWindowCheck.h,
    where its answers can be replaced for a test). */
bool isForegroundOrEmbedded (const juce::Component& component);

} // namespace ruvello::editor
