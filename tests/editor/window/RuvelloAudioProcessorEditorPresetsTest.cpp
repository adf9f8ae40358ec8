/*
 * Tests the editor's preset header, browser, favourites and save and delete dialogs against a real
 * preset library that works in a folder the test owns. The EditorPresets fixture sets HOME to a
 * temporary folder while the processor is built, then restores it. Its editor sends warnings to a
 * vector instead of showing message boxes. Browser and selector ids start with "F" and a factory
 * index or "U" and a user preset id. Dialogs the editor opens are kept in presetDialogs and
 * answered through key presses sent to their peer. Later tests change files on disk, watch the
 * folder with inotify on Linux, or control X windows to see when the warning box ends.
 */
#include "editor/BrowserTestSupport.h"
#include "editor/EditorTestFixture.h"
#include "editor/PresetDialogTestSupport.h"

#include "editor/presets/PresetActions.h"
#include "editor/presets/PresetAlertWindow.h"
#include "look/ComponentProperties.h"
#include "support/RealInput.h"
#include "support/TemporaryFolder.h"
#include "support/XErrorLog.h"

#include <cstdint>
#include <optional>

#if JUCE_LINUX
 #include <sys/inotify.h>
 #include <unistd.h>
#endif

namespace ruvello
{
namespace
{

using editor::PresetAlertWindow;

// A title and message captured by the editor's warning handler.
struct Warning
{
    juce::String title, message;
};

/** A window over a preset folder of the test's own: the library takes the
    folder from HOME once, while the processor is built, and HOME is put back
    as soon as the processor exists. Tests of one process would otherwise
    share the process's home. */
class EditorPresets : public ::testing::Test
{
public:
    // The body runs after every member is built, in declaration order: the temporary home, then
    // the HOME redirection, then the fixture and its processor. Resetting the optional restores
    // HOME, while the library keeps the folder it already took.
    EditorPresets()
    {
        homeRedirection.reset();
    }

    void SetUp() override
    {
        // This confirms the redirection reached the library: its folder must lie inside the
        // temporary home.
        ASSERT_TRUE (library().presetFolder.isAChildOf (home.getFile())) << library().presetFolder.getFullPathName();
        auto& e = f.openEditor();
        // Recording each warning lets tests count them exactly, and no modal box can block a test.
        e.presetWarningHandler = [this] (const juce::String& title, const juce::String& message) { warnings.push_back ({ title, message }); };
    }

    RuvelloAudioProcessorEditor& editor() { return f.editor(); }
    PresetLibrary& library() { return f.processor->presetLibrary; }

    // Saves the current settings as a user preset and returns the id the library assigns through
    // its out parameter. A failed save is reported but the test goes on.
    juce::String save (const juce::String& name)
    {
        juce::String id;
        const auto result = library().saveUserPreset (name, id);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return id;
    }

    void click (juce::Button& button)
    {
        // triggerClick posts the click instead of running it at once, so pending messages are
        // dispatched before the caller checks anything.
        button.triggerClick();
        test::dispatchPendingMessages();
    }

    /** The last dialog the editor opened, as the alert window it is. */
    PresetAlertWindow* lastDialog()
    {
        // The result is null with no dialog open, and also when the last dialog is not a
        // PresetAlertWindow.
        if (editor().presetDialogs.empty())
            return nullptr;

        return dynamic_cast<PresetAlertWindow*> (editor().presetDialogs.back().get());
    }

    void press (juce::Component& dialog, int keyCode)
    {
        // Keys go through the dialog's native peer, so the dialog must be on the desktop.
        ASSERT_NE (dialog.getPeer(), nullptr);

        // A user reads the question before answering it.
        if (auto* presetDialog = dynamic_cast<PresetAlertWindow*> (&dialog); presetDialog != nullptr && keyCode == juce::KeyPress::returnKey)
        {
            ASSERT_TRUE (test::waitUntilReturnAnswers (*presetDialog)) << "the dialog never counted as seen";
        }

        // The key goes to the peer as a real key press would, and the messages it queues are run
        // before returning.
        dialog.getPeer()->handleKeyPress (juce::KeyPress (keyCode));
        test::dispatchPendingMessages();
    }

    juce::StringArray userPresetNames()
    {
        juce::StringArray names;

        for (const auto& preset : library().getUserPresets())
            names.add (preset.name);

        return names;
    }

    /** Deleting the preset's file then fails: a folder stands in its place. */
    void putAFolderInPlaceOf (const juce::String& id)
    {
        // The file is replaced by a directory at the same path, so the library's later delete of
        // that path fails.
        const auto file = library().getUserPresetFile (id);
        ASSERT_TRUE (file.deleteFile());
        ASSERT_TRUE (file.createDirectory());
    }

    /** What the selector shows: its text and the item index it counts as selected. */
    std::pair<juce::String, int> shown()
    {
        // User presets are not items of the selector, so a selected My preset shows its name with
        // index -1.
        return { editor().presetSelector.getText(), editor().presetSelector.getSelectedItemIndex() };
    }

    const test::TemporaryFolder home { "ruvello-editor-presets" };
    // in_place builds the redirection during member initialisation, so HOME is already changed
    // when the fixture below builds its processor.
    std::optional<test::ScopedEnvironmentVariable> homeRedirection { std::in_place, "HOME", home.getFile().getFullPathName() };
    // Declared after homeRedirection so the processor and its library see the redirected HOME.
    test::EditorFixture f;
    std::vector<Warning> warnings;
};

//==============================================================================
TEST_F (EditorPresets, ArrowsStepCleanFirstThenTheFactoryTable)
{
    struct Case
    {
        int from;
        bool next;
        int expected;
    };

    // The arrows walk Clean (factory 50) first, then 0 to 100 with 50 left out. So 49 next skips
    // to 51, 100 next wraps to Clean, Clean previous goes to 100, Clean next goes to 0, and 0
    // previous goes back to Clean.
    const Case cases[] = {
        { 49, true, 51 },
        { 49, false, 48 },
        { 100, true, 50 },
        { 50, false, 100 },
        { 50, true, 0 },
        { 0, false, 50 },
    };

    const auto names = PresetLibrary::getFactoryPresetNames();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << (c.next ? " next" : " previous"));
        library().applyFactoryPreset (c.from);
        editor().refreshPresetSelection();

