#include "engine/FollowModulator.h"
#include "engine/SliceGate.h"
#include "engine/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace ruvello;

TEST (GateWindow, ShapesTheOpenPartWithAttackAndRelease)
{
    struct Case
    {
        int index, length;
        float gate;
        int attack, release;
        float expected;
    };

    const Case cases[] {
        { 0, 100, 1.0f, 10, 10, 1.0f },      // fully open: no edges at all
        { 99, 100, 1.0f, 10, 10, 1.0f },
        { 0, 100, 0.5f, 0, 0, 1.0f },        // half open, one-sample edges
        { 49, 100, 0.5f, 0, 0, 1.0f },
        { 50, 100, 0.5f, 0, 0, 0.0f },
        { 99, 100, 0.5f, 0, 0, 0.0f },
        { 0, 100, 0.5f, 10, 0, 0.1f },       // attack rises over 10 samples
        { 4, 100, 0.5f, 10, 0, 0.5f },
        { 9, 100, 0.5f, 10, 0, 1.0f },
        { 49, 100, 0.5f, 0, 10, 0.1f },      // release falls over 10 samples to the close
        { 45, 100, 0.5f, 0, 10, 0.5f },
        { 40, 100, 0.5f, 0, 10, 1.0f },
        { 0, 100, 0.5f, 100, 100, 0.04f },   // edges limited to half the open part
        { 24, 100, 0.5f, 100, 100, 1.0f },
        { 25, 100, 0.5f, 100, 100, 1.0f },
        { 49, 100, 0.5f, 100, 100, 0.04f },
        { 4, 100, 0.01f, 0, 0, 1.0f },       // never shorter than 5 %
        { 5, 100, 0.01f, 0, 0, 0.0f },
        { 0, 10, 0.0f, 0, 0, 1.0f },         // nor shorter than one sample
        { 1, 10, 0.0f, 0, 0, 0.0f },
        { 0, 1, 0.05f, 0, 0, 1.0f },
        { 99, 100, std::numeric_limits<float>::quiet_NaN(), 0, 0, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "index " << c.index << " of " << c.length << ", gate " << c.gate
                                         << ", attack " << c.attack << ", release " << c.release);
        EXPECT_FLOAT_EQ (gateWindow (c.index, c.length, c.gate, c.attack, c.release), c.expected);
    }
}

namespace
{
constexpr int sliceLength = 4800;     // 100 ms at 48 kHz, unless a driver says otherwise
constexpr float slew = 1.0f / 96.0f;  // a full swing in 2 ms at 48 kHz
constexpr int cyclesPerRefresh = 4;

struct GateDriver
{
    SliceGate gate;
    EngineSettings settings;
    int attack = 0, release = 0;
    float mix = 1.0f;
    int length = sliceLength;
    int cycle = 0;

    /** One repeat of the slice; returns the level of every sample. */
    std::vector<float> runCycle()
    {
        std::vector<float> levels;
        const auto refreshPhase = (float) (cycle % cyclesPerRefresh) / (float) cyclesPerRefresh;

        for (int i = 0; i < length; ++i)
        {
            const auto phase = ((float) i + 0.5f) / (float) length;   // sample i's slot in the window
            levels.push_back (gate.process (settings, phase, refreshPhase + phase / cyclesPerRefresh, length,
                                            attack, release, mix, slew));
        }

        ++cycle;
        return levels;
    }

    /** The plain window of this cycle's gate length, with the gate mix. */
    float window (int index, float gateLength) const
    {
        return (gateWindow (index, length, gateLength, attack, release) - 1.0f) * mix + 1.0f;
    }
};

FollowSettings gateFollow (float from, float to, int motion = 0)
{
    return test::followOf (from, to, 0, motion);
}

int countMismatches (const std::vector<float>& levels, const GateDriver& driver, float gateLength)
{
    int mismatches = 0;

    for (int i = 0; i < driver.length; ++i)
        if (levels[(size_t) i] != driver.window (i, gateLength))
            ++mismatches;

    return mismatches;
}
} // namespace

TEST (SliceGate, WithoutFollowIsExactlyTheWindow)
{
    struct Case
    {
        float gate, mix;
        int attack, release;
    };

    const Case cases[] {
        { 0.5f, 1.0f, 0, 0 },       // the second half of each cycle is silent
        { 0.5f, 0.5f, 0, 0 },       // half the gate mix: the second half at half level
        { 0.75f, 1.0f, 480, 960 },  // 10 ms attack, 20 ms release
        { 1.0f, 1.0f, 480, 960 },
        { 0.05f, 1.0f, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "gate " << c.gate << ", mix " << c.mix << ", attack " << c.attack << ", release " << c.release);
        GateDriver driver;
        driver.settings.gate = c.gate;
        driver.mix = c.mix;
        driver.attack = c.attack;
        driver.release = c.release;

        for (int cycle = 0; cycle < 3; ++cycle)
            EXPECT_EQ (countMismatches (driver.runCycle(), driver, c.gate), 0);
    }

    GateDriver half;
    half.settings.gate = 0.5f;
    const auto levels = half.runCycle();
    EXPECT_EQ (levels[sliceLength / 2 - 1], 1.0f);
    EXPECT_EQ (levels[sliceLength / 2], 0.0f);
    EXPECT_EQ (levels[sliceLength - 1], 0.0f);
}

