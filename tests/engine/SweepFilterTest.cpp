/*
 * Checks a stereo sweep filter that is steered by one position from -1 to 1. Test signals go
 * through processFrame or process, and the output is compared with closed-form one-pole responses,
 * with fixed bounds, or with a second filter given the same setting. makeFilter calls prepare and
 * then setParameters, and toneGainDb runs a settling stretch before it measures the energy ratio
 * over whole cycles. The per-frame Follow arguments, a position and a weight, use noFollow to
 * leave the control's own ramp in charge. Block processing must match frame-by-frame processing
 * bit for bit, including after input that is non-finite or overflowing.
 */
#include "engine/SweepFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <complex>
#include <limits>
#include <vector>

using ruvello::SweepFilter;

namespace
{
// Every cutoff coefficient, ramp length and sample count below is derived from this rate.
constexpr double sampleRate = 48000.0;
// 24000 samples is half a second, far longer than the 35 ms glide checked later.
constexpr int settleSamples = 24000;    // ramps, coefficients and the 20 Hz stage have settled
// Half a second means any tone at a multiple of 2 Hz fits whole cycles: 1000 Hz gives 500 cycles,
// 2828 Hz gives 1414 and 282 Hz gives 141, so the RMS ratio has no partial-cycle error.
constexpr int measureSamples = 24000;   // whole cycles of every test tone below

// The field order differs from the argument order of setParameters (position, low resonance, low
// slope, high resonance, high slope), and makeFilter does the reordering.
struct FilterSetting
{
    float position;
    // The tests use slope indices 0 to 3.
    int lowSlope;
    float lowResonance;
    int highSlope;
    float highResonance;
};

// Calls prepare before setParameters, the order every test here uses.
SweepFilter makeFilter (const FilterSetting& s)
{
    SweepFilter filter;
    filter.prepare (sampleRate);
    filter.setParameters (s.position, s.lowResonance, s.lowSlope, s.highResonance, s.highSlope);
    return filter;
}

/** Steady-state gain in dB of a sine through the filter, left channel. */
double toneGainDb (SweepFilter& filter, double frequencyHz, float amplitude = 0.25f)
{
    // Energies are summed only after the settling stretch, so the ramp and start-up transients do
    // not count.
    double inSquares = 0.0, outSquares = 0.0;

    for (int i = 0; i < settleSamples + measureSamples; ++i)
    {
        // The phase is computed in double from the sample index, so it does not drift over the
        // 48000 samples.
        const auto x = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * i / sampleRate);
        auto left = x, right = x;
        // Only the left output is measured. noFollow with weight 1 leaves the filter at its own
        // position, as the Follow test's first case confirms.
        filter.processFrame (left, right, SweepFilter::noFollow, 1.0f);

        if (i >= settleSamples)
        {
            inSquares += (double) x * x;
            outSquares += (double) left * left;
        }
    }

    // This is the ratio of energies in dB, which equals 20 log10 of the RMS ratio: an output with
    // a quarter of the input energy gives about -6.02 dB.
    return 10.0 * std::log10 (outSquares / inSquares);
}

/** Magnitude of a one-pole low-pass y = (1 - c) x + c y at angular frequency w. */
double lowPassMagnitude (double c, double w)
{
    // Evaluates H(z) = (1 - c) / (1 - c z^-1) at z = e^(jw). At w = 0 this is exactly 1.
    return std::abs ((1.0 - c) / (1.0 - c * std::polar (1.0, -w)));
}

/** Magnitude of x minus its one-pole low-pass. */
double highPassMagnitude (double c, double w)
{
    // Evaluates 1 - H. It is 0 at DC, and at Nyquist (w = pi) it becomes 2c / (1 + c).
    return std::abs (1.0 - (1.0 - c) / (1.0 - c * std::polar (1.0, -w)));
}

double coefficientFor (double cutoffHz)
{
    // Converts a cutoff to a one-pole coefficient: 1000 Hz gives exp(-0.1309), about 0.8773.
    return std::exp (-juce::MathConstants<double>::twoPi * cutoffHz / sampleRate);
}
} // namespace

