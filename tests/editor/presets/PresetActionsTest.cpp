/*
 * Checks the helpers behind preset browsing: stepping through factory presets and through lists of
 * preset ids, and building suggested names and delete messages. Most of them are pure functions
 * checked against case tables. The PresetSuggestions fixture backs a PresetLibrary with a real
 * processor's parameters and a temporary folder of its own. It then follows the suggestion as the
 * library's selection changes through factory loads, saves and clearing.
 */
#include "core/RuvelloAudioProcessor.h"
#include "editor/presets/PresetActions.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    using namespace ruvello;
    using namespace ruvello::editor;

    // The cases trace the cycle 50, 0, 1, …, 49, 51, …, 100 and back to 50. Only the sign of the
    // direction counts, so −5 moves like −1 and 3 like +1.
    TEST (PresetActions, FactoryStepsGoCleanFirstThenTableOrder)
    {
        struct Case
        {
            int from, direction, expected;
        };

        const Case cases[] = {
            { 49, +1, 51 },
            { 49, -1, 48 },
            { 100, +1, 50 },
            { 50, -1, 100 },
            { 50, +1, 0 },
            { 0, -1, 50 },
            { 0, +1, 1 },
            { 51, -1, 49 },
            { 99, +1, 100 },
            { 7, -5, 6 },
            { 7, 3, 8 },
        };

        for (const auto& c : cases)
            EXPECT_EQ (stepFactoryPresetIndex (c.from, c.direction), c.expected) << c.from << " by " << c.direction;
    }

    // 101 steps go once round a cycle of 101 presets. Ending where it began, with 101 distinct
    // indices between 0 and 100, shows that each preset is visited exactly once.
    TEST (PresetActions, FactoryStepsVisitEveryPresetOnceEachWay)
    {
        for (const auto direction : { -1, +1 })
        {
            std::set<int> visited;
            auto index = cleanPresetIndex;

            for (int i = 0; i < 101; ++i)
            {
                index = stepFactoryPresetIndex (index, direction);
                visited.insert (index);
            }

            EXPECT_EQ (index, cleanPresetIndex);
            EXPECT_EQ (visited.size(), 101u);
            EXPECT_EQ (*visited.begin(), 0);
            EXPECT_EQ (*visited.rbegin(), 100);
        }
    }

    // Returns a list index and wraps at both ends. A current id that is not in the list starts at
    // 0 going forward and at the last entry going back. An empty list gives −1.
    TEST (PresetActions, ListStepsMoveToNeighboursOrStartAtAnEnd)
    {
        const juce::StringArray ids { "F50", "Uab12", "F3", "F0" };

        struct Case
        {
            const char* name;
            juce::StringArray list;
            const char* current;
            int direction, expected;
        };

        const Case cases[] = {
            { "favourite forward", ids, "Uab12", +1, 2 },
            { "favourite back", ids, "Uab12", -1, 0 },
            { "first back wraps", ids, "F50", -1, 3 },
            { "last forward wraps", ids, "F0", +1, 0 },
            { "not listed forward chooses the first", ids, "Ucd34", +1, 0 },
            { "not listed back chooses the last", ids, "Ucd34", -1, 3 },
            { "nothing selected forward", ids, "U", +1, 0 },
            { "one entry", { "F50" }, "F50", +1, 0 },
            { "empty list", {}, "F50", +1, -1 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            EXPECT_EQ (stepThroughPresetIds (c.list, c.current, c.direction), c.expected);
        }
    }

    // factoryNameWithoutNumber drops only a first leading number followed by a dot and a space.
    // makeSuggestedPresetName cuts the base to 59 characters and appends " Edit", so an empty base
    // still gets the leading space.
    TEST (PresetActions, SuggestedNamesDropTheNumberAndFitTheNameField)
    {
        const juce::String fiftyNine = juce::String::repeatedString ("x", 59);

        struct Case
        {
            const char* name;
            juce::String base, expected;
        };

        // 0x0436 is a single non-ASCII character that takes more than one byte in UTF-8.
        // Sixty-four of them are still cut to 59 characters.
        const Case cases[] = {
            { "factory name", factoryNameWithoutNumber ("85. Auto Modulated Triplet"), "Auto Modulated Triplet Edit" },
            { "Clean has no number", factoryNameWithoutNumber ("Clean"), "Clean Edit" },
            { "only the first number goes", factoryNameWithoutNumber ("12. Dot. Dot. Dash"), "Dot. Dot. Dash Edit" },
            { "a dot without space stays", factoryNameWithoutNumber ("1.5 Steps"), "1.5 Steps Edit" },
            { "59 characters fit", fiftyNine, fiftyNine + " Edit" },
            { "60 characters are cut", fiftyNine + "y", fiftyNine + " Edit" },
            { "64 characters are cut", fiftyNine + "yyyyy", fiftyNine + " Edit" },
            { "characters, not bytes", juce::String::repeatedString (juce::String::charToString (0x0436), 64),
              juce::String::repeatedString (juce::String::charToString (0x0436), 59) + " Edit" },
            { "empty", {}, " Edit" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto suggestion = makeSuggestedPresetName (c.base);
            EXPECT_EQ (suggestion, c.expected);
            EXPECT_LE (suggestion.length(), maxPresetNameLength);
        }
    }

    // The name goes inside plain double quotes with no escaping, so a name that is already quoted
    // ends up with doubled quotes. A null info pointer falls back to "this preset".
    TEST (PresetActions, DeleteMessageNamesThePresetInQuotesWhenItIsListed)
    {
        const UserPresetInfo warm { "ab12", "Warm Room", 1 };
        const UserPresetInfo quoted { "cd34", "\"Quoted\"", 2 };

        EXPECT_EQ (makeDeletePresetMessage (&warm), "Delete \"Warm Room\" permanently? This action cannot be undone.");
        EXPECT_EQ (makeDeletePresetMessage (&quoted), "Delete \"\"Quoted\"\" permanently? This action cannot be undone.");
        EXPECT_EQ (makeDeletePresetMessage (nullptr), "Delete this preset permanently? This action cannot be undone.");
    }

    /** A library on a preset folder of its own (ctest runs tests in parallel processes). */
    class PresetSuggestions : public ::testing::Test
    {
    protected:
        // Removes the whole unique folder, saved presets included.
        void TearDown() override { root.deleteRecursively(); }

        // Saves under the given name and returns the id that the library writes into its
        // out-parameter.
        juce::String save (const juce::String& name)
        {
            juce::String id;
            const auto result = library.saveUserPreset (name, id);
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            return id;
        }

        // Members are initialised in declaration order. The root and the processor must come
        // before the library, which takes the folder and the processor's parameters.
        const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getChildFile ("RuvelloPresetActionsTest-" + juce::Uuid().toString());
        RuvelloAudioProcessor processor;
        PresetLibrary library { processor.parameters, root.getChildFile ("Presets") };
    };

    // The suggestion follows whatever the library has selected: nothing, a factory preset, or the
    // user preset saved most recently. Clearing the selection empties it again.
    TEST_F (PresetSuggestions, FollowTheLibrarysSelection)
    {
        EXPECT_EQ (suggestPresetName (library), "");

        library.applyFactoryPreset (85);
        EXPECT_EQ (suggestPresetName (library), "Auto Modulated Triplet Edit");

        library.applyFactoryPreset (cleanPresetIndex);
        EXPECT_EQ (suggestPresetName (library), "Clean Edit");

        save ("Warm Room");
        EXPECT_EQ (suggestPresetName (library), "Warm Room Edit");

        const auto longName = juce::String::repeatedString ("n", 64);
        // A 64-character user name is cut to 59 characters before " Edit" is added.
        save (longName);
        EXPECT_EQ (suggestPresetName (library), longName.substring (0, 59) + " Edit");

        library.clearPresetSelection();
        EXPECT_EQ (suggestPresetName (library), "");
    }

    // The selection keeps the id after its file is deleted, yet no name is suggested for it.
    TEST_F (PresetSuggestions, AreEmptyForASelectedPresetWhoseFileIsGone)
    {
        const auto id = save ("Vanishing");
        ASSERT_TRUE (library.getUserPresetFile (id).deleteFile());

        EXPECT_EQ (library.getSelectedUserPreset(), id);
        EXPECT_EQ (suggestPresetName (library), "");
    }
} // namespace
