/*
 * Tests the fade shapes used on slices. sliceFadeGain applies raised-cosine fade-in and fade-out
 * at the ends of a slice, each limited to a quarter of its length. spliceFadeGain is 0 at both
 * ends of a splice and 1 in between, rising along a smooth toe that joins a quarter sine.
 * spliceLength picks a splice length from how large the jump is between the slice's end and its
 * start.
 */
#include "engine/SliceFades.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ruvello
{
namespace
{
    constexpr double pi = 3.14159265358979323846;

    TEST (SliceFades, NoFadeOfZeroOrOneSample)
    {
        // A fade of 0 or 1 sample leaves every sample at unity, and so does a one-sample slice
        // even with 10-sample fades.
        for (const auto fade : { 0, 1 })
            for (int i = 0; i < 100; ++i)
                EXPECT_EQ (sliceFadeGain (i, 100, fade, fade), 1.0f);

        EXPECT_EQ (sliceFadeGain (0, 1, 10, 10), 1.0f);
    }

    TEST (SliceFades, RaisedCosineFadesLimitedToAQuarter)
    {
        struct Case { int index; int length; int in; int out; double gain; };
        // The gain is 0.5 - 0.5 cos (π i / (fade - 1)), so a 10-sample fade spans indices 0..9. A
        // fade of 80 is cut to 25, so index 12 gives cos (π/2) and a gain of 0.5. An 8-sample
        // slice gets 2-sample fades.
        const Case cases[] = {
            { 0, 100, 10, 0, 0.0 },                                      // first sample of a fade-in is silent
            { 9, 100, 10, 0, 1.0 },
            { 3, 100, 10, 0, 0.5 - 0.5 * std::cos (pi * 3 / 9) },
            { 99, 100, 0, 10, 0.0 },                                     // last sample of a fade-out is silent
            { 90, 100, 0, 10, 1.0 },
            { 50, 100, 10, 10, 1.0 },
            { 24, 100, 80, 0, 1.0 },                                     // 80 is cut to a quarter, 25
            { 12, 100, 80, 0, 0.5 - 0.5 * std::cos (pi * 12 / 24) },
            { 7, 8, 100, 100, 0.0 },                                     // a quarter of 8: two-sample fades
            { 1, 8, 100, 100, 1.0 },
            { 6, 8, 100, 100, 1.0 },
            { -5, 100, 10, 0, 0.0 },                                     // index clamped into the slice
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.index << " of " << c.length << ", fades " << c.in << "/" << c.out);
            EXPECT_NEAR (sliceFadeGain (c.index, c.length, c.in, c.out), c.gain, 1e-6);
        }
    }

    TEST (SliceFades, SpliceFadeRisesSmoothlyFromZeroAtBothEnds)
    {
        constexpr int length = 1000, fade = 97;

        // Zero at both ends and full in the middle. A 2-sample splice or a 1-sample fade gives
        // unity.
        EXPECT_EQ (spliceFadeGain (0.0, length, fade), 0.0f);
        EXPECT_EQ (spliceFadeGain (length - 1, length, fade), 0.0f);
        EXPECT_EQ (spliceFadeGain (500.0, length, fade), 1.0f);
        EXPECT_EQ (spliceFadeGain (10.0, 2, fade), 1.0f);
        EXPECT_EQ (spliceFadeGain (10.0, length, 1), 1.0f);

        auto previous = 0.0f;

        // Steps of 0.01 samples across the whole fade must never fall, which also rules out a dip
        // where the toe meets the sine.
        for (double p = 0.0; p <= fade; p += 0.01)
        {
            const auto g = spliceFadeGain (p, length, fade);
            ASSERT_GE (g, previous) << p;
            previous = g;
        }
    }

    TEST (SliceFades, SpliceFadeToeJoinsTheSineWithoutAKink)
    {
        // With a fade of 101 samples x = p / 100, and the toe joins the sine at x = 0.25.
        constexpr int length = 10000, fade = 101;
        // With a fade of 101, x = 1 is sample 100, so x is the fraction of the fade.
        const auto g = [] (double x) { return (double) spliceFadeGain (x * 100.0, length, fade); };
        const auto sine = [] (double x) { return std::sin (x * pi * 0.5); };
        constexpr double h = 0.001, join = 0.25;

        // The toe meets the sine at the join, so there is no step.
        EXPECT_NEAR (g (join - 1e-9), sine (join), 1e-6);

        // One-sided differences from below (toe) and above (sine) meet.
        const auto slopeBelow = (g (join) - g (join - h)) / h;
        const auto slopeAbove = (sine (join + h) - sine (join)) / h;
        // One-sided slopes differ by under 0.005, so there is no kink.
        EXPECT_NEAR (slopeBelow, slopeAbove, 0.005);

        // The toe leaves 0 flat: far below the sine near the start.
        EXPECT_LT (g (0.005), 1e-4);
        // The sine would already be about 0.0079 at x = 0.005, far above the flat toe.
        EXPECT_GT (sine (0.005), 0.007);
    }

    TEST (SliceFades, SpliceLengthFollowsHowHardTheLoopEdgeIs)
    {
        constexpr double rate = 48000.0;
        juce::AudioBuffer<float> slot (2, 20000);

        struct Case { const char* name; float first; float last; int length; int samples; };
        // A flat slice whose ends meet gets the 2 ms minimum of 96 samples. A full-scale jump from
        // -1 to 1 gets 12 ms, 576 samples. Both are cut to a quarter of the slice when it is
        // short: 1000 gives 250 and 200 gives 50.
        const Case cases[] = {
            { "ends meet, flat", 0.3f, 0.3f, 12000, 96 },          // 2 ms
            { "full-scale edge", -1.0f, 1.0f, 12000, 576 },       // 12 ms
            { "edge, short slice", -1.0f, 1.0f, 1000, 250 },      // a quarter of the slice
            { "ends meet, tiny slice", 0.3f, 0.3f, 200, 50 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            constexpr int start = 100;
            slot.clear();

            // Every sample holds the first value except the last two, which hold the last value,
            // so the jump lies between the slice's end and its start.
            for (int ch = 0; ch < 2; ++ch)
            {
                for (int i = 0; i < c.length; ++i)
                    slot.setSample (ch, start + i, c.first);

                slot.setSample (ch, start + c.length - 1, c.last);
                slot.setSample (ch, start + c.length - 2, c.last);
            }

            EXPECT_EQ (spliceLength (slot, start, c.length, rate), c.samples);
        }

        // A 2-sample slice and an empty buffer both fall back to 1 sample.
        EXPECT_EQ (spliceLength (slot, 0, 2, rate), 1);
        EXPECT_EQ (spliceLength (juce::AudioBuffer<float>(), 0, 100, rate), 1);
    }
}
} // namespace ruvello
