/*
 * Tests readTransport, which turns the play head's report for each block into a TransportState.
 * Each case sets the mock report and calls readTransport with the block length, in block order,
 * because the reader keeps memory between calls: jumps and loop wraps are judged against the
 * previous block, and a missing or non-finite tempo or position keeps the last good value. Further
 * tests cover the defaults without a host position, tempo clamping, loop point and time signature
 * checks, and prepare clearing that memory.
 */
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    using namespace ruvello;
    using PositionInfo = juce::AudioPlayHead::PositionInfo;
    using test::MockPlayHead;
    using test::ProcessorHarness;

    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

    /** 512 samples at 120 bpm and 48 kHz, in quarter notes. */
    constexpr double blockBeats = 512.0 * 120.0 / (48000.0 * 60.0);

    // A playing 120 bpm report with looping on and loop points 0 to 4 beats unless given.
    PositionInfo looping (double ppq, double start = 0.0, double end = 4.0)
    {
        auto info = MockPlayHead::playing (120.0, ppq);
        info.setIsLooping (true);
        info.setLoopPoints (juce::AudioPlayHead::LoopPoints { start, end });
        return info;
    }

    PositionInfo stopped (double ppq)
    {
        auto info = MockPlayHead::playing (120.0, ppq);
        info.setIsPlaying (false);
        return info;
    }

    PositionInfo withoutTempo (double ppq)
    {
        auto info = MockPlayHead::playing (120.0, ppq);
        info.setBpm ({});
        return info;
    }

    PositionInfo withBpm (double bpm)
    {
        return MockPlayHead::playing (bpm, 0.0);
    }

    // Every numeric field is NaN or infinite, the loop end included, while playing and looping are
    // on.
    PositionInfo allNonFinite()
    {
        PositionInfo info;
        info.setBpm (notANumber);
        info.setPpqPosition (inf);
        info.setPpqPositionOfLastBarStart (notANumber);
        info.setLoopPoints (juce::AudioPlayHead::LoopPoints { 0.0, inf });
        info.setIsPlaying (true);
        info.setIsLooping (true);
        return info;
    }

    bool isFinite (const TransportState& t)
    {
        return std::isfinite (t.bpm) && std::isfinite (t.ppqPosition) && std::isfinite (t.barStartPpq)
            && std::isfinite (t.loopStartPpq) && std::isfinite (t.loopEndPpq);
    }

    /** A sequence of host reports, one per 512-sample block, and what the
        last block must read. */
    struct Case
    {
        const char* what;
        // An empty Optional stands for a block in which the host gave no position.
        std::vector<juce::Optional<PositionInfo>> reports;
        // What the reading of the last block must show.
        bool jumped, loopWrapped;
    };
}

