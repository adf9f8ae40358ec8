// The plug-in's preset dialogs in a host, through JUCE's own VST3 hosting, as
// a user at the screen meets them: the save and delete dialogs while the user
// clicks and types, under a window manager, and when the host hides or closes
// the view; the warning of a failed save, with one instance in the host or two.

#include "HostEditorWindow.h"
#include "HostMessageLoop.h"
#include "ScreenUser.h"
#include "Vst3Host.h"
#include "Vst3HostWithUser.h"
#include "WindowPixels.h"
#include "support/TestXConnection.h"
#include "support/WindowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The host tests' shared fixtures and helpers, from the headers above.
using namespace ruvello::test;

namespace
{
    /** The host switches the timing mode between Straight and Free and waits
        until the view shows it: the FREE time knob comes or goes, which only
        the editor's regular update does. Once the view has followed, that
        update has run since the change, with the view on the screen. */
    class ModeChangesSeenInTheView
    {
    public:
        ModeChangesSeenInTheView (juce::AudioProcessorParameter& modeParameter, const ruvello::test::WindowPixels& screen)
            : mode (modeParameter), pixels (screen)
        {
        }

        /** Learns how the knob's place looks in either mode, from the view as it is. */
        bool learn (const EditorWindow& window)
        {
            const auto startIsFree = isFree();
            auto& atStart = looks[startIsFree ? 1 : 0];
            auto& other = looks[startIsFree ? 0 : 1];

            if (! waitUntilSettled (window, {}, atStart))
                return false;

            mode.setValueNotifyingHost (startIsFree ? 0.0f : 1.0f);

            if (! waitUntilSettled (window, atStart, other))
                return false;

            return change (window);
        }

        /** Switches the mode and waits until the view shows the other look. */
        bool change (const EditorWindow& window)
        {
            const auto& expected = looks[isFree() ? 0 : 1];
            mode.setValueNotifyingHost (isFree() ? 0.0f : 1.0f);
            return pumpHostMessagesUntil ([&] { return readKnobPlace (window) == expected; });
        }

    private:
        juce::AudioProcessorParameter& mode;
        const ruvello::test::WindowPixels& pixels;
        std::vector<std::uint32_t> looks[2];   // Straight, Free

        bool isFree() const { return mode.getValue() > 0.5f; }

        std::vector<std::uint32_t> readKnobPlace (const EditorWindow& window) const
        {
            const auto* editor = window.getEditor();
            return readView (pixels, window, findControlArea (Placed::freeTimeKnob, editor->getWidth(), editor->getHeight()));
        }

        /** Until two reads in a row agree and differ from notThis: a whole picture. */
        bool waitUntilSettled (const EditorWindow& window, const std::vector<std::uint32_t>& notThis, std::vector<std::uint32_t>& settled) const
        {
            std::vector<std::uint32_t> previous;
            return pumpHostMessagesUntil ([&]
                                          {
                                              const auto now = readKnobPlace (window);
                                              const auto isSettled = ! now.empty() && now != notThis && now == previous;
                                              previous = now;
                                              settled = now;
                                              return isSettled;
                                          });
        }
    };
}

