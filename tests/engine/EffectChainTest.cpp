/*
 * Checks EffectChain, which is prepared with a sample rate, configured from EngineSettings by
 * setParameters and then run either per frame with processFrame or over runs with process.
 * ChainDriver wraps one chain and derives the slice and LFO phases from its frame counter, and the
 * helpers measure peak, RMS and largest step over clamped index ranges. The tests drive each
 * effect with tones, bursts, impulses or noise and check what comes out: tremolo cycles, phone
 * mono, distort level, delay and ping-pong echoes, and reverb stability and decay. They also cover
 * Follow and its display, allocation-free processing and reset. Per-frame, display-every-frame and
 * split-run processing must all give bit-identical samples. The free functions
 * readDelayInterpolated and softClipAntiderivative are checked directly.
 */
#include "engine/EffectChain.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace ruvello
{
namespace
{
    // Every time-to-frame conversion below uses this rate: 250 ms is 12000 frames, 100 ms is 4800.
    constexpr double chainRate = 48000.0;

    // Starts from default settings and sets only one effect's amount and Mix, so every other field
    // keeps its default value.
    EngineSettings withMix (int effectIndex, float amount, float mix)
    {
        EngineSettings settings;
        settings.effectAmounts[(size_t) effectIndex] = amount;
        settings.effectMixes[(size_t) effectIndex] = mix;
        return settings;
    }

    /** A prepared chain driven frame by frame: the slice phase runs over
        sliceSeconds and the LFO phase over spanSeconds. */
    struct ChainDriver
    {
        // prepare must come before setParameters; keepRunning is passed through unchanged as
        // setParameters' second argument.
        explicit ChainDriver (const EngineSettings& settings, bool keepRunning = false)
        {
            chain.prepare (chainRate);
            chain.setParameters (settings, keepRunning);
        }

        // The slice phase is passed unwrapped and can exceed 1, while the LFO phase is wrapped by
        // fmod. At frame 72000 (1.5 s) with the default 0.5 s slice and 2 s span, that gives slice
        // phase 3.0 and LFO phase 0.75.
        void frame (float& left, float& right, const FollowOutput* follow = nullptr, float* display = nullptr)
        {
            const auto seconds = (double) frameIndex / chainRate;
            const auto lfoPhase = std::fmod (seconds / spanSeconds, 1.0);
            chain.processFrame (left, right, seconds / sliceSeconds, lfoPhase, spanSeconds, follow, display);
            ++frameIndex;
        }

        /** Runs n frames of input(k) on both channels (or the given generator
            per channel) and returns the left and right outputs. */
        void run (int n, const std::function<float (int)>& leftInput, const std::function<float (int)>& rightInput,
                  std::vector<float>* leftOut = nullptr, std::vector<float>* rightOut = nullptr)
        {
            // Each output sample is pushed after processing, so the vectors hold what the chain
            // produced, in frame order.
            for (int k = 0; k < n; ++k)
            {
                auto l = leftInput (k);
                auto r = rightInput (k);
                frame (l, r);

                if (leftOut != nullptr)
                    leftOut->push_back (l);

                if (rightOut != nullptr)
                    rightOut->push_back (r);
            }
        }

        void runSilence (int n) { run (n, silence, silence); }

        // Static, so tests can also pass it directly as a generator.
        static float silence (int) { return 0.0f; }

        EffectChain chain;
        // The tests change sliceSeconds and spanSeconds on a driver before running it; the next
        // frame call picks up the new values.
        double sliceSeconds = 0.5;
        double spanSeconds = 2.0;
        // Counts every frame processed so far, including warm-ups, so the phases keep running
        // across successive run calls.
        std::int64_t frameIndex = 0;
    };

    // Gives a burst when length is set: from frame length on, the generator returns 0, so sine
    // (0.5f, 300.0f, 960) is 20 ms of tone and then silence.
    std::function<float (int)> sine (float amplitude, float hz, int length = std::numeric_limits<int>::max())
    {
        return [=] (int k) { return k < length ? amplitude * std::sin (juce::MathConstants<float>::twoPi * hz * (float) k / (float) chainRate) : 0.0f; };
    }

    // The range is clamped to the vector, so an empty or out-of-range window gives 0.
    float peakIn (const std::vector<float>& x, int start, int end)
    {
        float peak = 0.0f;

        for (int i = std::max (0, start); i < std::min ((int) x.size(), end); ++i)
            peak = std::max (peak, std::abs (x[(size_t) i]));

        return peak;
    }

    // Sums in double and returns 0 for an empty range instead of dividing by zero.
    float rmsIn (const std::vector<float>& x, int start, int end)
    {
        double sum = 0.0;
        int count = 0;

        for (int i = std::max (0, start); i < std::min ((int) x.size(), end); ++i, ++count)
            sum += (double) x[(size_t) i] * x[(size_t) i];

        return count > 0 ? (float) std::sqrt (sum / count) : 0.0f;
    }

    // Starts at index 1 at the least so that x[i - 1] always exists.
    float largestStep (const std::vector<float>& x, int start, int end)
    {
        float step = 0.0f;

        for (int i = std::max (1, start); i < std::min ((int) x.size(), end); ++i)
            step = std::max (step, std::abs (x[(size_t) i] - x[(size_t) i - 1]));

        return step;
    }
}

//==============================================================================
TEST (EffectChain, TremoloCompletesWholeCyclesPerSpanWithItsDepth)
{
    struct Case
    {
        float rateHz;
        double spanSeconds;
        float depthPercent;
        int cycles;
    };

    // The expected cycles are the rate times the span, rounded: 4 Hz over 2 s gives 8, 2.6 Hz over
    // 1 s rounds to 3, 12 Hz over 0.5 s gives 6, and 0.1 Hz over 2 s gives 0.2, raised to 1.
    const Case cases[] = {
        { 4.0f, 2.0, 100.0f, 8 },
        { 3.0f, 2.0, 50.0f, 6 },
        { 2.6f, 1.0, 100.0f, 3 },   // rounded to whole cycles per span
        { 0.1f, 2.0, 100.0f, 1 },   // never fewer than one cycle
        { 12.0f, 0.5, 25.0f, 6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rateHz << " Hz over " << c.spanSeconds << " s, depth " << c.depthPercent);

        auto settings = withMix (effect::tremolo, c.rateHz, 1.0f);
        settings.tremoloDepth = c.depthPercent;
        ChainDriver driver (settings);
        driver.spanSeconds = c.spanSeconds;

        const auto spanFrames = (int) std::lround (c.spanSeconds * chainRate);
        constexpr float level = 0.5f;
        const auto constant = [] (int) { return level; };
        // The first span is only a warm-up; the second, recorded span is the one measured.
        driver.run (spanFrames, constant, constant);

        std::vector<float> left, right;
        driver.run (spanFrames, constant, constant, &left, &right);

        const auto depth = c.depthPercent * 0.01f;
        // The gain is expected to run from 1 down to 1 - 0.8 depth. middle lies halfway between
        // the two: at depth 50 % on level 0.5, lowest is 0.3 and middle 0.4.
        const auto lowest = (1.0f - 0.8f * depth) * level;
        const auto middle = (1.0f - 0.4f * depth) * level;

        EXPECT_NEAR (*std::min_element (left.begin(), left.end()), lowest, 0.01f);
        EXPECT_NEAR (*std::max_element (left.begin(), left.end()), level, 0.01f);

        int rises = 0;

        // Each upward crossing of middle marks one cycle of the gain.
        for (size_t i = 1; i < left.size(); ++i)
            if (left[i - 1] < middle && left[i] >= middle)
                ++rises;

        EXPECT_EQ (rises, c.cycles);
        // The tremolo must scale both channels by the same gain.
        EXPECT_EQ (left, right);
    }
}

TEST (EffectChain, PhoneAtFullAmountLeavesOneMonoSignal)
{
    struct Case
    {
        float amount;
        float mix;
        bool isMono;
    };

    // Only full amount with full Mix must leave the channels equal; halving either leaves the
    // different left and right tones apart.
    const Case cases[] = { { 100.0f, 1.0f, true }, { 50.0f, 1.0f, false }, { 100.0f, 0.5f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "amount " << c.amount << ", mix " << c.mix);

        ChainDriver driver (withMix (effect::phone, c.amount, c.mix));
        std::vector<float> left, right;
        driver.run (4800, sine (0.4f, 700.0f), sine (0.3f, 1100.0f), &left, &right);

        float largestDifference = 0.0f;

        // The first 2400 frames (50 ms) are skipped so that ramps have settled.
        for (size_t i = 2400; i < left.size(); ++i)
            largestDifference = std::max (largestDifference, std::abs (left[i] - right[i]));

        if (c.isMono)
            EXPECT_LT (largestDifference, 1.0e-6f);
        else
            EXPECT_GT (largestDifference, 0.01f);
    }
}

TEST (EffectChain, DistortKeepsTheLevelWithinThreeDecibels)
{
    for (const auto amount : { 3.0f, 30.0f, 60.0f, 100.0f })
        for (const auto tone : { 0.0f, 50.0f, 100.0f })
            for (const auto level : { 0.05f, 0.3f, 0.8f })
            {
                SCOPED_TRACE (testing::Message() << "amount " << amount << ", tone " << tone << ", level " << level);

                auto settings = withMix (effect::distort, amount, 1.0f);
                settings.distortTone = tone;
                ChainDriver driver (settings);

                std::vector<float> left;
                const auto input = sine (level, 220.0f);
                // One second at each of the 36 combinations; only the second half is measured.
                driver.run (48000, input, input, &left);

                // A sine of peak level has RMS level / sqrt 2, the reference the output is held
                // within 3 dB of.
                const auto inputRms = level / std::sqrt (2.0f);
                const auto ratioDb = 20.0f * std::log10 (rmsIn (left, 24000, 48000) / inputRms);
                EXPECT_LT (std::abs (ratioDb), 3.0f);
            }
}

TEST (EffectChain, DistortAtZeroPassesTheInput)
{
    auto settings = withMix (effect::distort, 0.0f, 1.0f);
    ChainDriver driver (settings);
    const auto input = sine (0.7f, 330.0f);
    std::vector<float> left;
    driver.run (2000, input, input, &left);

    // Exact equality: at amount 0 the full-Mix output must be the input bit for bit.
    for (int k = 0; k < 2000; ++k)
        ASSERT_EQ (left[(size_t) k], input (k)) << k;
}

TEST (EffectChain, ChangingPhaserStagesNeverGivesNaN)
{
    std::mt19937 random (7u);
    std::uniform_real_distribution<float> noise (-1.5f, 1.5f);
    // Noise up to 1.5 in magnitude, louder than full scale, stresses the phaser's feedback while
    // its stage count changes.
    const auto loud = [&] (int) { return noise (random); };

    for (const auto amount : { 0.0f, 45.0f, 100.0f })
    {
        SCOPED_TRACE (testing::Message() << "amount " << amount);

        auto settings = withMix (effect::phaser, amount, 1.0f);
        settings.phaserRate = 400.0f;
        ChainDriver driver (settings);

        // The stage count jumps up and down every 700 frames while the phaser runs at rate 400.
        const int stageCounts[] = { 2, 8, 4, 6, 2, 6, 8, 4, 8, 2 };
        std::vector<float> left, right;

        for (const auto stages : stageCounts)
        {
            settings.phaserStageCount = stages;
            driver.chain.setParameters (settings, false);
            driver.run (700, loud, loud, &left, &right);
        }

        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << i;
            // Only the left channel's magnitude is bounded to 1; both channels must stay finite.
            ASSERT_LE (std::abs (left[i]), 1.0f);
        }
    }
}

