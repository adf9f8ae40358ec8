/*
 * Checks how the processor turns its parameter state into the EngineSettings snapshot that
 * readEngineSettings returns. Each test builds a fresh ProcessorHarness, sets plain parameter
 * values through it, then reads one snapshot and compares fields: defaults, unit conversion,
 * retired effect slots, follow slots and reading without allocation. A fresh harness per case
 * keeps one parameter's value from leaking into the next check.
 */
#include "core/ParameterIds.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using namespace ruvello;
    using test::ProcessorHarness;
}

TEST (SettingsSnapshot, DefaultsReadAsTheEngineExpectsThem)
{
    ProcessorHarness harness;
    const auto s = harness.processor.readEngineSettings();

    EXPECT_TRUE (s.power);
    EXPECT_FALSE (s.freeze);
    EXPECT_EQ (s.rate, 3);
    EXPECT_EQ (s.refresh, 1);
    EXPECT_EQ (s.mode, 0);
    EXPECT_FLOAT_EQ (s.freeTime, 250.0f);
    EXPECT_FLOAT_EQ (s.gate, 1.0f);
    EXPECT_FLOAT_EQ (s.smooth, 10.0f);
    EXPECT_FLOAT_EQ (s.mix, 0.5f);
    EXPECT_FLOAT_EQ (s.width, 1.0f);
    EXPECT_FLOAT_EQ (s.output, -1.0f);
    EXPECT_EQ (s.phaserStageCount, 4);
    EXPECT_FLOAT_EQ (s.delayFeedback, 33.0f);
    // Slot 10 shows that amounts and mixes have separate defaults: its amount starts at 250 while
    // its mix starts at 0.
    EXPECT_FLOAT_EQ (s.effectAmounts[10], 250.0f);
    EXPECT_FLOAT_EQ (s.effectMixes[10], 0.0f);
}

TEST (SettingsSnapshot, ConvertsEachParameterToEngineUnits)
{
    // Each row names a parameter, a plain value to set, a pointer to the snapshot member that
    // should hold it, and the expected engine value. Percent parameters arrive divided by 100
    // (gate 5 reads 0.05, filter -100 reads -1, width 200 reads 2), while millisecond and decibel
    // values such as freeTime 1000 or output 6 pass through unchanged.
    const struct { const char* id; float plain; float EngineSettings::*field; float expected; } floats[] = {
        { ids::gate, 5.0f, &EngineSettings::gate, 0.05f },
        { ids::filter, -100.0f, &EngineSettings::filter, -1.0f },
        { ids::width, 200.0f, &EngineSettings::width, 2.0f },
        { ids::mix, 73.0f, &EngineSettings::mix, 0.73f },
        { ids::gateMix, 40.0f, &EngineSettings::gateMix, 0.4f },
        { ids::lowPassResonance, 100.0f, &EngineSettings::lowPassResonance, 1.0f },
        { ids::freeTime, 1000.0f, &EngineSettings::freeTime, 1000.0f },
        { ids::output, 6.0f, &EngineSettings::output, 6.0f },
        { ids::gateAttack, 10.0f, &EngineSettings::gateAttack, 10.0f },
        { ids::fadeCurve, -40.0f, &EngineSettings::fadeCurve, -40.0f },
        { ids::reverbPreDelay, 30.0f, &EngineSettings::reverbPreDelay, 30.0f },
    };

    for (const auto& c : floats)
    {
        SCOPED_TRACE (c.id);
        // A new harness per row keeps the values of earlier rows out of this read.
        ProcessorHarness harness;
        harness.setParameter (c.id, c.plain);
        // The tolerance is relative plus a small absolute floor: for mix 0.73 it is about 0.73e-6
        // + 1e-5, so expected values near zero are not held to a vanishing bound.
        EXPECT_NEAR (harness.processor.readEngineSettings().*(c.field), c.expected, 1.0e-6f * std::abs (c.expected) + 1.0e-5f);
    }

    // Phaser stages is a choice index that reads as 2 * (index + 1) stages, so 0 gives 2 and 3
    // gives 8; the other choices read as their plain index.
    const struct { const char* id; float plain; int EngineSettings::*field; int expected; } ints[] = {
        { ids::rate, 5.0f, &EngineSettings::rate, 5 },
        { ids::refresh, 0.0f, &EngineSettings::refresh, 0 },
        { ids::mode, 3.0f, &EngineSettings::mode, 3 },
        { ids::highPassSlope, 2.0f, &EngineSettings::highPassSlope, 2 },
        { ids::phaserStages, 0.0f, &EngineSettings::phaserStageCount, 2 },
        { ids::phaserStages, 1.0f, &EngineSettings::phaserStageCount, 4 },
        { ids::phaserStages, 2.0f, &EngineSettings::phaserStageCount, 6 },
        { ids::phaserStages, 3.0f, &EngineSettings::phaserStageCount, 8 },
    };

    for (const auto& c : ints)
    {
        SCOPED_TRACE (c.id);
        ProcessorHarness harness;
        harness.setParameter (c.id, c.plain);
        EXPECT_EQ (harness.processor.readEngineSettings().*(c.field), c.expected);
    }

    // Every switch here defaults to off, so each is first read false and then true once set to 1.
    const struct { const char* id; bool EngineSettings::*field; } switches[] = {
        { ids::freeze, &EngineSettings::freeze },
        { ids::reverse, &EngineSettings::reverse },
        { ids::extendLoop, &EngineSettings::extendLoop },
        { ids::delayPingPong, &EngineSettings::delayPingPong },
    };

    for (const auto& c : switches)
    {
        SCOPED_TRACE (c.id);
        ProcessorHarness harness;
        EXPECT_FALSE (harness.processor.readEngineSettings().*(c.field));
        harness.setParameter (c.id, 1.0f);
        EXPECT_TRUE (harness.processor.readEngineSettings().*(c.field));
    }
}

