/*
 * Checks the factory preset table as a whole. It covers the 101 entries numbered around Clean at
 * index 50, the values checked against parameter ranges and layout defaults, a few designed
 * presets checked value by value, the rules every record keeps, the FactoryPreset setters, and
 * that every thread gets one table. Most checks flatten a record into parameter id and plain value
 * pairs through plainValuesOf. Each preset is then compared field by field with either the
 * processor's parameters or a record built from a bare name. The helpers valueMap and indexOf read
 * only the static table and never need a processor.
 */
#include "core/RuvelloAudioProcessor.h"
#include "core/StateMigration.h"
#include "presets/FactoryPreset.h"
#include "presets/FactoryPresetValues.h"
#include "presets/PresetLibrary.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

namespace
{
    using namespace ruvello;
    using test::plainValuesOf;

    // Turns a record's id and value pairs into a map. Two records can then be compared whole with
    // EXPECT_EQ, or one value looked up with at, which throws on an id the record does not hold.
    // If an id appeared twice, the later value would replace the earlier one.
    std::map<juce::String, float> valueMap (const FactoryPreset& preset)
    {
        std::map<juce::String, float> values;

        for (const auto& [id, value] : plainValuesOf (preset))
            values[id] = value;

        return values;
    }

    // Searches the table for an exact name match and returns -1 when none matches. Callers assert
    // the index is non-negative before they use it to index the table.
    int indexOf (const juce::String& name)
    {
        const auto& presets = getFactoryPresets();

        for (size_t i = 0; i < presets.size(); ++i)
            if (presets[i].name == name)
                return (int) i;

        return -1;
    }

    // Names carry their position. Indices 0 to 49 are numbered 1 to 50, index 50 is Clean, and
    // indices 51 to 100 carry their own index as their number. The number therefore skips a step
    // only before Clean.
    TEST (FactoryPresets, NumberTheHundredPresetsAroundCleanAtIndexFifty)
    {
        const auto& presets = getFactoryPresets();
        ASSERT_EQ (presets.size(), 101u);

        std::set<juce::String> names;

        for (size_t i = 0; i < presets.size(); ++i)
        {
            SCOPED_TRACE (presets[i].name);
            names.insert (presets[i].name);

            if (i == 50)
                EXPECT_EQ (presets[i].name, "Clean");
            else
                EXPECT_TRUE (presets[i].name.startsWith (juce::String (i < 50 ? i + 1 : i) + ". "));
        }

        // The set drops repeated names, so equal sizes show that no two entries share a name.
        EXPECT_EQ (names.size(), presets.size());
        EXPECT_EQ (presets[0].name, "1. Gentle Repeat");
        EXPECT_EQ (presets[49].name, "50. Endless Transition");
        EXPECT_EQ (presets[51].name, "51. Auto Neon Roll");
        EXPECT_EQ (presets[100].name, "100. Final Horizon");

        // The library's name list must match the table entry for entry, in the same order.
        const auto listed = PresetLibrary::getFactoryPresetNames();
        ASSERT_EQ (listed.size(), 101);

        for (int i = 0; i < listed.size(); ++i)
            EXPECT_EQ (listed[i], presets[(size_t) i].name);
    }

    // Every stored plain value must lie inside its parameter's range and already sit on a legal
    // value, to within 1e-4. Applying a preset therefore never needs the parameter to move a
    // stored value.
    TEST (FactoryPresets, HoldOnlyLegalValuesOfTheirParameters)
    {
        RuvelloAudioProcessor processor;

        for (const auto& preset : getFactoryPresets())
        {
            for (const auto& [id, value] : plainValuesOf (preset))
            {
                SCOPED_TRACE (preset.name + ": " + id);

                const auto* parameter = processor.parameters.getParameter (id);
                // A null pointer means the record holds an id the processor does not declare.
                // ASSERT stops the test before the range is read through the null pointer.
                ASSERT_NE (parameter, nullptr);

                const auto& range = parameter->getNormalisableRange();
                EXPECT_GE (value, range.start);
                EXPECT_LE (value, range.end);
                EXPECT_NEAR (range.snapToLegalValue (value), value, 1.0e-4f);
            }
        }
    }

