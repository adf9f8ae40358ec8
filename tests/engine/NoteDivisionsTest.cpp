/*
 * Tests the note-division helpers. They turn a division index and a timing mode at a tempo into
 * seconds or samples, give the phase within a division at a position in quarter notes, and give
 * the distance to the next division boundary, both rounded and exact. The tests pin the clamps on
 * index, tempo and free time, the 1-sample floor, the caller's maximum, and what a NaN or infinite
 * input gives. Free mode ignores tempo and position and uses the time in milliseconds.
 */
#include "engine/NoteDivisions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ruvello
{
namespace
{
    constexpr double rate48k = 48000.0;
    // A maximum far above any length tested here, so the cap never applies.
    constexpr int noLimit = 1 << 30;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    TEST (NoteDivisions, SixteenthAt120BpmIn48kHz)
    {
        struct Case { int mode; int samples; };
        // Index 3 is a sixteenth, 0.125 s at 120 BPM, which is 6000 samples. Triplet takes 2/3 of
        // that (4000) and dotted takes 1.5 times it (9000).
        const Case cases[] = { { timingMode::straight, 6000 }, { timingMode::triplet, 4000 }, { timingMode::dotted, 9000 } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.mode);
            EXPECT_EQ (divisionSamples (120.0, rate48k, 3, c.mode, 250.0, noLimit), c.samples);
        }
    }

    TEST (NoteDivisions, SecondsClampIndexTempoAndFreeTime)
    {
        struct Case { double tempo; int index; int mode; double freeMs; double seconds; };
        // Index 1 is a quarter note and each index up halves the length. Index 9 clamps to 5 (a
        // quarter / 16) and -3 clamps to 0 (a half note). Tempo clamps to 20..400 BPM, free time
        // to 1 ms..10 s, a NaN tempo acts as 120 BPM and a NaN free time as 250 ms.
        const Case cases[] = {
            { 120.0, 1, timingMode::straight, 0.0, 0.5 },
            { 120.0, 1, timingMode::triplet, 0.0, 1.0 / 3.0 },
            { 120.0, 1, timingMode::dotted, 0.0, 0.75 },
            { 120.0, 9, timingMode::straight, 0.0, 0.0625 * 0.5 },
            { 120.0, -3, timingMode::straight, 0.0, 2.0 * 0.5 },
            { 10.0, 1, timingMode::straight, 0.0, 60.0 / 20.0 },
            { 1000.0, 1, timingMode::straight, 0.0, 60.0 / 400.0 },
            { 120.0, 1, timingMode::free, 0.0, 0.001 },
            { 120.0, 1, timingMode::free, 20000.0, 10.0 },
            { 120.0, 1, timingMode::free, 250.0, 0.25 },
            { nan, 1, timingMode::straight, 0.0, 0.5 },
            { inf, 1, timingMode::straight, 0.0, 60.0 / 400.0 },
            { 120.0, 1, timingMode::free, nan, 0.25 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.tempo << " BPM, index " << c.index << ", mode " << c.mode << ", " << c.freeMs << " ms");
            EXPECT_NEAR (divisionSeconds (c.tempo, c.index, c.mode, c.freeMs), c.seconds, 1e-12);
        }
    }

    TEST (NoteDivisions, SamplesStayWithinOneAndTheMaximum)
    {
        // Even a maximum of 0 yields 1 sample. A maximum of 100 caps the 48000-sample half note.
        EXPECT_EQ (divisionSamples (120.0, rate48k, 0, timingMode::straight, 250.0, 0), 1);
        EXPECT_EQ (divisionSamples (120.0, rate48k, 0, timingMode::straight, 250.0, 100), 100);
        // At a rate of 1 Hz this division is about 0.0094 samples and is raised to the floor of 1.
        // A NaN rate also gives 1.
        EXPECT_EQ (divisionSamples (400.0, 1.0, 5, timingMode::straight, 250.0, noLimit), 1);
        EXPECT_EQ (divisionSamples (120.0, nan, 3, timingMode::straight, 250.0, noLimit), 1);
        // 0.5 samples rounds away from zero.
        EXPECT_EQ (divisionSamples (120.0, 1.0, 0, timingMode::free, 1500.0, noLimit), 2);
    }

    TEST (NoteDivisions, PhaseWrapsNegativePositionsAndIsZeroInFreeMode)
    {
        struct Case { double position; int index; int mode; double phase; };
        // -0.25 wraps to 0.75. A sixteenth is 0.25 quarter notes, so 0.375 is 1.5 divisions and
        // gives phase 0.5. A triplet quarter is 2/3 of a quarter note, so 1.0 is also 1.5
        // divisions.
        const Case cases[] = {
            { -0.25, 1, timingMode::straight, 0.75 },
            { 2.5, 1, timingMode::straight, 0.5 },
            { 0.375, 3, timingMode::straight, 0.5 },
            { 1.0, 1, timingMode::triplet, 0.5 },
            { 2.5, 1, timingMode::free, 0.0 },
            { -1e-20, 1, timingMode::straight, 0.0 },
            { nan, 1, timingMode::straight, 0.0 },
            { inf, 1, timingMode::straight, 0.0 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "position " << c.position << ", mode " << c.mode);
            const auto phase = divisionPhase (c.position, c.index, c.mode);
            EXPECT_NEAR (phase, c.phase, 1e-12);
            // Every phase lies in [0, 1), including -1e-20, which must not wrap to exactly 1.
            EXPECT_GE (phase, 0.0);
            EXPECT_LT (phase, 1.0);
        }
    }

    TEST (NoteDivisions, DistanceToNextBoundary)
    {
        struct Case { double position; int mode; int whole; double exact; };
        // A quarter note at 120 BPM, 48 kHz: 24000 samples.
        const Case cases[] = {
            { 0.0, timingMode::straight, 24000, 24000.0 },
            { 0.5, timingMode::straight, 12000, 12000.0 },
            { 1.0 + 1e-10, timingMode::straight, 24000, 24000.0 },
            { 2.0 - 1e-10, timingMode::straight, 24000, 24000.0 },
            { 0.75 + 1.0 / 24000.0, timingMode::straight, 5999, 5999.0 },
            { 1.0 - 0.1 / 24000.0, timingMode::straight, 1, 1.0 },
            { 0.3, timingMode::free, 12000, 12000.0 },
            { nan, timingMode::straight, 24000, 24000.0 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "position " << c.position << ", mode " << c.mode);
            EXPECT_EQ (samplesToNextDivision (c.position, 120.0, rate48k, 1, c.mode, 250.0, noLimit), c.whole);
            EXPECT_NEAR (samplesToNextDivisionExact (c.position, 120.0, rate48k, 1, c.mode, 250.0, noLimit), c.exact, 1e-6);
        }
    }

    TEST (NoteDivisions, ExactDistanceKeepsTheFraction)
    {
        // 1/16 triplet at 117 BPM is not a whole number of samples.
        const auto length = divisionSeconds (117.0, 3, timingMode::triplet, 0.0) * rate48k;
        // A quarter of the way into the first triplet sixteenth, so three quarters of its length
        // remain.
        const auto quarterOfTheWay = divisionQuarterNotes (3, timingMode::triplet) * 0.25;

        EXPECT_NEAR (samplesToNextDivisionExact (quarterOfTheWay, 117.0, rate48k, 3, timingMode::triplet, 0.0, noLimit),
                     0.75 * length, 1e-6);
        // This guards that the exact form is not silently rounded: the expected distance has a
        // fraction.
        EXPECT_NE (0.75 * length, std::round (0.75 * length));
    }
}
} // namespace ruvello