        click (c.next ? editor().nextPresetButton : editor().previousPresetButton);

        EXPECT_EQ (library().getSelectedFactoryPreset(), c.expected);
        // The selector shows the factory name, and its item index equals the factory index.
        EXPECT_EQ (shown(), std::make_pair (names[c.expected], c.expected));
    }
}

TEST_F (EditorPresets, ArrowsFromNothingOrAMyPresetWalkTheBrowsersFactoryList)
{
    // Three user presets, of which only the first two become favourites. Factory 3, 7 and 100 are
    // favourites too, in the order the comment below lists.
    const auto favourite = save ("Favourite Mine");
    const auto second = save ("Second Mine");
    const auto plain = save ("Plain Mine");
    library().setPresetFavourite ("F3", true);
    library().setUserPresetFavourite (favourite, true);
    library().setUserPresetFavourite (second, true);
    library().setPresetFavourite ("F7", true);
    library().setPresetFavourite ("F100", true);

    struct Case
    {
        const char* name;
        juce::String selectedUser;
        bool next;
        int expectedFactory;
        juce::String expectedUser;
    };

    // The list: Clean, F3, both favourite My presets, F7, F100, then 0..99 without 3, 7 and 50.
    const Case cases[] = {
        { "nothing selected, next", {}, true, 50, {} },
        { "nothing selected, previous", {}, false, 99, {} },
        { "favourite My preset, next", favourite, true, -1, second },
        { "favourite My preset, previous", favourite, false, 3, {} },
        { "second favourite My preset, next", second, true, 7, {} },
        { "plain My preset, next", plain, true, 50, {} },
        { "plain My preset, previous", plain, false, 99, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clearing first makes each case start from only the selection it sets up.
        library().clearPresetSelection();

        if (c.selectedUser.isNotEmpty())
        {
            ASSERT_TRUE (library().loadUserPreset (c.selectedUser).wasOk());
        }

        editor().refreshPresetSelection();
        click (c.next ? editor().nextPresetButton : editor().previousPresetButton);

        // From nothing, or from the plain My preset that is not in the list, next gives the head
        // (Clean, 50) and previous gives the tail (99). Previous from the first favourite My
        // preset gives F3, and next from the second gives F7.
        EXPECT_EQ (library().getSelectedFactoryPreset(), c.expectedFactory);
        EXPECT_EQ (library().getSelectedUserPreset(), c.expectedUser);
    }

    EXPECT_TRUE (warnings.empty());
}

TEST_F (EditorPresets, BrowserListsCleanThenFavouritesThenTheRest)
{
    const auto mine = save ("Mine");
    const auto other = save ("Other");
    library().setPresetFavourite ("F9", true);
    library().setUserPresetFavourite (mine, true);
    library().setPresetFavourite ("Ugone", true);
    library().applyFactoryPreset (9);

    const auto entries = editor().getPresetMenuEntries();
    // Clean, favourite F9 and favourite Mine come first, then the other 99 factory presets. That
    // makes 102. "Ugone" names no preset and "Other" is not a favourite, so neither is listed
    // here.
    ASSERT_EQ (entries.size(), 102u);

    const auto names = PresetLibrary::getFactoryPresetNames();
    const std::vector<editor::FavouritePresetComboBox::MenuEntry> head {
        { "F50", "Clean", false, false, false, false },
        { "F9", names[9], true, false, true, true },
        { "U" + mine, "Mine", true, true, false, true },
        { "F0", names[0], false, false, false, true },
    };

    for (size_t i = 0; i < head.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (editor::sameMenuEntries ({ entries[i] }, { head[i] })) << entries[i].id << " " << entries[i].name;
    }

    // F100 is not a favourite, so it stays at the end of the factory order.
    EXPECT_EQ (entries.back().id, "F100");

    ASSERT_TRUE (library().loadUserPreset (other).wasOk());
    // The My presets list holds every user preset in save order, with favourites included in
    // place.
    const auto user = editor().getUserPresetMenuEntries();
    EXPECT_TRUE (editor::sameMenuEntries (user, { { "U" + mine, "Mine", true, true, false, true },
                                                 { "U" + other, "Other", false, true, true, true } }));
}

TEST_F (EditorPresets, BrowserStarsToggleFavouritesButCleansChangesNothing)
{
    const auto mine = save ("Mine");

    struct Case
    {
        const char* id;
        juce::StringArray favourites;
    };

    // F7 turns on and "F007" turns the same preset off again. F101 is out of range, F50 is Clean,
    // a bare "U" names nothing and "X1" has an unknown prefix, so none of those change the
    // favourites.
    const Case cases[] = {
        { "F7", { "F7" } },
        { "F007", {} },          // the same preset, made a favourite no more
        { "F101", {} },
        { "F50", {} },
        { "U", {} },
        { "X1", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        editor().togglePresetFavourite (c.id);
        EXPECT_EQ (library().getFavouritePresetIds(), c.favourites);
    }

    // A "U" id sets the user preset's own favourite flag, kept apart from the factory list checked
    // above.
    editor().togglePresetFavourite ("U" + mine);
    EXPECT_TRUE (library().isUserPresetFavourite (mine));

    // A refresh would show the library's new selection; Clean's star must not cause one.
    library().applyFactoryPreset (12);
    editor().refreshPresetSelection();
    // The state property changes without a refresh, so the selector stays at 12. Toggling Clean
    // must leave it there, while toggling a real preset refreshes and shows item 30.
    f.processor->parameters.state.setProperty ("selectedPreset", 30, nullptr);
    editor().togglePresetFavourite ("F50");
    EXPECT_EQ (editor().presetSelector.getSelectedItemIndex(), 12);
    editor().togglePresetFavourite ("F12");
    EXPECT_EQ (editor().presetSelector.getSelectedItemIndex(), 30);
}

TEST_F (EditorPresets, StarFollowsAndSetsTheSelectedPresetsFavourite)
{
    const auto mine = save ("Mine");

    struct Case
    {
        const char* name;
        int factory;
        bool user;
        bool enabled;
        juce::StringArray favouritesAfterClick;
    };

    // Clean and an empty selection disable the star, and clicking it then stores nothing.
    const Case cases[] = {
        { "factory preset", 7, false, true, { "F7" } },
        { "Clean", 50, false, false, {} },
        { "My preset", -1, true, true, { "U" + mine } },
        { "nothing", -1, false, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        library().clearPresetSelection();

        if (c.factory >= 0)
            library().applyFactoryPreset (c.factory);

        if (c.user)
        {
            ASSERT_TRUE (library().loadUserPreset (mine).wasOk());
        }

        editor().refreshPresetSelection();
        auto& star = editor().favouriteButton;
        EXPECT_EQ (star.isEnabled(), c.enabled);
        EXPECT_FALSE (star.getToggleState());

        // As JUCE does on a click: the state flips, then the action runs.
        star.setToggleState (true, juce::dontSendNotification);
        editor().applyFavouriteStar();
        EXPECT_EQ (library().getFavouritePresetIds(), c.favouritesAfterClick);
        // After the action, the star stays on only where a favourite can exist. For Clean and
        // nothing it falls back to off.
        EXPECT_EQ (star.getToggleState(), c.enabled);

        // A refresh must read the same state back from the library.
        editor().refreshPresetSelection();
        EXPECT_EQ (star.getToggleState(), c.enabled);

        star.setToggleState (false, juce::dontSendNotification);
        editor().applyFavouriteStar();
        EXPECT_TRUE (library().getFavouritePresetIds().isEmpty());
    }
}

//==============================================================================
TEST_F (EditorPresets, SaveDialogSuggestsANameInALimitedField)
{
    // The long name uses all 64 characters, so the suggestion keeps its first 59 and adds " Edit"
    // to stay at 64.
    const auto longName = juce::String::repeatedString ("L", 64);
    const auto mine = save ("Warm Room");
    const auto longOne = save (longName);

    struct Case
    {
        const char* name;
        int factory;
        juce::String user;
        juce::String suggestion;
    };

    const Case cases[] = {
        { "numbered factory preset", 85, {}, "Auto Modulated Triplet Edit" },
        { "Clean", 50, {}, "Clean Edit" },
        { "My preset", -1, mine, "Warm Room Edit" },
        { "My preset with the longest name", -1, longOne, longName.substring (0, 59) + " Edit" },
        { "nothing", -1, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case clears the selection and then selects only its own preset, or none.
        library().clearPresetSelection();

        if (c.factory >= 0)
            library().applyFactoryPreset (c.factory);

        if (c.user.isNotEmpty())
        {
            ASSERT_TRUE (library().loadUserPreset (c.user).wasOk());
        }

        // Clicking Save opens the dialog. lastDialog returns it as a PresetAlertWindow, or null if
        // none opened.
        click (editor().savePresetButton);
        auto* dialog = lastDialog();
        ASSERT_NE (dialog, nullptr);

        EXPECT_EQ (dialog->getName(), "Save My preset");
        EXPECT_EQ (dialog->getMessageText().getText(), "Enter a name for the current Ruvello settings.");
        EXPECT_TRUE (dialog->isCurrentlyModal());
        // Only two buttons are laid out, with Save first.
        EXPECT_EQ (test::buttonXs (*dialog).size(), 2);
        EXPECT_EQ (PresetAlertWindow::findButtons (*dialog)[0]->getName(), "Save");
        EXPECT_GE (dialog->getWidth(), 360);
        EXPECT_GE (dialog->getHeight(), 210);

        auto* field = dialog->getTextEditor (PresetAlertWindow::nameFieldName);
        ASSERT_NE (field, nullptr);
        EXPECT_EQ (field->getText(), c.suggestion);
        // With nothing selected the field starts empty, and Save stays disabled until a name is
        // typed.
        EXPECT_EQ (PresetAlertWindow::findButton (*dialog, "Save")->isEnabled(), c.suggestion.isNotEmpty());
        EXPECT_EQ (field->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xfff7f4ef));
        EXPECT_EQ (field->findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xffed7540));

        // The field carries every field colour the dialog carries.
        for (const auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::textColourId,
                               juce::TextEditor::highlightColourId, juce::TextEditor::highlightedTextColourId,
                               juce::TextEditor::outlineColourId, juce::TextEditor::focusedOutlineColourId })
            EXPECT_EQ (field->findColour (id), dialog->findColour (id)) << std::hex << id;

        // Typing stops at 64 characters.
        field->moveCaretToEnd();
        // Seventy characters are appended after the suggestion, yet the text stays at 64
        // characters.
        field->insertTextAtCaret (juce::String::repeatedString ("x", 70));
        EXPECT_EQ (field->getText().length(), 64);

        // Handled and hidden; the window's next tick may have deleted it already.
        const juce::Component::SafePointer<PresetAlertWindow> safeDialog (dialog);
        press (*dialog, juce::KeyPress::escapeKey);
        EXPECT_TRUE (safeDialog == nullptr
                     || (static_cast<bool> (safeDialog->getProperties()[propertyKeys::presetDialogComplete])
                         && ! safeDialog->isVisible()));
    }

    // Escape saved nothing, so only the two presets saved at the start exist.
    EXPECT_EQ (userPresetNames().size(), 2);

    // The timer deletes every dialog whose result was handled.
    editor().timerCallback();
    EXPECT_TRUE (editor().presetDialogs.empty());
}

TEST_F (EditorPresets, ReturnSavesTheTypedNameTrimmedAndShowsIt)
{
    struct Case
    {
        const char* typed;
        bool saved;
    };

    // Leading and trailing spaces are trimmed away before saving. A name of spaces only saves
    // nothing.
    const Case cases[] = {
        { "  Night Drive  ", true },
        { "Night Drive", true },
        { "   ", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("'") + c.typed + "'");
        // Factory 85 is selected before each case, so the failed case can check that the selection
        // stays.
        library().applyFactoryPreset (85);
        editor().refreshPresetSelection();
        const auto before = userPresetNames().size();

        click (editor().savePresetButton);
        auto* dialog = lastDialog();
        ASSERT_NE (dialog, nullptr);
        auto* field = dialog->getTextEditor (PresetAlertWindow::nameFieldName);

        // The field has the focus with its suggestion selected, so typing replaces it.
        ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), field);

        // Each character goes through the peer as typing would. The first one replaces the
        // selected suggestion.
        for (auto character : juce::String (c.typed))
            dialog->getPeer()->handleKeyPress (juce::KeyPress (static_cast<int> (character), {}, character));

        test::dispatchPendingMessages();
        EXPECT_EQ (field->getText(), c.typed);
        // A saved dialog is deleted by the window's next tick.
        const juce::Component::SafePointer<PresetAlertWindow> safeDialog (dialog);
        press (*dialog, juce::KeyPress::returnKey);

        // A name of white space only keeps Save disabled: Return does nothing,
        // and the completion step saves nothing either.
        EXPECT_EQ (safeDialog != nullptr && safeDialog->isCurrentlyModal(), ! c.saved);

        // The completion step is called directly with result 1, as if Save had been pressed, to
        // show it also refuses a blank name.
        if (! c.saved && safeDialog != nullptr)
            RuvelloAudioProcessorEditor::finishSavePresetDialog (&editor(), safeDialog.getComponent(), 1);

        EXPECT_EQ (userPresetNames().size(), before + (c.saved ? 1 : 0));

        if (c.saved)
        {
            EXPECT_EQ (userPresetNames()[before], "Night Drive");
            // Saving moves the selection from the factory preset to the new My preset. It shows by
            // name with index -1, and the star is enabled.
            EXPECT_EQ (library().getSelectedFactoryPreset(), -1);
            EXPECT_EQ (shown(), std::make_pair (juce::String ("Night Drive"), -1));
            EXPECT_TRUE (editor().favouriteButton.isEnabled());
        }
        else
        {
            EXPECT_EQ (library().getSelectedFactoryPreset(), 85);
        }
    }

    EXPECT_TRUE (warnings.empty());
}