TEST (SettingsSnapshot, ReadsEffectsButNeverTheRetiredOnes)
{
    ProcessorHarness harness;

    // Every effect mix is set to 60 percent, retired slots included, so a 0 in a retired slot
    // comes from the reader and not from a default.
    for (size_t i = 0; i < effectAmountIds.size(); ++i)
        harness.setParameter (effectMixIds[i], 60.0f);

    // Several amounts are set as well; slots 3 and 4 must still read 0 amount whatever was set
    // around them.
    harness.setParameter (ids::phone, 80.0f);
    harness.setParameter (ids::tapeSim, 90.0f);
    harness.setParameter (ids::bitcrush, 90.0f);

    const auto s = harness.processor.readEngineSettings();

    for (size_t i = 0; i < effectAmountIds.size(); ++i)
    {
        SCOPED_TRACE (effectAmountIds[i]);
        // Slots 3 and 4 are the retired ones: their mix reads 0 although 60 was set.
        const auto retired = i == 3 || i == 4;
        EXPECT_FLOAT_EQ (s.effectMixes[i], retired ? 0.0f : 0.6f);

        if (retired)
        {
            EXPECT_EQ (s.effectAmounts[i], 0.0f);
        }
    }

    // The phone amount is read unscaled: 80 stays 80 in slot 1.
    EXPECT_FLOAT_EQ (s.effectAmounts[1], 80.0f);
}

TEST (SettingsSnapshot, FollowSlotsReadOnlyWhenEnabledAndNeverForRetiredTargets)
{
    ProcessorHarness harness;

    // Each follow row holds five parameters, set here as enable, source, from, to and motion;
    // every row is enabled with source 0, motion 1, and from and to at 10 and 20 above its
    // effect's minimum.
    for (size_t k = 0; k < followParameterIds.size(); ++k)
    {
        const auto& row = followParameterIds[k];
        harness.setParameter (row[0], 1.0f);
        harness.setParameter (row[1], 0.0f);    // "Stutter"
        harness.setParameter (row[2], effectDescriptors[k].minimum + 10.0f);
        harness.setParameter (row[3], effectDescriptors[k].minimum + 20.0f);
        harness.setParameter (row[4], 1.0f);
    }

    // One target left disabled with values that must not be read.
    harness.setParameter (followParameterIds[4][0], 0.0f);

    const auto s = harness.processor.readEngineSettings();

    for (size_t k = 0; k < s.follow.size(); ++k)
    {
        SCOPED_TRACE (effectDescriptors[k].title);
        const auto& slot = s.follow[k];
        // Slots 2, 3, 6 and 7 are the retired targets and slot 4 is the one disabled above; each
        // must read the zeroed state of disabled, source 1, motion 0, from 0 and to 0.
        const auto off = k == 2 || k == 3 || k == 6 || k == 7 || k == 4;

        if (off)
        {
            EXPECT_FALSE (slot.enabled);
            EXPECT_EQ (slot.source, 1);
            EXPECT_EQ (slot.motion, 0);
            EXPECT_EQ (slot.from, 0.0f);
            EXPECT_EQ (slot.to, 0.0f);
            continue;
        }

        EXPECT_TRUE (slot.enabled);
        // The gate always follows the refresh grid, whatever its Source says.
        EXPECT_EQ (slot.source, k == 0 ? 1 : 0);
        EXPECT_EQ (slot.motion, 1);
        // From and to arrive in the effect's own units, so the offsets of 10 and 20 above the
        // minimum read back within 1e-3.
        EXPECT_NEAR (slot.from, effectDescriptors[k].minimum + 10.0f, 1.0e-3f);
        EXPECT_NEAR (slot.to, effectDescriptors[k].minimum + 20.0f, 1.0e-3f);
    }
}

TEST (SettingsSnapshot, IsReadWithoutAllocating)
{
    ProcessorHarness harness;
    // A first read outside the guard, so only a repeated read is counted.
    harness.processor.readEngineSettings();

    test::AllocationGuard guard;
    const auto s = harness.processor.readEngineSettings();
    // The guard's count must stay 0 across the second read.
    EXPECT_EQ (guard.count(), 0u);
    EXPECT_TRUE (s.power);
}
