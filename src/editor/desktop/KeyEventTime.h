#pragma once

// Only the standard library here: JUCE's own X code includes this header too
// (cmake/PatchedJuce.cmake), outside any namespace of JUCE's.
#include <cstdint>
#include <optional>

namespace ruvello::editor
{

/** While it exists, the key JUCE hands on is the one pressed at the given
    time. JUCE's X code makes one around every key press it hands to a
    window, with the time the X server gave the press twice over: on the
    clock of JUCE's mouse event times (juce::MouseEvent::eventTime,
    juce::MouseInputSource::getLastMouseDownTime), and as the server's own
    32-bit milliseconds, which name that press among the events the server
    sent to other connections (a window watch's).

    Events do not always come in the order the user made them: a window
    manager holds a click on a window back until it has focused that window,
    and a key pressed meanwhile comes first. The times still tell which came
    first when compared as the server's clock runs, modulo 2^32: by the sign
    of the 32-bit difference of the server times (isServerTimeBefore), as
    the clock wraps every 49.7 days. JUCE's times, an offset plus that
    clock, jump back at the wrap, so compared as they are they tell only
    for times on the same side of it. [message thread] */
class ScopedKeyEventTime final
{
public:
    ScopedKeyEventTime (std::int64_t pressTime, std::uint32_t serverTime);
    ~ScopedKeyEventTime();

    ScopedKeyEventTime (const ScopedKeyEventTime&) = delete;
    ScopedKeyEventTime& operator= (const ScopedKeyEventTime&) = delete;

    /** One press's two times. */
    struct Times
    {
        std::int64_t pressTime;
        std::uint32_t serverTime;
    };

private:
    std::optional<Times> previous;
};

/** When the key being handled now was pressed, on JUCE's clock of mouse
    event times; none outside JUCE's handling of a key from the X server (a
    key a test or a program made up). */
std::optional<std::int64_t> getKeyEventTime();

/** The same press's time as the X server gave it (its 32-bit milliseconds). */
std::optional<std::uint32_t> getKeyServerTime();

/** True when server time a comes before b, on the server's clock that wraps
    every 2^32 ms: times less than half the clock apart compare right. */
constexpr bool isServerTimeBefore (std::uint32_t a, std::uint32_t b) noexcept
{
    return static_cast<std::int32_t> (a - b) < 0;
}

} // namespace ruvello::editor