TEST_F (EditorPresets, AMyPresetNamedLikeAFactoryPresetNeverSelectsIt)
{
    // The names match Clean and a numbered factory entry, but the selection must stay on the user
    // preset's own id.
    for (const juce::String name : { "Clean", "36. Short Room Cuts" })
    {
        SCOPED_TRACE (name);
        library().applyFactoryPreset (12);
        editor().refreshPresetSelection();

        // The dialog opens with the name already filled in, so Return saves it at once.
        editor().showSavePresetDialog (name);
        press (*lastDialog(), juce::KeyPress::returnKey);
        const auto id = library().getSelectedUserPreset();
        ASSERT_TRUE (id.isNotEmpty());

        EXPECT_EQ (shown(), std::make_pair (name, -1));

        // Three ticks give the timer room to match a factory preset by name. It must not do so.
        for (int tick = 0; tick < 3; ++tick)
            editor().timerCallback();

        EXPECT_EQ (shown(), std::make_pair (name, -1));
        EXPECT_EQ (library().getSelectedFactoryPreset(), -1);
        EXPECT_EQ (library().getSelectedUserPreset(), id);

        // Its file gone, the selector shows nothing, not the factory preset
        // of the same name.
        ASSERT_TRUE (library().getUserPresetFile (id).deleteFile());
        // The tick notices the file is gone and clears the user selection without choosing any
        // factory preset.
        editor().timerCallback();
        EXPECT_EQ (library().getSelectedUserPreset(), "");
        EXPECT_EQ (library().getSelectedFactoryPreset(), -1);
        EXPECT_EQ (shown(), std::make_pair (juce::String(), -1));
    }
}

