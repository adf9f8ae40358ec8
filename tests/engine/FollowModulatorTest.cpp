/*
 * Tests FollowModulator, which moves each enabled target from its from value to its to value along
 * the stutter phase or the refresh phase. It smooths the value with a 2 ms one-pole filter and
 * ramps the target's weight up or down over 10 ms. applyFollow then blends a control's own value
 * towards that value by the weight. Most tests call process once per sample with the full
 * settings. The last test checks that beginBlock followed by processBlockSample gives
 * bit-identical results. Targets outside the follow set never move, and out-of-range or non-finite
 * input is held to each target's range.
 */
#include "engine/FollowModulator.h"
#include "engine/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ruvello;

namespace
{
constexpr double sampleRate = 48000.0;
// At 48 kHz this is 0.5 s, so a quarter of the cycle is 6000 samples and 10 ms is 480 samples.
constexpr int cycleSamples = 24000;   // one stutter cycle of half a second

using Settings = std::array<FollowSettings, numFollowTargets>;
using Values = std::array<float, numFollowTargets>;

using test::followOf;

// One value and one weight per processed sample, for a single target.
struct Modulated
{
    std::vector<float> values;
    std::vector<float> weights;
};

/** Runs the modulator over whole stutter cycles and records one target. */
Modulated runCycles (FollowModulator& modulator, const Settings& settings, int target, int cycles,
                     const Values& base = {}, float refreshPhase = 0.0f)
{
    Modulated result;
    FollowOutput out;

    // The stutter phase ramps from 0 to just below 1 in each cycle; for example, i = 30000 gives
    // 6000 / 24000 = 0.25. The refresh phase is held at its argument throughout.
    for (int i = 0; i < cycles * cycleSamples; ++i)
    {
        const auto stutterPhase = (float) (i % cycleSamples) / (float) cycleSamples;
        modulator.process (out, settings, stutterPhase, refreshPhase, base);
        result.values.push_back (out.values[(size_t) target]);
        result.weights.push_back (out.weights[(size_t) target]);
    }

    return result;
}

// prepare must run before process so the smoothing and fade times match the 48 kHz rate.
FollowModulator preparedModulator()
{
    FollowModulator modulator;
    modulator.prepare (sampleRate);
    return modulator;
}
} // namespace

TEST (FollowModulator, MovesFromToAlongTheCycleAndReadsHalfwayMidCycle)
{
    auto modulator = preparedModulator();
    Settings settings;
    settings[followTarget::phone] = followOf (0.0f, 100.0f);

    // Two cycles are run so that the second cycle starts with the weight already at 1 and the
    // start-up smoothing settled.
    const auto run = runCycles (modulator, settings, followTarget::phone, 2);
    const auto second = cycleSamples;   // the second cycle starts settled

    // 960 samples is 20 ms, ten time constants of the 2 ms smoother.
    EXPECT_NEAR (run.values[second + 960], 0.5f, 0.5f);   // 20 ms in, the wrap's jump has been smoothed away
    EXPECT_NEAR (run.values[second + cycleSamples / 4], 15.625f, 1.0f);   // smoothstep (0.25) = 0.15625
    // Smoothstep is symmetric, so the value halfway through the cycle reads halfway between from
    // and to, 50.
    EXPECT_NEAR (run.values[second + cycleSamples / 2], 50.0f, 1.0f);
    EXPECT_NEAR (run.values[second + cycleSamples - 1], 100.0f, 1.0f);
    // After a full 10 ms fade-in, the weight holds at exactly 1.
    EXPECT_EQ (run.weights.back(), 1.0f);

    // The 2 ms smoothing keeps the jump back to FROM at the wrap from clicking.
    EXPECT_GT (run.values[second], 90.0f);
    // 480 samples is five time constants, so a jump of about 100 decays to about 100 · e^-5 ≈
    // 0.67.
    EXPECT_LT (run.values[second + 480], 1.0f);
}

