#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>

namespace ruvello::editor
{

/*  Whether the user is at a window of this program. Four questions, each for
    its own need; they differ in which windows count and in whom they ask:

    - hasKeyboardFocus: the X focus is in the window itself (or a window
      inside it), asked on JUCE's connection. The window takes the keys now.
    - findWindowWithKeyboardFocus: the same, for any window of the program.
    - isFocusAtWindowOf: the X focus is in the window, or on a window holding
      it up to its top-level window (a host's window around the editor, a
      window manager's frame, where the focus sits while a click is held
      back), asked on the program's own connection, so that no event JUCE
      would read is taken from its queue. The user is at that window.
    - isForegroundOrEmbedded: the window manager's active window
      (_NET_ACTIVE_WINDOW) is one of the program's windows or holds one. The
      program is in front; no answer (no window manager) counts as in front.

    Each asks the X server anew: JUCE's own focus flags follow the focus
    events, which the program may not have read yet. [message thread] */

/** True when the X keyboard focus is in the peer's window or in a window
    inside it (JUCE's ComponentPeer::isFocused). */
bool hasKeyboardFocus (const juce::ComponentPeer& peer);

/** The window of this program that has the X keyboard focus (as
    hasKeyboardFocus says), the last opened first; null when none has. */
juce::ComponentPeer* findWindowWithKeyboardFocus();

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