// A host may hide its window for the plug-in and keep the view (as when the
// user closes the plug-in's window), or close the view. Either way an open
// preset dialog ends as Cancel and goes, and the editor is free again.
TEST_F (Vst3HostWithUser, AnOpenSaveDialogEndsAsCancelWhenTheViewStopsShowing)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* mode = findParameter (*plugin, "Mode");
    ASSERT_NE (mode, nullptr);

    // Round after round the host ends the showing of a view with a name typed
    // into an open dialog; in the last round a dialog opens again and Escape
    // closes it.
    const auto endShowingWithDialogOpen = [&] (bool hidesWindow)
    {
        constexpr int numRounds = 6;
        std::unique_ptr<EditorWindow> window;
        ModeChangesSeenInTheView modeChanges (*mode, pixels);

        for (int round = 0; round <= numRounds; ++round)
        {
            SCOPED_TRACE (testing::Message() << "round " << round);

            if (window == nullptr)
                window = std::make_unique<EditorWindow> (*plugin, juce::Point<int>());
            else
                window->setVisible (true);

            ASSERT_NE (window->getEditor(), nullptr);
            ASSERT_TRUE (waitUntilShown (*window)) << "the view never showed";

            if (round == 0 && hidesWindow)
            {
                ASSERT_TRUE (modeChanges.learn (*window)) << "the view never showed the host's timing mode";
            }

            ASSERT_EQ (user.findShownWindow (saveDialogTitle), 0u);
            ASSERT_NE (clickSaveForDialog (*window), 0u) << "a click on the save button opened no dialog with the keyboard focus";

            if (round == numRounds)
            {
                user.pressKey ("Escape");
                EXPECT_TRUE (waitUntilNoDialog (saveDialogTitle)) << "Escape left the dialog open";
                return;
            }

            user.type ("not kept");

            if (hidesWindow)
            {
                // Like a user, who takes longer, the host lets the editor see
                // its window on the screen with the dialog before hiding it.
                ASSERT_TRUE (modeChanges.change (*window)) << "the view never showed the host's timing mode";
                window->setVisible (false);
            }
            else
            {
                window.reset();
            }

            ASSERT_TRUE (waitUntilNoDialog (saveDialogTitle)) << "the dialog stayed on the screen";
            EXPECT_EQ (countPresetFiles(), 0) << "the dialog saved the preset";
        }
    };

    for (const auto hidesWindow : { true, false })
    {
        SCOPED_TRACE (hidesWindow ? "the host hides its window" : "the host closes the view");
        endShowingWithDialogOpen (hidesWindow);
    }

    EXPECT_EQ (countPresetFiles(), 0);
}

// A click on the editor while a dialog over the preset browser waits for an
// answer leaves the dialog above the host's window and with the keyboard:
// under it, the dialog would still take the keys, and Return would delete
// with no question on the screen.
TEST_F (Vst3HostWithUser, ADeleteDialogOverTheBrowserStaysAboveTheHostWindowWhenTheEditorIsClicked)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EditorWindow window (*plugin, {});
    ASSERT_NE (window.getEditor(), nullptr);
    ASSERT_TRUE (waitUntilShown (window)) << "the view never showed";

    saveAMyPreset (window);
    const auto dialog = openTheFirstCardsDeleteDialog (window);
    ASSERT_NE (dialog, 0u) << "a click on the card's delete button opened no dialog with the keyboard focus";

    const auto host = window.getNativeWindow();
    const auto isDialogAboveHost = [&]
    {
        const auto order = user.getStackingOrder();
        const auto dialogAt = std::find (order.begin(), order.end(), dialog);
        const auto hostAt = std::find (order.begin(), order.end(), host);
        return dialogAt != order.end() && hostAt != order.end() && dialogAt > hostAt;
    };

    ASSERT_TRUE (isDialogAboveHost()) << "the dialog opened below the host's window";

    // With the keyboard focus taken from the dialog first, the dialog taking
    // it back shows that the plug-in has answered the click: by then it has
    // restacked the windows too.
    user.releaseInputFocus();
    const auto* editor = window.getEditor();
    click (window, findBackgroundPoint (editor->getWidth(), editor->getHeight()));
    EXPECT_TRUE (pumpHostMessagesUntil ([&] { return user.hasInputFocus (dialog); }))
        << "after a click on the editor, the dialog has not the keyboard focus";
    EXPECT_TRUE (isDialogAboveHost()) << "after a click on the editor, the host's window covers the dialog";

    user.pressKey ("Escape");
    EXPECT_TRUE (waitUntilNoDialog (deleteDialogTitle)) << "Escape left the dialog open";
    EXPECT_EQ (countPresetFiles(), 1) << "the preset was deleted";
}

namespace
{
    /** Runs the host's message loop across many of the editor's 33 ms
        updates: long enough for one to see the window as it is now. */
    void pumpAcrossEditorUpdates()
    {
        pumpHostMessages (20 * 33);
    }
}

