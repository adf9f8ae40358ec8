#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <deque>
#include <optional>

namespace ruvello::editor
{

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

/** True when the X server shows the peer's window (it and its ancestors are
    mapped): what a window manager has taken in and put on the screen.
    [message thread] */
bool isWindowViewable (const juce::ComponentPeer& peer);

/** True when the X focus is on the top-level window that holds the peer's
    window, or inside it: the peer's own window in the standalone, the
    host's window for the plug-in in a host (what a dialog of the peer is a
    transient of, and what window managers count as blocked by it).
    [message thread] */
bool isFocusInsideTopLevelOf (const juce::ComponentPeer& peer);

/** Hears, on the program's own X connection, what happens to a window in
    the X server's own order and time: what takes it from the user's sight
    or keys (it is unmapped, minimised or hidden, loses the keyboard focus,
    or another window covers it) and when Return was pressed in it. Times
    are the server's milliseconds, the clock of the key events themselves,
    so a key is judged by when it was pressed, however late the program
    gets to it. [message thread] */
class WindowWatch final
{
public:
    WindowWatch() = default;

    /** Stops listening. */
    ~WindowWatch();

    /** Listens to the peer's window from now on (and to no other). */
    void watch (const juce::ComponentPeer& peer);

    /** Takes what the server has reported so far; true when the window was
        interrupted since the last call. */
    bool takeInterruptions();

    /** The server's time now (a round trip); nothing without a window. */
    std::optional<std::uint32_t> stampNow();

    /** When the oldest Return pressed in the window and not yet taken was
        pressed, by the server's clock; nothing when none is waiting. */
    std::optional<std::uint32_t> takeReturnPressTime();

private:
    std::uint64_t window = 0;
    bool interrupted = false;
    std::deque<std::uint32_t> returnPressTimes;
    std::optional<std::uint32_t> lastStamp;

    void drain();
    void stop();

    JUCE_DECLARE_NON_COPYABLE (WindowWatch)
};

} // namespace ruvello::editor