//==============================================================================
TEST (EffectChain, DelayRepeatsEveryDelayTimeAtHalfTheLevel)
{
    auto settings = withMix (effect::delay, 250.0f, 1.0f);
    settings.delayFeedback = 50.0f;
    ChainDriver driver (settings);
    // 100 ms of silence before the burst, so the measured echoes start from a settled chain.
    driver.runSilence (4800);

    constexpr int burst = 960;   // 20 ms
    constexpr int echo = 12000;  // 250 ms at 48 kHz
    std::vector<float> left, right;
    driver.run (6 * echo, sine (0.5f, 300.0f, burst), sine (0.5f, 300.0f, burst), &left, &right);

    // From 100 frames after the burst to just before the first echo, the full-Mix output must be
    // near silent.
    EXPECT_LT (peakIn (left, burst + 100, echo - 1), 1.0e-3f) << "nothing before the first echo";

    // The first sample above 0.01 after the burst must fall within 20 frames of frame 12000.
    const auto firstSound = std::find_if (left.begin() + burst + 100, left.end(), [] (float x) { return std::abs (x) > 0.01f; });
    EXPECT_NEAR ((double) (firstSound - left.begin()), (double) echo, 20.0);

    auto previous = peakIn (left, echo, echo + burst + 200);
    EXPECT_GT (previous, 0.4f);

    // Each echo k must peak at half of echo k - 1, within 0.05. The gap from 1200 frames past the
    // previous echo's burst up to echo k must stay below 1 % of that echo.
    for (int k = 2; k <= 5; ++k)
    {
        SCOPED_TRACE (testing::Message() << "echo " << k);
        const auto peak = peakIn (left, k * echo, k * echo + burst + 200);
        EXPECT_NEAR (peak / previous, 0.5f, 0.05f);
        EXPECT_LT (peakIn (left, (k - 1) * echo + burst + 1200, k * echo - 1), 0.01f * previous) << "silence between echoes";
        previous = peak;
    }

    // Equal inputs on both channels must give equal echoes on both.
    EXPECT_EQ (left, right);
}

