// Which key presses a preset dialog takes as the user's answer: a Return
// held down since before the dialog was seen, one that something above the
// dialog used, and letters that did not go into its name field answer
// nothing. Real clicks and key presses through the X server (XTest), on a
// display with openbox managing the windows and on one without a window
// manager.

#include "editor/window/DesktopWindowsFixture.h"

#include <chrono>
#include <string>
#include <utility>

namespace ruvello::test
{
namespace
{

using SteadyClock = std::chrono::steady_clock;

/** Listens to the dialog's keys while it lasts. */
struct DialogKeys final
{
    DialogKeys (editor::PresetAlertWindow& d) : dialog (&d) { d.addKeyListener (&heard); }

    ~DialogKeys()
    {
        if (auto* d = dialog.getComponent())
            d->removeKeyListener (&heard);
    }

    juce::Component::SafePointer<editor::PresetAlertWindow> dialog;
    KeysReachingTheWindow heard;
};

// Tab to Save and hold Return: the first press opens the save dialog, and
// auto-repeat goes on pressing Return once the dialog has been seen long
// enough. A key counts from its first press, pressed before there was a
// dialog to read: none of its repeats answers. Released and pressed again,
// Return saves.
TEST_P (DesktopWindows, AReturnHeldDownFromBeforeTheDialogAnswersNothingUntilPressedAgain)
{
    auto* e = showEditorWithBaseSelected();
    ASSERT_NE (e, nullptr);
    const auto numPresets = userPresetNames().size();

    x.setInputFocus (editorWindow());
    ASSERT_TRUE (waitUntil ([e]
                            {
                                e->savePresetButton.grabKeyboardFocus();
                                return e->savePresetButton.hasKeyboardFocus (false);
                            }))
        << "the save button did not take the keyboard focus";

    // Released whatever happens: a key left down would go on repeating into the next test.
    struct HeldKey
    {
        HeldKey (const RealInput& in, const char* name) : input (in), keyName (name) { input.holdKeyDown (keyName); }
        ~HeldKey() { release(); }

        void release()
        {
            if (std::exchange (isDown, false))
                input.releaseKey (keyName);
        }

        const RealInput& input;
        const char* keyName;
        bool isDown = true;
    };

    HeldKey held (input, "Return");
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "Return on Save opened no dialog with the focus";
    ASSERT_TRUE (waitUntil ([dialog] { return dialog->getKeyboardModel().mayAnswer(); }))
        << "the dialog never became ready for a Return";

    {
        // The key is still down: the server's auto-repeat presses it again
        // and again.
        const DialogKeys keys (*dialog);
        ASSERT_TRUE (waitUntil ([&] { return keys.heard.keys.size() >= 3 || openDialog() == nullptr; }))
            << "no repeated Return reached the dialog";
        EXPECT_EQ (openDialog(), dialog) << "a repeat of the held Return answered the dialog";
        EXPECT_EQ (userPresetNames().size(), numPresets) << "a repeat of the held Return saved";
    }

    held.release();
    ASSERT_TRUE (settle());

    if (openDialog() != nullptr)
    {
        ASSERT_TRUE (answerOnceRead (*dialog)) << "Return pressed afresh did not save";
        EXPECT_EQ (userPresetNames().size(), numPresets + 1);
    }
}

// The name field's menu chosen from with Return: that Return was the
// menu's. The next one, pressed the moment the dialog has the focus back,
// is judged by its own press and answers nothing.
TEST_P (DesktopWindows, AReturnUsedByTheNameFieldsMenuJudgesNoOtherReturn)
{
    auto* e = showEditorWithBaseSelected();
    ASSERT_NE (e, nullptr);
    const auto numPresets = userPresetNames().size();

    click (e->savePresetButton);
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
    auto* field = dialog->getTextEditor (editor::PresetAlertWindow::nameFieldName);
    ASSERT_NE (field, nullptr);
    const auto name = field->getText();
    const auto dialogWindow = test::RealInput::windowOf (*dialog);

    const auto pixel = input.findCentreOnScreen (*field);
    ASSERT_TRUE (pixel.has_value());
    input.click (*pixel, 3);
    const auto menuOpen = [dialog]
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        return modal != nullptr && modal != dialog;
    };
    ASSERT_TRUE (waitUntil (menuOpen)) << "the field's menu did not open";

    // Long enough over the dialog that its Return would answer it.
    ASSERT_TRUE (waitUntil ([dialog] { return dialog->getKeyboardModel().mayAnswer(); }));

    {
        const DialogKeys keys (*dialog);
        input.pressKey ("Down");
        input.pressKey ("Down");
        input.pressKey ("Return");
        ASSERT_TRUE (waitUntil ([&] { return ! menuOpen(); })) << "Return did not choose from the menu";
        ASSERT_TRUE (settle());
        ASSERT_FALSE (keys.heard.hasHeard (juce::KeyPress::returnKey)) << "the menu's Return reached the dialog";
    }