// At position 0 a 1 kHz tone must pass within 0.2 dB whatever the slopes, including full resonance
// on both sides.
TEST (SweepFilter, KeepsA1kHzToneAtCentreWhateverSlopeAndResonance)
{
    const FilterSetting cases[] {
        { 0.0f, 0, 0.0f, 0, 0.0f },
        { 0.0f, 3, 0.0f, 3, 0.0f },
        { 0.0f, 3, 1.0f, 3, 1.0f },
        { 0.0f, 1, 0.5f, 2, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "slopes " << c.lowSlope << "/" << c.highSlope
                                         << " resonances " << c.lowResonance << "/" << c.highResonance);
        auto filter = makeFilter (c);
        EXPECT_NEAR (toneGainDb (filter, 1000.0), 0.0, 0.2);
    }
}

// At position -1 each increase in slope must cut at least 3 dB more than the one before, at three
// tones above 1 kHz.
TEST (SweepFilter, SteeperSlopeCutsMoreAtMinusOne)
{
    for (const auto frequencyHz : { 1200.0, 2000.0, 5000.0 })
    {
        // Starting at 1 dB means slope 0 only has to fall below -2 dB.
        double previousDb = 1.0;

        for (int slope = 0; slope <= 3; ++slope)
        {
            SCOPED_TRACE (testing::Message() << frequencyHz << " Hz, slope " << slope);
            auto filter = makeFilter ({ -1.0f, slope, 0.0f, 0, 0.0f });
            const auto gainDb = toneGainDb (filter, frequencyHz);
            EXPECT_LT (gainDb, previousDb - 3.0);
            previousDb = gainDb;
        }
    }
}

// At +1 the high-pass cutoff is 20 × 200 = 4000 Hz, so even a single stage must take tones of 200
// Hz and below down by 20 dB.
TEST (SweepFilter, CutsLowTonesBy20dBOrMoreAtPlusOne)
{
    for (int slope = 0; slope <= 3; ++slope)
    {
        for (const auto frequencyHz : { 50.0, 100.0, 200.0 })
        {
            SCOPED_TRACE (testing::Message() << frequencyHz << " Hz, slope " << slope);
            auto filter = makeFilter ({ 1.0f, 0, 0.0f, slope, 0.0f });
            EXPECT_LE (toneGainDb (filter, frequencyHz), -20.0);
        }
    }
}

TEST (SweepFilter, MatchesItsCascadeOfOnePolesAlongTheSweep)
{
    // Without resonance the response is a product of one-pole stages:
    // low cutoff 20 kHz x 0.02^depth, high cutoff 20 Hz x 200^depth, and
    // slope index k at full depth uses k + 1 stages of that side.
    struct Case
    {
        float position;
        int slope;
        double frequencyHz;
    };

    const Case cases[] {
        { -1.0f, 0, 400.0 }, { -1.0f, 0, 2000.0 }, { -1.0f, 1, 800.0 }, { -1.0f, 3, 1600.0 },
        { -0.5f, 0, 2828.0 }, { 0.5f, 0, 282.0 }, { 1.0f, 0, 4000.0 }, { 1.0f, 2, 1000.0 },
        { 1.0f, 3, 8000.0 }, { 0.0f, 3, 20.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "position " << c.position << ", slope " << c.slope << ", " << c.frequencyHz << " Hz");
        const auto w = juce::MathConstants<double>::twoPi * c.frequencyHz / sampleRate;
        // Depth is the negative part of the position. At -0.5 this gives 20000 × 0.02^0.5, about
        // 2828 Hz, which is why that case tests 2828 Hz. At 0 or above the low cutoff stays at 20
        // kHz.
        const auto lowCutoffHz = 20000.0 * std::pow (0.02, std::max (0.0, (double) -c.position));
        // At 0.5 this gives 20 × √200, about 282.8 Hz, which matches the 282 Hz case. At 0 or
        // below the high cutoff stays at 20 Hz.
        const auto highCutoffHz = 20.0 * std::pow (200.0, std::max (0.0, (double) c.position));
        // Only the side the position moves into gets slope + 1 stages. The other side keeps its
        // single first stage, so the case at 0 with slope 3 expects one stage per side.
        const auto lowStages = c.position < 0.0f ? c.slope + 1 : 1;
        const auto highStages = c.position > 0.0f ? c.slope + 1 : 1;
        // The stages run in series, so their magnitudes multiply. 20 log10 turns the product into
        // a gain in dB.
        const auto expectedDb = 20.0 * std::log10 (std::pow (lowPassMagnitude (coefficientFor (lowCutoffHz), w), lowStages)
                                                   * std::pow (highPassMagnitude (coefficientFor (highCutoffHz), w), highStages));

        // Both slopes are set to the case's slope, so the slope of the inactive side must not
        // change the measured gain.
        auto filter = makeFilter ({ c.position, c.slope, 0.0f, c.slope, 0.0f });
        EXPECT_NEAR (toneGainDb (filter, c.frequencyHz), expectedDb, 0.1);
    }
}