TEST (EffectChain, PingPongEchoesAlternateFromLeftToRight)
{
    struct Echo
    {
        int index;           // in delay times after the input
        bool isLeft;
        float relativeLevel; // to the first echo
    };

    // Echoes alternate, starting on the left, and the level halves after each left-right pair at
    // 50 % feedback.
    const Echo echoes[] = {
        { 1, true, 1.0f }, { 2, false, 1.0f }, { 3, true, 0.5f }, { 4, false, 0.5f }, { 5, true, 0.25f }, { 6, false, 0.25f },
    };

    struct Input
    {
        const char* name;
        float leftLevel, rightLevel, firstEchoLevel;
    };

    // The mono sum enters the left line, so a right-only input starts on the left too.
    const Input inputs[] = { { "both", 0.5f, 0.5f, 0.5f }, { "right only", 0.0f, 0.6f, 0.3f } };

    for (const auto& input : inputs)
    {
        SCOPED_TRACE (input.name);

        auto settings = withMix (effect::delay, 100.0f, 1.0f);
        settings.delayFeedback = 50.0f;
        settings.delayPingPong = true;
        ChainDriver driver (settings);
        driver.runSilence (4800);

        constexpr int burst = 480;
        // 100 ms of delay at 48 kHz.
        constexpr int echo = 4800;
        std::vector<float> left, right;
        driver.run (7 * echo, sine (input.leftLevel, 400.0f, burst), sine (input.rightLevel, 400.0f, burst), &left, &right);

        const auto first = peakIn (left, echo, echo + burst + 200);
        EXPECT_NEAR (first, input.firstEchoLevel, 0.08f);

        for (const auto& e : echoes)
        {
            SCOPED_TRACE (testing::Message() << "echo " << e.index);
            const auto start = e.index * echo;
            const auto end = start + burst + 200;
            const auto& loud = e.isLeft ? left : right;
            const auto& quiet = e.isLeft ? right : left;

            // The tolerance grows with the expected level, 10 % of it plus 0.02.
            EXPECT_NEAR (peakIn (loud, start, end) / first, e.relativeLevel, 0.1f * e.relativeLevel + 0.02f);
            // While one side echoes, the other must stay below 2 % of the first echo.
            EXPECT_LT (peakIn (quiet, start, end), 0.02f * first);
        }
    }
}

TEST (EffectChain, RaisingATailMixFromZeroBringsItInWithoutClicks)
{
    struct Case
    {
        int effectIndex;
        float amount;
        bool keepRunning;
    };

    const Case cases[] = {
        { effect::delay, 120.0f, true },
        { effect::delay, 120.0f, false },
        { effect::reverb, 80.0f, true },
        { effect::reverb, 80.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "effect " << c.effectIndex << (c.keepRunning ? ", kept running" : ", stopped"));

        // Mix starts at 0, so for one second only dry sound is heard; with keepRunning the tail
        // still builds up behind it.
        auto settings = withMix (c.effectIndex, c.amount, 0.0f);
        settings.delayFeedback = 60.0f;
        ChainDriver driver (settings, c.keepRunning);

        const auto input = sine (0.3f, 150.0f);
        std::vector<float> left;
        driver.run (48000, input, input, &left);

        settings.effectMixes[(size_t) c.effectIndex] = 1.0f;
        driver.chain.setParameters (settings, c.keepRunning);
        // The input carries on from frame 48000 so the tone has no seam of its own at the change.
        driver.run (24000, [&] (int k) { return input (48000 + k); }, [&] (int k) { return input (48000 + k); }, &left);

        // A click is a step larger than both the dry sound and the settled
        // wet sound ever make.
        const auto settledStep = std::max (largestStep (left, 40000, 48000), largestStep (left, 62000, 72000));
        // The window from 1000 frames before the change to 14000 after covers the Mix rise, and
        // its steps may exceed the settled ones by at most 25 %.
        EXPECT_LT (largestStep (left, 47000, 62000), 1.25f * settledStep);

        // Kept running, the tail is there as soon as the Mix has risen: the
        // output differs from the dry input within 40 ms.
        if (c.keepRunning)
        {
            float difference = 0.0f;

            // Frames 1920 to 4800 after the change, 40 to 100 ms.
            for (int k = 48000 + 1920; k < 48000 + 4800; ++k)
                difference = std::max (difference, std::abs (left[(size_t) k] - input (k)));

            EXPECT_GT (difference, 0.05f);
        }
    }
}

TEST (EffectChain, ReverbStaysFiniteForAnySetting)
{
    std::mt19937 random (11u);
    std::uniform_real_distribution<float> noise (-3.0f, 3.0f);
    const auto loud = [&] (int) { return noise (random); };

    // The sizes, pre-delays and diffusions include values far outside their usual ranges, so
    // clamping is tested as well.
    const float sizes[] = { -20.0f, 0.0f, 45.0f, 100.0f, 1.0e9f };
    const float preDelays[] = { 0.0f, 0.3f, 30.0f, 250.0f, 1.0e9f };
    const float diffusions[] = { 0.0f, 50.0f, 100.0f, 400.0f };

    for (const auto size : sizes)
        for (const auto preDelay : preDelays)
            for (const auto diffusion : diffusions)
            {
                SCOPED_TRACE (testing::Message() << "size " << size << ", pre-delay " << preDelay << ", diffusion " << diffusion);

                auto settings = withMix (effect::reverb, size, 1.0f);
                settings.reverbPreDelay = preDelay;
                settings.reverbDiffusion = diffusion;
                ChainDriver driver (settings);

                std::vector<float> left, right;
                driver.run (4000, loud, loud, &left, &right);

                // A size change mid-tail glides the line times.
                settings.effectAmounts[effect::reverb] = 100.0f - juce::jlimit (0.0f, 100.0f, size);
                driver.chain.setParameters (settings, false);
                driver.run (4000, loud, loud, &left, &right);
                // Silence at the end lets the tail ring out; outputs must stay finite and within 1
                // even though the noise reached 3.
                driver.run (4000, ChainDriver::silence, ChainDriver::silence, &left, &right);

                for (size_t i = 0; i < left.size(); ++i)
                {
                    ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << i;
                    ASSERT_LE (std::abs (left[i]), 1.0f);
                    ASSERT_LE (std::abs (right[i]), 1.0f);
                }
            }
}

TEST (EffectChain, SmallerReverbDecaysFaster)
{
    const auto decayFrames = [] (float size)
    {
        auto settings = withMix (effect::reverb, size, 1.0f);
        ChainDriver driver (settings);
        driver.runSilence (4800);

        std::vector<float> left;
        // A 50 ms, 500 Hz burst after 100 ms of silence, followed for five seconds in all.
        driver.run (5 * 48000, sine (0.5f, 500.0f, 2400), sine (0.5f, 500.0f, 2400), &left);

        // Frames until the 10 ms level stays 60 dB below the loudest 10 ms.
        constexpr int window = 480;
        float loudest = 0.0f;

        for (int start = 0; start + window <= (int) left.size(); start += window)
            loudest = std::max (loudest, rmsIn (left, start, start + window));

        int lastLoud = 0;

        for (int start = 0; start + window <= (int) left.size(); start += window)
            if (rmsIn (left, start, start + window) > loudest * 0.001f)
                lastLoud = start + window;

        return lastLoud;
    };

    const auto small = decayFrames (0.0f);
    const auto medium = decayFrames (50.0f);
    const auto large = decayFrames (100.0f);

    EXPECT_LT (small, medium);
    EXPECT_LT (medium, large);
    EXPECT_LT (large, 5 * 48000) << "the largest reverb still dies away";
}

