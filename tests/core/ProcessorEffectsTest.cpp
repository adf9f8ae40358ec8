/*
 * Drives the whole processor through ProcessorHarness the way a host would: 48 kHz, 512-sample
 * blocks, and a mock play head reporting 120 BPM from the bar start. PlayingProcessor sets the mix
 * to 100, feeds each block from a per-channel, per-sample callback and records every output
 * sample. Its ppq and sample count persist, so successive run calls continue one timeline. The
 * tests measure that record: tremolo cycles per bar, channel equality, level, stability, mono
 * fold-down, the Follow display values, and freedom from allocation under load.
 */
#include "core/ParameterIds.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace ruvello
{
namespace
{
    using test::ProcessorHarness;

    constexpr double hostRate = 48000.0;
    constexpr int hostBlockSize = 512;
    constexpr double hostBpm = 120.0;

    /** A processor playing at 120 BPM from the bar start, fully wet, with
        one stereo (or mono) output recorded sample by sample. */
    struct PlayingProcessor
    {
        // One output vector per channel, filled in order by run.
        explicit PlayingProcessor (int channels = 2) : harness (hostRate, hostBlockSize, channels), output ((size_t) channels)
        {
            harness.setParameter (ids::mix, 100.0f);
        }

        /** Processes n samples of input (channel, index) in host blocks. */
        void run (int n, const std::function<float (int, int)>& input)
        {
            // A mono processor reports one input channel, so the same run code serves both
            // layouts.
            const auto channels = harness.processor.getTotalNumInputChannels();

            for (int start = 0; start < n; start += hostBlockSize)
            {
                // The last block is shorter when n is not a multiple of 512.
                const auto length = std::min (hostBlockSize, n - start);
                juce::AudioBuffer<float> block (channels, length);

                for (int c = 0; c < channels; ++c)
                    for (int i = 0; i < length; ++i)
                        block.setSample (c, i, input (c, processed + i));

                // The play head is set before each block with the ppq at that block's first
                // sample.
                harness.playHead.report = test::MockPlayHead::playing (hostBpm, ppq);
                harness.process (block);
                // One quarter note lasts 60 / 120 × 48000 = 24000 samples, so a 512-sample block
                // advances ppq by 512 / 24000 ≈ 0.0213.
                ppq += length * hostBpm / (60.0 * hostRate);
                processed += length;

                for (int c = 0; c < channels; ++c)
                    for (int i = 0; i < length; ++i)
                        output[(size_t) c].push_back (block.getSample (c, i));
            }
        }

        ProcessorHarness harness;
        std::vector<std::vector<float>> output;
        double ppq = 0.0;
        int processed = 0;
    };

    std::function<float (int, int)> noise (float amplitude, unsigned seed)
    {
        // The generator is shared, so every copy of the returned function draws from one sequence.
        // Each call takes the next value whatever channel or index it is given, so the two
        // channels receive different noise.
        auto random = std::make_shared<std::mt19937> (seed);
        return [=] (int, int) { return std::uniform_real_distribution<float> (-amplitude, amplitude) (*random); };
    }

    float rmsOf (const std::vector<float>& x, size_t start, size_t end)
    {
        // Sums in double before the square root to keep precision over tens of thousands of
        // samples.
        double sum = 0.0;

        for (auto i = start; i < end; ++i)
            sum += (double) x[i] * x[i];

        return (float) std::sqrt (sum / (double) (end - start));
    }
}

TEST (ProcessorEffects, TremoloCyclesLockToTheHostBar)
{
    struct Case
    {
        float rateHz, depthPercent;
        int cyclesPerBar;
    };

    // A bar is 2 s at 120 BPM, so the rate rounds to whole cycles per bar. 4 Hz gives 8; 1.3 Hz
    // gives 2.6, rounded to 3; 0.1 Hz gives 0.2, which becomes 1.
    const Case cases[] = { { 4.0f, 100.0f, 8 }, { 1.3f, 60.0f, 3 }, { 0.1f, 100.0f, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rateHz << " Hz, depth " << c.depthPercent);

        PlayingProcessor p;
        p.harness.setParameter (ids::tremolo, c.rateHz);
        p.harness.setParameter (ids::tremoloDepth, c.depthPercent);
        p.harness.setParameter (ids::tremoloMix, 100.0f);

        // A steady level, so the repeated slice is steady and only the tremolo moves.
        constexpr int bar = 96000;
        // Two bars are run and only the second is measured, so start-up effects are skipped.
        p.run (2 * bar, [] (int, int) { return 0.5f; });

        const auto& left = p.output[0];
        const auto begin = left.begin() + bar;
        const auto loudest = *std::max_element (begin, left.end());
        const auto quietest = *std::min_element (begin, left.end());
        // The expected floor is 1 − 0.8 × depth. Depth 100 gives a ratio of 0.2 and depth 60 gives
        // 0.52.
        EXPECT_NEAR (quietest / loudest, 1.0f - 0.8f * c.depthPercent * 0.01f, 0.01f);

        const auto middle = 0.5f * (loudest + quietest);
        int rises = 0;

        // Counts upward crossings of the midpoint, one per tremolo cycle.
        for (auto i = (size_t) bar + 1; i < left.size(); ++i)
            if (left[i - 1] < middle && left[i] >= middle)
                ++rises;

        EXPECT_EQ (rises, c.cyclesPerBar);
        // Both channels received the same input, so the tremolo must treat them alike.
        EXPECT_EQ (p.output[0], p.output[1]);
    }
}

TEST (ProcessorEffects, PhoneAtFullAmountGivesEqualChannels)
{
    PlayingProcessor p;
    p.harness.setParameter (ids::phone, 100.0f);
    p.harness.setParameter (ids::phoneMix, 100.0f);
    p.run (48000, noise (0.5f, 5u));

    float largestDifference = 0.0f, loudest = 0.0f;

    // The channels carry different noise, so equality in the second half shows the phone effect
    // makes them identical; the loudness check rules out silence.
    for (size_t i = 24000; i < 48000; ++i)
    {
        largestDifference = std::max (largestDifference, std::abs (p.output[0][i] - p.output[1][i]));
        loudest = std::max (loudest, std::abs (p.output[0][i]));
    }

    EXPECT_GT (loudest, 0.05f);
    EXPECT_LT (largestDifference, 1.0e-6f);
}

TEST (ProcessorEffects, DistortKeepsTheLevelWithinThreeDecibels)
{
    const auto levelWith = [] (float amount, float mix, float inputLevel)
    {
        PlayingProcessor p;
        p.harness.setParameter (ids::distort, amount);
        p.harness.setParameter (ids::distortMix, mix);
        // 0.0288 rad per sample at 48 kHz is about 220 Hz.
        p.run (72000, [inputLevel] (int, int k) { return inputLevel * std::sin ((float) k * 0.0288f); });
        return rmsOf (p.output[0], 24000, 72000);
    };

    for (const auto amount : { 10.0f, 50.0f, 100.0f })
        for (const auto inputLevel : { 0.1f, 0.6f })
        {
            SCOPED_TRACE (testing::Message() << "amount " << amount << ", level " << inputLevel);
            // Each level runs on a fresh processor; a mix of 0 gives the clean reference at the
            // same setting.
            const auto clean = levelWith (amount, 0.0f, inputLevel);
            const auto distorted = levelWith (amount, 100.0f, inputLevel);

            ASSERT_GT (clean, 0.01f);
            // The levels are RMS over samples 24000 to 72000 and must lie within ±3 dB of each
            // other.
            EXPECT_LT (std::abs (20.0f * std::log10 (distorted / clean)), 3.0f);
        }
}

TEST (ProcessorEffects, ChangingPhaserStagesEveryBlockStaysFinite)
{
    PlayingProcessor p;
    p.harness.setParameter (ids::phaser, 100.0f);
    p.harness.setParameter (ids::phaserMix, 100.0f);
    p.harness.setParameter (ids::phaserRate, 400.0f);
    auto loud = noise (1.0f, 9u);

    for (int block = 0; block < 120; ++block)
    {
        // The stage count cycles 0, 3, 2, 1 and changes on every block.
        p.harness.setParameter (ids::phaserStages, (float) ((block * 3) % 4));
        p.run (hostBlockSize, loud);
    }

    for (const auto& channel : p.output)
        for (const auto x : channel)
            ASSERT_TRUE (std::isfinite (x) && std::abs (x) <= 1.0f);
}

TEST (ProcessorEffects, MonoOutputHearsBothSidesOfThePingPong)
{
    const auto setUp = [] (PlayingProcessor& p)
    {
        p.harness.setParameter (ids::delay, 120.0f);
        p.harness.setParameter (ids::delayMix, 100.0f);
        p.harness.setParameter (ids::delayFeedback, 60.0f);
        p.harness.setParameter (ids::delayPingPong, 1.0f);
    };

    // The same signal in both channels of a stereo processor and in the one
    // channel of a mono processor.
    const auto signal = [] (int, int k) { return 0.4f * std::sin ((float) k * 0.05f) * (k % 24000 < 6000 ? 1.0f : 0.2f); };

    PlayingProcessor stereo (2), mono (1);
    setUp (stereo);
    setUp (mono);
    stereo.run (96000, signal);
    mono.run (96000, signal);

    float sideDifference = 0.0f, largestError = 0.0f;

    for (size_t i = 24000; i < 96000; ++i)
    {
        const auto left = stereo.output[0][i], right = stereo.output[1][i];
        sideDifference = std::max (sideDifference, std::abs (left - right));
        // The mono output must equal the average of the stereo left and right channels.
        largestError = std::max (largestError, std::abs (mono.output[0][i] - 0.5f * (left + right)));
    }

    EXPECT_GT (sideDifference, 0.05f) << "the ping-pong puts different echoes on each side";
    EXPECT_LT (largestError, 1.0e-5f);
}

TEST (ProcessorEffects, ShowsTheEffectValuesThatFollowMovesAndNothingElse)
{
    PlayingProcessor p;
    p.harness.setParameter (ids::phone, 70.0f);
    p.harness.setParameter (ids::delayMix, 25.0f);
    p.run (48000, noise (0.3f, 2u));

    // Without Follow nothing is modulated, so nothing is shown.
    const auto& shown = p.harness.processor.displayState.followValues;

    for (int t = 0; t < numFollowTargets; ++t)
        EXPECT_TRUE (std::isnan (shown[(size_t) t])) << "target " << t;

    // With Follow holding each value still, the values Follow moves show.
    const auto holdWithFollow = [&p] (int target, float value)
    {
        const auto& row = followParameterIds[(size_t) target];
        p.harness.setParameter (row[followColumn::enabled], 1.0f);
        p.harness.setParameter (row[followColumn::from], value);
        p.harness.setParameter (row[followColumn::to], value);
    };

    holdWithFollow (followTarget::phone, 70.0f);
    holdWithFollow (followTarget::delay, 25.0f);
    p.run (24000, noise (0.3f, 3u));

    EXPECT_NEAR (shown[followTarget::phone], 70.0f, 1.0e-3f);
    EXPECT_NEAR (shown[followTarget::delay], 25.0f, 1.0e-3f);

    // These targets were not enabled, so they must still show nothing.
    for (const auto target : { followTarget::gate, followTarget::distort, followTarget::fade, followTarget::tapeSim, followTarget::vibrato })
        EXPECT_TRUE (std::isnan (shown[(size_t) target])) << "target " << target;

    // Stopped hosts show nothing moving.
    p.harness.setParameter (ids::power, 0.0f);
    p.run (hostBlockSize, noise (0.3f, 4u));

    for (int t = 0; t < numFollowTargets; ++t)
        EXPECT_TRUE (std::isnan (shown[(size_t) t])) << "target " << t;
}

TEST (ProcessorEffects, EveryEffectAtOnceAllocatesNothingAndStaysFinite)
{
    PlayingProcessor p;

    for (int e = 0; e < numEffects; ++e)
        if (! isLegacyEffect (e))
            p.harness.setParameter (effectMixIds[(size_t) e], 100.0f);

    p.harness.setParameter (ids::phaserStages, 3.0f);
    p.harness.setParameter (ids::delayPingPong, 1.0f);
    p.harness.setParameter (ids::delayFeedback, 90.0f);
    p.harness.setParameter (ids::reverb, 100.0f);
    // Extreme feedback and every Follow row switched on push the processor towards its worst case.
    p.harness.setParameter (ids::flangerFeedback, 150.0f);

    for (int t = 0; t < numFollowTargets; ++t)
        p.harness.setParameter (followParameterIds[(size_t) t][followColumn::enabled], 1.0f);

    auto loud = noise (0.9f, 4u);
    // Four warm-up blocks run before the guard, outside the count.
    p.run (4 * hostBlockSize, loud);

    // Blocks made before the guard, so that only the processor is counted.
    std::vector<juce::AudioBuffer<float>> blocks;

    // Input buffers and play-head positions are built in advance, so the test itself allocates
    // nothing inside the guard.
    for (int b = 0; b < 200; ++b)
    {
        blocks.emplace_back (2, hostBlockSize);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < hostBlockSize; ++i)
                blocks.back().setSample (c, i, loud (c, i));
    }

    const auto playHeads = [&]
    {
        std::vector<juce::AudioPlayHead::PositionInfo> positions;

        for (int b = 0; b < 200; ++b)
            positions.push_back (test::MockPlayHead::playing (hostBpm, p.ppq + b * hostBlockSize * hostBpm / (60.0 * hostRate)));

        return positions;
    }();

    {
        test::AllocationGuard guard;

        for (size_t b = 0; b < blocks.size(); ++b)
        {
            p.harness.playHead.report = playHeads[b];
            p.harness.process (blocks[b]);
        }

        // Any heap allocation during the 200 blocks fails this check.
        EXPECT_EQ (guard.count(), 0u);
    }

    // Blocks are processed in place, so the stored buffers now hold the output.
    for (const auto& block : blocks)
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < hostBlockSize; ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (c, i)) && std::abs (block.getSample (c, i)) <= 1.0f);
}

} // namespace ruvello