TEST (SweepFilter, HalfwaySlopeBlendsBetweenTwoStages)
{
    // Position -0.5 with slope index 3 sits halfway between the second and the third stage.
    const auto w = juce::MathConstants<double>::twoPi * 6000.0 / sampleRate;
    // The low cutoff at depth 0.5 is 20000 × √0.02, about 2828 Hz. Multiplying by polar(1, 0),
    // which is 1, makes the expression complex.
    const auto lowPass = std::polar (1.0, 0.0) * (1.0 - coefficientFor (20000.0 * std::sqrt (0.02)))
                       / (1.0 - coefficientFor (20000.0 * std::sqrt (0.02)) * std::polar (1.0, -w));
    // With the position below 0, the high side is its first stage at 20 Hz.
    const auto highPass = 1.0 - (1.0 - coefficientFor (20.0)) / (1.0 - coefficientFor (20.0) * std::polar (1.0, -w));
    // The two- and three-stage low-pass responses are averaged as complex values before the
    // magnitude is taken, then multiplied by the one high-pass stage. This fits a stage count of 1
    // + 3 × 0.5 = 2.5.
    const auto expected = std::abs ((lowPass * lowPass + lowPass * lowPass * lowPass) * 0.5 * highPass);

    auto filter = makeFilter ({ -0.5f, 3, 0.0f, 0, 0.0f });
    EXPECT_NEAR (toneGainDb (filter, 6000.0), 20.0 * std::log10 (expected), 0.1);
}

// Sweeps the position from -1 to +1 and back at full resonance on both sides. Every output sample
// must stay finite and within ±2.
TEST (SweepFilter, StaysFiniteAndBoundedAtFullResonanceAcrossEveryPosition)
{
    juce::Random random (1234);

    for (int slope = 0; slope <= 3; ++slope)
    {
        SCOPED_TRACE (testing::Message() << "slope " << slope);
        auto filter = makeFilter ({ -1.0f, slope, 1.0f, slope, 1.0f });
        int badSamples = 0;
        int i = 0;

        // There and back across the whole range, one step a millisecond, with
        // full-scale noise and a loud low tone.
        for (int step = 0; step <= 400; ++step)
        {
            // Steps 0 to 200 go from -1 to +1 in 0.01 increments. Steps 201 to 400 return: step
            // 300 gives 0 and step 400 gives -1.
            const auto position = step <= 200 ? -1.0f + 0.01f * (float) step : 3.0f - 0.01f * (float) step;
            filter.setParameters (position, 1.0f, slope, 1.0f, slope);

            // 48 samples is 1 ms at 48 kHz, and i keeps running across steps so the tone stays
            // continuous.
            for (int k = 0; k < 48; ++k, ++i)
            {
                const auto tone = (float) std::sin (juce::MathConstants<double>::twoPi * 110.0 * i / sampleRate);
                // Noise in ±1 plus the tone in ±1 lets the input reach about ±2.
                auto left = random.nextFloat() * 2.0f - 1.0f + tone;
                auto right = -left;
                // Weight 0 keeps the set position in charge.
                filter.processFrame (left, right, SweepFilter::noFollow, 0.0f);

                if (! std::isfinite (left) || ! std::isfinite (right) || std::abs (left) > 2.0f || std::abs (right) > 2.0f)
                    ++badSamples;
            }
        }

        EXPECT_EQ (badSamples, 0);

        // Nothing rings on: silence in gives exact silence out, never a denormal.
        float left = 0.0f, right = 0.0f;

        // Two seconds of silence. The last frame must then be exactly zero, which rules out a
        // ringing tail or lingering tiny values.
        for (int k = 0; k < 96000; ++k)
        {
            left = 0.0f;
            right = 0.0f;
            filter.processFrame (left, right, SweepFilter::noFollow, 0.0f);
        }

        EXPECT_EQ (left, 0.0f);
        EXPECT_EQ (right, 0.0f);
    }
}