TEST (EffectChain, LoudReverbLinesSaturateWithoutJumps)
{
    // A slow tone that builds the reverb lines up past unit level: their
    // saturation must bend, not jump, so the output stays as smooth as the tone.
    // One cycle per pass of the shorter line, so the tone piles up in it.
    auto settings = withMix (effect::reverb, 100.0f, 1.0f);
    settings.reverbDiffusion = 100.0f;
    ChainDriver driver (settings);
    // 48000 / 5040 is about 9.52 Hz, one cycle per 5040 frames.
    const auto hz = (float) chainRate / 5040.0f;

    std::vector<float> left;
    driver.run (3 * 48000, sine (0.9f, hz), sine (0.9f, hz), &left);
    EXPECT_GT (peakIn (left, 48000, 3 * 48000), 0.8f);

    float curvature = 0.0f;

    // The second difference, measured from one second in. For the tone alone it is at most about
    // 0.9 * (2 pi / 5040)^2, around 1.4e-6.
    for (size_t i = 48001; i + 1 < left.size(); ++i)
        curvature = std::max (curvature, std::abs (left[i + 1] - 2.0f * left[i] + left[i - 1]));

    // A jump from 1.0 down to tanh's 0.76 shows as a curvature near 0.1.
    EXPECT_LT (curvature, 0.01f);
}

//==============================================================================
TEST (EffectChain, LoudInputThenLongSilenceLeavesNoDenormals)
{
    struct Case
    {
        const char* name;
        int effectIndex;
        float amount;
    };

    // One case per effect, each with its own amount and full Mix.
    const Case cases[] = {
        { "fade", effect::fade, 100.0f },    { "phone", effect::phone, 60.0f },  { "distort", effect::distort, 80.0f },
        { "lo-fi", effect::loFi, 50.0f },    { "vibrato", effect::vibrato, 6.0f }, { "tremolo", effect::tremolo, 5.0f },
        { "flanger", effect::flanger, 100.0f }, { "phaser", effect::phaser, 100.0f }, { "delay", effect::delay, 20.0f },
        { "reverb", effect::reverb, 100.0f },
    };

    // Without flush-to-zero, so a denormal anywhere in a feedback path shows.
    const auto wasFlushing = juce::FloatVectorOperations::areDenormalsDisabled();
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (false);

    std::mt19937 random (3u);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const auto loud = [&] (int) { return noise (random); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        auto settings = withMix (c.effectIndex, c.amount, 1.0f);
        // These feedback, stage and diffusion settings are the same for every case.
        settings.flangerFeedback = 150.0f;
        settings.phaserStageCount = 8;
        settings.delayFeedback = 90.0f;
        settings.delayPingPong = true;
        settings.reverbDiffusion = 100.0f;
        ChainDriver driver (settings);
        // Half a second of noise fills the effect's state before 30 seconds of silence are checked
        // frame by frame.
        driver.run (24000, loud, loud);

        int denormals = 0;

        for (int k = 0; k < 30 * 48000; ++k)
        {
            auto l = 0.0f, r = 0.0f;
            driver.frame (l, r);

            // Each output sample is classified; any subnormal counts.
            if (std::fpclassify (l) == FP_SUBNORMAL || std::fpclassify (r) == FP_SUBNORMAL)
                ++denormals;
        }

        EXPECT_EQ (denormals, 0);
    }

    // Restores the flush setting found at the start, so later tests run as before.
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (wasFlushing);
}

TEST (EffectChain, FollowMovesAmountsMixesAndDepthsAndShowsThem)
{
    struct Case
    {
        int effectIndex;
        float amount, mix;
        float followValue, weight;
        float expectedAmount, expectedMix, expectedDisplay;
    };

    // The expected values follow amount + weight * (Follow - amount). Distort gives 20 + 0.5 * 60
    // = 50. The reverb Mix gives 0 + 0.5 * 0.4 = 0.2, shown as 20 %. The delay Mix gives 0.2 + 1 *
    // (0.6 - 0.2) = 0.6, shown as 60 %.
    const Case cases[] = {
        { effect::phone, 20.0f, 0.5f, 80.0f, 1.0f, 80.0f, 0.5f, 80.0f },    // kind 0 moves the amount
        { effect::distort, 20.0f, 0.5f, 80.0f, 0.5f, 50.0f, 0.5f, 50.0f },
        { effect::loFi, 40.0f, 1.0f, 0.0f, 0.0f, 40.0f, 1.0f, 40.0f },      // no weight, no move
        { effect::delay, 250.0f, 0.2f, 60.0f, 1.0f, 250.0f, 0.6f, 60.0f },  // kind 2 moves the Mix in percent
        { effect::reverb, 45.0f, 0.0f, 40.0f, 0.5f, 45.0f, 0.2f, 20.0f },
        { effect::vibrato, 4.0f, 1.0f, 50.0f, 1.0f, 4.0f, 1.0f, NAN },      // kind 1: the depth, not here
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "effect " << c.effectIndex);

        EffectChain chain;
        chain.prepare (chainRate);
        chain.setParameters (withMix (c.effectIndex, c.amount, c.mix), false);

        // 4800 calls, 100 ms of frames, come before the checked call; the expected values assume
        // the amount and Mix have settled by then.
        for (int k = 0; k < 4800; ++k)
            chain.effectParameter (c.effectIndex, nullptr, nullptr);

        FollowOutput follow;
        // Follow targets for effects sit at the effect index plus followTargetEffectOffset.
        const auto target = (size_t) (c.effectIndex + followTargetEffectOffset);
        follow.values[target] = c.followValue;
        follow.weights[target] = c.weight;

        std::array<float, numFollowTargets> display;
        display.fill (NAN);
        const auto parameter = chain.effectParameter (c.effectIndex, &follow, display.data());

        EXPECT_NEAR (parameter.amount, c.expectedAmount, 1.0e-4f);
        EXPECT_NEAR (parameter.mix, c.expectedMix, 1.0e-6f);

        // For vibrato the display entry must stay NaN, as filled, since its Follow moves the depth
        // and not the amount.
        if (std::isnan (c.expectedDisplay))
            EXPECT_TRUE (std::isnan (display[target]));
        else
            EXPECT_NEAR (display[target], c.expectedDisplay, 1.0e-4f);
    }
}