TEST_F (EditorPresets, DeleteDialogAsksAboutThePresetByName)
{
    const auto mine = save ("Warm Room");

    struct Case
    {
        const char* name;
        juce::String id;
        juce::String message;
    };

    // An id the library does not know gets the wording without a name.
    const Case cases[] = {
        { "listed preset", "U" + mine, "Delete \"Warm Room\" permanently? This action cannot be undone." },
        { "unknown identifier", "U0123abcd", "Delete this preset permanently? This action cannot be undone." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        editor().showDeletePresetDialog (c.id);
        auto* dialog = lastDialog();
        ASSERT_NE (dialog, nullptr);

        EXPECT_EQ (dialog->getName(), "Delete My preset?");
        EXPECT_EQ (dialog->getMessageText().getText(), c.message);
        // The message is also kept as a component property with the key shown.
        EXPECT_EQ (dialog->getProperties()[propertyKeys::ruvelloDialogMessage].toString(), c.message);
        // The delete dialog has no name field.
        EXPECT_EQ (dialog->getTextEditor (PresetAlertWindow::nameFieldName), nullptr);
        EXPECT_EQ (PresetAlertWindow::findButtons (*dialog)[0]->getName(), "Delete");
        EXPECT_EQ (PresetAlertWindow::findButtons (*dialog)[1]->getName(), "Cancel");
        EXPECT_GE (dialog->getHeight(), 180);

        press (*dialog, juce::KeyPress::escapeKey);
    }

    // Factory presets are never deleted: no dialog opens for them.
    const auto open = editor().presetDialogs.size();
    // Neither a factory id nor a bare "U" opens a delete dialog.
    editor().showDeletePresetDialog ("F12");
    editor().showDeletePresetDialog ("U");
    EXPECT_EQ (editor().presetDialogs.size(), open);
    EXPECT_EQ (userPresetNames(), juce::StringArray ("Warm Room"));
}

TEST_F (EditorPresets, ConfirmedDeleteRemovesThePresetAndShowsNothingSelected)
{
    const auto keep = save ("Keep");
    const auto doomed = save ("Doomed");
    // The preset about to go is a favourite, and the last one saved is what the selector shows.
    library().setUserPresetFavourite (doomed, true);
    editor().refreshPresetSelection();
    ASSERT_EQ (shown(), std::make_pair (juce::String ("Doomed"), -1));

    // Two dialogs open at once: each acts on its own preset only.
    editor().showDeletePresetDialog ("U" + keep);
    auto* first = lastDialog();
    editor().showDeletePresetDialog ("U" + doomed);
    auto* second = lastDialog();

    // Only the second dialog is confirmed. The first must stay open and untouched.
    press (*second, juce::KeyPress::returnKey);

    EXPECT_EQ (userPresetNames(), juce::StringArray ("Keep"));
    EXPECT_TRUE (first->isCurrentlyModal());
    // Deleting a favourite also removes it from the favourites.
    EXPECT_TRUE (library().getFavouritePresetIds().isEmpty());
    EXPECT_EQ (library().getSelectedUserPreset(), "");
    EXPECT_EQ (shown(), std::make_pair (juce::String(), -1));
    // With nothing selected, the selector falls back to this placeholder text.
    EXPECT_EQ (editor().presetSelector.getTextWhenNothingSelected(), "SELECT PRESET");
    EXPECT_FALSE (editor().favouriteButton.isEnabled());

    press (*first, juce::KeyPress::escapeKey);
    EXPECT_EQ (userPresetNames(), juce::StringArray ("Keep"));
    EXPECT_TRUE (warnings.empty());
}

// With the browser closed nothing else tells the header that the selected
// My preset's file changed on disk: the next tick must show it.
TEST_F (EditorPresets, TheHeaderFollowsTheSelectedMyPresetsFileChangedOnDisk)
{
    // Changes only the name attribute of the preset file, either by writing into the same file or
    // by replacing it whole.
    const auto renamedInside = [] (const juce::File& file, bool inPlace)
    {
        auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr);
        xml->setAttribute ("name", "Renamed By Hand");

        if (inPlace)
        {
            // As a text editor saving in place does.
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            // FileOutputStream opens at the end of the file. Moving to 0 and truncating makes the
            // new XML replace the old bytes instead of following them.
            ASSERT_TRUE (out.setPosition (0));
            ASSERT_TRUE (out.truncate().wasOk());
            xml->writeTo (out, {});
        }
        else
        {
            // Replaces the file's whole content with the renamed XML in a single call.
            ASSERT_TRUE (file.replaceWithText (xml->toString()));
        }
    };

    struct Case
    {
        const char* what;
        std::function<void (const juce::File& presetFile)> change;
        bool isStillThere;
    };

    const Case cases[] = {
        { "renamed inside, written in place", [&] (const juce::File& file) { renamedInside (file, true); }, true },
        { "renamed inside, the file replaced", [&] (const juce::File& file) { renamedInside (file, false); }, true },
        { "file deleted", [] (const juce::File& file) { ASSERT_TRUE (file.deleteFile()); }, false },
        { "folder deleted", [] (const juce::File& file) { ASSERT_TRUE (file.getParentDirectory().deleteRecursively()); }, false },
    };

    for (const auto& c : cases)
    {
        // The open browser lists the folder too: what it reads first must
        // still reach the header.
        for (const auto browserListsFirst : { false, true })
        {
            SCOPED_TRACE (testing::Message() << c.what << (browserListsFirst ? ", the browser listing first" : ""));
            // Each round saves fresh presets, and the cleanup at the loop's end removes them.
            const auto other = save ("Other");
            const auto id = save ("Original");
            library().setUserPresetFavourite (id, true);

            // The ticks let the header settle on "Original" with its star on before anything
            // changes.
            for (int tick = 0; tick < 3; ++tick)
                editor().timerCallback();

            ASSERT_EQ (shown(), std::make_pair (juce::String ("Original"), -1));
            ASSERT_TRUE (editor().favouriteButton.getToggleState());

            // The change is applied to the file of the selected preset only. "Other" is left
            // alone.
            c.change (library().getUserPresetFile (id));

            // Here the browser's listing reads the changed folder before the editor's tick does,
            // and the header must still follow.
            if (browserListsFirst)
                editor().getUserPresetMenuEntries();

            editor().timerCallback();

            // A preset still on disk shows its new name with the star still on. A removed one
            // clears the selection and disables the star.
            if (c.isStillThere)
            {
                EXPECT_EQ (shown(), std::make_pair (juce::String ("Renamed By Hand"), -1));
                EXPECT_EQ (library().getSelectedUserPreset(), id);
                EXPECT_TRUE (editor().favouriteButton.isEnabled());
                EXPECT_TRUE (editor().favouriteButton.getToggleState());
            }
            else
            {
                EXPECT_EQ (shown(), std::make_pair (juce::String(), -1));
                EXPECT_EQ (library().getSelectedUserPreset(), "");
                EXPECT_FALSE (editor().favouriteButton.isEnabled());
                EXPECT_FALSE (editor().favouriteButton.getToggleState());
            }

            // The deletes' results are ignored because the files may already be gone. Selecting
            // factory 12 and ticking leaves the next round starting from a factory preset.
            library().getUserPresetFile (id).deleteFile();
            library().getUserPresetFile (other).deleteFile();
            library().applyFactoryPreset (12);
            editor().timerCallback();
        }
    }

    EXPECT_TRUE (warnings.empty());
}