TEST (SliceGate, FollowHoldsOneGateLengthPerCycle)
{
    GateDriver driver;
    driver.settings.follow[followTarget::gate] = gateFollow (100.0f, 0.0f);   // TO below the 5 % floor

    for (int cycle = 0; cycle < 2 * cyclesPerRefresh; ++cycle)
    {
        SCOPED_TRACE (testing::Message() << "cycle " << cycle);
        const auto refreshPhase = (float) (cycle % cyclesPerRefresh) / (float) cyclesPerRefresh;
        const auto expected = followCurve (100.0f, 5.0f, 0, refreshPhase) * 0.01f;

        for (int i = 0; i < sliceLength; ++i)
        {
            driver.gate.process (driver.settings, (float) i / (float) sliceLength, refreshPhase + (float) i / (float) (sliceLength * cyclesPerRefresh),
                                 sliceLength, 0, 0, 1.0f, slew);
            ASSERT_TRUE (driver.gate.isFollowActive());
            ASSERT_FLOAT_EQ (driver.gate.getHeldGate(), expected) << "sample " << i;
        }
    }
}

TEST (SliceGate, FollowGlidesTheLevelInsteadOfJumping)
{
    GateDriver driver;
    driver.settings.follow[followTarget::gate] = gateFollow (90.0f, 30.0f, 1);

    driver.runCycle();   // the very first sample starts at its target without a glide
    float previous = driver.gate.getLevel();
    float previousStep = 0.0f;
    float largestStep = 0.0f, largestStepChange = 0.0f;
    int samplesAtZero = 0;

    for (int cycle = 0; cycle < 8; ++cycle)
    {
        for (const auto level : driver.runCycle())
        {
            const auto step = level - previous;
            largestStep = std::max (largestStep, std::abs (step));
            largestStepChange = std::max (largestStepChange, std::abs (step - previousStep));
            samplesAtZero += level == 0.0f ? 1 : 0;
            previous = level;
            previousStep = step;
        }
    }

    EXPECT_LE (largestStep, slew * 1.0001f);
    EXPECT_LE (largestStepChange, 2.0f * slew * 1.0001f);
    EXPECT_GT (largestStep, slew * 0.5f);   // it does move at speed when the window closes
    EXPECT_GT (samplesAtZero, 8 * sliceLength / 4);   // and arrives at the closed level exactly
}

TEST (SliceGate, ReturnsExactlyToItsWindowOnceFollowIsSwitchedOff)
{
    // The glide must come to rest on its target exactly; otherwise the gate
    // keeps gliding for good after Follow is switched off, most of all on
    // short slices whose closed part gives the glide little time.
    struct Case
    {
        int length;
        float gate, mix;
        int attack, release;
    };

    const Case cases[] {
        { 300, 0.33f, 0.8f, 0, 0 },        // 1/64 triplet at 400 BPM
        { 300, 0.6f, 0.8f, 37, 240 },
        { 300, 0.05f, 0.37f, 0, 0 },
        { 4800, 0.05f, 0.8f, 480, 240 },
        { 4800, 0.6f, 0.8f, 96, 240 },
        { 4800, 0.5f, 1.0f, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "length " << c.length << ", gate " << c.gate << ", mix " << c.mix
                                         << ", attack " << c.attack << ", release " << c.release);
        GateDriver driver;
        driver.length = c.length;
        driver.settings.gate = c.gate;
        driver.attack = c.attack;
        driver.release = c.release;
        driver.mix = c.mix;
        driver.settings.follow[followTarget::gate] = gateFollow (100.0f, 20.0f);

        for (int cycle = 0; cycle < 2 * cyclesPerRefresh; ++cycle)
            driver.runCycle();

        driver.settings.follow[followTarget::gate] = FollowSettings {};
        driver.runCycle();   // the cycle that began with Follow on keeps its held length
        driver.runCycle();   // the level glides back to the plain window

        EXPECT_FALSE (driver.gate.isFollowActive());

        for (int cycle = 0; cycle < 3; ++cycle)
            EXPECT_EQ (countMismatches (driver.runCycle(), driver, c.gate), 0) << "cycle " << cycle;
    }
}

TEST (SliceGate, ResetReturnsToTheInitialState)
{
    GateDriver driver;
    driver.settings.gate = 0.5f;
    driver.settings.follow[followTarget::gate] = gateFollow (40.0f, 40.0f);
    driver.runCycle();
    EXPECT_TRUE (driver.gate.isFollowActive());

    driver.gate.reset();
    EXPECT_FALSE (driver.gate.isFollowActive());
    EXPECT_EQ (driver.gate.getHeldGate(), 1.0f);
    EXPECT_EQ (driver.gate.getLevel(), 1.0f);

    // The first call after a reset starts a cycle wherever the phase is.
    driver.settings.follow[followTarget::gate] = FollowSettings {};
    EXPECT_EQ (driver.gate.process (driver.settings, 0.9f, 0.0f, sliceLength, 0, 0, 1.0f, slew), 0.0f);
}
