/*
 * Drives the stutter engine through the test harness and checks what comes out. Each test sets the
 * settings and host transport on an EngineHarness and feeds it noise, sine or hand-built input in
 * blocks through run or processBlock. It then checks the output samples, the engine's
 * sliceCaptureCount, the slice published through the snapshot, or the display values. Tests that
 * loop over a Case array build a fresh harness for each case under SCOPED_TRACE, so a failure
 * names its case. The callback passed to run gets each block's start sample before that block is
 * processed, and that is where settings or tempo change mid-stream.
 */
#include "engine/StutterEngine.h"

#include "engine/SoftClip.h"
#include "engine/EngineHarness.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace ruvello
{
namespace
{
    using test::EngineHarness;

    // Sample rate for harnesses that take an explicit rate. The sample counts used elsewhere
    // assume 48 kHz as well, for example 6000 samples for a sixteenth at 120 BPM (0.125 s x
    // 48000).
    constexpr double rate48k = 48000.0;

    /** The newest slice handed to the export. */
    juce::AudioBuffer<float> newestSlice (StutterEngine& engine, std::uint64_t* sequence = nullptr)
    {
        // readLatest fills all three outputs; the rate is required by its signature but ignored
        // here.
        juce::AudioBuffer<float> slice;
        auto rate = 0.0;
        std::uint64_t seq = 0;

        // Nothing published yet gives a default AudioBuffer with no channels and no samples, so
        // callers check the sample count before reading samples.
        if (! engine.snapshot.readLatest (slice, rate, seq))
            return {};

        // The sequence number is optional; callers pass a pointer only when they need to tell one
        // publication from the next.
        if (sequence != nullptr)
            *sequence = seq;

        return slice;
    }

    TEST (StutterEngine, PowerOffPassesTheInputTimesTheOutputLevel)
    {
        // hostPlaying varies whether the transport runs, so bypass is checked both with and
        // without host timing.
        struct Case { float outputDb; int channels; bool hostPlaying; };
        const Case cases[] = {
            { -1.0f, 2, true }, { 0.0f, 2, false }, { 6.0f, 2, true }, { -12.0f, 1, true }, { -100.0f, 2, true },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.outputDb << " dB, " << c.channels << " channels");
            // The -12 dB case runs a mono engine with mono input.
            EngineHarness h (rate48k, c.channels);
            h.settings.power = false;
            h.settings.output = c.outputDb;

            if (c.hostPlaying)
                h.play (120.0, 0.0);

            const auto input = test::noise (c.channels, 48000, 0.4f);
            const auto output = h.run (input, 512);

            // Decibels to linear, 10^(dB x 0.05): 6 dB gives about 1.995 and -12 dB about 0.251,
            // while -100 dB counts as muted and expects exact zero instead of 1e-5.
            const auto gain = c.outputDb > -100.0f ? std::pow (10.0f, c.outputDb * 0.05f) : 0.0f;
            auto largestError = 0.0f;

            // After the 25 ms output ramp.
            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 2400; i < input.getNumSamples(); ++i)
                    largestError = std::max (largestError, std::abs (output.getSample (ch, i) - softClip (input.getSample (ch, i) * gain)));

            // Even bypassed output goes through softClip, so the expectation clips too; 1e-6
            // allows rounding only.
            EXPECT_LT (largestError, 1e-6f);
            // With power off no slice is ever cut, not even while the host plays.
            EXPECT_EQ (h.engine.sliceCaptureCount, 0);
        }
    }

    TEST (StutterEngine, FrozenSliceRepeatsWithItsPeriodExactly)
    {
        struct Case { const char* name; bool host; int rate; int mode; int period; };
        // period is the slice length in samples: with the host at 120 BPM, 1/16 is 6000 and the
        // 1/16 triplet 4000 (two thirds of it); without a host 1/8 gives 12000; free mode with
        // freeTime 100 ms gives 4800.
        const Case cases[] = {
            { "host playing, 1/16", true, 3, 0, 6000 },
            { "host playing, 1/16 triplet", true, 3, 1, 4000 },
            { "no host, 1/8", false, 2, 0, 12000 },
            { "no host, free 100 ms", false, 3, 3, 4800 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            EngineHarness h;
            h.settings.freeze = true;
            h.settings.mix = 1.0f;
            h.settings.output = 0.0f;
            h.settings.rate = c.rate;
            h.settings.mode = c.mode;
            h.settings.freeTime = 100.0f;

            if (c.host)
                h.play (120.0, 0.0);

            const auto output = h.run (test::noise (2, 96000, 0.5f), 480);

            // Freeze keeps the first slice, so any refresh would raise the count above one.
            ASSERT_EQ (h.engine.sliceCaptureCount, 1);
            auto largestDifference = 0.0f;
            auto loudest = 0.0f;

            // Starting at sample 40000 leaves out the first capture and its fades. From there each
            // sample must equal the one a full period later.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 40000; i + c.period < output.getNumSamples(); ++i)
                {
                    largestDifference = std::max (largestDifference, std::abs (output.getSample (ch, i) - output.getSample (ch, i + c.period)));
                    loudest = std::max (loudest, std::abs (output.getSample (ch, i)));
                }

            EXPECT_LT (largestDifference, 1e-5f);
            // A silent output would also repeat exactly; the level check rules that out.
            EXPECT_GT (loudest, 0.3f);
        }
    }

    TEST (StutterEngine, SliceAfterSilenceStartsAtTheOnset)
    {
        struct Case { const char* name; int faintAt; int clickAt; };
        // faintAt of -1 means no faint sample is written.
        const Case cases[] = {
            { "clicks after silence", -1, 10000 },
            { "a faint sound 40 ms before the clicks moves the onset", 10000, 11920 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            EngineHarness h;
            h.play (120.0, 0.0);

            juce::AudioBuffer<float> input (2, 22000);
            input.clear();

            // One 1e-4 sample on the left channel only, 1920 samples (40 ms) before the first
            // click.
            if (c.faintAt >= 0)
                input.setSample (0, c.faintAt, 1e-4f);

            // Clicks of 0.8 on both channels every 1000 samples from clickAt to the end.
            for (int i = c.clickAt; i < input.getNumSamples(); i += 1000)
                for (int ch = 0; ch < 2; ++ch)
                    input.setSample (ch, i, 0.8f);

            h.run (input, 256);

            ASSERT_EQ (h.engine.sliceCaptureCount, 1);
            EXPECT_TRUE (h.display.sliceReady.load());

            const auto slice = newestSlice (h.engine);
            // 6000 samples is one sixteenth at 120 BPM.
            ASSERT_EQ (slice.getNumSamples(), 6000);
            // The slice must begin exactly on a click: slice samples 0 and 1000 are clicks, and
            // 500 lies halfway between two clicks, where the input is silent.
            EXPECT_EQ (slice.getSample (0, 0), 0.8f);
            EXPECT_EQ (slice.getSample (1, 1000), 0.8f);
            EXPECT_EQ (slice.getSample (0, 500), 0.0f);
        }
    }

    TEST (StutterEngine, TempoChangeOfAFewThousandthsCausesNoRecapture)
    {
        const auto input = test::noise (2, 48000 * 3, 0.5f);
        // 100352 is 196 x 512, so the rate change lands on a block start.
        constexpr int rateChangeAt = 100352;

        // Captures counted after every block.
        const auto capturesWith = [&input] (double wobble, bool changeRate)
        {
            // Each run gets its own harness, so the three count vectors start from the same state.
            EngineHarness h;
            h.play (120.0, 0.0);
            std::vector<int> counts;
            auto block = 0;

            h.run (input, 512, [&] (int start)
            {
                // The count is recorded before each block. The tempo for that block then
                // alternates between 120 and 120 + wobble BPM.
                counts.push_back (h.engine.sliceCaptureCount);
                h.transport.bpm = (block++ % 2 == 0) ? 120.0 : 120.0 + wobble;

                // Rate index 2 holds from the block at rateChangeAt to the end.
                if (changeRate && start >= rateChangeAt)
                    h.settings.rate = 2;
            });

            // One more entry for the count after the final block.
            counts.push_back (h.engine.sliceCaptureCount);
            return counts;
        };

        const auto steady = capturesWith (0.0, false);
        const auto wobbling = capturesWith (0.005, false);
        const auto rateChanged = capturesWith (0.0, true);

        EXPECT_GT (steady.back(), 2);
        // Block by block, a 0.005 BPM wobble must not change when captures happen.
        EXPECT_EQ (wobbling, steady);

        // Against that, a change of rate captures at once.
        const auto changeBlock = (size_t) (rateChangeAt / 512);
        // counts[changeBlock + 1] is the count after block 196, the one starting at rateChangeAt.
        // It must exceed the steady run by exactly one capture made inside that block.
        EXPECT_EQ (rateChanged[changeBlock + 1], steady[changeBlock + 1] + 1);
    }

    TEST (StutterEngine, SineStaysFreeOfClicksThroughRateRefreshAndReverseChanges)
    {
        constexpr double frequency = 437.0;
        constexpr float amplitude = 0.5f;
        // The largest step between adjacent samples of an undistorted sine is amplitude x 2π f /
        // rate, here 0.5 x 0.0572 ≈ 0.0286.
        const auto naturalStep = (float) (2.0 * juce::MathConstants<double>::pi * frequency / rate48k) * amplitude;

        struct Change { int at; int rate; int refresh; int mode; bool reverse; };
        // Every change with at <= start is applied in array order, so the latest one reached wins
        // and holds until the next.
        const Change changes[] = {
            { 0, 3, 1, 0, false }, { 30000, 3, 1, 0, true }, { 52000, 2, 1, 0, true },
            { 80000, 2, 3, 0, false }, { 110000, 4, 3, 1, false }, { 131000, 4, 0, 1, true },
            { 160000, 1, 0, 2, true }, { 200000, 3, 2, 0, false }, { 230000, 5, 4, 0, true },
        };

        struct Case { const char* name; float mix; bool extendLoop; double bpm; double bpmPerBlock; };
        const Case cases[] = {
            { "mix 50 %", 0.5f, false, 120.0, 0.0 },
            { "mix 100 %", 1.0f, false, 133.0, 0.0 },
            { "extend loop", 1.0f, true, 97.0, 0.0 },
            { "tempo automation", 1.0f, false, 110.0, 0.05 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            EngineHarness h;
            h.play (c.bpm, 0.0);
            h.settings.mix = c.mix;
            h.settings.extendLoop = c.extendLoop;
            h.settings.output = 0.0f;

            const auto output = h.run (test::sine (2, 260000, frequency, amplitude), 256, [&] (int start)
            {
                // Tempo automation adds bpmPerBlock before every block, a steady ramp of 0.05 BPM
                // per 256 samples.
                h.transport.bpm += c.bpmPerBlock;

                for (const auto& change : changes)
                    if (start >= change.at)
                    {
                        h.settings.rate = change.rate;
                        h.settings.refresh = change.refresh;
                        h.settings.mode = change.mode;
                        h.settings.reverse = change.reverse;
                    }
            });

            EXPECT_GT (h.engine.sliceCaptureCount, 5);
            // A click would show as a jump between samples; three times the sine's own largest
            // step is the limit.
            EXPECT_LT (test::largestStep (output, 1), 3.0f * naturalStep);
        }
    }

    TEST (StutterEngine, RefreshDueDuringASliceCrossfadeStillCaptures)
    {
        // 400 BPM, stutter 1/8 then 1/16, refresh 1/32: a change of rate
        // 40 samples before a bar line captures with a 6 ms crossfade, and
        // the refresh at the bar line ducks to the dry input over less than
        // that. The refresh must still capture once its division is recorded.
        EngineHarness h;
        // At 400 BPM a quarter note is 7200 samples and a bar of four is 28800.
        h.play (400.0, 0.0);
        h.settings.rate = 2;
        h.settings.refresh = 4;
        h.settings.mix = 1.0f;

        // 28760 is a multiple of 8, so with 8-sample blocks the change lands exactly on a block
        // start.
        constexpr int rateChangeAt = 28760;   // bar line at 4 quarter notes = sample 28800
        int countAfterChange = -1;

        const auto output = h.run (test::sine (2, 48000, 437.0, 0.5f), 8, [&] (int start)
        {
            if (start == rateChangeAt)
                h.settings.rate = 3;

            // Read at the start of the block after the change block, once the rate change has been
            // processed.
            if (start == rateChangeAt + 8)
                countAfterChange = h.engine.sliceCaptureCount;
        });

        ASSERT_GE (countAfterChange, 1);
        // A 1/32 at 400 BPM is 900 samples. The roughly 19000 samples left allow about 21
        // refreshes, so more than 10 new captures shows that refreshing went on after the bar
        // line.
        EXPECT_GT (h.engine.sliceCaptureCount, countAfterChange + 10);
    }

    TEST (StutterEngine, OutputStaysFiniteAndWithinOneWhateverComesIn)
    {
        constexpr float nan = std::numeric_limits<float>::quiet_NaN();
        constexpr float inf = std::numeric_limits<float>::infinity();
        constexpr double nanD = std::numeric_limits<double>::quiet_NaN();

        struct Case { const char* name; float mix; bool reverse; bool freeze; float smooth; double bpm; double ppq; bool badSamples; };
        // Besides bad audio, the cases feed NaN mix, infinite smooth, and NaN tempo and host
        // position.
        const Case cases[] = {
            { "defaults", 0.5f, false, false, 10.0f, 120.0, 0.0, false },
            { "all wet, reversed", 1.0f, true, false, 50.0f, 140.0, 0.0, false },
            { "frozen", 1.0f, false, true, 0.1f, 90.0, 3.3, false },
            { "NaN and infinite samples", 0.5f, false, false, 10.0f, 120.0, 0.0, true },
            { "NaN settings", nan, false, false, inf, 120.0, 0.0, false },
            { "NaN tempo and position", 0.7f, false, false, 10.0f, nanD, nanD, true },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            EngineHarness h;
            h.play (c.bpm, c.ppq);
            // +6 dB output gain makes the bound of 1 harder to keep.
            h.settings.output = 6.0f;
            h.settings.mix = c.mix;
            h.settings.reverse = c.reverse;
            h.settings.freeze = c.freeze;
            h.settings.smooth = c.smooth;
            h.settings.rate = 4;
            h.settings.refresh = 3;

            // Noise at level 10 is far past full scale, so staying within 1 does not come from
            // quiet input.
            auto input = test::noise (2, 96000, 10.0f);

            // Every 997th sample, in one channel chosen by i % 2, becomes NaN, +inf or -inf by i %
            // 3.
            if (c.badSamples)
                for (int i = 0; i < input.getNumSamples(); i += 997)
                    input.setSample (i % 2, i, i % 3 == 0 ? nan : (i % 3 == 1 ? inf : -inf));

            auto block = 0;
            // Every 40 blocks, about 13320 samples, reverse and rate flip together.
            const auto output = h.run (input, 333, [&] (int)
            {
                // Reverse and rate flip now and then, so every kind of crossfade runs.
                if (++block % 40 == 0)
                {
                    h.settings.reverse = ! h.settings.reverse;
                    h.settings.rate = h.settings.rate == 4 ? 3 : 4;
                }
            });

            auto allFinite = true;
            auto loudest = 0.0f;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < output.getNumSamples(); ++i)
                {
                    allFinite = allFinite && std::isfinite (output.getSample (ch, i));
                    loudest = std::max (loudest, std::abs (output.getSample (ch, i)));
                }

            EXPECT_TRUE (allFinite);
            EXPECT_LE (loudest, 1.0f);
            // The engine must still capture slices after NaN or infinite input.
            EXPECT_GT (h.engine.sliceCaptureCount, 0);
        }
    }

    TEST (StutterEngine, PreparesForOneOrTwoChannels)
    {
        struct Case { int prepared; int blockChannels; int sliceChannels; };
        // Prepared channel counts of 0 and 3 end up as mono and stereo slices, and a mono block in
        // a stereo engine still yields a stereo slice.
        const Case cases[] = { { 0, 1, 1 }, { 1, 1, 1 }, { 2, 2, 2 }, { 3, 2, 2 }, { 2, 1, 2 } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "prepared " << c.prepared << ", block " << c.blockChannels);
            EngineHarness h (rate48k, c.prepared);
            h.settings.mix = 1.0f;

            auto input = test::noise (c.blockChannels, 20000, 0.5f);
            const auto output = h.run (input, 512);

            ASSERT_EQ (h.engine.sliceCaptureCount, 1);
            const auto slice = newestSlice (h.engine);
            ASSERT_EQ (slice.getNumChannels(), c.sliceChannels);

            // A mono block fills both channels of a stereo engine.
            if (c.sliceChannels == 2 && c.blockChannels == 1)
            {
                // Every 101st sample is compared between the two slice channels.
                for (int i = 0; i < slice.getNumSamples(); i += 101)
                    EXPECT_EQ (slice.getSample (0, i), slice.getSample (1, i));
            }

            // The repeat replaces the input in every channel of the block.
            auto differs = false;

            // Between 15000 and 20000, some output sample in the block's channels must differ from
            // the input by more than 1e-3.
            for (int ch = 0; ch < c.blockChannels; ++ch)
                for (int i = 15000; i < 20000; ++i)
                    differs = differs || std::abs (output.getSample (ch, i) - input.getSample (ch, i)) > 1e-3f;

            EXPECT_TRUE (differs);
        }
    }

    TEST (StutterEngine, WorksAtEverySampleRateAndBlockSize)
    {
        for (const auto rate : { 22050.0, 44100.0, 96000.0, 192000.0 })
            for (const auto blockSize : { 1, 31, 512, 8192 })
            {
                SCOPED_TRACE (testing::Message() << rate << " Hz, blocks of " << blockSize);
                EngineHarness h (rate);
                h.play (120.0, 0.0);
                // Refresh index 2 is the eighth-note refresh described below.
                h.settings.refresh = 2;

                // 0.6 s of audio in each case, e.g. 13230 samples at 22050 Hz.
                const auto length = (int) (rate * 0.6);
                const auto output = h.run (test::noise (2, length, 0.5f), blockSize);

                // First slice at the onset after a sixteenth (0.125 s), then a
                // refresh every eighth note (0.25 s).
                EXPECT_GE (h.engine.sliceCaptureCount, 2);

                juce::AudioBuffer<float> slice;
                auto sliceRate = 0.0;
                std::uint64_t sequence = 0;
                ASSERT_TRUE (h.engine.snapshot.readLatest (slice, sliceRate, sequence));
                // The published slice carries the engine's sample rate.
                EXPECT_EQ (sliceRate, rate);
                // A sixteenth at 120 BPM is 0.125 s: for example 2756 samples at 22050 Hz (2756.25
                // rounded), 24000 at 192 kHz.
                EXPECT_EQ (slice.getNumSamples(), (int) std::lround (rate * 0.125));
                // The tolerance is one sample expressed in milliseconds.
                EXPECT_NEAR (h.display.sliceLengthMs.load(), 125.0, 1000.0 / rate);

                auto allFinite = true;

                for (int i = 0; i < length; ++i)
                    allFinite = allFinite && std::isfinite (output.getSample (0, i)) && std::isfinite (output.getSample (1, i));

                EXPECT_TRUE (allFinite);
            }
    }

    TEST (StutterEngine, HostLoopRestartEmptiesTheEngineUnlessFrozen)
    {
        for (const auto frozen : { false, true })
        {
            SCOPED_TRACE (frozen ? "frozen" : "not frozen");
            EngineHarness h;
            h.play (120.0, 0.0);
            h.settings.freeze = frozen;
            h.settings.mix = 1.0f;

            auto block = test::noise (2, 512, 0.5f);

            // 40 blocks of 512 are 20480 samples, after which exactly one capture must have
            // happened.
            for (int i = 0; i < 40; ++i)
                h.processBlock (block);

            ASSERT_EQ (h.engine.sliceCaptureCount, 1);
            ASSERT_TRUE (h.display.sliceReady.load());

            // The host jumps back to the loop start.
            h.transport.ppqPosition = 0.0;
            // loopWrapped together with isLooping reports the jump back.
            h.transport.loopWrapped = true;
            h.transport.isLooping = true;
            h.processBlock (block);

            // Without freeze the restart drops the slice and the display's ready flag; frozen,
            // both stay.
            EXPECT_EQ (h.engine.sliceCaptureCount, frozen ? 1 : 0);
            EXPECT_EQ (h.display.sliceReady.load(), frozen);

            // Without freeze a new slice is cut a sixteenth after the restart.
            for (int i = 0; i < 13; ++i)
                h.processBlock (block);

            // 13 blocks are 6656 samples, just past the 6000-sample sixteenth, so the unfrozen
            // engine recaptures once. The frozen one stays at its single slice.
            EXPECT_EQ (h.engine.sliceCaptureCount, 1);
        }
    }

    TEST (StutterEngine, FrozenSliceRestartsInPhaseWithTheHostLoop)
    {
        // One bar of a frozen sixteenth: after a wrap to position 0.1 the
        // output must equal what the slice plays at 0.1 quarter notes.
        EngineHarness h;
        h.play (120.0, 0.0);
        h.settings.freeze = true;
        h.settings.mix = 1.0f;
        h.settings.output = 0.0f;
        h.settings.filterMix = 0.0f;   // the filter restarts with the loop too; only the slice is compared

        const auto input = test::noise (2, 60000, 0.5f);
        // 60000 samples in blocks of 500 are exactly 10 slices of 6000.
        const auto before = h.run (input, 500);
        ASSERT_EQ (h.engine.sliceCaptureCount, 1);

        // 0.1 quarter notes at 120 BPM is 2400 samples.
        h.transport.ppqPosition = 0.1;
        h.transport.loopWrapped = true;
        h.transport.isLooping = true;

        juce::AudioBuffer<float> block (2, 4800);
        // The block is silent, so with mix at 1 only the repeat is heard.
        block.clear();
        h.processBlock (block);

        // 0.1 quarter notes = 2400 samples into the slice; the frozen slice
        // repeats every 6000 samples, and the last block ended at 60000 = 10 slices.
        // After the 6 ms restart crossfade the two agree.
        auto largestDifference = 0.0f;

        // Block sample i should equal the earlier output at 54000 + 2400 + i, where 54000 (9 x
        // 6000) is a slice start. Starting at 600 (12.5 ms) skips the 6 ms crossfade, and ending
        // at 3000 keeps 2400 + i inside one slice.
        for (int i = 600; i < 3000; ++i)
            largestDifference = std::max (largestDifference, std::abs (block.getSample (0, i) - before.getSample (0, 54000 + 2400 + i)));

        EXPECT_LT (largestDifference, 1e-4f);
    }

    TEST (StutterEngine, TransportJumpResetsOnlyOnItsFirstBlock)
    {
        EngineHarness h;
        h.play (120.0, 0.0);

        auto block = test::noise (2, 512, 0.5f);

        // 20 blocks, 10240 samples, are past the first capture at one sixteenth.
        for (int i = 0; i < 20; ++i)
            h.processBlock (block);

        ASSERT_EQ (h.engine.sliceCaptureCount, 1);

        // Every block reports the jump, as a host may while it relocates.
        for (int i = 0; i < 20; ++i)
        {
            // The flag is set again before every one of the 20 blocks.
            h.transport.jumped = true;
            h.processBlock (block);

            if (i == 0)
            {
                // Only the first flagged block empties the engine.
                EXPECT_EQ (h.engine.sliceCaptureCount, 0);
            }
        }

        // Had later flags reset it again, the count would be 0 here; the one capture comes after
        // the first reset.
        EXPECT_EQ (h.engine.sliceCaptureCount, 1);
    }

    TEST (StutterEngine, ProcessAllocatesNothing)
    {
        EngineHarness h;
        h.play (120.0, 0.0);
        auto block = test::noise (2, 512, 0.5f);
        // A 300-sample mono block, so changes of channel count and block size are also run under
        // the guard.
        juce::AudioBuffer<float> mono (1, 300);
        mono.clear();

        // Four blocks run before the guard exists, so allocations they make are not counted.
        for (int i = 0; i < 4; ++i)
            h.processBlock (block);

        test::AllocationGuard guard;

        for (int i = 0; i < 400; ++i)
        {
            // Each setting changes on its own divisor, so the 400 blocks step through many
            // combinations of settings and transport flags.
            h.settings.rate = (i / 37) % 6;
            h.settings.mode = (i / 53) % 4;
            h.settings.refresh = (i / 29) % 5;
            h.settings.reverse = (i / 11) % 2 == 1;
            h.settings.freeze = (i / 71) % 3 == 2;
            // Power drops for single blocks, at i = 5, 102, 199 and 296.
            h.settings.power = i % 97 != 5;
            h.settings.extendLoop = (i / 41) % 2 == 1;
            h.transport.jumped = i % 89 == 3;
            h.transport.loopWrapped = i % 61 == 7;

            // reset is called at i = 25, 75, 125 and so on, and must not allocate either.
            if (i % 50 == 25)
                h.engine.reset();

            if (i % 45 == 10)
                h.processBlock (mono);
            else
                h.processBlock (block);
        }

        // Zero allocations across the whole loop, with captures still happening.
        EXPECT_EQ (guard.count(), 0u);
        EXPECT_GT (h.engine.sliceCaptureCount, 0);
    }
    TEST (StutterEngine, DisplayDrawsTheSliceAndItsRepeatForwardAndReversed)
    {
        // A tone whose level rises steadily: each slice column has its own
        // peak, and the repeat's columns rise when played forward and fall
        // when reversed.
        for (const auto reverse : { false, true })
        {
            SCOPED_TRACE (reverse ? "reversed" : "forward");
            EngineHarness h;
            h.settings.freeze = true;
            h.settings.reverse = reverse;
            h.settings.mix = 1.0f;
            h.play (120.0, 0.0);

            constexpr int length = 48000;
            juce::AudioBuffer<float> input (2, length);

            // The envelope rises linearly from 0.05 to 0.85 over the 48000 samples, so later
            // stretches have larger peaks.
            for (int i = 0; i < length; ++i)
                for (int c = 0; c < 2; ++c)
                    input.setSample (c, i, (0.05f + 0.8f * (float) i / length) * std::sin (0.13f * (float) i + 0.5f * (float) c));

            h.run (input, 480);

            ASSERT_EQ (h.engine.sliceCaptureCount, 1);
            EXPECT_TRUE (h.display.sliceReady.load());
            EXPECT_EQ (h.display.reverse.load(), reverse);
            // Exact, since 6000 samples at 48 kHz is 125 ms with no rounding.
            EXPECT_DOUBLE_EQ (h.display.sliceLengthMs.load(), 125.0);   // 1/16 at 120 BPM

            // The peaks are those of the input's left channel over 128 equal
            // columns of some 6000-sample stretch of it.
            constexpr int sliceLength = 6000;
            // The atomics are copied once so the search below reads stable values.
            std::array<float, displayColumns> peaks {};

            for (int i = 0; i < displayColumns; ++i)
                peaks[(size_t) i] = h.display.slicePeaks[(size_t) i].load();

            const auto peakOver = [&input] (int from, int to)
            {
                auto peak = 0.0f;

                for (int k = from; k < to; ++k)
                    peak = std::max (peak, std::abs (input.getSample (0, k)));

                return peak;
            };

            auto matchingStart = -1;

            // The first start where all 128 column peaks match exactly is taken; exact float
            // equality requires peaks to be unscaled maxima of the left channel.
            for (int start = 0; start + sliceLength <= length && matchingStart < 0; ++start)
            {
                auto matches = true;

                for (int i = 0; i < displayColumns && matches; ++i)
                {
                    // 6000 / 128 is 46.875, so column edges fall at 0, 46, 93 and so on. The max
                    // keeps each column at least one sample wide.
                    const auto from = i * sliceLength / displayColumns;
                    const auto to = std::max (from + 1, (i + 1) * sliceLength / displayColumns);
                    matches = peakOver (start + from, start + to) == peaks[(size_t) i];
                }

                if (matches)
                    matchingStart = start;
            }

            EXPECT_GE (matchingStart, 0) << "the peaks match no stretch of the input";

            // The processed repeat: every column drawn, rising or falling with the playback direction.
            ASSERT_TRUE (h.display.processedWaveValid.load());
            // While summing it also checks that every column's minimum does not exceed its
            // maximum.
            const auto meanMax = [&h] (int from, int to)
            {
                auto sum = 0.0f;

                for (int i = from; i < to; ++i)
                {
                    EXPECT_LE (h.display.processedMin[(size_t) i].load(), h.display.processedMax[(size_t) i].load()) << i;
                    sum += h.display.processedMax[(size_t) i].load();
                }

                return sum / (float) (to - from);
            };

            // Columns 4 to 40 and 88 to 124 keep clear of the ends of the 128.
            const auto early = meanMax (4, 40);
            const auto late = meanMax (88, 124);

            // The later columns must be at least 5 % louder forward, or 5 % quieter reversed.
            if (reverse)
                EXPECT_GT (early, late * 1.05f);
            else
                EXPECT_GT (late, early * 1.05f);

            // The play position is the slice phase on the host's grid: the
            // sixteenth note's phase at the next block's start.
            const auto gridPhase = std::fmod (h.transport.ppqPosition / 0.25, 1.0);
            // Dividing quarter notes by 0.25 counts sixteenths, and the fractional part is the
            // phase.
            auto distance = std::abs ((double) h.display.playPosition.load() - gridPhase);
            // The phase wraps, so 0.999 and 0.001 are 0.002 apart.
            distance = std::min (distance, 1.0 - distance);
            EXPECT_LT (distance, 1.0e-3);
        }
    }
    TEST (StutterEngine, HostLoopRestartDeclicksTheRepeatUnlessTheProcessorDid)
    {
        // A loop restart empties the engine: the dry input comes straight
        // through again. The repeat's last frame fades out over 4 ms on top
        // of it, unless the processor has already faded the restart itself.
        for (const auto skipDeclick : { false, true })
        {
            SCOPED_TRACE (skipDeclick ? "declick skipped" : "declicked");
            EngineHarness h;
            h.settings.mix = 1.0f;
            h.settings.output = 0.0f;
            h.play (120.0, 0.0);

            // One sine; the first 48000 samples play before the wrap and the next 960 after it, so
            // the input runs on without a jump.
            const auto input = test::sine (2, 48000 + 960, 330.0, 0.3f);
            juce::AudioBuffer<float> before (2, 48000);

            for (int c = 0; c < 2; ++c)
                before.copyFrom (c, 0, input, c, 0, 48000);

            const auto played = h.run (before, 480);
            ASSERT_GT (h.engine.sliceCaptureCount, 0);
            // The repeat's last left-channel frame before the restart, which the declick fades.
            const auto lastLeft = played.getSample (0, 47999);
            // The frame must be audible, or the fade could not be measured.
            ASSERT_GT (std::abs (lastLeft), 1.0e-3f);

            juce::AudioBuffer<float> after (2, 960);

            for (int c = 0; c < 2; ++c)
                after.copyFrom (c, 0, input, c, 48000, 960);

            h.transport.isLooping = true;
            h.transport.loopWrapped = true;
            // skipDeclick tells the engine that the fade of the restart has already been done.
            h.transport.skipDeclick = skipDeclick;
            h.transport.ppqPosition = 0.0;
            const auto restarted = h.run (after, 480);

            // 4 ms at 48 kHz is 192 frames.
            const auto declickFrames = (int) std::lround (0.004 * rate48k);
            const auto in = [&after] (int k) { return after.getSample (0, k); };
            const auto out = [&restarted] (int k) { return restarted.getSample (0, k); };

            // At frame 0 the old frame is added in full on top of the dry input, unless the
            // declick is skipped.
            EXPECT_NEAR (out (0), skipDeclick ? in (0) : in (0) + lastLeft, 1.0e-4f);

            auto previousExcess = std::abs (out (0) - in (0));

            // The difference from the dry input may only shrink or hold frame by frame, allowing
            // 1e-6 for rounding.
            for (int k = 1; k < declickFrames; ++k)
            {
                const auto excess = std::abs (out (k) - in (k));
                EXPECT_LE (excess, previousExcess + 1.0e-6f) << k;
                previousExcess = excess;
            }

            // After 192 frames the output is the dry input itself.
            for (int k = declickFrames; k < after.getNumSamples(); ++k)
                ASSERT_NEAR (out (k), in (k), 1.0e-6f) << k;
        }
    }
}
} // namespace ruvello