#if JUCE_LINUX
// The timer asks after the folder on every tick while a My preset is
// selected; a large folder must not be read for that while nothing in it changed.
TEST_F (EditorPresets, IdleTicksWithAMyPresetSelectedOpenNothingInThePresetFolder)
{
    save ("Other");
    const auto id = save ("Mine");
    // One tick puts "Mine" in the header before the probe starts listening.
    editor().timerCallback();
    ASSERT_EQ (shown(), std::make_pair (juce::String ("Mine"), -1));

    // Hears of every file or folder opened in the preset folder.
    struct OpenProbe
    {
        // Non-blocking, so read fails at once when no event is waiting instead of waiting for one.
        const int descriptor = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
        ~OpenProbe() { if (descriptor >= 0) close (descriptor); }

        /** Whether anything was opened since the last question. */
        bool sawOpening() const
        {
            // The buffer is aligned for inotify events but never parsed. Reading until read fails
            // empties the queue, and any byte read means an event arrived.
            alignas (struct inotify_event) char events[4096];
            auto saw = false;

            while (read (descriptor, events, sizeof (events)) > 0)
                saw = true;

            return saw;
        }
    } probe;

    ASSERT_GE (probe.descriptor, 0);
    // The watch on the folder reports opens and reads of the folder itself and of files directly
    // inside it.
    ASSERT_GE (inotify_add_watch (probe.descriptor, library().presetFolder.getFullPathName().toRawUTF8(), IN_OPEN | IN_ACCESS), 0);

    // Ten idle ticks with "Mine" selected and nothing changed on disk must not open or read
    // anything there.
    for (int tick = 0; tick < 10; ++tick)
        editor().timerCallback();

    EXPECT_FALSE (probe.sawOpening()) << "the folder or a file in it was opened";

    // The same probe sees the reading that a change calls for.
    ASSERT_TRUE (library().getUserPresetFile (id).replaceWithText (
        R"(<RuvelloUserPreset name="Changed" createdAt="1"><PARAM id="mix" value="40"/></RuvelloUserPreset>)"));
    probe.sawOpening();   // forgets the writing's own openings
    editor().timerCallback();
    // After a real change, the tick must read the folder and show the new name.
    EXPECT_TRUE (probe.sawOpening());
    EXPECT_EQ (shown(), std::make_pair (juce::String ("Changed"), -1));
}
#endif