// With openbox managing the host's window: a user who minimises the window
// or goes to another desktop and comes back finds the save dialog open with
// the name typed. The host hiding its window or closing the view ends the
// dialog as Cancel.
TEST_F (Vst3HostWithUser, AnOpenSaveDialogOutlivesMinimisingAndOtherDesktopsButNotHidingOrClosing)
{
    const ruvello::test::TestXConnection x;
    ruvello::test::WindowManager openbox (x);
    ASSERT_TRUE (openbox.isRunning()) << "openbox did not start";

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* mode = findParameter (*plugin, "Mode");
    ASSERT_NE (mode, nullptr);
    ModeChangesSeenInTheView modeChanges (*mode, pixels);

    auto window = std::make_unique<EditorWindow> (*plugin, juce::Point<int> (0, 0), 0);
    ASSERT_NE (window->getEditor(), nullptr);
    ASSERT_TRUE (waitUntilShown (*window)) << "the view never showed";
    const auto host = window->getNativeWindow();
    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return readWindowState (x, host) == 1; })) << "openbox does not manage the host's window";
    ASSERT_TRUE (modeChanges.learn (*window)) << "the view never showed the host's timing mode";

    auto dialog = clickSaveForDialog (*window);
    ASSERT_NE (dialog, 0u) << "a click on the save button opened no dialog with the keyboard focus";
    user.type ("kept");
    // The editor has seen its window on the screen with the dialog.
    ASSERT_TRUE (modeChanges.change (*window)) << "the view never showed the host's timing mode";

    struct Away
    {
        const char* name;
        std::function<void()> leave, comeBack;
    };

    const auto switchDesktop = [&x] (long desktop) { x.sendToRoot (x.getRootWindow(), "_NET_CURRENT_DESKTOP", { desktop, 0 }); };

    const Away aways[] {
        { "minimised", [&] { x.requestMinimise (host); }, [&] { x.requestActivation (host); } },
        { "on another desktop", [&] { switchDesktop (1); }, [&] { switchDesktop (0); } },
    };

    for (const auto& away : aways)
    {
        SCOPED_TRACE (away.name);
        away.leave();
        ASSERT_TRUE (pumpHostMessagesUntil ([&] { return ! user.isViewable (host); })) << "the window stayed on the screen";
        pumpAcrossEditorUpdates();

        away.comeBack();
        ASSERT_TRUE (pumpHostMessagesUntil ([&] { return user.isViewable (host); })) << "the window did not come back";
        ASSERT_TRUE (modeChanges.change (*window)) << "the view never showed the host's timing mode";
        EXPECT_TRUE (pumpHostMessagesUntil ([&] { return user.findShownWindow (saveDialogTitle) == dialog; }))
            << "the dialog did not last";
    }

    // Back in the dialog, the user saves the name typed before.
    x.requestActivation (dialog);
    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return user.hasInputFocus (dialog); }))
        << "the dialog did not take the focus back: " << describeInputFocus (*window, dialog);

    // A dialog that has just come back takes no Return until it has been
    // seen a moment; a user who pressed too soon presses again.
    for (int tries = 0; tries < 20 && user.findShownWindow (saveDialogTitle) != 0; ++tries)
    {
        user.pressKey ("Return");
        pumpHostMessages (500);
    }

    ASSERT_TRUE (waitUntilNoDialog (saveDialogTitle)) << "Return left the dialog open; " << describeInputFocus (*window, dialog);
    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return countPresetFiles() == 1; })) << "Return saved no preset";
    const auto saved = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                           .getChildFile (".config/Quillfen/Ruvello/Presets")
                           .findChildFiles (juce::File::findFiles, true);
    ASSERT_EQ (saved.size(), 1);
    EXPECT_TRUE (saved[0].loadFileAsString().contains ("name=\"kept\"")) << "the preset has not the name typed: " << saved[0].loadFileAsString();

    // Hidden by the host, then closed: each time the dialog ends as Cancel.
    for (const auto hidesWindow : { true, false })
    {
        SCOPED_TRACE (hidesWindow ? "the host hides its window" : "the host closes the view");
        dialog = clickSaveForDialog (*window);
        ASSERT_NE (dialog, 0u) << "a click on the save button opened no dialog with the keyboard focus";
        user.type ("not kept");
        ASSERT_TRUE (modeChanges.change (*window)) << "the view never showed the host's timing mode";

        if (hidesWindow)
            window->setVisible (false);
        else
            window.reset();

        EXPECT_TRUE (waitUntilNoDialog (saveDialogTitle)) << "the dialog stayed on the screen";
        EXPECT_EQ (countPresetFiles(), 1) << "the dialog saved the preset";

        if (hidesWindow)
        {
            window->setVisible (true);
            ASSERT_TRUE (waitUntilShown (*window)) << "the view never showed again";
        }
    }
}