// Moves the Follow position with a 7 Hz sine across the whole range at full weight, full slope and
// full resonance. The output must stay finite and within ±2.
TEST (SweepFilter, FollowFastAcrossTheRangeStaysBounded)
{
    auto filter = makeFilter ({ 0.0f, 3, 1.0f, 3, 1.0f });
    int badSamples = 0;

    for (int i = 0; i < 48000; ++i)
    {
        const auto followPosition = (float) std::sin (juce::MathConstants<double>::twoPi * 7.0 * i / sampleRate);
        // 32 samples high and 32 low make a square wave with a 64-sample period, which is 750 Hz.
        auto left = (i % 64) < 32 ? 1.0f : -1.0f;
        auto right = left;
        filter.processFrame (left, right, followPosition, 1.0f);

        if (! std::isfinite (left) || std::abs (left) > 2.0f)
            ++badSamples;
    }

    EXPECT_EQ (badSamples, 0);
}

// The expected values fit a linear blend of the own position toward the Follow value: 0.2 + 0.5 ×
// (0.6 - 0.2) = 0.4. A NaN in either the Follow value or the weight falls back to the own
// position.
TEST (SweepFilter, PositionFollowsTheFollowValueByItsWeight)
{
    struct Case
    {
        float followPosition;
        float weight;
        float expected;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] {
        { SweepFilter::noFollow, 1.0f, 0.2f },   // no Follow: the control's own position
        { 0.6f, 0.5f, 0.4f },
        { 0.6f, 1.0f, 0.6f },
        { -1.0f, 1.0f, -1.0f },
        { 0.6f, 0.0f, 0.2f },
        { nan, 1.0f, 0.2f },
        { 0.6f, nan, 0.2f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "Follow " << c.followPosition << " weight " << c.weight);
        auto filter = makeFilter ({ 0.2f, 0, 0.0f, 0, 0.0f });

        // 4800 frames is 100 ms, past the glide, so the own position has reached 0.2 before the
        // checked frame.
        for (int i = 0; i < 4800; ++i)
        {
            float left = 0.0f, right = 0.0f;
            filter.processFrame (left, right, SweepFilter::noFollow, 0.0f);
        }

        float left = 0.1f, right = 0.1f;
        filter.processFrame (left, right, c.followPosition, c.weight);
        // getPosition reports the position used for the frame just processed, with Follow applied.
        EXPECT_NEAR (filter.getPosition(), c.expected, 1.0e-6f);
    }
}

// After prepare the position starts at 0, and this checks a linear glide to -1 over floor(0.035 ×
// 48000) = 1680 frames.
TEST (SweepFilter, GlidesToANewPositionOver35ms)
{
    SweepFilter filter;
    filter.prepare (sampleRate);
    filter.setParameters (-1.0f, 0.0f, 0, 0.0f, 0);
    const auto rampSamples = (int) std::floor (0.035 * sampleRate);

    std::vector<float> positions;

    for (int i = 0; i < rampSamples + 10; ++i)
    {
        float left = 0.0f, right = 0.0f;
        filter.processFrame (left, right, SweepFilter::noFollow, 0.0f);
        positions.push_back (filter.getPosition());
    }

    // The first frame already takes one step of 1/1680.
    EXPECT_NEAR (positions[0], -1.0f / (float) rampSamples, 1.0e-6f);
    // Index 839 is frame 840, halfway through, so -0.5.
    EXPECT_NEAR (positions[(size_t) rampSamples / 2 - 1], -0.5f, 1.0e-3f);
    // The second-to-last ramp frame must not yet be at the target. The last one, index 1679, must
    // land on -1 exactly and stay there.
    EXPECT_GT (positions[(size_t) rampSamples - 2], -1.0f);
    EXPECT_EQ (positions[(size_t) rampSamples - 1], -1.0f);
    EXPECT_EQ (positions.back(), -1.0f);
}

