#pragma once

#include "editor/window/TopLevelKeyListener.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace ruvello::editor
{

/** The typing keys (a character, no Ctrl, Alt or Command) that reached the
    editor's window and that nothing of the window used, each with the time
    the X server gave its press.

    A window manager holds a click back until it has focused the clicked
    window, so letters typed right after a click on "Save" can reach the
    window before the click does, while no dialog exists to take them. Their
    press times show they came after the click. Such type-ahead is a burst
    around the click: a key is kept for a few seconds only, and counts only
    when pressed within a few seconds after the click. [message thread] */
class KeysTypedAhead final : public TopLevelKeyListener
{
public:
    /** A clock in ms that never goes back nor wraps (steady_clock unless a
        test gives another), which tells how long a key has been kept. */
    explicit KeysTypedAhead (std::function<std::int64_t()> millisecondClock = steadyMilliseconds);

    /** Listens to the editor's top-level component as it is now (none while
        the editor has no parent), which hears what its children leave
        unused; call whenever the editor's parents change. */
    void attachTo (juce::Component& editor);

    /** The keys pressed at or after the given time and at most
        maxMsAfterTheClick after it, oldest first, of those kept for no longer
        than maxMsKept; every key kept so far is forgotten. */
    juce::Array<juce::KeyPress> takeKeysPressedSince (std::int64_t time);

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** A key pressed later than this after the click was not typed on the
        way to the dialog. */
    static constexpr std::int32_t maxMsAfterTheClick = 5000;

    /** A key kept longer than this was typed for nothing, and is dropped. */
    static constexpr std::int64_t maxMsKept = 5000;

    static std::int64_t steadyMilliseconds();

private:
    struct TypedKey
    {
        juce::KeyPress key;
        std::int64_t pressTime = 0;
        std::int64_t keptAtMs = 0;
    };

    void dropKeysKeptTooLong();

    /** As many as anyone types in the moment a click takes to come through. */
    static constexpr int maxKeys = 32;

    std::function<std::int64_t()> clock;
    juce::Array<TypedKey> keys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeysTypedAhead)
};

/** How many ms the press at time "later" came after the one at "earlier"
    (negative when it came before), both on the clock of the keys' press
    times. That clock is the X server's 32-bit ms clock plus a fixed offset,
    and goes back by 2^32 ms when the server's clock wraps (every 49.7 days):
    the two are compared as the server compares its times, modulo 2^32,
    which holds for presses less than 24.8 days apart. */
constexpr std::int32_t msBetweenPresses (std::int64_t earlier, std::int64_t later) noexcept
{
    return static_cast<std::int32_t> (static_cast<std::uint32_t> (later) - static_cast<std::uint32_t> (earlier));
}

/** A text button that tells, while a click on it runs its onClick, when the
    mouse press of that click was made, on the clock of the keys' press
    times; none for a click from the keyboard. */
class PressTimedTextButton final : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    std::optional<std::int64_t> getPressTimeOfClick() const noexcept { return pressTimeOfClick; }

    void mouseUp (const juce::MouseEvent& e) override;

private:
    std::optional<std::int64_t> pressTimeOfClick;
};

} // namespace ruvello::editor