TEST (EffectChain, ShowsTheFollowedVibratoAndTremoloDepths)
{
    auto settings = withMix (effect::vibrato, 4.0f, 1.0f);
    settings.vibratoDepth = 100.0f;
    settings.tremoloDepth = 80.0f;
    ChainDriver driver (settings);
    driver.runSilence (4800);

    FollowOutput follow;
    follow.values[followTarget::vibrato] = 200.0f;
    follow.weights[followTarget::vibrato] = 0.25f;
    follow.values[followTarget::tremolo] = 0.0f;
    follow.weights[followTarget::tremolo] = 1.0f;

    std::array<float, numFollowTargets> display;
    display.fill (NAN);
    auto l = 0.1f, r = 0.1f;
    driver.frame (l, r, &follow, display.data());

    // 100 + 0.25 * (200 - 100) = 125 for vibrato; 80 + 1 * (0 - 80) = 0 for tremolo.
    EXPECT_NEAR (display[followTarget::vibrato], 125.0f, 1.0e-3f);
    EXPECT_NEAR (display[followTarget::tremolo], 0.0f, 1.0e-6f);
    EXPECT_TRUE (std::isnan (display[followTarget::fade])) << "fade has no Follow";
    EXPECT_TRUE (std::isnan (display[followTarget::gate]));
}

TEST (EffectChain, FadeShapesTheSliceByItsDepth)
{
    struct Case
    {
        float amount;
        double phase;
        float gain;
    };

    // Depth 100: in over the first 2.5 % of the slice, out from phase 0.05 to the end.
    const Case cases[] = {
        { 100.0f, 0.0125, 0.5f },
        { 100.0f, 0.03, 1.0f },
        { 100.0f, 0.525, 0.5f },
        { 100.0f, 0.999, 0.0f },
        { 50.0f, 0.999, 0.5f },
        { 0.0f, 0.001, 1.0f },
        { 0.0f, 0.999, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "amount " << c.amount << " at phase " << c.phase);

        ChainDriver driver (withMix (effect::fade, c.amount, 1.0f));
        // A 2 s slice is 96000 frames, long enough to place phases finely.
        driver.sliceSeconds = 2.0;
        driver.runSilence (4800);

        // The frame at the case's phase in the second pass of the slice.
        const auto sliceFrames = (std::int64_t) (driver.sliceSeconds * chainRate);
        // Phase 0.525 lands on frame 96000 + 50400 = 146400.
        const auto target = sliceFrames + (std::int64_t) std::llround (c.phase * (double) sliceFrames);
        auto l = 0.0f, r = 0.0f;

        // Each frame gets fresh input of 0.5, so after the loop l holds the gain at the target
        // frame times 0.5.
        while (driver.frameIndex <= target)
        {
            l = r = 0.5f;
            driver.frame (l, r);
        }

        EXPECT_NEAR (l / 0.5f, c.gain, 0.03f);
    }
}

TEST (EffectChain, ProcessingAllocatesNothing)
{
    EngineSettings settings;

    for (int e = 0; e < numEffects; ++e)
        settings.effectMixes[(size_t) e] = 1.0f;

    // One value per effect, with every Mix at 1, so all effects are at work.
    settings.effectAmounts = { 100.0f, 60.0f, 70.0f, 0.0f, 0.0f, 50.0f, 6.0f, 5.0f, 80.0f, 90.0f, 300.0f, 90.0f };
    settings.phaserStageCount = 8;
    settings.delayPingPong = true;
    settings.delayFeedback = 90.0f;

    EffectChain chain;
    chain.prepare (chainRate);

    FollowOutput follow;
    follow.weights.fill (1.0f);
    follow.values.fill (50.0f);
    std::array<float, numFollowTargets> display {};

    // Allocations are counted only from here on; prepare and the setup above are outside the
    // guard.
    test::AllocationGuard guard;

    for (int block = 0; block < 20; ++block)
    {
        // The delay time alternates between 300 and 120 ms on every block, so each setParameters
        // call moves the line time.
        settings.effectAmounts[effect::delay] = block % 2 == 0 ? 300.0f : 120.0f;
        chain.setParameters (settings, true);

        for (int k = 0; k < 512; ++k)
        {
            auto l = std::sin ((float) k * 0.05f), r = std::cos ((float) k * 0.03f);
            // Follow is active on every frame; the display is asked for only on each block's last
            // frame.
            chain.processFrame (l, r, k / 512.0, k / 2048.0, 1.0, &follow, k == 511 ? display.data() : nullptr);
        }
    }

    chain.reset();
    EXPECT_EQ (guard.count(), 0u);
}

TEST (EffectChain, ResetLeavesNothingOfTheOldSound)
{
    struct Case
    {
        const char* name;
        int loudFrames;   // before the reset
        int resets;
    };

    // Shorter than every line, long enough for every line to wrap, and a
    // second reset straight after the first.
    const Case cases[] = {
        { "part of each line written", 1000, 1 },
        { "every line wrapped", 2 * 48000 + 123, 1 },
        { "reset twice", 30000, 2 },
    };

    // The delay amount set here is replaced by the full list below.
    auto settings = withMix (effect::delay, 400.0f, 1.0f);

    for (int e = 0; e < numEffects; ++e)
        settings.effectMixes[(size_t) e] = 1.0f;

    settings.effectAmounts = { 50.0f, 60.0f, 70.0f, 0.0f, 0.0f, 50.0f, 6.0f, 5.0f, 80.0f, 90.0f, 400.0f, 100.0f };
    settings.delayFeedback = 90.0f;
    settings.reverbPreDelay = 200.0f;
    settings.flangerFeedback = 150.0f;

    std::mt19937 random (5u);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const auto loud = [&] (int) { return noise (random); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ChainDriver driver (settings);
        // Noise fills the lines before the reset; how far depends on the case.
        driver.run (c.loudFrames, loud, loud);

        for (int r = 0; r < c.resets; ++r)
            driver.chain.reset();

        // Silence in must give exact silence out for longer than the longest line.
        std::vector<float> left, right;
        // 60000 frames, 1.25 s, of silence must give exactly 0.0f everywhere, with no leftover of
        // the noise.
        driver.run (60000, ChainDriver::silence, ChainDriver::silence, &left, &right);
        EXPECT_EQ (peakIn (left, 0, 60000), 0.0f);
        EXPECT_EQ (peakIn (right, 0, 60000), 0.0f);

        // And the lines work on: a click after the reset comes back as echoes.
        driver.run (1, [] (int) { return 0.5f; }, [] (int) { return 0.5f; });
        driver.run (48000, ChainDriver::silence, ChainDriver::silence, &left, &right);
        EXPECT_GT (peakIn (left, 60000, 108000), 0.01f);
    }
}