TEST (FollowModulator, ThereAndBackPeaksMidCycleAndReturns)
{
    auto modulator = preparedModulator();
    Settings settings;
    // Motion 1 goes there and back: 10 at the start and end of the cycle, 90 halfway through.
    settings[followTarget::reverb] = followOf (10.0f, 90.0f, 0, 1);

    const auto run = runCycles (modulator, settings, followTarget::reverb, 2);
    const auto second = cycleSamples;

    // A quarter of the way through, it is halfway up: (10 + 90) / 2 = 50.
    EXPECT_NEAR (run.values[second + cycleSamples / 4], 50.0f, 1.0f);
    EXPECT_NEAR (run.values[second + cycleSamples / 2], 90.0f, 0.5f);
    EXPECT_NEAR (run.values[second + cycleSamples * 3 / 4], 50.0f, 1.0f);
    EXPECT_NEAR (run.values[second + cycleSamples - 1], 10.0f, 0.5f);

    // No jump at the wrap: the cycle ends where it starts.
    EXPECT_NEAR (run.values[second], run.values[second - 1], 0.01f);
}

TEST (FollowModulator, RefreshSourceFollowsTheRefreshPhase)
{
    auto modulator = preparedModulator();
    Settings settings;
    // Source 1 reads the refresh phase. A refresh phase of 0.5 gives -40 for filter, while distort
    // follows the stutter phase, held at 0, and stays at its from value of 0.
    settings[followTarget::filter] = followOf (-80.0f, 0.0f, 1);
    settings[followTarget::distort] = followOf (0.0f, 100.0f, 0);

    FollowOutput out;
    // 4800 samples is 100 ms, long enough for both the smoothing and the 10 ms weight fade to
    // settle.
    for (int i = 0; i < 4800; ++i)
        modulator.process (out, settings, 0.0f, 0.5f, {});

    EXPECT_NEAR (out.values[followTarget::filter], -40.0f, 1.0e-3f);
    EXPECT_NEAR (out.values[followTarget::distort], 0.0f, 1.0e-3f);
}

TEST (FollowModulator, StartsFromTheControlsOwnValue)
{
    auto modulator = preparedModulator();
    Settings settings;
    settings[followTarget::delay] = followOf (100.0f, 100.0f);
    Values base {};
    base[followTarget::delay] = 20.0f;

    FollowOutput out;
    modulator.process (out, settings, 0.0f, 0.0f, base);
    // The per-sample coefficient of a 2 ms one-pole at 48 kHz is 1 - e^(-1/96), about 0.0104. The
    // first output moves from the base value 20 one step towards 100.
    const auto coefficient = 1.0f - std::exp (-1.0f / (48000.0f * 0.002f));
    EXPECT_NEAR (out.values[followTarget::delay], 20.0f + 80.0f * coefficient, 1.0e-3f);
    EXPECT_NEAR (out.weights[followTarget::delay], 1.0f / 480.0f, 1.0e-6f);   // fading in over 10 ms

    // reset drops the smoothed state, so the next first sample starts again from the new base of
    // 60 and the weight fades in from zero again.
    modulator.reset();
    base[followTarget::delay] = 60.0f;
    modulator.process (out, settings, 0.0f, 0.0f, base);
    EXPECT_NEAR (out.values[followTarget::delay], 60.0f + 40.0f * coefficient, 1.0e-3f);
    EXPECT_NEAR (out.weights[followTarget::delay], 1.0f / 480.0f, 1.0e-6f);
}

TEST (FollowModulator, SwitchingOffFadesTheWeightOver10ms)
{
    auto modulator = preparedModulator();
    Settings settings;
    settings[followTarget::tremolo] = followOf (0.0f, 100.0f);
    // One cycle with the slot enabled brings the weight to 1 before the slot is switched off.
    runCycles (modulator, settings, followTarget::tremolo, 1);

    settings[followTarget::tremolo] = FollowSettings {};   // as the processor reports a slot switched off
    const auto run = runCycles (modulator, settings, followTarget::tremolo, 1);
    const auto fadeSamples = 480;

    // The weight falls by exactly 1/480 per sample, starting on the very first sample after the
    // switch.
    for (int i = 0; i < fadeSamples; ++i)
        ASSERT_NEAR (run.weights[(size_t) i], 1.0f - (float) (i + 1) / (float) fadeSamples, 1.0e-5f) << "sample " << i;

    // The weight reaches zero on the 480th sample and not before.
    EXPECT_GT (run.weights[fadeSamples - 2], 0.0f);
    EXPECT_EQ (run.weights[fadeSamples - 1], 0.0f);
    EXPECT_EQ (run.weights.back(), 0.0f);

    // Once faded, the control's own value returns untouched.
    FollowOutput out;
    modulator.process (out, settings, 0.3f, 0.0f, {});
    // With the weight at 0, applyFollow returns the control's own value exactly.
    EXPECT_EQ (applyFollow (out, followTarget::tremolo, 42.0f), 42.0f);

    // Switched on again after a long rest, it fades in and follows anew.
    settings[followTarget::tremolo] = followOf (0.0f, 100.0f);
    const auto again = runCycles (modulator, settings, followTarget::tremolo, 1);
    // The fade-in restarts from 1/480, and by mid-cycle the value again reads halfway, 50.
    EXPECT_NEAR (again.weights[0], 1.0f / (float) fadeSamples, 1.0e-6f);
    EXPECT_EQ (again.weights[fadeSamples - 1], 1.0f);
    EXPECT_NEAR (again.values[cycleSamples / 2], 50.0f, 1.0f);
}