//==============================================================================
TEST_F (EditorPresets, FailuresShowOneWarningWithTheLibrarysText)
{
    struct Case
    {
        const char* name;
        std::function<void (EditorPresets&)> act;
        juce::String title, message;
    };

    // Each action must raise exactly one warning, with the library's title and text.
    const Case cases[] = {
        { "save into a folder that cannot be made",
          [] (EditorPresets& t)
          {
              // The folder's place is taken by a file: it can be neither made nor written.
              ASSERT_TRUE (t.library().presetFolder.getParentDirectory().createDirectory());
              // A regular file takes the folder's path, so the folder can be neither created nor
              // written.
              ASSERT_TRUE (t.library().presetFolder.replaceWithText ("not a folder"));
              t.editor().showSavePresetDialog ("Blocked");
              t.press (*t.lastDialog(), juce::KeyPress::returnKey);
              // The blocking file is removed so the later cases can use the folder again.
              ASSERT_TRUE (t.library().presetFolder.deleteFile());
          },
          "Preset could not be saved", "The My Presets folder could not be created." },
        { "load a corrupt file",
          [] (EditorPresets& t)
          {
              const auto id = t.save ("Soon corrupt");
              ASSERT_TRUE (t.library().getUserPresetFile (id).replaceWithText ("garbage, not a preset document"));
              // A factory preset is selected first, so the broken My preset is not already the
              // selection.
              t.library().applyFactoryPreset (12);
              t.editor().selectPresetById ("U" + id);
          },
          "Preset could not be loaded", "The user preset could not be opened." },
        { "load a file without known parameters",
          [] (EditorPresets& t)
          {
              const auto id = t.save ("Foreign");
              ASSERT_TRUE (t.library().getUserPresetFile (id).replaceWithText (
                  "<RuvelloUserPreset name=\"Foreign\" createdAt=\"1\"><PARAM id=\"nothing\" value=\"1\"/></RuvelloUserPreset>"));
              t.library().applyFactoryPreset (12);
              t.editor().selectPresetById ("U" + id);
          },
          "Preset could not be loaded", "The user preset contains no compatible parameters." },
        { "delete a file whose place a folder took",
          [] (EditorPresets& t)
          {
              const auto id = t.save ("Blocked");
              t.editor().refreshPresetSelection();
              t.editor().showDeletePresetDialog ("U" + id);
              // The dialog is already open when its file becomes a folder, so the confirmed delete
              // fails.
              t.putAFolderInPlaceOf (id);
              t.press (*t.lastDialog(), juce::KeyPress::returnKey);
          },
          "Preset could not be deleted", "The user preset could not be deleted." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        warnings.clear();
        // Each case starts with no recorded warnings, so the count covers only its own action.
        c.act (*this);

        ASSERT_EQ (warnings.size(), 1u);
        EXPECT_EQ (warnings[0].title, c.title);
        EXPECT_EQ (warnings[0].message, c.message);
    }
}

TEST_F (EditorPresets, AfterAFailedLoadOrSaveNothingElseChanges)
{
    library().applyFactoryPreset (12);
    editor().refreshPresetSelection();
    // This snapshot of the whole parameter state shows that the two failures change no parameter.
    const auto stateBefore = f.processor->parameters.copyState().toXmlString();

    // A load that fails.
    editor().selectPresetById ("U0badc0de");
    // A save that fails.
    ASSERT_TRUE (library().presetFolder.getParentDirectory().createDirectory());
    ASSERT_TRUE (library().presetFolder.replaceWithText ("not a folder"));
    editor().showSavePresetDialog ("Blocked");
    press (*lastDialog(), juce::KeyPress::returnKey);

    // One warning for the failed load and one for the failed save.
    EXPECT_EQ (warnings.size(), 2u);
    EXPECT_EQ (f.processor->parameters.copyState().toXmlString(), stateBefore);
    EXPECT_EQ (library().getSelectedFactoryPreset(), 12);
    // The factory selection and the selector still show preset 12.
    EXPECT_EQ (shown().second, 12);
}

TEST_F (EditorPresets, AFailedDeleteStillRefreshesTheSelection)
{
    const auto id = save ("Vanishing");
    editor().refreshPresetSelection();
    ASSERT_EQ (shown(), std::make_pair (juce::String ("Vanishing"), -1));

    editor().showDeletePresetDialog ("U" + id);
    putAFolderInPlaceOf (id);
    press (*lastDialog(), juce::KeyPress::returnKey);

    ASSERT_EQ (warnings.size(), 1u);
    // The delete failed, yet the selection is cleared and the selector shows nothing.
    EXPECT_EQ (library().getSelectedUserPreset(), "");
    EXPECT_EQ (shown(), std::make_pair (juce::String(), -1));
}

//==============================================================================
/** The browser's My presets list, open. */
editor::PresetPopupContent* openMyPresets (RuvelloAudioProcessorEditor& e)
{
    // Returns null if the browser does not open. Otherwise it switches the browser to its My
    // presets list.
    auto* browser = test::openPresetBrowser (e.presetSelector);

    if (browser != nullptr)
        browser->toggleMyPresets();

    return browser;
}

// Users share presets by copying their files in under names of their own.
TEST_F (EditorPresets, AFileCopiedInUnderAnyNameLoadsFromItsCardAndDeletes)
{
    // The file name is not one the library would give, and the card's id comes from it: "U"
    // followed by "My Preset". The name shown comes from the name attribute inside the file.
    const auto copied = library().presetFolder.getChildFile ("My Preset.xml");
    ASSERT_TRUE (library().presetFolder.createDirectory());
    ASSERT_TRUE (copied.replaceWithText (R"(<RuvelloUserPreset name="From A Friend" createdAt="1">)"
                                         R"(<PARAM id="gate" value="33"/></RuvelloUserPreset>)"));
    library().applyFactoryPreset (12);
    editor().refreshPresetSelection();

    {
        SCOPED_TRACE ("load from its card");
        auto* browser = openMyPresets (editor());
        ASSERT_NE (browser, nullptr);
        auto* card = test::findPresetCard (*browser, "UMy Preset");
        ASSERT_NE (card, nullptr);
        // A click at this point on the card loads the preset. The wait below ends once the browser
        // call-out has closed.
        test::clickAt (*card, { 60.0f, 27.0f });

        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return editor().presetSelector.getCurrentCallOut() == nullptr; }));
        EXPECT_TRUE (warnings.empty());
        EXPECT_EQ (library().getSelectedUserPreset(), "My Preset");
        // The file's gate value reaches the parameter, and the header shows the name from inside
        // the file.
        EXPECT_FLOAT_EQ (f.value ("gate"), 33.0f);
        EXPECT_EQ (shown(), std::make_pair (juce::String ("From A Friend"), -1));
    }

    {
        SCOPED_TRACE ("the saved state names it");
        juce::MemoryBlock stored;
        // A round trip of the saved state: switching to factory 3 and then restoring must bring
        // back the My preset by its file-based id.
        f.processor->getStateInformation (stored);
        library().applyFactoryPreset (3);
        editor().timerCallback();
        f.processor->setStateInformation (stored.getData(), (int) stored.getSize());
        editor().timerCallback();

        EXPECT_EQ (library().getSelectedUserPreset(), "My Preset");
        EXPECT_EQ (shown(), std::make_pair (juce::String ("From A Friend"), -1));
    }

    {
        SCOPED_TRACE ("delete from its card");
        auto* browser = openMyPresets (editor());
        ASSERT_NE (browser, nullptr);
        auto* card = test::findPresetCard (*browser, "UMy Preset");
        ASSERT_NE (card, nullptr);
        const auto open = editor().presetDialogs.size();
        // The card's delete button opens the dialog through the message loop, so the test waits
        // until the dialog count grows.
        test::clickAt (*card, card->getDeleteButtonBounds().getCentre().toFloat());
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return editor().presetDialogs.size() > open; }));
        press (*lastDialog(), juce::KeyPress::returnKey);

        EXPECT_TRUE (warnings.empty());
        // Confirming the dialog removes the copied file itself, and no card is left.
        EXPECT_FALSE (copied.exists());
        EXPECT_TRUE (editor().getUserPresetMenuEntries().empty());
        EXPECT_EQ (library().getSelectedUserPreset(), "");
    }
}