TEST (EffectChain, ReadsDelayLinesBetweenSamples)
{
    juce::AudioBuffer<float> line (2, 10);

    for (int i = 0; i < 10; ++i)
    {
        line.setSample (0, i, (float) i);
        line.setSample (1, i, (float) (100 + i));
    }

    struct Case
    {
        int channel, writeIndex;
        float delay, expected;
    };

    // Each case reads writeIndex - delay, wrapping and interpolating linearly. 1 - 1.5 = -0.5
    // falls halfway between index 9 and index 0, giving 4.5. A delay of 50 is held to 8, giving 5
    // - 8 = -3, which wraps to index 7. Channel 5 is held to 1.
    const Case cases[] = {
        { 0, 5, 1.0f, 4.0f },
        { 0, 5, 2.5f, 2.5f },
        { 1, 5, 2.5f, 102.5f },
        { 0, 1, 2.0f, 9.0f },     // wraps behind the start
        { 0, 1, 1.5f, 4.5f },     // between the last and the first sample
        { 0, 5, 0.2f, 4.0f },     // at least one sample behind
        { 0, 5, 50.0f, 7.0f },    // at most length - 2 behind
        { 5, 5, 1.0f, 104.0f },   // channel held to the line
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "channel " << c.channel << ", index " << c.writeIndex << ", delay " << c.delay);
        EXPECT_FLOAT_EQ (readDelayInterpolated (line, c.channel, c.writeIndex, c.delay), c.expected);
    }

    // A one-sample line has no room for any delay and must read 0.
    EXPECT_EQ (readDelayInterpolated (juce::AudioBuffer<float> (2, 1), 0, 0, 1.0f), 0.0f);
}

TEST (EffectChain, SoftClipAntiderivativeIsContinuousAtTheKnee)
{
    for (const auto knee : { 0.0, 0.4, 0.85 })
    {
        SCOPED_TRACE (knee);
        // At each knee the values just inside ±1 must match those at ±1 within 1e-8.
        EXPECT_NEAR (softClipAntiderivative (1.0 - 1.0e-9, knee), softClipAntiderivative (1.0, knee), 1.0e-8);
        EXPECT_NEAR (softClipAntiderivative (-1.0 + 1.0e-9, knee), softClipAntiderivative (-1.0, knee), 1.0e-8);

        // Its slope is the shaper: 1.5 x - 0.5 x^3 blended towards x by the knee.
        const auto x = 0.3;
        // A central difference with h = 1e-6 approximates the derivative at x = 0.3.
        const auto slope = (softClipAntiderivative (x + 1.0e-6, knee) - softClipAntiderivative (x - 1.0e-6, knee)) / 2.0e-6;
        const auto cubic = 1.5 * x - 0.5 * x * x * x;
        EXPECT_NEAR (slope, cubic + knee * (x - cubic), 1.0e-6);
    }
}

TEST (EffectChain, DistortLevelMatchGlidesBackAfterLongSilence)
{
    // The matcher's powers decay through silence and are flushed to 0 after
    // about 1.7 s of it; the sound that follows must be matched the same way
    // whether or not the flush happened: gliding in over its 25 ms, not
    // jumping to the level of its first sample.
    const auto afterSilence = [] (double silenceSeconds)
    {
        ChainDriver driver (withMix (effect::distort, 60.0f, 1.0f));
        // A cosine starts at its peak, so the first sample after the silence is already at 0.3.
        const auto tone = [] (int k) { return 0.3f * std::cos (juce::MathConstants<float>::twoPi * 220.0f * (float) k / (float) chainRate); };
        driver.run (48000, tone, tone);
        driver.runSilence ((int) (silenceSeconds * chainRate));

        std::vector<float> left;
        driver.run (2400, tone, tone, &left);
        return left;
    };

    // One second of silence stays under the 1.7 s flush, so this run is the unflushed reference.
    const auto unflushed = afterSilence (1.0);

    for (const auto seconds : { 2.0, 4.0 })
    {
        SCOPED_TRACE (testing::Message() << seconds << " s of silence");
        const auto flushed = afterSilence (seconds);

        std::vector<float> difference (flushed.size());

        for (size_t i = 0; i < flushed.size(); ++i)
            difference[i] = flushed[i] - unflushed[i];

        // Frames 0..240 are the first 5 ms, where a jump would show.
        EXPECT_LT (peakIn (difference, 0, 240), 0.02f * peakIn (unflushed, 0, 240));
        EXPECT_LT (rmsIn (difference, 0, 2400), 0.01f * rmsIn (unflushed, 0, 2400));
    }
}

TEST (EffectChain, LoFiHoldsEachValueForItsHoldLength)
{
    // Between two holds the low-pass approaches a fixed value, so its
    // output's steps shrink by the same ratio every sample; a new held value
    // breaks that ratio. The breaks fall every 1 + floor (31 a) samples.
    struct Case
    {
        float amount;
        int holdLength;
    };

    // The hold lengths follow 1 + floor (31 a): amount 100 gives 1 + 31 = 32, amount 50 gives 1 +
    // 15 = 16.
    const Case cases[] = { { 100.0f, 32 }, { 50.0f, 16 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "amount " << c.amount);
        ChainDriver driver (withMix (effect::loFi, c.amount, 1.0f));
        driver.spanSeconds = 4096.0 / chainRate;   // a span of 4096 samples, a whole number of holds
        std::vector<float> left;
        driver.run (8192, sine (0.5f, 100.0f), sine (0.5f, 100.0f), &left);

        // Past the amount and Mix ramps: the second span.
        std::vector<double> step;

        // step[n] is the change into frame 4096 + n, which gives the offset computed below.
        for (size_t n = 4096; n < left.size(); ++n)
            step.push_back ((double) left[n] - left[n - 1]);

        // The shrink ratio within a hold: the most common ratio of neighbouring steps.
        std::vector<double> ratios;

        for (size_t n = 1; n < step.size(); ++n)
            if (std::abs (step[n - 1]) > 1.0e-3)
                ratios.push_back (step[n] / step[n - 1]);

        // nth_element puts the median ratio at the middle; steps below 1e-3 are skipped so
        // near-zero divisions do not distort it.
        std::nth_element (ratios.begin(), ratios.begin() + (long) ratios.size() / 2, ratios.end());
        const auto ratio = ratios[ratios.size() / 2];

        int breaks = 0, misplaced = 0;

        for (size_t n = 1; n < step.size(); ++n)
        {
            // A step that keeps the ratio within 1e-4 lies inside a hold; any other step counts as
            // a break.
            if (std::abs (step[n] - ratio * step[n - 1]) <= 1.0e-4)
                continue;

            ++breaks;
            const auto offset = (int) ((4096 + n) % (size_t) c.holdLength);

            // The frame's phase is worked out in floating point: a break may fall one sample either side.
            if (offset > 1 && offset < c.holdLength - 1)
                ++misplaced;
        }

        EXPECT_EQ (misplaced, 0);
        // With 32-sample holds, a 4096-sample span has 128 holds: at least 115 breaks and at most
        // 129 are accepted.
        EXPECT_GE (breaks, 4096 / c.holdLength * 9 / 10);
        EXPECT_LE (breaks, 4096 / c.holdLength + 1);
    }
}