    ASSERT_EQ (openDialog(), dialog) << "the menu's Return answered the dialog";
    ASSERT_EQ (field->getText(), name) << "the menu item changed the name";

    // The focus leaves for the window under the dialog and comes back, and
    // Return follows at once; the program reads it all afterwards.
    x.setInputFocus (editorWindow());
    x.setInputFocus (dialogWindow);
    input.pressKey ("Return");
    ASSERT_TRUE (settle());
    ASSERT_TRUE (settle());

    EXPECT_EQ (openDialog(), dialog) << "a Return pressed as the dialog got the focus back answered it";
    EXPECT_EQ (userPresetNames().size(), numPresets) << "a Return pressed as the dialog got the focus back saved";

    // Read, Return still answers.
    if (openDialog() == dialog)
    {
        ASSERT_TRUE (answerOnceRead (*dialog));
        EXPECT_EQ (userPresetNames().size(), numPresets + 1);
    }
}

// A name typed and Return pressed the moment the save dialog has the focus
// back from the window it blocks, all before the program has read that it
// has: the letters went into the field while the dialog was seen, so
// Return saves.
TEST_P (DesktopWindows, ANameAndReturnTypedAsTheDialogGetsTheFocusBackSaveBeforeTheProgramLooks)
{
    auto* e = showEditorWithBaseSelected();
    ASSERT_NE (e, nullptr);
    const auto numPresets = userPresetNames().size();

    click (e->savePresetButton);
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
    const auto dialogWindow = test::RealInput::windowOf (*dialog);
    ASSERT_TRUE (settle());

    // This thread runs the program too: it reads none of this until the
    // keys have all been sent.
    x.setInputFocus (editorWindow());
    x.setInputFocus (dialogWindow);
    input.typeText ("ab");
    input.pressKey ("Return");

    EXPECT_TRUE (waitUntil ([this] { return openDialog() == nullptr; })) << "the name typed then Return did not save";
    EXPECT_TRUE (userPresetNames().contains ("ab")) << "saved: " << userPresetNames().joinIntoString (" | ");
    EXPECT_EQ (userPresetNames().size(), numPresets + 1);
}

// Letters and Return the moment a dialog has the focus back from the window
// it blocks. Typed into the save dialog's name field, the letters tell that
// the user is at the dialog, and Return saves at once; the delete dialog has
// no field, so letters there tell nothing, and Return deletes nothing. A
// round whose Return left 250 ms or more after the focus left the dialog
// proves nothing and is tried again.
TEST_P (DesktopWindows, LettersAnswerForAReturnOnlyWhenTheNameFieldTookThem)
{
    juce::String doomedId;
    ASSERT_TRUE (library().saveUserPreset ("Doomed", doomedId).wasOk());
    auto& e = showEditor();

    for (const auto deletion : { true, false })
    {
        SCOPED_TRACE (deletion ? "delete dialog" : "save dialog");
        bool sentInTime = false;

        for (int attempt = 0; attempt < 5 && ! sentInTime; ++attempt)
        {
            const auto numPresets = userPresetNames().size();
            editor::PresetAlertWindow* dialog = nullptr;

            if (deletion)
            {
                dialog = openDeleteDialogFromTheBrowser (*this, e);
            }
            else
            {
                ASSERT_TRUE (settle());
                click (e.savePresetButton);
                dialog = waitForFocusedDialog();
            }

            ASSERT_NE (dialog, nullptr) << "no dialog with the focus";
            const auto dialogWindow = test::RealInput::windowOf (*dialog);
            ASSERT_TRUE (settle());

            // The user goes to the window under the dialog; the dialog takes
            // the focus back, and so is seen again no earlier than now.
            const auto focusLeft = SteadyClock::now();
            x.setInputFocus (editorWindow());
            ASSERT_TRUE (waitUntil ([&] { return hasFocus (dialogWindow); })) << "the dialog did not take the focus back";

            // Asked here, the program has read what its window went through
            // and stamped when it was seen again; the keys follow at once.
            static_cast<void> (dialog->getKeyboardModel().mayAnswer());
            input.typeText ("ab");
            input.pressKey ("Return");
            sentInTime = SteadyClock::now() - focusLeft < std::chrono::milliseconds (250);

            ASSERT_TRUE (settle());
            ASSERT_TRUE (settle());

            if (sentInTime)
            {
                if (deletion)
                {
                    EXPECT_TRUE (userPresetNames().contains ("Doomed")) << "letters then Return deleted the preset";
                    EXPECT_EQ (openDialog(), dialog) << "the dialog was closed";
                }
                else
                {
                    EXPECT_TRUE (waitUntil ([this] { return openDialog() == nullptr; })) << "the name typed then Return did not save";
                    EXPECT_EQ (userPresetNames().size(), numPresets + 1) << "saved: " << userPresetNames().joinIntoString (" | ");
                }
            }

            ASSERT_TRUE (closeDialogsAndKeepDoomed (e));
        }

        EXPECT_TRUE (sentInTime) << "the machine never sent the keys in time";
    }
}

} // namespace
} // namespace ruvello::test
