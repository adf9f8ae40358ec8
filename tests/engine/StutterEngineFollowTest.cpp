#include "engine/StutterEngine.h"

#include "engine/EngineHarness.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace ruvello
{
namespace
{
    using test::EngineHarness;

    using test::sixteenth;
    using test::quarter;

    using test::followOf;

    /** A frozen repeat at full mix and 0 dB whose slice is the last 1/16 on
        the host grid: the input is heard while the host stands still, then
        the host plays from position 0, so that every repeat starts on a
        multiple of 6000 samples. */
    struct FrozenRepeat
    {
        FrozenRepeat()
        {
            h.settings.freeze = true;
            h.settings.mix = 1.0f;
            h.settings.output = 0.0f;
            h.transport.hasPosition = true;
            h.transport.isPlaying = false;
        }

        /** Runs the input: the first `stoppedSamples` with the host stopped. */
        juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize, int stoppedSamples = 9000)
        {
            return h.run (input, blockSize, [this, stoppedSamples] (int start)
            {
                if (start >= stoppedSamples && ! h.transport.isPlaying)
                    h.play (120.0, 0.0);
            });
        }

        EngineHarness h;
    };

    /** Processes a fresh copy of source, so that every block hears the same input. */
    void processCopy (EngineHarness& h, const juce::AudioBuffer<float>& source)
    {
        juce::AudioBuffer<float> block;
        block.makeCopyOf (source);
        h.processBlock (block);
    }

    juce::AudioBuffer<float> constant (int length, float value)
    {
        juce::AudioBuffer<float> buffer (2, length);

        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, length);

        return buffer;
    }

    float rms (const juce::AudioBuffer<float>& buffer, int channel, int from, int to)
    {
        double sum = 0.0;

        for (int i = from; i < to; ++i)
            sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);

        return (float) std::sqrt (sum / std::max (1, to - from));
    }

    TEST (StutterEngineFollow, GateShapesEachRepeatWithItsAttackAndRelease)
    {
        struct Case
        {
            float gate, attackMs, releaseMs, gateMix;
            int attack, release;   // what the engine should use, in samples
        };

        const Case cases[] {
            { 0.5f, 5.0f, 10.0f, 1.0f, 240, 480 },
            { 0.25f, 0.0f, 2.0f, 1.0f, 480, 96 },     // no attack: the 10 ms smoothing time instead
            { 0.5f, 5.0f, 10.0f, 0.5f, 240, 480 },    // half the gate mix: the closed part at half level
            { 1.0f, 5.0f, 10.0f, 1.0f, 240, 480 },    // fully open: no edges
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "gate " << c.gate << ", attack " << c.attackMs << " ms, release "
                                             << c.releaseMs << " ms, gate mix " << c.gateMix);
            FrozenRepeat dc;
            auto& s = dc.h.settings;
            s.gate = c.gate;
            s.gateAttack = c.attackMs;
            s.gateRelease = c.releaseMs;
            s.gateMix = c.gateMix;
            s.filterMix = 0.0f;   // the filter's 20 Hz stage would bend a constant level

            // A constant input makes the output the gate level times that constant.
            const auto levels = dc.run (constant (9000 + 8 * sixteenth, 0.5f), 500);
            ASSERT_EQ (dc.h.engine.sliceCaptureCount, 1);

            const auto window = [&c] (int i)
            {
                const auto index = ((i % sixteenth) + sixteenth) % sixteenth;
                return 0.5f * ((gateWindow (index, sixteenth, c.gate, c.attack, c.release) - 1.0f) * c.gateMix + 1.0f);
            };

            int misses = 0;

            // Repeats 4 to 7, once the gate ramps have settled; the grid may
            // put a sample one index either side of its window position.
            for (int i = 4 * sixteenth; i < 8 * sixteenth; ++i)
            {
                const auto y = levels.getSample (0, 9000 + i);
                const auto low = std::min ({ window (i - 1), window (i), window (i + 1) });
                const auto high = std::max ({ window (i - 1), window (i), window (i + 1) });

                if (y < low - 1.0e-4f || y > high + 1.0e-4f || levels.getSample (1, 9000 + i) != y)
                    ++misses;
            }

            EXPECT_EQ (misses, 0);
        }
    }

    TEST (StutterEngineFollow, TimingChangesKeepTheGateShapeThroughTheirTransition)
    {
        // The old sound pre-rendered for a change of timing is gated as it
        // would have played: a change while the gate is closed must not
        // bring the ungated slice back for a moment.
        constexpr double frequency = 437.0;
        constexpr float amplitude = 0.5f;
        const auto naturalStep = (float) (juce::MathConstants<double>::twoPi * frequency / 48000.0) * amplitude;

        struct Case { const char* name; FollowSettings gateFollow; };
        const Case cases[] {
            { "gate 30 %", FollowSettings {} },
            { "gate Follow 100 to 20 %", followOf (100.0f, 20.0f, 1, 1) },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            EngineHarness h;
            h.play (120.0, 0.0);
            h.settings.mix = 1.0f;
            h.settings.output = 0.0f;
            h.settings.gate = 0.3f;
            h.settings.follow[followTarget::gate] = c.gateFollow;

            int changes = 0;
            const auto output = h.run (test::sine (2, 200000, frequency, amplitude), 256, [&] (int start)
            {
                // About every 120 ms, wherever the repeat is, open or closed.
                if (start > 30000 && (start / 256) % 23 == 0)
                {
                    h.settings.rate = h.settings.rate == 3 ? 4 : 3;
                    ++changes;
                }
            });

            EXPECT_GT (changes, 20);
            EXPECT_LT (test::largestStep (output, 30000), 3.0f * naturalStep);
        }
    }

    TEST (StutterEngineFollow, FilterSweepsTheRepeatBlendedByItsMix)
    {
        struct Case
        {
            float filter, filterMix;
            int slope;
            double frequency;
            float lowestDb, highestDb;   // against the repeat with the filter at its centre
        };

        const Case cases[] {
            { 1.0f, 1.0f, 0, 200.0, -60.0f, -20.0f },     // high-pass at 4 kHz cuts a low tone
            { 1.0f, 0.5f, 0, 200.0, -6.5f, -5.5f },       // half the mix: half the unfiltered tone
            { 1.0f, 0.0f, 0, 200.0, -0.1f, 0.1f },        // no mix: untouched
            { -1.0f, 1.0f, 3, 4000.0, -120.0f, -40.0f },  // 24 dB per octave at 400 Hz
            { -1.0f, 1.0f, 0, 4000.0, -25.0f, -15.0f },   // 6 dB per octave at 400 Hz
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "filter " << c.filter << ", mix " << c.filterMix << ", slope " << c.slope
                                             << ", " << c.frequency << " Hz");
            const auto tone = test::sine (2, 9000 + 6 * sixteenth, c.frequency, 0.5f);

            FrozenRepeat centre;
            const auto reference = centre.run (tone, 512);

            FrozenRepeat filtered;
            filtered.h.settings.filter = c.filter;
            filtered.h.settings.filterMix = c.filterMix;
            filtered.h.settings.lowPassSlope = c.slope;
            filtered.h.settings.highPassSlope = c.slope;
            const auto output = filtered.run (tone, 512);
            ASSERT_EQ (filtered.h.engine.sliceCaptureCount, 1);

            const auto from = 9000 + 3 * sixteenth, to = 9000 + 6 * sixteenth;
            const auto gainDb = 20.0f * std::log10 (rms (output, 0, from, to) / rms (reference, 0, from, to));
            EXPECT_GE (gainDb, c.lowestDb);
            EXPECT_LE (gainDb, c.highestDb);
        }
    }

    TEST (StutterEngineFollow, FollowMovesTheFilterOncePerCycleAndTheDisplayShowsIt)
    {
        struct Case
        {
            const char* name;
            FollowSettings follow;
            int refresh;
            int cycle;                 // samples of the cycle Follow runs on
            float mid, end;            // display at mid-cycle and at the cycle's end
            float tolerance;
        };

        const Case cases[] {
            { "FROM 0 TO 100 on the stutter", followOf (0.0f, 100.0f, 0, 0), 1, quarter, 50.0f, 100.0f, 1.5f },
            { "there and back on the stutter", followOf (0.0f, 100.0f, 0, 1), 1, quarter, 100.0f, 0.0f, 1.0f },
            { "FROM -100 TO 100 on the refresh", followOf (-100.0f, 100.0f, 1, 0), 0, 2 * quarter, 0.0f, 100.0f, 1.5f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            EngineHarness h;
            h.play (120.0, 0.0);
            h.settings.rate = 1;      // one beat: 24000 samples
            h.settings.refresh = c.refresh;
            h.settings.freeze = true;
            h.settings.follow[followTarget::filter] = c.follow;

            std::vector<float> shown;
            h.run (test::noise (2, 6 * quarter, 0.3f), 500, [&] (int start)
            {
                if (start > 0)
                    shown.push_back (h.display.followValues[followTarget::filter]);
            });

            // shown[k] is the value after the block that ends at sample 500 (k + 1).
            const auto at = [&] (int sample) { return shown[(size_t) (sample / 500 - 1)]; };
            const auto cycleStart = 4 * quarter;

            EXPECT_NEAR (at (cycleStart + c.cycle / 2), c.mid, c.tolerance);
            EXPECT_NEAR (at (cycleStart + c.cycle - 500), c.end, 2.0f * c.tolerance);

            for (int target = 0; target < numFollowTargets; ++target)
            {
                if (target != followTarget::filter)
                {
                    EXPECT_TRUE (std::isnan (h.display.followValues[(size_t) target].load())) << target;
                }
            }
        }
    }

    TEST (StutterEngineFollow, GateFollowHoldsOneLengthPerRepeat)
    {
        FrozenRepeat repeat;
        auto& s = repeat.h.settings;
        s.refresh = 0;                                        // 1/2: eight repeats of 1/16 a refresh cycle
        s.follow[followTarget::gate] = followOf (100.0f, 20.0f, 1, 0);
        s.filterMix = 0.0f;

        std::vector<float> shown;
        repeat.h.run (constant (9000 + 16 * sixteenth, 0.5f), 1000, [&] (int start)
        {
            if (start == 9000)
                repeat.h.play (120.0, 0.0);

            if (start > 9000)
                shown.push_back (repeat.h.display.followValues[followTarget::gate]);
        });

        // The gate length each repeat takes: FROM -> TO along the refresh cycle,
        // read where the repeat begins.
        for (int r = 2; r < 14; ++r)
        {
            SCOPED_TRACE (testing::Message() << "repeat " << r);
            const auto refreshPhase = (float) (r % 8) / 8.0f;
            const auto expected = followCurve (100.0f, 20.0f, 0, refreshPhase);

            // Blocks of 1000 end 1000, 2000, ... samples after the host started.
            for (int b = 1; b <= 6; ++b)
                EXPECT_NEAR (shown[(size_t) (r * 6 + b - 1)], expected, 0.05f) << "block " << b;
        }
    }

    TEST (StutterEngineFollow, DisplayShowsNoFollowValueWhereNothingMoves)
    {
        EngineHarness h;
        h.play (120.0, 0.0);
        h.settings.filter = -0.4f;
        const auto block = test::noise (2, 512, 0.3f);

        const auto allNaNExcept = [&h] (int except1, int except2)
        {
            int finite = 0;

            for (int target = 0; target < numFollowTargets; ++target)
            {
                const auto value = h.display.followValues[(size_t) target].load();

                if (target == except1 || target == except2)
                {
                    EXPECT_FALSE (std::isnan (value)) << target;
                }
                else if (! std::isnan (value))
                {
                    ++finite;
                }
            }

            return finite == 0;
        };

        for (int i = 0; i < 40; ++i)
            processCopy (h, block);

        ASSERT_GT (h.engine.sliceCaptureCount, 0);
        EXPECT_TRUE (allNaNExcept (-1, -1));   // a slice plays with the filter set, but nothing follows

        // Targets without Follow show nothing even when their slots say enabled.
        for (const auto target : { followTarget::width, followTarget::fade, followTarget::tapeSim, followTarget::bitcrush })
            h.settings.follow[(size_t) target] = followOf (0.0f, 50.0f);

        h.settings.follow[followTarget::filter] = followOf (-50.0f, 50.0f);
        h.settings.follow[followTarget::gate] = followOf (60.0f, 60.0f);

        for (int i = 0; i < 40; ++i)
            processCopy (h, block);

        EXPECT_TRUE (allNaNExcept (followTarget::filter, followTarget::gate));
        EXPECT_NEAR (h.display.followValues[followTarget::gate].load(), 60.0f, 1.0e-4f);

        // Stopped: nothing is processed, so nothing is shown.
        h.transport.isPlaying = false;
        processCopy (h, block);
        EXPECT_TRUE (allNaNExcept (-1, -1));
    }

    TEST (StutterEngineFollow, SwitchingFollowOffFadesItOutOver10ms)
    {
        EngineHarness h;
        h.play (120.0, 0.0);
        h.settings.follow[followTarget::filter] = followOf (-100.0f, -100.0f);
        const auto block = test::noise (2, 96, 0.3f);   // 2 ms

        for (int i = 0; i < 500; ++i)
            processCopy (h, block);

        ASSERT_GT (h.engine.sliceCaptureCount, 0);
        EXPECT_NEAR (h.display.followValues[followTarget::filter].load(), -100.0f, 0.01f);

        // Switched off as the processor reports it: a disabled slot.
        h.settings.follow[followTarget::filter] = FollowSettings {};
        float previous = -100.0f;

        for (int i = 1; i <= 4; ++i)
        {
            processCopy (h, block);
            const auto shown = h.display.followValues[followTarget::filter].load();
            SCOPED_TRACE (testing::Message() << 2 * i << " ms after");
            ASSERT_FALSE (std::isnan (shown));
            EXPECT_GT (shown, previous);
            EXPECT_LT (shown, 0.0f);
            previous = shown;
        }

        processCopy (h, block);
        EXPECT_TRUE (std::isnan (h.display.followValues[followTarget::filter].load()));
    }

    TEST (StutterEngineFollow, AllocatesNothingAndStaysFiniteWithEveryFollowTargetOn)
    {
        EngineHarness h;
        h.play (133.0, 0.0);
        std::mt19937 random (5);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);

        for (int target = 0; target < numFollowTargets; ++target)
        {
            const auto& d = effectDescriptors[(size_t) target];
            h.settings.follow[(size_t) target] = followOf (d.minimum, d.maximum, target % 2, (target / 2) % 2);
        }

        // Every effect heard, so that Follow moves what is really running.
        const float amounts[numEffects] { 65, 50, 30, 0, 0, 40, 4, 4, 40, 45, 250, 45 };

        for (int e = 0; e < numEffects; ++e)
        {
            if (! isLegacyEffect (e))
            {
                h.settings.effectAmounts[(size_t) e] = amounts[e];
                h.settings.effectMixes[(size_t) e] = 1.0f;
            }
        }

        h.settings.lowPassResonance = 1.0f;
        h.settings.highPassResonance = 1.0f;
        h.settings.lowPassSlope = 3;
        h.settings.highPassSlope = 3;
        h.settings.gateAttack = 3.0f;
        h.settings.gateRelease = 7.0f;
        h.settings.mix = 1.0f;

        std::vector<juce::AudioBuffer<float>> noises;

        for (unsigned seed = 0; seed < 8; ++seed)
            noises.push_back (test::noise (2, 512, 0.9f, seed));

        auto block = noises[0];
        juce::AudioBuffer<float> mono (1, 300);
        mono.clear();

        for (int i = 0; i < 4; ++i)
            processCopy (h, block);

        int badSamples = 0;
        test::AllocationGuard guard;

        for (int i = 0; i < 400; ++i)
        {
            h.settings.rate = (i / 37) % 6;
            h.settings.refresh = (i / 29) % 5;
            h.settings.reverse = (i / 11) % 2 == 1;
            h.settings.freeze = (i / 71) % 3 == 2;
            h.settings.gate = 0.05f + 0.95f * unit (random);
            h.settings.filter = 2.0f * unit (random) - 1.0f;
            h.settings.filterMix = unit (random);
            h.settings.follow[followTarget::gate].enabled = (i / 13) % 3 != 0;
            h.settings.follow[followTarget::filter].enabled = (i / 17) % 3 != 0;
            h.transport.jumped = i % 89 == 3;
            h.transport.loopWrapped = i % 61 == 7;

            if (i % 50 == 25)
                h.engine.reset();

            auto& target = i % 45 == 10 ? mono : block;

            if (&target == &block)
                block.makeCopyOf (noises[(size_t) i % noises.size()], true);

            h.processBlock (target);

            for (int ch = 0; ch < target.getNumChannels(); ++ch)
                for (int k = 0; k < target.getNumSamples(); ++k)
                    if (! std::isfinite (target.getSample (ch, k)) || std::abs (target.getSample (ch, k)) > 1.0f)
                        ++badSamples;
        }

        EXPECT_EQ (guard.count(), 0u);
        EXPECT_EQ (badSamples, 0);
        EXPECT_GT (h.engine.sliceCaptureCount, 0);
    }
}
} // namespace ruvello