TEST (FollowModulator, OnlyTheTenFollowTargetsMove)
{
    auto modulator = preparedModulator();
    Settings settings;

    // Every slot is enabled with 50 → 50, so any target that moves settles at 50.
    for (auto& f : settings)
        f = followOf (50.0f, 50.0f);

    FollowOutput out;
    for (int i = 0; i < 4800; ++i)
        modulator.process (out, settings, 0.5f, 0.5f, {});

    for (int target = 0; target < numFollowTargets; ++target)
    {
        SCOPED_TRACE (effectDescriptors[(size_t) target].title);
        // Only filter, phone, distort and the targets from loFi onwards take part. This check
        // depends on the order of the followTarget indices.
        const auto moves = target == followTarget::filter || target == followTarget::phone
                        || target == followTarget::distort || target >= followTarget::loFi;
        // Targets that are not followed report weight 0 and value 0 even when their slot is
        // enabled.
        EXPECT_EQ (out.weights[(size_t) target], moves ? 1.0f : 0.0f);
        EXPECT_NEAR (out.values[(size_t) target], moves ? 50.0f : 0.0f, 1.0e-3f);
    }
}

TEST (FollowModulator, ClampsFromAndToToTheTargetsRange)
{
    auto modulator = preparedModulator();
    Settings settings;
    // vibrato's from is below its range and its to is above it. filter's from is NaN and its to is
    // far below its range.
    settings[followTarget::vibrato] = followOf (-50.0f, 300.0f);
    settings[followTarget::filter] = followOf (std::numeric_limits<float>::quiet_NaN(), -500.0f);

    FollowOutput out;
    // A phase just under 1 reads the to values, so vibrato shows its upper limit of 200 and filter
    // its lower limit of -100.
    for (int i = 0; i < 4800; ++i)
        modulator.process (out, settings, 1.0f - 1.0e-7f, 0.0f, {});

    EXPECT_NEAR (out.values[followTarget::vibrato], 200.0f, 0.01f);
    EXPECT_NEAR (out.values[followTarget::filter], -100.0f, 0.01f);

    for (int i = 0; i < 4800; ++i)
        modulator.process (out, settings, std::numeric_limits<float>::quiet_NaN(), 0.0f, {});

    // With the phase treated as 0, vibrato reads its from value of -50, held up to 0.
    EXPECT_NEAR (out.values[followTarget::vibrato], 0.0f, 0.01f);   // a non-finite phase counts as 0
}

// One second of decay from a base of 100 towards 0 must land on exactly 0, so the smoother does
// not keep shrinking into denormal floats.
TEST (FollowModulator, SmoothingSettlesWithoutDenormals)
{
    auto modulator = preparedModulator();
    Settings settings;
    settings[followTarget::flanger] = followOf (0.0f, 0.0f);
    Values base {};
    base[followTarget::flanger] = 100.0f;

    FollowOutput out;
    for (int i = 0; i < 48000; ++i)
        modulator.process (out, settings, 0.0f, 0.0f, base);

    EXPECT_EQ (out.values[followTarget::flanger], 0.0f);
}