// After 4800 frames of opposite-sign DC at full low-pass slope and resonance, reset must leave a
// silent frame exactly silent, while keeping the position already reached.
TEST (SweepFilter, ResetClearsTheMemories)
{
    auto filter = makeFilter ({ -1.0f, 3, 1.0f, 0, 0.0f });

    for (int i = 0; i < 4800; ++i)
    {
        float left = 1.0f, right = -1.0f;
        filter.processFrame (left, right, SweepFilter::noFollow, 0.0f);
    }

    filter.reset();
    float left = 0.0f, right = 0.0f;
    filter.processFrame (left, right, SweepFilter::noFollow, 0.0f);
    EXPECT_EQ (left, 0.0f);
    EXPECT_EQ (right, 0.0f);
    EXPECT_FLOAT_EQ (filter.getPosition(), -1.0f);   // the position survives a reset
}

// A NaN and then an infinity go into the left channel only. That output must be finite at once and
// for the next 100 frames.
TEST (SweepFilter, RecoversFromANonFiniteInputSample)
{
    auto filter = makeFilter ({ 0.5f, 2, 1.0f, 2, 1.0f });

    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        float left = bad, right = 0.5f;
        filter.processFrame (left, right, SweepFilter::noFollow, 0.0f);
        EXPECT_TRUE (std::isfinite (left));

        for (int i = 0; i < 100; ++i)
        {
            left = 0.5f;
            right = 0.5f;
            filter.processFrame (left, right, SweepFilter::noFollow, 0.0f);
            // ASSERT stops at the first non-finite frame instead of reporting all 100.
            ASSERT_TRUE (std::isfinite (left));
            ASSERT_TRUE (std::isfinite (right));
        }
    }
}

TEST (SweepFilter, StaysFiniteAtCentreWhenHugeSamplesOverflowTheLaterStages)
{
    // At the centre the output is the first stage of each side, but the
    // later high-pass stages still run and can overflow on absurd input:
    // that must restart the channel, not leave infinity in its memories.
    auto filter = makeFilter ({ 0.0f, 3, 0.0f, 3, 0.0f });

    for (int i = 0; i < 200; ++i)
    {
        // The alternating sign keeps the later stages swinging near the float maximum of about
        // 3.4e38, so their sums overflow.
        auto left = (i % 2 == 0 ? 3.0e38f : -3.0e38f);
        // The right channel stays ordinary, so any fault is confined to the left.
        auto right = 0.25f;
        filter.processFrame (left, right, SweepFilter::noFollow, 1.0f);
        ASSERT_TRUE (std::isfinite (left)) << "sample " << i;
        ASSERT_TRUE (std::isfinite (right)) << "sample " << i;
    }

    // After the burst, ordinary input must come out finite and within ±2.
    for (int i = 0; i < 200; ++i)
    {
        auto left = 0.5f, right = 0.5f;
        filter.processFrame (left, right, SweepFilter::noFollow, 1.0f);
        ASSERT_TRUE (std::isfinite (left)) << "sample " << i;
        ASSERT_LE (std::abs (left), 2.0f);
    }
}

