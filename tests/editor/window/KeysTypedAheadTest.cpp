// Letters typed into the editor's window before a click on "Save" came
// through: which of them the save dialog takes. The keys carry made-up press
// times, as JUCE's X code hands them on (the X server's 32-bit ms clock plus
// a fixed offset), and the clock that tells how long a key was kept is the
// test's own.

#include "editor/window/KeysTypedAhead.h"

#include "editor/desktop/KeyEventTime.h"

#include <gtest/gtest.h>

#include <vector>

namespace ruvello::editor
{
namespace
{

// The press time JUCE gives a key or a click at this time of the X server's
// clock; the offset is fixed at the first event, as JUCE fixes it.
std::int64_t pressTimeAt (std::uint32_t serverMs)
{
    static const std::int64_t offset = juce::Time::currentTimeMillis() - (std::int64_t (1) << 32);
    return offset + serverMs;
}

constexpr std::uint32_t msBeforeTheWrap (std::uint32_t ms) noexcept
{
    return static_cast<std::uint32_t> (0 - ms);
}

struct TypedLetter
{
    char letter;
    std::uint32_t serverMs;  // of its press
    std::int64_t keptMsBeforeTheClick;  // by the time the click is handled
};

struct TypeAheadCase
{
    const char* what;
    std::vector<TypedLetter> letters;
    std::uint32_t clickServerMs;
    const char* taken;
};

// Feeds the letters as the window hears them, then lets the click take them.
juce::String lettersTakenBy (const TypeAheadCase& c)
{
    std::int64_t nowMs = std::int64_t (1) << 33;
    KeysTypedAhead keys ([&nowMs] { return nowMs; });
    const auto clickHandledAtMs = nowMs + 60000;

    for (const auto& typed : c.letters)
    {
        nowMs = clickHandledAtMs - typed.keptMsBeforeTheClick;
        const ScopedKeyEventTime pressTime (pressTimeAt (typed.serverMs), typed.serverMs);
        keys.keyPressed (juce::KeyPress (typed.letter, {}, static_cast<juce::juce_wchar> (typed.letter)), nullptr);
    }

    nowMs = clickHandledAtMs;
    juce::String taken;

    for (const auto& key : keys.takeKeysPressedSince (pressTimeAt (c.clickServerMs)))
        taken << juce::String::charToString (key.getTextCharacter());

    return taken;
}

TEST (KeysTypedAhead, TakesTheLettersOfTheBurstAroundTheClickAcrossTheServerClocksWrap)
{
    const TypeAheadCase cases[] {
        { "typed right after the click", { { 'a', 5020, 30 }, { 'b', 5060, 20 } }, 5000, "ab" },
        { "typed before the click", { { 'x', 4990, 40 }, { 'a', 5020, 30 } }, 5000, "a" },
        // The server's clock went from 2^32 - 1 to 0 between the click and
        // the second letter: JUCE's times went back by 2^32 ms.
        { "typed across the wrap, after the click", { { 'a', msBeforeTheWrap (20), 30 }, { 'b', 10, 20 } }, msBeforeTheWrap (50), "ab" },
        { "typed 3 s before the wrap, clicked 0.1 s after it", { { 'z', msBeforeTheWrap (3000), 3100 }, { 'q', msBeforeTheWrap (2900), 3000 } }, 100, "" },
        { "pressed long after the click", { { 'a', 5020, 30 }, { 'z', 5000 + 60000, 20 } }, 5000, "a" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (lettersTakenBy (c), juce::String (c.taken));
    }
}

TEST (KeysTypedAhead, LettersKeptLongAgoStayOutOfTheName)
{
    // Their press times look right after the click: 2^32 ms (49.7 days)
    // before it, as far as the X server's clock can tell.
    const TypeAheadCase cases[] {
        { "kept a moment before the click", { { 'a', 5020, 100 } }, 5000, "a" },
        { "kept 20 s before the click", { { 'z', 5020, 20000 }, { 'a', 5030, 100 } }, 5000, "a" },
        { "kept 49.7 days before the click, as the clock tells", { { 'z', 5020, (std::int64_t (1) << 32) + 1000 }, { 'q', 5030, (std::int64_t (1) << 32) + 900 } }, 5000, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (lettersTakenBy (c), juce::String (c.taken));
    }
}

} // namespace
} // namespace ruvello::editor