//==============================================================================
// Preset dialogs that act only on what the user sees, over the editor that opened them.
namespace
{
    /** The names of the My presets saved under the host's home, as their files hold them. */
    juce::StringArray readSavedPresetNames (const juce::File& home)
    {
        juce::StringArray names;

        for (const auto& file : home.getChildFile (".config/Quillfen/Ruvello/Presets").findChildFiles (juce::File::findFiles, true))
            if (const auto xml = juce::XmlDocument::parse (file))
                names.add (xml->getStringAttribute ("name"));

        return names;
    }

    /** The centre of a window on the screen; nothing when the server does not know it. */
    std::optional<juce::Point<int>> findCentre (const ScreenUser& user, unsigned long window)
    {
        const auto position = user.findPosition (window);
        const auto size = user.findSize (window);

        if (! position.has_value() || ! size.has_value())
            return {};

        return juce::Point<int> (position->first + size->first / 2, position->second + size->second / 2);
    }

    /** A host whose window for the plug-in lies off the screen's centre. */
    class Vst3HostWithDialogs : public Vst3HostWithUser
    {
    protected:
        static constexpr juce::Point<int> hostWindowAt { 24, 36 };

        juce::File getHome() const { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }
    };
}

// A key pressed into the host's window while the delete dialog waits does
// nothing to the dialog: only its own window, in front with the focus, takes
// keys. The dialog belongs to the host's window and opens centred over it.
TEST_F (Vst3HostWithDialogs, ADeleteDialogTakesNoKeyPressedIntoTheHostWindowAndOpensOverIt)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EditorWindow window (*plugin, hostWindowAt);
    ASSERT_NE (window.getEditor(), nullptr);
    ASSERT_TRUE (waitUntilShown (window)) << "the view never showed";
    saveAMyPreset (window);
    const auto dialog = openTheFirstCardsDeleteDialog (window);
    ASSERT_NE (dialog, 0u) << "a click on the card's delete button opened no dialog with the keyboard focus";

    const auto host = window.getNativeWindow();
    EXPECT_EQ (user.findTransientOwner (dialog), host) << "the dialog's window does not belong to the host's window";

    const auto dialogCentre = findCentre (user, dialog);
    const auto hostCentre = findCentre (user, host);
    ASSERT_TRUE (dialogCentre.has_value() && hostCentre.has_value());
    EXPECT_LE (dialogCentre->getDistanceFrom (*hostCentre), 4) << "the dialog opened away from the editor";

    // The host's window activated with the pointer over the editor, beside
    // the dialog: the key reaches the plug-in's view, which the dialog blocks.
    const auto* editor = window.getEditor();
    const auto origin = user.findPosition (host);
    ASSERT_TRUE (origin.has_value());
    const auto beside = findBackgroundPoint (editor->getWidth(), editor->getHeight());
    user.movePointer (origin->first + beside.x, origin->second + beside.y);
    user.focus (host);
    user.pressKey ("Return");

    // Escape, given to the dialog after that, closes it; the plug-in reads
    // the keys in the order they were pressed.
    user.focus (dialog);
    user.pressKey ("Escape");
    EXPECT_TRUE (waitUntilNoDialog (deleteDialogTitle)) << "the dialog stayed open";
    EXPECT_EQ (countPresetFiles(), 1) << "a key pressed into the host's window deleted the preset";
}

// Typed from the moment the save dialog shows, a name lands whole in its
// field and replaces the suggested one.
TEST_F (Vst3HostWithDialogs, ANameTypedTheMomentTheSaveDialogShowsReplacesTheSuggestion)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EditorWindow window (*plugin, hostWindowAt);
    ASSERT_NE (window.getEditor(), nullptr);
    ASSERT_TRUE (waitUntilShown (window)) << "the view never showed";

    // A factory preset chosen: the dialog suggests a name, selected.
    click (window, findInView (window, Placed::nextPresetButton).getCentre());
    pumpHostMessages (100);

    click (window, findInView (window, Placed::savePresetButton).getCentre());
    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return user.findShownWindow (saveDialogTitle) != 0; })) << "no save dialog showed";
    user.type ("abcdefghijklmnop");
    user.pressKey ("Return");

    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return countPresetFiles() == 1 && user.findShownWindow (saveDialogTitle) == 0; }))
        << "Return saved no preset";
    EXPECT_EQ (readSavedPresetNames (getHome()).joinIntoString (" | "), "abcdefghijklmnop");
}

//==============================================================================
// The warning of a failed preset action belongs to its instance's editor.
namespace
{
    constexpr const char* saveWarningTitle = "Preset could not be saved";

