/*
 * Tests the slice analysis helpers. sliceCorrelation gives the correlation and RMS of two
 * equal-length stretches of stereo buffers. crossfadeGains turns a crossfade position, that
 * correlation and the two RMS levels into gains for the old and new slices. hasEdgeTransient
 * reports a sharp event at the leading edge of a slice, or at the trailing edge when the slice
 * plays reversed.
 */
#include "engine/SliceAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ruvello
{
namespace
{
    // The same sine in both channels; frequency is given in cycles per sample, so no sample rate
    // is needed.
    juce::AudioBuffer<float> toneSlot (int length, double cyclesPerSample, float amplitude)
    {
        juce::AudioBuffer<float> slot (2, length);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                slot.setSample (c, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * cyclesPerSample * i));

        return slot;
    }

    TEST (SliceAnalysis, CorrelationOfAlikeOppositeAndSilentSlices)
    {
        // A 0.5-amplitude sine has an RMS of 0.5 / √2 ≈ 0.354.
        const auto tone = toneSlot (4000, 0.0123, 0.5f);
        auto opposite = tone;
        opposite.applyGain (-1.0f);
        auto louder = tone;
        louder.applyGain (2.0f);
        juce::AudioBuffer<float> silent (2, 4000);
        silent.clear();

        struct Case { const char* name; const juce::AudioBuffer<float>& b; float correlation; float rmsB; };
        // Correlation ignores gain, so the louder copy still reads 1. Opposite slices are held at
        // -0.95 rather than -1, and a silent slice reports 1.
        const Case cases[] = {
            { "same slice", tone, 1.0f, 0.5f / std::sqrt (2.0f) },
            { "twice as loud", louder, 1.0f, 1.0f / std::sqrt (2.0f) },
            { "opposite, clamped", opposite, -0.95f, 0.5f / std::sqrt (2.0f) },
            { "silent: nothing to measure", silent, 1.0f, 0.0f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto stats = sliceCorrelation (tone, 100, 3000, c.b, 100, 3000);
            EXPECT_NEAR (stats.correlation, c.correlation, 1e-4f);
            EXPECT_NEAR (stats.rmsA, 0.5f / std::sqrt (2.0f), 0.01f);
            EXPECT_NEAR (stats.rmsB, c.rmsB, 0.01f);
        }

        // A one-sample slice A has no RMS to measure, so correlation falls back to 1 and rmsA to
        // 0.
        const auto none = sliceCorrelation (tone, 0, 1, tone, 0, 3000);
        EXPECT_EQ (none.correlation, 1.0f);
        EXPECT_EQ (none.rmsA, 0.0f);
    }

    TEST (SliceAnalysis, CrossfadeGainsKeepPowerAndLevel)
    {
        struct Case { const char* name; float t; float correlation; float rmsOld; float rmsNew; float oldGain; float newGain; };
        const auto boost = 1.12202f;
        // t is clamped to 0..1. Correlated slices mix linearly, 0.5 + 0.5. Uncorrelated slices get
        // each gain raised by boost, keeping power without exceeding +1 dB. Unequal levels raise
        // the quieter old slice by boost and lower the new one by 0.89125, which is 1 / boost.
        const Case cases[] = {
            { "before the start", -0.1f, 0.0f, 0.3f, 0.3f, 1.0f, 0.0f },
            { "start", 0.0f, 0.0f, 0.3f, 0.3f, 1.0f, 0.0f },
            { "end", 1.0f, 0.0f, 0.3f, 0.3f, 0.0f, 1.0f },
            { "beyond the end", 2.0f, 0.0f, 0.3f, 0.3f, 0.0f, 1.0f },
            { "middle, identical slices", 0.5f, 1.0f, 0.3f, 0.3f, 0.5f, 0.5f },
            { "middle, uncorrelated: at most +1 dB", 0.5f, 0.0f, 0.3f, 0.3f, 0.5f * boost, 0.5f * boost },
            { "middle, levels pulled together", 0.5f, 1.0f, 0.1f, 0.4f, 0.5f * boost, 0.5f * 0.89125f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto gains = crossfadeGains (c.t, c.correlation, c.rmsOld, c.rmsNew);
            EXPECT_NEAR (gains.oldGain, c.oldGain, 1e-5f);
            EXPECT_NEAR (gains.newGain, c.newGain, 1e-5f);
        }
    }

    TEST (SliceAnalysis, ClickThenSilenceIsAnEdgeTransientASteadyToneIsNot)
    {
        constexpr double rate = 48000.0;
        constexpr int length = 6000;

        juce::AudioBuffer<float> click (2, length);
        click.clear();
        // Clicks sit near the start of the slice, one per channel, with silence after.
        click.setSample (0, 10, 0.9f);
        click.setSample (1, 11, -0.7f);

        auto reversedClick = click;
        reversedClick.clear();
        reversedClick.setSample (0, length - 11, 0.9f);

        const auto tone = toneSlot (length, 0.01, 0.5f);

        // Only the edge that playback starts from counts. The forward click is missed when
        // reversed, and the click 11 samples before the end is caught only when reversed.
        EXPECT_TRUE (hasEdgeTransient (click, 0, length, false, rate));
        EXPECT_FALSE (hasEdgeTransient (click, 0, length, true, rate));
        EXPECT_TRUE (hasEdgeTransient (reversedClick, 0, length, true, rate));
        EXPECT_FALSE (hasEdgeTransient (tone, 0, length, false, rate));
        // A steady tone never counts, nor does a 7-sample slice.
        EXPECT_FALSE (hasEdgeTransient (tone, 0, 7, false, rate));
    }
}
} // namespace ruvello
