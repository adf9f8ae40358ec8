#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// Xlib's display type, without Xlib's macros in every file that asks.
struct _XDisplay;

namespace ruvello::editor
{

/*  Whether a window is on the screen, in three senses, each for its own
    need:

    - WindowOnScreen::isOnScreen: the window is still the user's, shown or
      minimised or on another desktop (WM_STATE, or viewable without a window
      manager), as opposed to hidden or closed by its program or host.
    - isWindowViewable: the window and every window holding it are mapped
      now, as the X server says: a window manager has put it on the screen
      (a minimised one is not).
    - WindowWatch::isSeen (WindowWatch.h): the user sees the window and
      types into it, as the events heard so far tell: mapped, not covered
      whole, with the keyboard focus.

    The first two ask the X server anew, on the program's own connection. */

/** True when the X server shows the peer's window (it and its ancestors are
    mapped): what a window manager has taken in and put on the screen.
    [message thread] */
bool isWindowViewable (const juce::ComponentPeer& peer);

/** Whether a component's window is still the user's: on the screen, or
    minimised, or on another desktop, as opposed to hidden or closed by its
    program or its host. The window manager tells by WM_STATE on the window
    it manages, the nearest of the component's window and its ancestors that
    has one (in a host, the host's window holding the editor's): Normal or
    Iconic is the user's, Withdrawn or none is hidden. Without a window
    manager the window is the user's while it is viewable.

    It remembers which window to ask, so a question in the steady state costs
    one round trip to the X server; it looks again only when the answer is
    "hidden", or when the component is in another window. [message thread] */
class WindowOnScreen final
{
public:
    WindowOnScreen() = default;

    /** False without a window, or with one the X server no longer knows. */
    bool isOnScreen (const juce::Component& component);

    /** Forgets the window asked about, so that the next question looks again. */
    void forget() noexcept;

private:
    enum class Answer
    {
        shown,
        hidden,
        unknown
    };

    std::uint64_t componentWindow = 0;
    std::uint64_t managedWindow = 0;
    bool isManaged = false;

    Answer ask (::_XDisplay* display) const;
    void findManagedWindow (::_XDisplay* display);

    JUCE_DECLARE_NON_COPYABLE (WindowOnScreen)
};

} // namespace ruvello::editor