TEST (EffectChain, FlangerAtAmountZeroHasNoFeedback)
{
    // The feedback is scaled by the amount: at 0 an impulse comes out once
    // directly and once from the 0.5 to 1.5 ms tap, then nothing more,
    // whatever the feedback control says; at 100 it keeps coming back.
    struct Case
    {
        float amount;
        float feedback;
        bool repeats;
    };

    const Case cases[] = { { 0.0f, 150.0f, false }, { 0.0f, 0.0f, false }, { 100.0f, 150.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "amount " << c.amount << ", feedback " << c.feedback);
        auto settings = withMix (effect::flanger, c.amount, 1.0f);
        settings.flangerFeedback = c.feedback;
        ChainDriver driver (settings);
        driver.runSilence (4800);

        const auto impulse = [] (int k) { return k == 0 ? 0.5f : 0.0f; };
        std::vector<float> left;
        driver.run (4800, impulse, impulse, &left);

        // The first output sample is the direct path alone: 0.65 * 0.5 = 0.325.
        EXPECT_FLOAT_EQ (left[0], 0.65f * 0.5f);

        // The tap reaches back at most (0.004 m + 0.0015) s.
        const auto tapEnd = (int) std::ceil ((0.004 * c.amount * 0.01 + 0.0015) * chainRate) + 3;
        EXPECT_GT (peakIn (left, 1, tapEnd), 0.1f);

        if (c.repeats)
            EXPECT_GT (peakIn (left, tapEnd, 4800), 1.0e-3f);
        else
            EXPECT_EQ (peakIn (left, tapEnd, 4800), 0.0f);
    }
}

TEST (EffectChain, ReverbPreDelayBelowHalfASampleIsBypassed)
{
    // The reverb's first return comes from line A, (0.07 f + 0.035) s after
    // its input; a pre-delay of half a sample or more adds itself to that,
    // anything shorter is not read back from the line at all.
    const auto render = [] (float preDelayMs)
    {
        auto settings = withMix (effect::reverb, 45.0f, 1.0f);
        settings.reverbPreDelay = preDelayMs;
        ChainDriver driver (settings);
        driver.runSilence (4800);

        const auto impulse = [] (int k) { return k == 0 ? 0.5f : 0.0f; };
        std::vector<float> left;
        driver.run (6000, impulse, impulse, &left);
        return left;
    };

    const auto firstReturn = [] (const std::vector<float>& x)
    {
        for (size_t i = 0; i < x.size(); ++i)
            if (std::abs (x[i]) > 1.0e-4f)
                return (int) i;

        return -1;
    };

    // Size 45 gives (0.0315 + 0.035) * 48000 = 3192 frames to the first return.
    const auto lineA = (int) std::lround ((0.07 * 0.45 + 0.035) * chainRate);
    const auto undelayed = render (0.0f);
    ASSERT_NEAR (firstReturn (undelayed), lineA, 1);

    struct Case
    {
        float preDelayMs;
        bool bypassed;
    };

    // 0.01 ms is 0.48 samples, under half a sample, so the output must equal the undelayed render
    // exactly. 1 ms is 48 samples, putting the first return near frame 3240.
    const Case cases[] = { { 0.01f, true }, { 1.0f, false }, { 5.0f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "pre-delay " << c.preDelayMs << " ms");
        const auto output = render (c.preDelayMs);

        if (c.bypassed)
        {
            EXPECT_EQ (output, undelayed);
        }
        else
        {
            const auto preDelaySamples = (int) std::lround (c.preDelayMs * 0.001 * chainRate);
            EXPECT_NEAR (firstReturn (output), lineA + preDelaySamples, 1);
        }
    }
}

TEST (EffectChain, DelayTimeMovesOnlyForChangesOfMoreThanEightSamples)
{
    // A new delay time is taken (and glided to over 20 ms) only when it is
    // more than 8 samples from the current one: smaller changes leave the
    // echo where it was.
    struct Case
    {
        float newMs;
        double echoAt;       // samples after the input
        double tolerance;
    };

    // 250.15 ms is 12007.2 frames, 7.2 from the current 12000, so no move; 251 ms is 12048 frames,
    // 48 away.
    const Case cases[] = {
        { 250.0f, 12000.0, 2.0 },
        { 250.15f, 12000.0, 2.0 },    // 7.2 samples: no move
        { 251.0f, 12048.0, 9.0 },     // taken once 8 samples away, within 8 of the control
        { 260.0f, 12480.0, 9.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "delay " << c.newMs << " ms");
        auto settings = withMix (effect::delay, 250.0f, 1.0f);
        ChainDriver driver (settings);
        driver.runSilence (4800);

        settings.effectAmounts[effect::delay] = c.newMs;
        driver.chain.setParameters (settings, false);
        // 9600 frames is 200 ms.
        driver.runSilence (9600);   // past the 40 ms amount ramp and any 20 ms glide

        const auto impulse = [] (int k) { return k == 0 ? 0.5f : 0.0f; };
        std::vector<float> left;
        driver.run (13000, impulse, impulse, &left);

        // The search starts at frame 1, so frame 0, where the impulse enters, cannot be picked as
        // the echo.
        auto peakAt = 1;

        for (int i = 1; i < (int) left.size(); ++i)
            if (std::abs (left[(size_t) i]) > std::abs (left[(size_t) peakAt]))
                peakAt = i;

        EXPECT_NEAR (peakAt, c.echoAt, c.tolerance);
    }
}