    /** A host whose plug-in instances cannot save: a file stands where their
        preset folder would be made. */
    class Vst3HostWithFailingSaves : public Vst3HostWithDialogs
    {
    protected:
        void SetUp() override
        {
            Vst3HostWithDialogs::SetUp();
            const auto folder = getHome().getChildFile (".config/Quillfen/Ruvello/Presets");
            ASSERT_TRUE (folder.getParentDirectory().createDirectory());
            ASSERT_TRUE (folder.replaceWithText ("not a folder"));
        }

        /** Saves through the save dialog, which fails: the warning box's
            window once it shows, or 0. */
        unsigned long failToSave (const EditorWindow& window) const
        {
            // A factory preset chosen, so Save is enabled for the typed name.
            click (window, findInView (window, Placed::nextPresetButton).getCentre());

            if (clickSaveForDialog (window) == 0)
            {
                ADD_FAILURE() << "a click on the save button opened no dialog with the keyboard focus";
                return 0;
            }

            user.type ("blocked");
            user.pressKey ("Return");
            unsigned long box = 0;
            pumpHostMessagesUntil ([&] { return (box = user.findShownWindow (saveWarningTitle)) != 0; });
            return box;
        }
    };
}

// The host deletes the editor while the warning waits: the box goes from the
// screen with it and leaves no modal state behind, so the next editor of the
// instance takes clicks.
TEST_F (Vst3HostWithFailingSaves, TheWarningGoesWithItsDeletedEditorAndBlocksNothingAfter)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto window = std::make_unique<EditorWindow> (*plugin, hostWindowAt);
    ASSERT_NE (window->getEditor(), nullptr);
    ASSERT_TRUE (waitUntilShown (*window)) << "the view never showed";
    ASSERT_NE (failToSave (*window), 0u) << "the failed save showed no warning";

    window.reset();
    EXPECT_TRUE (waitUntilNoDialog (saveWarningTitle)) << "the warning stayed on the screen without its editor";

    EditorWindow next (*plugin, hostWindowAt);
    ASSERT_NE (next.getEditor(), nullptr);
    ASSERT_TRUE (waitUntilShown (next)) << "the next view never showed";
    EXPECT_NE (clickSaveForDialog (next), 0u) << "the next editor took no click: a modal state outlived the warning";
}

// Two instances in one host process: the warning open over the first blocks
// the first only. A click on the second's power button switches it, and a
// click on the first's brings the warning to the front and switches nothing.
TEST_F (Vst3HostWithFailingSaves, TheWarningOfOneInstanceBlocksNotTheOther)
{
    auto first = load();
    auto second = load();
    ASSERT_TRUE (first != nullptr && second != nullptr);
    EditorWindow firstWindow (*first, hostWindowAt);
    EditorWindow secondWindow (*second, { 300, 380 });
    ASSERT_TRUE (firstWindow.getEditor() != nullptr && secondWindow.getEditor() != nullptr);
    ASSERT_TRUE (waitUntilShown (firstWindow) && waitUntilShown (secondWindow)) << "a view never showed";

    const auto box = failToSave (firstWindow);
    ASSERT_NE (box, 0u) << "the failed save showed no warning";

    auto* secondPower = findParameter (*second, "Power");
    auto* firstPower = findParameter (*first, "Power");
    ASSERT_TRUE (firstPower != nullptr && secondPower != nullptr);

    const auto secondBefore = secondPower->getValue();
    click (secondWindow, findInView (secondWindow, Placed::powerButton).getCentre());
    EXPECT_TRUE (pumpHostMessagesUntil ([&] { return secondPower->getValue() != secondBefore; }))
        << "the first instance's warning blocked the second instance's editor";
    EXPECT_NE (user.findShownWindow (saveWarningTitle), 0u) << "a click on the other instance ended the warning";

    const auto firstBefore = firstPower->getValue();
    click (firstWindow, findInView (firstWindow, Placed::powerButton).getCentre());
    EXPECT_TRUE (pumpHostMessagesUntil ([&] { return user.hasInputFocus (box); }))
        << "a click on its blocked editor did not bring the warning to the front with the focus";
    EXPECT_EQ (firstPower->getValue(), firstBefore) << "the warning let a click through to its own editor";

    user.pressKey ("Escape");
    EXPECT_TRUE (waitUntilNoDialog (saveWarningTitle)) << "Escape did not close the warning";
}