// Removed by hand (or by another instance) while the delete dialog asked:
// what the user wanted has happened, so the card goes without a warning.
TEST_F (EditorPresets, DeletingAMyPresetWhoseFileIsAlreadyGoneWarnsOfNothing)
{
    const auto gone = save ("Vanishing");
    const auto kept = save ("Kept");
    library().setUserPresetFavourite (gone, true);
    ASSERT_TRUE (library().loadUserPreset (gone).wasOk());
    editor().refreshPresetSelection();

    auto* browser = openMyPresets (editor());
    ASSERT_NE (browser, nullptr);
    auto* card = test::findPresetCard (*browser, "U" + gone);
    ASSERT_NE (card, nullptr);
    const auto open = editor().presetDialogs.size();
    test::clickAt (*card, card->getDeleteButtonBounds().getCentre().toFloat());
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return editor().presetDialogs.size() > open; }));

    // The file disappears while the dialog is asking. Confirming then must count as done and raise
    // no warning.
    ASSERT_TRUE (library().getUserPresetFile (gone).deleteFile());
    press (*lastDialog(), juce::KeyPress::returnKey);

    EXPECT_TRUE (warnings.empty());
    EXPECT_EQ (userPresetNames(), juce::StringArray ("Kept"));
    // The missing preset also loses its favourite flag and the selection.
    EXPECT_FALSE (library().isUserPresetFavourite (gone));
    EXPECT_EQ (library().getSelectedUserPreset(), "");
    EXPECT_EQ (shown(), std::make_pair (juce::String(), -1));

    // A browser still open drops the card at its next look.
    if (editor().presetSelector.getCurrentCallOut() != nullptr)
    {
        // The open browser must drop the vanished card while keeping the other one.
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return test::findPresetCard (*browser, "U" + gone) == nullptr
                                                             && test::findPresetCard (*browser, "U" + kept) != nullptr; }));
    }
}

TEST_F (EditorPresets, WithoutAHandlerTheWarningIsJucesMessageBox)
{
    // With no handler set, the editor falls back to a JUCE alert window on the desktop.
    editor().presetWarningHandler = nullptr;
    editor().selectPresetById ("U0badc0de");
    test::dispatchPendingMessages();

    juce::AlertWindow* box = nullptr;

    // Every desktop component is checked, and the last alert window with the right title is kept.
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
            if (alert->getName() == "Preset could not be loaded")
                box = alert;

    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_TRUE (box->getDescription().contains ("The user preset could not be opened."));
    EXPECT_EQ (box->getNumButtons(), 1);
    EXPECT_NE (PresetAlertWindow::findButton (*box, "OK"), nullptr);

    // Ending the box's modal state closes it, so it cannot block the tests that follow.
    box->exitModalState (0);
    test::dispatchPendingMessages();
}

