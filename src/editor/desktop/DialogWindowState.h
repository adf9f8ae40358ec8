#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <deque>
#include <optional>

// Xlib's event type, without Xlib's macros in every file that includes this.
union _XEvent;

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

/** True when the window manager has minimised the peer's window (WM_STATE
    is Iconic). [message thread] */
bool isWindowMinimised (const juce::ComponentPeer& peer);

/** Asks for the peer's minimised window back, as ICCCM has a client do it:
    the window is mapped again, and a window manager shows it. [message thread] */
void restoreMinimisedWindow (const juce::ComponentPeer& peer);

/** Hears, on the program's own X connection, what happens to a window in
    the X server's own order: whether it is mapped, not covered whole and
    has the keyboard focus (whether the user sees it and types into it), and the
    keys pressed in it. Each key that confirms is judged by what the window
    had gone through when it was pressed, however late the program gets to
    it. Times are the server's milliseconds, the clock of the key events
    themselves. [message thread] */
class WindowWatch final
{
public:
    /** A key that confirms (Return, keypad Enter), as the window stood when it was pressed. */
    struct ConfirmKey
    {
        std::uint32_t pressTime = 0;
        /** Since when the window had been seen without a break; nothing when it was not seen. */
        std::optional<std::uint32_t> seenSince;
        /** A key that types was pressed in the window since it was seen. */
        bool typedSinceSeen = false;
    };

    WindowWatch() = default;

    /** Stops listening. */
    ~WindowWatch();

    /** Listens to the peer's window from now on (and to no other). Best
        called before the window maps: how much of it is covered is told
        only when that changes. */
    void watch (const juce::ComponentPeer& peer);

    /** Reads what the server has reported so far, and stamps when the
        window was first found seen. */
    void update();

    /** The keyboard focus is in the window, as last read. */
    bool hasFocus() const noexcept { return focused; }

    /** Mapped, not covered whole, and with the focus, as last read. */
    bool isSeen() const noexcept { return seen; }

    /** Since when the window has been seen without a break, as last read. */
    std::optional<std::uint32_t> getSeenSince() const noexcept { return seenSince; }

    /** A key that types was pressed in the window since it was seen, as last read. */
    bool isTypedSinceSeen() const noexcept { return typedSinceSeen; }

    /** Sends the window an event that JUCE ignores, through the server: JUCE
        reads its connection only when the connection has something to read,
        and a question it asked meanwhile (from a timer) may have pulled events
        into its queue, a key among them, which then wait there until the next
        event comes. [message thread] */
    void wakeTheWindowsProgram();

    /** The server's time now (a round trip); nothing without a window. */
    std::optional<std::uint32_t> stampNow();

    /** The oldest key that confirms pressed in the window and not yet
        taken, the first to be handled; nothing when none is waiting. */
    std::optional<ConfirmKey> takeConfirmKey();

private:
    std::uint64_t window = 0;
    bool mapped = false, focused = false, seen = false;
    /** How much other windows cover it: 0 none, 1 a part, 2 all (X's visibility states). */
    int coverage = 0;
    std::optional<std::uint32_t> seenSince;
    bool typedSinceSeen = false;
    std::deque<ConfirmKey> confirmKeys;
    std::optional<std::uint32_t> lastStamp;

    void readInitialState();
    void drain();
    void handle (const ::_XEvent& event);
    void stop();

    JUCE_DECLARE_NON_COPYABLE (WindowWatch)
};

} // namespace ruvello::editor
