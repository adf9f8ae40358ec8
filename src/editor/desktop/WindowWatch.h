#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

// Xlib's event type, without Xlib's macros in every file that includes this.
union _XEvent;

namespace ruvello::editor
{

/** Hears, on the program's own X connection, what happens to a window in
    the X server's own order: whether it is mapped, not covered whole and
    has the keyboard focus (whether the user sees it and types into it), and
    the keys pressed and released in it. Each press of a key that confirms is
    recorded with what the window had gone through when the key went down,
    however late the program gets to it; the program pairs the key it
    handles with the record of that same press by the press's time. Times
    are the server's milliseconds, the clock of the key events themselves,
    compared modulo 2^32 (isServerTimeBefore). [message thread] */
class WindowWatch final
{
public:
    /** A press of a key that confirms (Return, keypad Enter): when the key
        went down, and how the window stood at this press. */
    struct ConfirmKey
    {
        /** The server's time of this press event: names it among the keys
            the program handles. */
        std::uint32_t time = 0;
        /** When the key went down: an auto-repeat press of a held key has the
            first press's time; nothing when it went down unheard (before the
            watch began, or while the window did not have the focus). */
        std::optional<std::uint32_t> downSince;
        /** Since when the window had been seen without a break; nothing when
            it was not seen, or before the program stamped the moment. */
        std::optional<std::uint32_t> seenSince;
        /** Which stretch of being seen without a break it was pressed in (see KeyPressSeen). */
        std::uint64_t seenStretch = 0;
    };

    /** How the window stood when a key was pressed in it. */
    struct KeyPressSeen
    {
        /** Seen, in the server's order of events, though the program may
            not have stamped the moment yet. */
        bool seen = false;
        /** Counts the breaks in the window being seen: two keys pressed in
            the same stretch saw the window seen between them. */
        std::uint64_t seenStretch = 0;
    };

    WindowWatch() = default;

    /** Stops listening. */
    ~WindowWatch();

    /** Listens to the peer's window from now on (and to no other). Best
        called before the window maps: how much of it is covered is told
        only when that changes. */
    void watch (const juce::ComponentPeer& peer);

    /** True while it listens to a window. */
    bool isListening() const noexcept { return window != 0; }

    /** Reads what the server has reported so far, and stamps when the
        window was first found seen. */
    void update();

    /** The keyboard focus is in the window, as last read. */
    bool hasFocus() const noexcept { return focused; }

    /** Mapped, not covered whole, and with the focus, as last read. */
    bool isSeen() const noexcept { return seen; }

    /** Since when the window has been seen without a break, as last read. */
    std::optional<std::uint32_t> getSeenSince() const noexcept { return seenSince; }

    /** How the window stands now, as last read. */
    KeyPressSeen getSeenNow() const noexcept { return { seen, seenStretch }; }

    /** How the window stood when the key pressed in it at the server's time
        pressTime went down; nothing when the watch heard no such press
        among the latest ones. */
    std::optional<KeyPressSeen> findKeyPress (std::uint32_t pressTime);

    /** Sends the window an event that JUCE ignores, through the server: JUCE
        reads its connection only when the connection has something to read,
        and a question it asked meanwhile (from a timer) may have pulled events
        into its queue, a key among them, which then wait there until the next
        event comes. [message thread] */
    void wakeTheWindowsProgram();

    /** The server's time now (a round trip); nothing without a window. */
    std::optional<std::uint32_t> stampNow();

    /** The record of the confirming key pressed in the window at the
        server's time pressTime; nothing when the watch heard no such press.
        Records of earlier presses go with it: those keys were used
        elsewhere (a menu over the window), and no record outlives its key. */
    std::optional<ConfirmKey> takeConfirmKey (std::uint32_t pressTime);

private:
    /** A key that is down, as heard: since when, when the press was heard. */
    struct KeyDown
    {
        bool isDown = false;
        std::optional<std::uint32_t> since;
    };

    std::uint64_t window = 0;
    bool mapped = false, focused = false, seen = false;
    /** How much other windows cover it: 0 none, 1 a part, 2 all (X's visibility states). */
    int coverage = 0;
    std::optional<std::uint32_t> seenSince;
    /** By key code, as X numbers the keys. */
    std::array<KeyDown, 256> keysDown {};
    std::uint64_t seenStretch = 0;
    std::deque<ConfirmKey> confirmKeys;

    /** The latest presses of any key, for a program that handles a key late
        (held for a field until it has the focus). */
    struct KeyPressRecord
    {
        std::uint32_t time;
        KeyPressSeen seen;
    };

    std::deque<KeyPressRecord> recentKeyPresses;
    std::optional<std::uint32_t> lastStamp;

    void readInitialState();
    /** Takes which keys are down from X's bit vector of 32 bytes, keeping the
        press times of those heard going down. */
    void readKeysDown (const char* keyVector);
    void drain();
    void handle (const ::_XEvent& event);
    void stop();

    JUCE_DECLARE_NON_COPYABLE (WindowWatch)
};

} // namespace ruvello::editor