TEST (TransportReading, DerivesJumpsAndWrapsFromThePreviousBlock)
{
    // blockBeats is 512 * 120 / 2880000, about 0.0213 beats, so steady playback advances exactly
    // one block each time. The jump tolerance lies between the 0.1 and 0.2 beat deviations; start
    // and stop count as jumps, moves while stopped do not. In the wrap case the position would run
    // half a block past the loop end at 4 and returns half a block past the start, a wrap; a
    // backward move to 2.0 fits no wrap and reads as a jump. Without loop points, the move from 3
    // back to 1 while looping still reads as a wrap.
    const Case cases[] = {
        { "steady playback", { MockPlayHead::playing (120, 0), MockPlayHead::playing (120, blockBeats),
                               MockPlayHead::playing (120, 2 * blockBeats) }, false, false },
        { "first block never jumps", { MockPlayHead::playing (120, 17) }, false, false },
        { "start", { stopped (0), MockPlayHead::playing (120, 0) }, true, false },
        { "stop", { MockPlayHead::playing (120, 0), stopped (blockBeats) }, true, false },
        { "small deviation", { MockPlayHead::playing (120, 0), MockPlayHead::playing (120, blockBeats + 0.1) }, false, false },
        { "move beyond 0.125 beats", { MockPlayHead::playing (120, 0), MockPlayHead::playing (120, blockBeats + 0.2) }, true, false },
        { "stopped moves never jump", { stopped (0), stopped (3) }, false, false },
        { "loop wrap", { looping (4.0 - blockBeats / 2), looping (blockBeats / 2) }, false, true },
        { "backward move the wrap does not explain", { looping (4.0 - blockBeats / 2), looping (2.0) }, true, false },
        { "looping without loop points", { MockPlayHead::playing (120, 3), [] { auto i = MockPlayHead::playing (120, 1); i.setIsLooping (true); return i; }() }, false, true },
        { "no host position after playing", { MockPlayHead::playing (120, 0), {} }, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorHarness harness;
        TransportState t;

        // Reports are read one per block in order, and only the last reading is checked.
        for (const auto& report : c.reports)
        {
            harness.playHead.report = report;
            t = harness.processor.readTransport (512);
        }

        EXPECT_EQ (t.jumped, c.jumped);
        EXPECT_EQ (t.loopWrapped, c.loopWrapped);
    }
}

TEST (TransportReading, ClampsTempoAndKeepsTheLastOneWhenMissing)
{
    // Tempo is clamped to 20..400 bpm; a missing, NaN or infinite tempo keeps the previous value,
    // already clamped, or 120 when there is none yet.
    const struct { const char* what; std::vector<PositionInfo> reports; double bpm; } cases[] = {
        { "slow", { withBpm (10) }, 20 },
        { "fast", { withBpm (500) }, 400 },
        { "in range", { withBpm (133.5) }, 133.5 },
        { "missing keeps previous", { withBpm (90), withoutTempo (0) }, 90 },
        { "missing keeps previous clamped", { withBpm (1000), withoutTempo (0) }, 400 },
        { "missing at first", { withoutTempo (0) }, 120 },
        { "NaN keeps previous", { withBpm (90), withBpm (notANumber) }, 90 },
        { "infinity keeps previous", { withBpm (90), withBpm (inf) }, 90 },
        { "NaN at first", { withBpm (notANumber) }, 120 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorHarness harness;
        TransportState t;

        for (const auto& report : c.reports)
        {
            harness.playHead.report = report;
            t = harness.processor.readTransport (512);
        }

        EXPECT_DOUBLE_EQ (t.bpm, c.bpm);
    }
}

TEST (TransportReading, WithoutAHostPositionUsesTheDefaults)
{
    ProcessorHarness harness;
    const auto t = harness.processor.readTransport (512);

    EXPECT_FALSE (t.hasPosition);
    EXPECT_FALSE (t.isPlaying);
    EXPECT_FALSE (t.ppqValid);
    EXPECT_DOUBLE_EQ (t.bpm, 120.0);
    EXPECT_DOUBLE_EQ (t.ppqPosition, 0.0);
    EXPECT_EQ (t.timeSigNumerator, 4);
    EXPECT_EQ (t.timeSigDenominator, 4);
    EXPECT_FALSE (t.jumped);
}

TEST (TransportReading, AMissingPositionKeepsThePreviousOne)
{
    ProcessorHarness harness;
    harness.playHead.report = MockPlayHead::playing (120, 7.5);
    harness.processor.readTransport (512);

    // A report with playing set but no position.
    PositionInfo info;
    info.setIsPlaying (true);
    harness.playHead.report = info;
    const auto t = harness.processor.readTransport (512);

    // The last position is kept, while ppqValid shows it was not reported this block.
    EXPECT_DOUBLE_EQ (t.ppqPosition, 7.5);
    EXPECT_FALSE (t.ppqValid);
}

TEST (TransportReading, NothingNonFiniteLeavesIt)
{
    ProcessorHarness harness;
    harness.playHead.report = MockPlayHead::playing (100, 3.0);
    harness.processor.readTransport (512);

    harness.playHead.report = allNonFinite();
    const auto bad = harness.processor.readTransport (512);

    // The bad report leaves tempo and position at their last good values, 100 bpm and 3.0, and
    // marks position, bar start and loop invalid.
    EXPECT_TRUE (isFinite (bad));
    EXPECT_DOUBLE_EQ (bad.bpm, 100.0);
    EXPECT_FALSE (bad.ppqValid);
    EXPECT_DOUBLE_EQ (bad.ppqPosition, 3.0);
    EXPECT_FALSE (bad.barStartValid);
    EXPECT_FALSE (bad.loopValid);

    // The bad position never became the memory: the next good block follows on.
    harness.playHead.report = MockPlayHead::playing (100, 3.0 + 2 * 512 * 100 / (48000.0 * 60.0));
    // Two blocks at 100 bpm put this position about 0.036 beats past 3.0, well inside the jump
    // tolerance.
    const auto next = harness.processor.readTransport (512);
    EXPECT_TRUE (isFinite (next));
    EXPECT_FALSE (next.jumped);

    // A loop with any non-finite point is invalid and leaves nothing non-finite in the state.
    for (const auto& loop : { std::make_pair (-inf, 4.0), std::make_pair (notANumber, 4.0), std::make_pair (1.0, notANumber) })
    {
        auto info = MockPlayHead::playing (120, 0);
        info.setLoopPoints (juce::AudioPlayHead::LoopPoints { loop.first, loop.second });
        harness.playHead.report = info;
        const auto t = harness.processor.readTransport (512);
        EXPECT_FALSE (t.loopValid);
        EXPECT_TRUE (isFinite (t));
    }
}

TEST (TransportReading, ReadsLoopPointsBarStartAndTimeSignature)
{
    // A loop is valid only when its start lies before its end; equal or reversed points are
    // refused while isLooping still reads true.
    const struct { double start, end; bool valid; } loops[] = { { 0, 4, true }, { 4, 4, false }, { 5, 4, false } };

    for (const auto& loop : loops)
    {
        ProcessorHarness harness;
        harness.playHead.report = looping (1.0, loop.start, loop.end);
        const auto t = harness.processor.readTransport (512);
        EXPECT_EQ (t.loopValid, loop.valid);
        EXPECT_TRUE (t.isLooping);
    }

    // A numerator or denominator of zero or below falls back to 4/4, and a bad signature does not
    // affect the bar start.
    const struct { int numerator, denominator, expectedNumerator, expectedDenominator; } signatures[] = {
        { 7, 8, 7, 8 }, { 3, 4, 3, 4 }, { 0, 4, 4, 4 }, { -3, 4, 4, 4 }, { 4, 0, 4, 4 }, { 5, -8, 4, 4 },
    };

    for (const auto& s : signatures)
    {
        ProcessorHarness harness;
        auto info = MockPlayHead::playing (120, 0);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { s.numerator, s.denominator });
        info.setPpqPositionOfLastBarStart (12.0);
        harness.playHead.report = info;
        const auto t = harness.processor.readTransport (512);
        EXPECT_EQ (t.timeSigNumerator, s.expectedNumerator);
        EXPECT_EQ (t.timeSigDenominator, s.expectedDenominator);
        EXPECT_TRUE (t.barStartValid);
        EXPECT_DOUBLE_EQ (t.barStartPpq, 12.0);
    }
}

TEST (TransportReading, APrepareForgetsThePreviousBlock)
{
    ProcessorHarness harness;
    harness.playHead.report = MockPlayHead::playing (120, 0);
    harness.processor.readTransport (512);

    // After prepare, a move from 0 to 50 beats is read like a first block, not as a jump.
    harness.prepare();
    harness.playHead.report = MockPlayHead::playing (120, 50);
    EXPECT_FALSE (harness.processor.readTransport (512).jumped);
}