    // Clean must match the processor layout's default for every parameter. A record built from a
    // bare name matches those defaults everywhere except mix and output.
    TEST (FactoryPresets, CleanIsTheLayoutDefaultsAndDiffersFromARecordOnlyInMixAndOutput)
    {
        RuvelloAudioProcessor processor;
        const auto& clean = getFactoryPresets()[(size_t) cleanFactoryPresetIndex];
        // A record constructed with only a name is the baseline for every field a preset leaves
        // untouched.
        const auto recordDefaults = valueMap (FactoryPreset ("defaults"));

        for (const auto& [id, value] : plainValuesOf (clean))
        {
            SCOPED_TRACE (id);
            EXPECT_NEAR (value, defaultPlainValue (*processor.parameters.getParameter (id)), 1.0e-4f);

            if (id == ids::mix || id == ids::output)
                EXPECT_NE (value, recordDefaults.at (id));
            else
                EXPECT_EQ (value, recordDefaults.at (id));
        }
    }

    // Each case lists only the fields that differ from a fresh record. The expected values start
    // from that record with the differences laid over it.
    TEST (FactoryPresets, HoldTheValuesTheyWereDesignedWith)
    {
        struct Case
        {
            const char* name;
            // Follow parameters appear as plain string ids, for example "flangerFollowEnabled",
            // while other parameters use ids:: constants. Both forms are keys into the same map.
            std::vector<std::pair<juce::String, float>> differences;
        };

        const Case cases[] {
            { "6. Auto Drum Fill",
              { { ids::rate, 3 }, { ids::refresh, 0 }, { ids::mode, 0 }, { ids::gate, 63 }, { ids::smooth, 4.5f },
                { ids::width, 112 }, { ids::mix, 76 }, { ids::output, -2 }, { ids::extendLoop, 1 },
                { ids::autoStutterEnabled, 1 }, { ids::autoStutterFrom, 2 }, { ids::autoStutterTo, 4 },
                { ids::distort, 14 }, { ids::distortMix, 14 }, { ids::distortTone, 42 } } },
            { "13. Frozen Texture",
              { { ids::rate, 2 }, { ids::refresh, 0 }, { ids::gate, 96 }, { ids::smooth, 22 }, { ids::width, 145 },
                { ids::mix, 70 }, { ids::output, -2.5f }, { ids::freeze, 1 },
                { "flangerFollowEnabled", 1 }, { "flangerFollowSource", 0 }, { "flangerFollowFrom", 12 },
                { "flangerFollowTo", 28 }, { "flangerFollowMotion", 1 },
                { ids::flanger, 58 }, { ids::flangerMix, 22 }, { ids::reverb, 54 }, { ids::reverbMix, 20 } } },
            { "57. Auto Broken Beat",
              { { ids::rate, 2 }, { ids::refresh, 0 }, { ids::mode, 1 }, { ids::gate, 45 }, { ids::smooth, 4.8f },
                { ids::filter, -11 }, { ids::mix, 81 }, { ids::output, -2.2f }, { ids::extendLoop, 1 },
                { ids::autoStutterEnabled, 1 }, { ids::autoStutterFrom, 1 }, { ids::autoStutterTo, 3 },
                { ids::autoStutterTriplet, 1 }, { ids::autoStutterGridSync, 0 },
                { "gateFollowEnabled", 1 }, { "gateFollowFrom", 62 }, { "gateFollowTo", 38 },
                { ids::distort, 17 }, { ids::distortMix, 12 }, { ids::delay, 205 }, { ids::delayMix, 12 },
                { ids::distortTone, 36 } } },
            { "59. Free 90 ms",
              { { ids::rate, 3 }, { ids::refresh, 2 }, { ids::mode, 3 }, { ids::gate, 57 }, { ids::smooth, 4.2f },
                { ids::filter, 18 }, { ids::width, 128 }, { ids::mix, 74 }, { ids::loFi, 36 }, { ids::loFiMix, 11 },
                { ids::freeTime, 90 } } },
            { "91. Ambient Freeze",
              { { ids::rate, 2 }, { ids::refresh, 0 }, { ids::smooth, 31 }, { ids::filter, -27 }, { ids::width, 172 },
                { ids::mix, 64 }, { ids::output, -4.2f }, { ids::freeze, 1 },
                { "vibratoFollowEnabled", 1 }, { "vibratoFollowSource", 0 }, { "vibratoFollowFrom", 5 },
                { "vibratoFollowTo", 14 }, { "vibratoFollowMotion", 1 },
                { ids::distort, 8 }, { ids::distortMix, 10 }, { ids::vibrato, 0.8f }, { ids::vibratoMix, 12 },
                { ids::reverb, 82 }, { ids::reverbMix, 34 }, { ids::distortTone, 24 }, { ids::vibratoDepth, 10 },
                { ids::reverbPreDelay, 14 }, { ids::reverbDiffusion, 68 } } },
            { "100. Final Horizon",
              { { ids::rate, 1 }, { ids::refresh, 0 }, { ids::mode, 2 }, { ids::gate, 99 }, { ids::smooth, 38 },
                { ids::filter, -29 }, { ids::width, 190 }, { ids::mix, 78 }, { ids::output, -5 },
                { ids::reverse, 1 }, { ids::extendLoop, 1 },
                { "filterFollowEnabled", 1 }, { "filterFollowFrom", -45 }, { "filterFollowTo", -18 }, { "filterFollowMotion", 1 },
                { "reverbFollowEnabled", 1 }, { "reverbFollowFrom", 26 }, { "reverbFollowTo", 44 }, { "reverbFollowMotion", 1 },
                { ids::fade, 71 }, { ids::fadeMix, 29 }, { ids::distort, 9 }, { ids::distortMix, 9 },
                { ids::flanger, 62 }, { ids::flangerMix, 22 }, { ids::delay, 760 }, { ids::delayMix, 24 },
                { ids::reverb, 93 }, { ids::reverbMix, 42 }, { ids::sliceFadeIn, 30 }, { ids::sliceFadeOut, 36 },
                { ids::distortTone, 24 }, { ids::reverbDiffusion, 72 } } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto index = indexOf (c.name);
            ASSERT_GE (index, 0);

            // Because the baseline is a fresh record, any field a case leaves out must keep its
            // fresh value. A stray change anywhere in the preset therefore fails the check.
            auto expected = valueMap (FactoryPreset ("defaults"));

            for (const auto& [id, value] : c.differences)
                expected[id] = value;

            for (const auto& [id, value] : plainValuesOf (getFactoryPresets()[(size_t) index]))
                EXPECT_FLOAT_EQ (value, expected.at (id)) << id;
        }
    }

    TEST (FactoryPresets, FollowTheRulesEveryPresetKeeps)
    {
        const FactoryPreset defaults ("defaults");
        auto numFreePresets = 0;

        for (const auto& preset : getFactoryPresets())
        {
            SCOPED_TRACE (preset.name);

            // Auto Stutter timing follows the preset's own timing mode.
            if (preset.autoStutterEnabled)
            {
                // With auto stutter on, the triplet switch must equal mode 1 and the dotted switch
                // mode 2, so modes 0 and 3 leave both off. For example, "30. Auto Tremolo Grid"
                // has dotted on and so must be in mode 2. Movement is 1 in every enabled record.
                EXPECT_EQ (preset.autoStutterTriplet, preset.mode == 1);
                EXPECT_EQ (preset.autoStutterDotted, preset.mode == 2);
                EXPECT_EQ (preset.autoStutterMovement, 1);
            }
            else
            {
                // With auto stutter off, from, to, the timing switches and grid sync must keep the
                // values 1, 3, off and on. A disabled section therefore stores nothing of its own.
                EXPECT_EQ (preset.autoStutterFrom, 1);
                EXPECT_EQ (preset.autoStutterTo, 3);
                EXPECT_FALSE (preset.autoStutterTriplet || preset.autoStutterDotted);
                EXPECT_TRUE (preset.autoStutterGridSync);
            }

            for (int k = 0; k < numFollowTargets; ++k)
            {
                const auto& slot = preset.follow[(size_t) k];

                // A legacy follow target must never be enabled in a factory preset. The descriptor
                // title names the target in the failure message.
                if (isLegacyFollowTarget (k))
                {
                    EXPECT_FALSE (slot.enabled) << effectDescriptors[(size_t) k].title;
                }

                // A disabled follow slot must keep its descriptor's default range, source 1 and
                // motion 0. A switched-off follow therefore carries no leftover settings.
                if (! slot.enabled)
                {
                    EXPECT_EQ (slot.from, effectDescriptors[(size_t) k].defaultFrom);
                    EXPECT_EQ (slot.to, effectDescriptors[(size_t) k].defaultTo);
                    EXPECT_EQ (slot.source, 1);
                    EXPECT_EQ (slot.motion, 0);
                }
            }

            // The tapeSim and bitcrush effects keep their default amounts and a zero mix, so a
            // preset never makes either one audible.
            for (const auto legacyEffect : { effect::tapeSim, effect::bitcrush })
            {
                EXPECT_EQ (preset.effectAmounts[(size_t) legacyEffect], effectAmountDefaults[(size_t) legacyEffect]);
                EXPECT_EQ (preset.effectMixes[(size_t) legacyEffect], 0.0f);
            }

            // Every preset leaves power on, input at 0 and smoothMix at 100.
            EXPECT_TRUE (preset.power);
            EXPECT_EQ (preset.input, 0.0f);
            EXPECT_EQ (preset.smoothMix, 100.0f);

            for (size_t i = 0; i < effectDetailDefaults.size(); ++i)
            {
                const juce::String id (effectDetailDefaults[i].id);

                // Only the four detail ids listed here may differ from their defaults. Every other
                // detail must keep its default value.
                if (id != ids::distortTone && id != ids::vibratoDepth && id != ids::reverbPreDelay && id != ids::reverbDiffusion)
                {
                    EXPECT_EQ (preset.effectDetails[i], effectDetailDefaults[i].value) << id;
                }
            }

            // Mode 3 is counted as a free-time preset. Any other mode must leave freeTime at 250.
            if (preset.mode == 3)
                ++numFreePresets;
            else
                EXPECT_EQ (preset.freeTime, 250.0f);
        }

        // Exactly three presets use mode 3, and two of them are checked by name for their own free
        // times.
        EXPECT_EQ (numFreePresets, 3);
        EXPECT_EQ (getFactoryPresets()[(size_t) indexOf ("60. Free 175 ms")].freeTime, 175.0f);
        EXPECT_EQ (getFactoryPresets()[(size_t) indexOf ("70. Free Vocal Scatter")].freeTime, 235.0f);
        EXPECT_TRUE (getFactoryPresets()[(size_t) indexOf ("30. Auto Tremolo Grid")].autoStutterDotted);
    }

    // setEffectDetail matches detail ids exactly. "distort" is an effect amount rather than a
    // detail, and "DistortTone" differs in case, so neither call changes anything. A real detail
    // id changes only its own value.
    TEST (FactoryPreset, SetsOnlyTheEighteenEffectDetails)
    {
        FactoryPreset preset ("test");
        const auto before = valueMap (preset);

        preset.setEffectDetail ("distort", 99.0f);
        preset.setEffectDetail ("DistortTone", 99.0f);
        EXPECT_EQ (valueMap (preset), before);

        preset.setEffectDetail (ids::phaserStages, 3.0f);
        auto expected = before;
        expected[ids::phaserStages] = 3.0f;
        EXPECT_EQ (valueMap (preset), expected);
    }

    // setFollow is given source 0 for each target. The stored source becomes 1 for gate and fade,
    // while filter and delay keep the 0 they were given.
    TEST (FactoryPreset, StoresRefreshAsTheSourceOfTargetsThatOnlyFollowRefresh)
    {
        struct Case
        {
            int target;
            int expectedSource;
        };

        const Case cases[] { { followTarget::gate, 1 }, { followTarget::fade, 1 }, { followTarget::filter, 0 }, { followTarget::delay, 0 } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (effectDescriptors[(size_t) c.target].title);

            FactoryPreset preset ("test");
            // The arguments are target, source, from, to and motion, as the following checks read
            // them back.
            preset.setFollow (c.target, 0, 12.0f, 34.0f, 1);
            const auto& slot = preset.follow[(size_t) c.target];

            // The call enables the slot and stores from, to and motion unchanged, whatever happens
            // to the source.
            EXPECT_TRUE (slot.enabled);
            EXPECT_EQ (slot.source, c.expectedSource);
            EXPECT_EQ (slot.from, 12.0f);
            EXPECT_EQ (slot.to, 34.0f);
            EXPECT_EQ (slot.motion, 1);
        }
    }

    // Four threads ask for the table at the same time. Each must get the same address as a later
    // call from the main thread, and must see the last entry already built.
    TEST (FactoryPresets, AreTheSameWholeTableForEveryThread)
    {
        const FactoryPresetTable* seen[4] {};
        std::vector<std::thread> threads;

        // Each thread writes only its own slot, captured by reference. The slots are read only
        // after every thread has been joined.
        for (auto& table : seen)
            threads.emplace_back ([&table] { table = &getFactoryPresets(); });

        for (auto& thread : threads)
            thread.join();

        for (const auto* table : seen)
        {
            EXPECT_EQ (table, &getFactoryPresets());
            EXPECT_EQ ((*table)[100].name, "100. Final Horizon");
        }
    }
}
