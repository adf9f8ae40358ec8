/*
 * Exercises PresetLibrary through a live RuvelloAudioProcessor. The tests cover applying factory
 * presets, the order and values of parameter writes that reach the host, setting single parameters
 * from plain values, favourites kept in two state properties, preset id parsing and the stored
 * selection. HostWrites records each host-notified change as an id and a plain value, and
 * StatePropertyChanges counts property notifications on the state tree. Tests can therefore assert
 * both what changed and that nothing changed. The fixture gives each test a fresh processor and
 * reads values back as plain values.
 */
#include "core/AutoStutterTimingMode.h"
#include "core/ParameterIds.h"
#include "core/RuvelloAudioProcessor.h"
#include "core/StateMigration.h"
#include "presets/FactoryPreset.h"
#include "presets/FactoryPresetValues.h"
#include "presets/PresetLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
    using namespace ruvello;

    /** Every parameter write that reaches the host, in order. */
    class HostWrites final : public juce::AudioProcessorListener
    {
    public:
        // Registers in the constructor and unregisters in the destructor. It sees only writes made
        // while it is in scope, so tests create it just before the call they want to watch.
        explicit HostWrites (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
        {
            processor.addListener (this);
        }

        ~HostWrites() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float normalised) override
        {
            // The index counts into getParameters(). The normalised value is converted back
            // through the parameter's own range, so expectations can use plain numbers.
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
            ids.add (parameter->paramID);
            plainValues.push_back (parameter->convertFrom0to1 (normalised));
        }

        // Changes to the processor's structure are not parameter writes and are ignored.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        juce::StringArray ids;
        std::vector<float> plainValues;

    private:
        juce::AudioProcessor& processor;
    };

    /** Counts the property changes a state tree notifies. */
    struct StatePropertyChanges final : public juce::ValueTree::Listener
    {
        // Every property change counts. JUCE sends no notification when setProperty writes the
        // value a property already holds, so a zero count shows the call made no visible change to
        // the tree.
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++count; }
        int count = 0;
    };

    class PresetLibraryTest : public ::testing::Test
    {
    protected:
        // getRawParameterValue gives the parameter's plain, denormalised value, the same scale the
        // presets store.
        float valueOf (const juce::String& id) { return processor.parameters.getRawParameterValue (id)->load(); }

        // Moves every parameter to normalised position 0.37. Values left over from before a preset
        // is applied then differ from what the preset writes.
        void setEveryParameter (float normalised)
        {
            for (auto* parameter : processor.getParameters())
                parameter->setValueNotifyingHost (normalised);
        }

        juce::ValueTree& state() { return processor.parameters.state; }

        RuvelloAudioProcessor processor;
        // The library is the processor's own, so it writes the same parameters and state tree the
        // fixture reads.
        PresetLibrary& library = processor.presetLibrary;
    };

    /** Parameters no factory preset holds. */
    bool isHeldByNoPreset (const juce::String& id)
    {
        for (const auto* legacyId : { ids::saturate, ids::saturateMix, ids::saturateWarmth, ids::tapeSim, ids::tapeSimMix,
                                      ids::bitcrush, ids::bitcrushMix, ids::tapeWow, ids::tapeFlutter })
            if (id == legacyId)
                return true;

        return false;
    }

    TEST_F (PresetLibraryTest, ApplyingEachFactoryPresetSetsEveryValueItHoldsAndSelectsIt)
    {
        const auto& presets = getFactoryPresets();

        for (size_t index = 0; index < presets.size(); ++index)
        {
            SCOPED_TRACE (presets[index].name);
            setEveryParameter (0.37f);
            const auto legacyBefore = valueOf (ids::tapeSim);
            // A user selection is stored first, so the test can show that applying a factory
            // preset clears it.
            state().setProperty ("selectedUserPreset", "abc", nullptr);

            library.applyFactoryPreset ((int) index);

            for (const auto& [id, value] : test::plainValuesOf (presets[index]))
            {
                // A record never holds both timing switches; if one did, triplet would win.
                if (id == ids::autoStutterDotted && presets[index].autoStutterTriplet)
                    continue;

                if (! isHeldByNoPreset (id))
                {
                    EXPECT_NEAR (valueOf (id), value, 1.0e-4f) << id;
                }
            }

            // The legacy parameter keeps its scrambled value, so applying a preset leaves it
            // untouched.
            EXPECT_EQ (valueOf (ids::tapeSim), legacyBefore);
            EXPECT_EQ (library.getSelectedFactoryPreset(), (int) index);
            EXPECT_EQ (library.getSelectedUserPreset(), "");
        }
    }

    // After every parameter is scrambled, Clean must bring back each layout default except the
    // legacy ones.
    TEST_F (PresetLibraryTest, ApplyingCleanRestoresEveryDefault)
    {
        setEveryParameter (0.37f);
        library.applyFactoryPreset (cleanFactoryPresetIndex);

        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            SCOPED_TRACE (ranged->paramID);

            if (! isHeldByNoPreset (ranged->paramID))
            {
                EXPECT_NEAR (valueOf (ranged->paramID), defaultPlainValue (*ranged), 1.0e-4f);
            }
        }

        EXPECT_EQ (library.getSelectedFactoryPreset(), cleanFactoryPresetIndex);
    }

    /** The order in which a factory preset reaches the host. */
    juce::StringArray expectedWriteOrder (const FactoryPreset& preset)
    {
        // Auto stutter is written first and again last. The test requires the first write to be 0,
        // so it stays off while its settings change.
        juce::StringArray order { ids::autoStutterEnabled };

        for (const auto& rowIds : followParameterIds)
            order.add (rowIds[followColumn::enabled]);

        order.addArray ({ ids::power, ids::rate, ids::refresh, ids::extendLoop, ids::mode, ids::autoStutterFrom,
                          ids::autoStutterTo, ids::autoStutterTriplet, ids::autoStutterDotted });

        // Both timing switches are written once in the fixed list. The one the preset turns on is
        // written a second time, with triplet taking priority. For example, "57. Auto Broken Beat"
        // gains a second triplet write, "30. Auto Tremolo Grid" a second dotted write, and Clean
        // neither.
        if (preset.autoStutterTriplet)
            order.add (ids::autoStutterTriplet);
        else if (preset.autoStutterDotted)
            order.add (ids::autoStutterDotted);

        order.addArray ({ ids::autoStutterGridSync, ids::autoStutterMovement, ids::freeTime, ids::gate, ids::gateMix,
                          ids::smooth, ids::smoothMix, ids::filter, ids::filterMix, ids::width, ids::widthMix, ids::mix,
                          ids::input, ids::output, ids::sliceFadeIn, ids::sliceFadeOut });

        // Effects come in this fixed order, each as an amount then its mix. tapeSim and bitcrush
        // are absent, so their parameters receive no write.
        for (const auto* effectName : { "fade", "phone", "distort", "loFi", "vibrato", "tremolo", "flanger", "phaser", "delay", "reverb" })
            order.addArray ({ juce::String (effectName), juce::String (effectName) + "Mix" });

        for (const auto& detail : effectDetailDefaults)
            order.add (detail.id);

        // Each follow row ends with its enabled switch, written after the row's source, range and
        // motion are in place.
        for (const auto& rowIds : followParameterIds)
            order.addArray ({ rowIds[followColumn::source], rowIds[followColumn::from], rowIds[followColumn::to],
                              rowIds[followColumn::motion], rowIds[followColumn::enabled] });

        order.addArray ({ ids::freeze, ids::reverse, ids::autoStutterEnabled });
        return order;
    }

    // The three presets are applied one after another on one processor. A new HostWrites in each
    // pass records only that pass's writes.
    TEST_F (PresetLibraryTest, WritesAutoStutterAndFollowLastSoNothingRunsHalfSet)
    {
        for (const auto* name : { "57. Auto Broken Beat", "30. Auto Tremolo Grid", "Clean" })
        {
            SCOPED_TRACE (name);
            const auto index = PresetLibrary::getFactoryPresetNames().indexOf (name);
            const auto& preset = getFactoryPresets()[(size_t) index];

            HostWrites writes (processor);
            library.applyFactoryPreset (index);

            EXPECT_EQ (writes.ids, expectedWriteOrder (preset));
            // The first write is auto stutter switched off, and the last is auto stutter set to
            // the preset's own state.
            EXPECT_EQ (writes.plainValues.front(), 0.0f);
            EXPECT_EQ (writes.plainValues.back(), preset.autoStutterEnabled ? 1.0f : 0.0f);
        }

        // Clean is applied last, so both timing switches end at 0.
        EXPECT_EQ (valueOf (ids::autoStutterTriplet), 0.0f);
        EXPECT_EQ (valueOf (ids::autoStutterDotted), 0.0f);
    }

    TEST_F (PresetLibraryTest, AppliesAutoBrokenBeatWithTripletUnsyncedAutoStutter)
    {
        library.applyFactoryPreset (PresetLibrary::getFactoryPresetNames().indexOf ("57. Auto Broken Beat"));

        EXPECT_EQ (valueOf (ids::autoStutterTriplet), 1.0f);
        EXPECT_EQ (valueOf (ids::autoStutterDotted), 0.0f);
        EXPECT_EQ (valueOf (ids::autoStutterGridSync), 0.0f);
        EXPECT_EQ (valueOf (ids::autoStutterEnabled), 1.0f);
        // Besides the parameters, the processor's timing mode must switch to triplet.
        EXPECT_EQ (processor.timingMode.mode.load(), AutoStutterTimingMode::triplet);
    }

    // 101 is one past the last index. None of these indices writes a parameter, yet each clears
    // both the factory and the user selection.
    TEST_F (PresetLibraryTest, AnIndexOutsideTheTableOnlyClearsTheSelection)
    {
        for (const auto index : { 101, -1, 1000 })
        {
            SCOPED_TRACE (index);
            state().setProperty ("selectedPreset", 4, nullptr);
            state().setProperty ("selectedUserPreset", "ab12", nullptr);

            HostWrites writes (processor);
            library.applyFactoryPreset (index);

            EXPECT_TRUE (writes.ids.isEmpty());
            EXPECT_EQ (library.getSelectedFactoryPreset(), -1);
            EXPECT_EQ (library.getSelectedUserPreset(), "");
        }
    }

    // Out-of-range plain values are limited or moved to a legal value: gate 55.55 becomes 55.6,
    // gate 1000 is limited to 100, rate 1.6 becomes 2, and power 0.2 becomes 0. NaN and infinity
    // are refused, so the previous 77 remains.
    TEST_F (PresetLibraryTest, SetsAParameterFromAPlainValueOnlyWhenItCan)
    {
        struct Case
        {
            const char* id;
            float value;
            float expected;
        };

        const Case cases[] {
            { ids::gate, 55.55f, 55.6f },
            { ids::gate, 1000.0f, 100.0f },
            { ids::rate, 1.6f, 2.0f },
            { ids::power, 0.2f, 0.0f },
            { ids::gate, std::numeric_limits<float>::quiet_NaN(), 77.0f },
            { ids::gate, std::numeric_limits<float>::infinity(), 77.0f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
            // Each case starts from known values, so a refused write shows up as the value set
            // here.
            library.setParameterPlainValue (ids::gate, 77.0f);
            library.setParameterPlainValue (ids::rate, 0.0f);
            library.setParameterPlainValue (ids::power, 1.0f);

            library.setParameterPlainValue (c.id, c.value);
            EXPECT_NEAR (valueOf (c.id), c.expected, 1.0e-4f);
        }

        HostWrites writes (processor);
        // An id with no matching parameter produces no host write.
        library.setParameterPlainValue ("noSuchParameter", 1.0f);
        EXPECT_TRUE (writes.ids.isEmpty());
    }

    //==============================================================================
    TEST_F (PresetLibraryTest, ReadsFavouritesInCanonicalFormFromEitherList)
    {
        struct Case
        {
            const char* order;     // nullptr: no order property
            const char* legacy;    // nullptr: no legacy property
            juce::StringArray expected;
        };

        const Case cases[] {
            { "F3| U1a2b |F50|F3|U|F101|X", "9", { "F3", "U1a2b" } },
            { "", "7", {} },
            { "F007|F7|F0|F100", nullptr, { "F7", "F0", "F100" } },
            { "U../x|Uab 12|Uabcdef-0123|UAB12|Uab12|Uab12", nullptr, { "U../x", "Uab 12", "Uabcdef-0123", "UAB12", "Uab12" } },
            { "UMy Preset|u1|U-|UU", nullptr, { "UMy Preset", "U-", "UU" } },
            { "f12|F-1|F1a|F99999999999999999999", nullptr, {} },
            { nullptr, "7, 50,7,abc,100,101", { "F7", "F100" } },
            { nullptr, "007,,+3,-4,99999999999999999999", { "F7" } },
            { nullptr, nullptr, {} },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.order != nullptr ? c.order : "-") + " / " + (c.legacy != nullptr ? c.legacy : "-"));
            state().removeProperty ("favouritePresetOrder", nullptr);
            state().removeProperty ("favouritePresets", nullptr);

            if (c.order != nullptr)
                state().setProperty ("favouritePresetOrder", c.order, nullptr);

            if (c.legacy != nullptr)
                state().setProperty ("favouritePresets", c.legacy, nullptr);

            EXPECT_EQ (library.getFavouritePresetIds(), c.expected);
        }
    }

    // The order property holds prefixed ids joined by "|" in the order they were added. The legacy
    // property holds only factory indices, joined by commas.
    TEST_F (PresetLibraryTest, WritesFavouritesToBothListsInTheirOrder)
    {
        const auto lists = [this]
        {
            return state().getProperty ("favouritePresetOrder").toString() + " / " + state().getProperty ("favouritePresets").toString();
        };

        library.setFactoryPresetFavourite (7, true);
        EXPECT_EQ (lists(), "F7 / 7");

        library.setUserPresetFavourite ("ab12", true);
        EXPECT_EQ (lists(), "F7|Uab12 / 7");

        library.setFactoryPresetFavourite (100, true);
        // Worked trace: adding F100 after F7 and Uab12 gives "F7|Uab12|F100" and legacy "7,100";
        // removing 7 below leaves "Uab12|F100" and "100".
        EXPECT_EQ (lists(), "F7|Uab12|F100 / 7,100");
        EXPECT_TRUE (library.isFactoryPresetFavourite (100));
        EXPECT_TRUE (library.isUserPresetFavourite ("ab12"));

        library.setFactoryPresetFavourite (7, false);
        EXPECT_EQ (lists(), "Uab12|F100 / 100");
        EXPECT_FALSE (library.isFactoryPresetFavourite (7));

        // Clean, indices outside the table and empty user ids are never favourites.
        library.setFactoryPresetFavourite (cleanFactoryPresetIndex, true);
        library.setFactoryPresetFavourite (101, true);
        library.setFactoryPresetFavourite (-1, true);
        library.setUserPresetFavourite ("", true);
        EXPECT_EQ (lists(), "Uab12|F100 / 100");
        EXPECT_FALSE (library.isFactoryPresetFavourite (cleanFactoryPresetIndex));
        EXPECT_FALSE (library.isUserPresetFavourite (""));
    }

    TEST_F (PresetLibraryTest, AUserPresetNamedByHandKeepsItsStar)
    {
        // Identifiers a user gave a file by hand, which the preset listing shows.
        for (const juce::String userId : { "My Preset", "drums (old)", "x", "v2_final" })
        {
            SCOPED_TRACE (userId);
            // User ids with spaces, brackets or underscores are stored as written behind the U
            // prefix.
            library.setUserPresetFavourite (userId, true);
            EXPECT_TRUE (library.isUserPresetFavourite (userId));

            // The star survives the next read and the next change of another favourite.
            library.setFactoryPresetFavourite (3, true);
            EXPECT_TRUE (library.isUserPresetFavourite (userId));
            EXPECT_TRUE (library.getFavouritePresetIds().contains ("U" + userId));

            library.setUserPresetFavourite (userId, false);
            EXPECT_FALSE (library.isUserPresetFavourite (userId));
            library.setFactoryPresetFavourite (3, false);
        }
    }

    TEST_F (PresetLibraryTest, RefusesAnIdTheFavouritesTextCannotGiveBackAndKeepsTheStoredText)
    {
        // "Ua" is a favourite of its own, so an id read back cut short would show as it.
        const juce::String storedOrder ("F3|Ua|Uab12");
        const juce::String storedLegacy ("3");

        struct Case
        {
            const char* how;
            std::function<void (PresetLibrary&)> toggle;
        };

        // Each case is an id the stored text could not return unchanged, or one favourites never
        // hold. Text containing a bar would split, and a trailing space would be trimmed away. A
        // leading zero would read back as a different id, while Clean, out-of-table indices, a
        // bare U and an unknown prefix are never favourites.
        const Case cases[] {
            { "a My preset file named a|b.xml", [] (PresetLibrary& l) { l.setUserPresetFavourite ("a|b", true); } },
            { "a file named b|.xml", [] (PresetLibrary& l) { l.setUserPresetFavourite ("b|", true); } },
            { "a file named |.xml", [] (PresetLibrary& l) { l.setUserPresetFavourite ("|", true); } },
            { "a file whose name ends in a space", [] (PresetLibrary& l) { l.setUserPresetFavourite ("ab12 ", true); } },
            { "an id holding a bar", [] (PresetLibrary& l) { l.setPresetFavourite ("Ua|b", true); } },
            { "a factory id with a leading zero", [] (PresetLibrary& l) { l.setPresetFavourite ("F007", true); } },
            { "Clean", [] (PresetLibrary& l) { l.setPresetFavourite ("F50", true); } },
            { "an index beyond the table", [] (PresetLibrary& l) { l.setPresetFavourite ("F101", true); } },
            { "a bare U", [] (PresetLibrary& l) { l.setPresetFavourite ("U", true); } },
            { "no preset id", [] (PresetLibrary& l) { l.setPresetFavourite ("X1", true); } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.how);
            state().setProperty ("favouritePresetOrder", storedOrder, nullptr);
            state().setProperty ("favouritePresets", storedLegacy, nullptr);

            StatePropertyChanges changes;
            state().addListener (&changes);
            c.toggle (library);
            state().removeListener (&changes);

            // A zero count means neither property was written, not even with the same text.
            EXPECT_EQ (changes.count, 0);
            EXPECT_EQ (state().getProperty ("favouritePresetOrder").toString(), storedOrder);
            EXPECT_EQ (state().getProperty ("favouritePresets").toString(), storedLegacy);
            EXPECT_EQ (library.getFavouritePresetIds(), juce::StringArray ({ "F3", "Ua", "Uab12" }));
        }

        EXPECT_FALSE (library.isUserPresetFavourite ("a|b"));

        // Ids the text holds as they are still go in, spaces inside included.
        library.setUserPresetFavourite (" a b", true);
        EXPECT_TRUE (library.isUserPresetFavourite (" a b"));
        EXPECT_EQ (state().getProperty ("favouritePresetOrder").toString(), storedOrder + "|U a b");
    }

    // "F007" and " F7 " both read as factory 7, so it shows as a favourite. Removing 7 drops both
    // spellings and leaves only "Uab12".
    TEST_F (PresetLibraryTest, StarsAndRemovalAgreeWithHowAFavouriteWasWritten)
    {
        state().setProperty ("favouritePresetOrder", "F007| F7 |Uab12", nullptr);

        EXPECT_TRUE (library.isFactoryPresetFavourite (7));

        library.setFactoryPresetFavourite (7, false);
        EXPECT_FALSE (library.isFactoryPresetFavourite (7));
        EXPECT_EQ (state().getProperty ("favouritePresetOrder").toString(), "Uab12");
    }

    // Starring a preset that is already a favourite, or unstarring one that is not, must leave the
    // text and notification count unchanged.
    TEST_F (PresetLibraryTest, RewritesUnchangedFavouritesWithoutAChangeNotification)
    {
        state().setProperty ("favouritePresetOrder", "F3|Uab12", nullptr);
        state().setProperty ("favouritePresets", "3", nullptr);

        StatePropertyChanges changes;
        state().addListener (&changes);

        library.setFactoryPresetFavourite (3, true);
        library.setUserPresetFavourite ("cd34", false);

        state().removeListener (&changes);
        EXPECT_EQ (changes.count, 0);
        EXPECT_EQ (state().getProperty ("favouritePresetOrder").toString(), "F3|Uab12");
    }

    // Parsing accepts F followed only by digits, leading zeros included, and does not check the
    // index against the table, so "F999" is a factory id. A user id is the text after U, and a
    // bare U gives an empty user id.
    TEST (PresetIds, AreReadAsTheirKind)
    {
        struct Case
        {
            const char* id;
            bool isFactory;
            int index;
            const char* userId;
        };

        const Case cases[] {
            { "F12", true, 12, "" },
            { "F007", true, 7, "" },
            { "F999", true, 999, "" },
            { "F", false, -1, "" },
            { "F1a", false, -1, "" },
            { "f12", false, -1, "" },
            { "F-1", false, -1, "" },
            { "Fx", false, -1, "" },
            { "U", false, -1, "" },
            { "Uab12", false, -1, "ab12" },
            { "F3", true, 3, "" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.id);
            EXPECT_EQ (PresetLibrary::isFactoryPresetId (c.id), c.isFactory);
            EXPECT_EQ (PresetLibrary::factoryPresetIndexFromId (c.id), c.index);
            EXPECT_EQ (PresetLibrary::userIdFromPresetId (c.id), c.userId);
        }

        EXPECT_EQ (PresetLibrary::makeFactoryPresetId (42), "F42");
    }

    // The selection is read as an index, including from a numeric string such as "12". Values
    // outside the table (250, -3) and a missing property read as -1.
    TEST_F (PresetLibraryTest, ReadsOnlyAFactoryIndexAsTheSelection)
    {
        for (const auto& [stored, expected] : { std::pair { juce::var (250), -1 }, { juce::var (-3), -1 },
                                                 { juce::var ("12"), 12 }, { juce::var (100), 100 }, { juce::var(), -1 } })
        {
            SCOPED_TRACE (stored.toString());
            state().setProperty ("selectedPreset", stored, nullptr);
            EXPECT_EQ (library.getSelectedFactoryPreset(), expected);
        }

        // Clearing stores -1 as the factory selection and an empty user selection.
        library.clearPresetSelection();
        EXPECT_EQ ((int) state().getProperty ("selectedPreset"), -1);
        EXPECT_EQ (state().getProperty ("selectedUserPreset").toString(), "");
    }
}