TEST (SweepFilter, BlockRunsMatchFrameByFrameExactly)
{
    // Each setting's tap variant, a ramp still moving and one at rest, and
    // inputs that poison one channel or overflow the later stages: a run
    // over a block must give what one frame after another gives, bit for bit.
    struct Case
    {
        const char* name;
        FilterSetting setting;
        bool settleFirst;
        float badLeft, badRight;   // put into frames 700 on with alternating sign (0: plain frames)
        int badFrames;
        bool followed = false;     // a Follow position and weight per frame
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    const Case cases[] = {
        { "centre, first stages alone", { 0.0f, 0, 0.0f, 0, 0.0f }, true, 0.0f, 0.0f, 0 },
        { "low-pass with slope and resonance", { -0.6f, 3, 0.6f, 3, 0.6f }, true, 0.0f, 0.0f, 0 },
        { "high-pass with slope, no resonance", { 0.7f, 0, 0.0f, 2, 0.0f }, true, 0.0f, 0.0f, 0 },
        { "low-pass half slope", { -0.3f, 1, 0.0f, 0, 0.2f }, true, 0.0f, 0.0f, 0 },
        { "position still gliding", { -0.8f, 3, 0.5f, 3, 0.5f }, false, 0.0f, 0.0f, 0 },
        { "NaN in the left channel", { 0.0f, 0, 0.0f, 0, 0.0f }, true, nan, 0.0f, 1 },
        { "infinity in the right channel, sloped", { -0.6f, 3, 0.6f, 3, 0.6f }, true, 0.0f, inf, 1 },
        { "huge samples overflowing the left's later stages", { 0.0f, 3, 0.0f, 3, 0.0f }, true, 3.0e38f, 0.0f, 200 },
        { "huge samples in both, sloped", { -0.5f, 2, 0.3f, 1, 0.0f }, true, 3.0e38f, 3.0e38f, 50 },
        { "Follow sweeping across both sides", { 0.0f, 3, 0.7f, 2, 0.4f }, true, 0.0f, 0.0f, 0, true },
        { "Follow while the position glides, NaN in the right", { 0.6f, 1, 0.2f, 3, 0.9f }, false, 0.0f, nan, 1, true },
    };

    // 2000 / 250 gives eight full blocks, so the 200 huge frames starting at 700 cross the block
    // boundary at 750.
    constexpr int blockSize = 250;
    constexpr int length = 2000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto byFrame = makeFilter (c.setting);
        auto byBlock = makeFilter (c.setting);

        // Both filters settle by the same frame path so their states match. The gliding cases skip
        // this so the ramp is still moving while they are compared.
        if (c.settleFirst)
        {
            for (int i = 0; i < settleSamples; ++i)
            {
                auto l = 0.0f, r = 0.0f;
                byFrame.processFrame (l, r, SweepFilter::noFollow, 1.0f);
                auto bl = 0.0f, br = 0.0f;
                byBlock.processFrame (bl, br, SweepFilter::noFollow, 1.0f);
            }
        }

        std::vector<float> left (length), right (length);

        for (int i = 0; i < length; ++i)
        {
            left[(size_t) i] = 0.5f * (float) std::sin (0.05 * i) + 0.2f * (float) std::sin (0.9 * i);
            right[(size_t) i] = 0.4f * (float) std::cos (0.013 * i) - 0.3f * (float) std::sin (1.7 * i);
        }

        // The bad values alternate sign by index parity. A zero bad value leaves that channel
        // untouched.
        for (int i = 700; i < 700 + c.badFrames; ++i)
        {
            const auto sign = i % 2 == 0 ? 1.0f : -1.0f;

            if (c.badLeft != 0.0f)
                left[(size_t) i] = sign * c.badLeft;

            if (c.badRight != 0.0f)
                right[(size_t) i] = sign * c.badRight;
        }

        // Positions beyond -1..1 (and NaN) leave the ramp in charge; weights
        // run from 0 to 1 and back.
        std::vector<float> positions (length, SweepFilter::noFollow), weights (length, 1.0f);

        if (c.followed)
        {
            for (int i = 0; i < length; ++i)
            {
                // An amplitude of 1.2 sends the Follow position beyond ±1 near the sine's peaks.
                positions[(size_t) i] = 1.2f * (float) std::sin (0.004 * i);
                // A raised cosine keeps the weight between 0 and 1.
                weights[(size_t) i] = 0.5f - 0.5f * (float) std::cos (0.003 * i);
            }

            // A single NaN position at frame 900 tests the fallback inside a block.
            positions[900] = nan;
        }

        std::vector<float> blockLeft (length), blockRight (length);

        for (int start = 0; start < length; start += blockSize)
        {
            const auto n = std::min (blockSize, length - start);

            // Without Follow, the frame-by-frame reference receives noFollow and weight 1 from the
            // default vectors, so the block call without those arrays must give the same output.
            if (c.followed)
                byBlock.process (left.data() + start, right.data() + start, blockLeft.data() + start, blockRight.data() + start, n,
                                 positions.data() + start, weights.data() + start);
            else
                byBlock.process (left.data() + start, right.data() + start, blockLeft.data() + start, blockRight.data() + start, n);
        }

        for (int i = 0; i < length; ++i)
        {
            auto l = left[(size_t) i], r = right[(size_t) i];
            byFrame.processFrame (l, r, positions[(size_t) i], weights[(size_t) i]);
            // This is an exact float comparison. A NaN output would also fail it, since NaN never
            // compares equal.
            ASSERT_EQ (blockLeft[(size_t) i], l) << "left, frame " << i;
            ASSERT_EQ (blockRight[(size_t) i], r) << "right, frame " << i;
        }

        // The final positions must also agree, so the block path advances the ramp exactly as the
        // frame path does.
        EXPECT_EQ (byBlock.getPosition(), byFrame.getPosition());
    }
}