/** The message box on the desktop whose title is title, or null. */
juce::AlertWindow* findMessageBoxOnDesktop (const juce::String& title)
{
    // Returns the first desktop alert window whose name matches the title.
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
            if (alert->getName() == title)
                return alert;

    return nullptr;
}

// The box belongs to the editor: it ends when the host deletes the editor,
// and at the editor's next tick once the window holding the editor is hidden,
// by a host of JUCE's or by another program whose window holds the editor.
TEST_F (EditorPresets, TheWarningBoxEndsWithItsEditorAndItsWindow)
{
    enum class End
    {
        hostDeletesEditor,
        hostHidesItsWindow,
        otherProgramHidesItsWindow
    };

    const auto nameOf = [] (End end)
    {
        switch (end)
        {
            case End::hostDeletesEditor:          return "the host deletes the editor";
            case End::hostHidesItsWindow:         return "the host hides its window holding the editor";
            case End::otherProgramHidesItsWindow: return "another program hides its window holding the editor";
        }

        return "";
    };

    // The test's own X connection makes, queries and unmaps windows apart from JUCE's connection.
    test::TestXConnection x;
    ASSERT_TRUE (x.isOpen());

    for (const auto end : { End::hostDeletesEditor, End::hostHidesItsWindow, End::otherProgramHidesItsWindow })
    {
        SCOPED_TRACE (nameOf (end));
        // A new editor is opened for each way the box can end.
        auto& e = f.openEditor();
        test::XWindowId holder = 0;

        if (end == End::hostHidesItsWindow)
        {
            f.showOnDesktop();
        }
        else if (end == End::otherProgramHidesItsWindow)
        {
            // Another program's window is played by a mapped X window from the test's own
            // connection. The editor is added to the desktop inside it through its native window
            // id.
            holder = x.createMappedWindow ({ 40, 40, e.getWidth(), e.getHeight() });
            e.addToDesktop (0, reinterpret_cast<void*> (static_cast<std::uintptr_t> (holder)));
            e.setVisible (true);
        }

        // The X window that holds the editor. Cases other than deletion need it to be non-zero.
        const auto window = test::RealInput::windowOf (e);

        // Only a window that has been on the screen can stop showing.
        if (end != End::hostDeletesEditor)
        {
            ASSERT_NE (window, 0u);
            // The display is synced before the wait, so queued X requests have reached the server.
            test::syncDisplay (test::getJuceDisplay());
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return x.isViewable (window); })) << "the window never showed";
        }

        e.selectPresetById ("U0badc0de");
        test::dispatchPendingMessages();

        juce::Component::SafePointer<juce::AlertWindow> box (findMessageBoxOnDesktop ("Preset could not be loaded"));
        ASSERT_NE (box, nullptr);
        // Passing false checks whether the box is anywhere in the modal stack, not just whether it
        // is the topmost modal component.
        ASSERT_TRUE (box->isCurrentlyModal (false));
        EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::WarningIcon);

        if (end == End::hostDeletesEditor)
        {
            f.closeEditor();
        }
        else
        {
            // A tick while the window still shows must leave the box open.
            e.timerCallback();
            ASSERT_TRUE (box != nullptr && box->isCurrentlyModal (false)) << "the box ended while its window showed";

            if (end == End::hostHidesItsWindow)
                e.getTopLevelComponent()->setVisible (false);
            else
                x.unmapWindow (holder);

            test::syncDisplay (test::getJuceDisplay());
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ! x.isViewable (window); })) << "the window still shows";

            // Left to the editor's own timer.
            EXPECT_TRUE (test::runMessageLoopUntil ([&] { return box == nullptr; })) << "hiding the window left the box open";
        }

        test::dispatchPendingMessages();
        // Once the box ends, no modal component may remain to block input.
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0) << "the box still blocks every window";
        EXPECT_EQ (box, nullptr) << "the box outlived its end";

        if (holder != 0)
        {
            // The editor leaves the desktop and closes before the foreign window is destroyed.
            e.removeFromDesktop();
            f.closeEditor();
            x.destroyWindow (holder);
        }
    }
}

TEST_F (EditorPresets, ADialogResultAfterTheWindowClosedDoesNothing)
{
    library().applyFactoryPreset (12);

    {
        SCOPED_TRACE ("save dialog open while the window closes");
        // The dialog is still open when the editor closes. Dispatching its pending messages must
        // save nothing.
        editor().showSavePresetDialog ("Late");
        f.closeEditor();
        test::dispatchPendingMessages();
        EXPECT_TRUE (userPresetNames().isEmpty());
    }

    {
        SCOPED_TRACE ("completion steps with the window or the dialog gone");
        // A save dialog that no editor owns.
        auto dialog = test::makeSaveDialog ("Orphan");
        // With no editor, the completion step marks the dialog complete and hides it, but saves
        // nothing.
        RuvelloAudioProcessorEditor::finishSavePresetDialog (nullptr, dialog.get(), 1);
        EXPECT_TRUE (static_cast<bool> (dialog->getProperties()[propertyKeys::presetDialogComplete]));
        EXPECT_FALSE (dialog->isVisible());

        const auto id = save ("Survivor");
        // With no editor, a confirmed delete leaves the preset on disk.
        RuvelloAudioProcessorEditor::finishDeletePresetDialog (nullptr, dialog.get(), id, 1);
        EXPECT_EQ (userPresetNames(), juce::StringArray ("Survivor"));

        auto& e = f.openEditor();
        // With no dialog, neither completion step does anything, even for a live editor.
        RuvelloAudioProcessorEditor::finishSavePresetDialog (&e, nullptr, 1);
        EXPECT_EQ (userPresetNames(), juce::StringArray ("Survivor"));
        RuvelloAudioProcessorEditor::finishDeletePresetDialog (&e, nullptr, id, 0);
        EXPECT_EQ (userPresetNames(), juce::StringArray ("Survivor"));
    }
}

} // namespace
} // namespace ruvello