// The result is x + (value - x) · weight. For example, reverb gives 50 + (10 - 50) · 0.25 = 40,
// and phone gives 20 + (100 - 20) · 0.5 = 60.
TEST (ApplyFollow, BlendsTowardsTheFollowValueByTheWeight)
{
    struct Case
    {
        int target;
        float value;
        float weight;
        float x;
        float expected;
    };

    const Case cases[] {
        { followTarget::phone, 100.0f, 0.5f, 20.0f, 60.0f },
        { followTarget::phone, 100.0f, 1.0f, 20.0f, 100.0f },
        { followTarget::phone, 100.0f, 0.0f, 20.0f, 20.0f },
        { followTarget::gate, 40.0f, 1.0f, 80.0f, 40.0f },
        { followTarget::reverb, 10.0f, 0.25f, 50.0f, 40.0f },
        { followTarget::width, 10.0f, 1.0f, 50.0f, 50.0f },      // no Follow
        { followTarget::bitcrush, 10.0f, 1.0f, 50.0f, 50.0f },   // no Follow
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (effectDescriptors[(size_t) c.target].title);
        FollowOutput out;
        out.values[(size_t) c.target] = c.value;
        out.weights[(size_t) c.target] = c.weight;
        EXPECT_FLOAT_EQ (applyFollow (out, c.target, c.x), c.expected);
    }
}

namespace
{
// 60 blocks of 480 samples cover 28800 samples. The settings switch from firstBlocks to
// laterBlocks at block 30, which is sample 14400.
TEST (FollowModulator, BlockSettingsReadOnceGiveWhatPerSampleSettingsGive)
{
    // The engine hands the settings over once a block; the values and
    // weights must be exactly those of passing them with every sample,
    // also when slots switch on and off between blocks.
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, FollowSettings>> firstBlocks, laterBlocks;
    };

    // Same from and to as an enabled slot, but disabled, so only the enabled flag differs.
    auto off = followOf (20.0f, 80.0f);
    off.enabled = false;

    const Case cases[] = {
        { "stutter and refresh sources, both motions",
          { { followTarget::filter, followOf (-50.0f, 50.0f, 0, 0) }, { followTarget::distort, followOf (10.0f, 90.0f, 0, 1) },
            { followTarget::delay, followOf (0.0f, 100.0f, 1, 0) }, { followTarget::reverb, followOf (100.0f, 0.0f, 1, 1) } },
          {} },
        { "a slot switched off fades out and settles",
          { { followTarget::phaser, followOf (0.0f, 100.0f) } }, { { followTarget::phaser, off } } },
        { "a slot switched on in a later block",
          {}, { { followTarget::vibrato, followOf (30.0f, 70.0f, 0, 1) }, { followTarget::tremolo, followOf (5.0f, 95.0f, 1, 0) } } },
        { "values beyond the target's range are held to it",
          { { followTarget::flanger, followOf (-500.0f, 500.0f) }, { followTarget::loFi, followOf (1.0e9f, -1.0e9f, 1, 1) } }, {} },
    };

    constexpr int blockSize = 480;
    constexpr int blocks = 60;
    Values base {};
    base[followTarget::filter] = 10.0f;
    base[followTarget::delay] = 40.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto perSample = preparedModulator();
        auto perBlock = preparedModulator();

        for (int b = 0; b < blocks; ++b)
        {
            // Settings are rebuilt for each block; slots the case does not list stay default,
            // which is disabled.
            Settings settings {};

            for (const auto& [target, slot] : (b < blocks / 2 ? c.firstBlocks : c.laterBlocks))
                settings[(size_t) target] = slot;

            // Both modulators get beginBlock, so the only difference left is whether the settings
            // are passed again with each sample.
            perSample.beginBlock (settings);
            perBlock.beginBlock (settings);

            for (int i = 0; i < blockSize; ++i)
            {
                const auto n = b * blockSize + i;
                const auto stutterPhase = (float) (n % cycleSamples) / (float) cycleSamples;
                // The refresh period is 72000 samples, longer than the run, so the refresh phase
                // climbs once from 0 to 0.4.
                const auto refreshPhase = (float) (n % (3 * cycleSamples)) / (float) (3 * cycleSamples);

                FollowOutput expected, actual;
                perSample.process (expected, settings, stutterPhase, refreshPhase, base);
                perBlock.processBlockSample (actual, stutterPhase, refreshPhase, base);

                for (size_t t = 0; t < (size_t) numFollowTargets; ++t)
                {
                    // The values must be equal bit for bit, not merely close.
                    ASSERT_EQ (actual.values[t], expected.values[t]) << "target " << t << ", sample " << n;
                    ASSERT_EQ (actual.weights[t], expected.weights[t]) << "target " << t << ", sample " << n;
                }
            }
        }
    }
}
} // namespace