TEST (EffectChain, ResumingTailsSoundAsIfTheyHadRunEveryFrame)
{
    // While the delay and the reverb rest, frames skip them; a chain asked
    // for its display on every frame runs them in full on every frame. Both
    // must give the same samples, bit for bit, through rests, wake-ups by
    // sound and by settings, glides and Follow.
    struct Step
    {
        int frames;
        float delayMix, reverbMix, delayMs, reverbSize;
        bool loud, keepRunning;
    };

    const Step steps[] = {
        { 48000, 0.0f, 0.0f, 250.0f, 45.0f, true, false },    // input faded out of the tails
        { 60000, 0.0f, 0.0f, 250.0f, 45.0f, true, false },    // lines silent: asleep
        { 9600, 0.0f, 0.0f, 400.0f, 80.0f, true, false },     // times moved while asleep
        { 24000, 0.6f, 0.0f, 400.0f, 80.0f, true, false },    // delay brought in
        { 96000, 0.6f, 0.5f, 400.0f, 80.0f, false, false },   // silence heard: echoes ring out, then rest
        { 60000, 0.0f, 0.0f, 401.0f, 80.0f, false, false },   // silence, then asleep again
        { 24000, 0.0f, 0.7f, 120.0f, 20.0f, true, true },     // kept running, reverb in
    };

    // A third chain takes each 512-frame block as one run, so whole silent
    // runs are skipped at once where the others go frame by frame.
    EffectChain asleep, awake, blockwise;
    asleep.prepare (chainRate);
    awake.prepare (chainRate);
    blockwise.prepare (chainRate);
    std::array<float, numFollowTargets> display {};
    std::mt19937 random (7u);
    std::uniform_real_distribution<float> sample (-0.5f, 0.5f);
    std::int64_t frame = 0;
    auto differing = 0;
    auto differingBlockwise = 0;
    std::vector<float> blockLeft, blockRight, frameLeft;
    std::vector<double> blockPhases;

    for (const auto& step : steps)
    {
        // Each step sets both tails' times and Mixes; the distort amount of 30 is the same in
        // every step.
        auto settings = withMix (effect::delay, step.delayMs, step.delayMix);
        settings.effectAmounts[effect::reverb] = step.reverbSize;
        settings.effectMixes[effect::reverb] = step.reverbMix;
        settings.effectAmounts[effect::distort] = 30.0f;

        for (int k = 0; k < step.frames; ++k, ++frame)
        {
            // One settings call per 512-frame block, as the engine makes.
            if (k % 512 == 0)
            {
                asleep.setParameters (settings, step.keepRunning);
                awake.setParameters (settings, step.keepRunning);
                blockwise.setParameters (settings, step.keepRunning);
                blockLeft.clear();
                blockRight.clear();
                frameLeft.clear();
                blockPhases.clear();
            }

            const auto in = step.loud ? sample (random) : 0.0f;
            // The right input is the negative of the left, so a channel swap or a mono sum would
            // show as a difference.
            auto l1 = in, r1 = -in, l2 = in, r2 = -in;
            // The phase repeats every 24000 frames, 0.5 s, matching the lfoSpanSeconds passed
            // below.
            const auto phase = (double) (frame % 24000) / 24000.0;
            blockLeft.push_back (in);
            blockRight.push_back (-in);
            blockPhases.push_back (phase);
            asleep.processFrame (l1, r1, phase, phase, 0.5, nullptr, nullptr);
            // The awake chain differs from the asleep one only by asking for the display on every
            // frame.
            awake.processFrame (l2, r2, phase, phase, 0.5, nullptr, display.data());
            frameLeft.push_back (l1);

            if (l1 != l2 || r1 != r2)
                ++differing;

            // At each block's end, or the step's last frame, the buffered input is processed in
            // place as one run and then compared.
            if (k % 512 == 511 || k == step.frames - 1)
            {
                EffectChainRun run;
                run.slicePhases = blockPhases.data();
                run.lfoPhases = blockPhases.data();
                run.lfoSpanSeconds = 0.5;
                blockwise.process (blockLeft.data(), blockRight.data(), (int) blockLeft.size(), run);

                // Only the left channel of blockwise is compared with the asleep chain's left
                // output.
                for (size_t i = 0; i < blockLeft.size(); ++i)
                    if (blockLeft[i] != frameLeft[i])
                        ++differingBlockwise;
            }
        }
    }

    EXPECT_EQ (differing, 0);
    EXPECT_EQ (differingBlockwise, 0);
}

TEST (EffectChain, RunsGiveTheSameSoundHoweverABlockIsSplit)
{
    // Every effect at work with moving Follow values and an amount change
    // halfway: a block split into runs anywhere must sound as one run does.
    EngineSettings settings;

    for (int e = 0; e < numEffects; ++e)
        settings.effectMixes[(size_t) e] = 0.8f;

    settings.effectAmounts = { 100.0f, 60.0f, 70.0f, 0.0f, 0.0f, 50.0f, 6.0f, 5.0f, 80.0f, 90.0f, 300.0f, 90.0f };
    settings.phaserStageCount = 8;
    settings.delayPingPong = true;
    settings.delayFeedback = 90.0f;

    constexpr int frames = 2048;
    std::vector<double> slicePhases (frames), lfoPhases (frames);
    std::vector<float> followValues (frames), followWeights (frames), left (frames), right (frames);

    for (int k = 0; k < frames; ++k)
    {
        slicePhases[(size_t) k] = std::fmod (k / 700.0, 1.0);
        lfoPhases[(size_t) k] = std::fmod (k / 3000.0, 1.0);
        followValues[(size_t) k] = 50.0f + 40.0f * std::sin ((float) k * 0.01f);
        // Follow weight is 0 for the first third and 1 after it, so Follow switches on partway
        // through the block.
        followWeights[(size_t) k] = k < frames / 3 ? 0.0f : 1.0f;
        left[(size_t) k] = 0.7f * std::sin ((float) k * 0.05f);
        right[(size_t) k] = 0.6f * std::cos ((float) k * 0.031f);
    }

    struct Result
    {
        std::vector<float> left, right;
        std::array<float, numFollowTargets> display {};
    };

    // Runs of the given lengths, cycled; the settings change at frame 1024.
    const auto render = [&] (const std::vector<int>& runLengths)
    {
        // The result starts as a copy of the input, since process works in place.
        Result result { left, right, {} };
        EffectChain chain;
        chain.prepare (chainRate);
        chain.setParameters (settings, true);

        for (int start = 0, i = 0; start < frames; ++i)
        {
            if (start == frames / 2)
            {
                auto changed = settings;
                changed.effectAmounts[effect::delay] = 120.0f;
                changed.effectAmounts[effect::phone] = 20.0f;
                chain.setParameters (changed, true);
            }

            auto n = std::min (runLengths[(size_t) i % runLengths.size()], frames - start);

            // Before frame 1024, runs are cut short so that none crosses the settings change.
            if (start < frames / 2)
                n = std::min (n, frames / 2 - start);

            EffectChainRun run;
            run.slicePhases = slicePhases.data() + start;
            run.lfoPhases = lfoPhases.data() + start;
            run.lfoSpanSeconds = 1.5;

            for (size_t t = 0; t < (size_t) numFollowTargets; ++t)
            {
                run.followValues[t] = followValues.data() + start;
                run.followWeights[t] = followWeights.data() + start;
            }

            // Only the final run asks for the display, so each render shows the display as of the
            // last frame.
            if (start + n == frames)
                run.display = result.display.data();

            chain.process (result.left.data() + start, result.right.data() + start, n, run);
            start += n;
        }

        return result;
    };

    const auto whole = render ({ frames });

    // Runs of 1 frame, of 7, 64 and 200 in turn, and of 511 and 3, each compared with the single
    // 2048-frame run.
    for (const auto& lengths : { std::vector<int> { 1 }, std::vector<int> { 7, 64, 200 }, std::vector<int> { 511, 3 } })
    {
        const auto split = render (lengths);
        EXPECT_EQ (split.left, whole.left) << "runs of " << lengths.front();
        EXPECT_EQ (split.right, whole.right) << "runs of " << lengths.front();

        for (size_t t = 0; t < (size_t) numFollowTargets; ++t)
            EXPECT_TRUE (split.display[t] == whole.display[t] || (std::isnan (split.display[t]) && std::isnan (whole.display[t])))
                << "display " << t;
    }
}

} // namespace ruvello
