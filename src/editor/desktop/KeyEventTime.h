#pragma once

// Only the standard library here: JUCE's own X code includes this header too
// (cmake/PatchedJuce.cmake), outside any namespace of JUCE's.
#include <cstdint>
#include <optional>

namespace ruvello::editor
{

/** While it exists, the key JUCE hands on is the one pressed at the given
    time. JUCE's X code makes one around every key press it hands to a
    window, with the time the X server gave the press, on the clock of
    JUCE's mouse event times (juce::MouseEvent::eventTime,
    juce::MouseInputSource::getLastMouseDownTime).

    Events do not always come in the order the user made them: a window
    manager holds a click on a window back until it has focused that window,
    and a key pressed meanwhile comes first. The times still tell which came
    first. [message thread] */
class ScopedKeyEventTime final
{
public:
    explicit ScopedKeyEventTime (std::int64_t pressTime);
    ~ScopedKeyEventTime();

    ScopedKeyEventTime (const ScopedKeyEventTime&) = delete;
    ScopedKeyEventTime& operator= (const ScopedKeyEventTime&) = delete;

private:
    std::optional<std::int64_t> previous;
};

/** When the key being handled now was pressed; none outside JUCE's handling
    of a key from the X server (a key a test or a program made up). */
std::optional<std::int64_t> getKeyEventTime();

} // namespace ruvello::editor
