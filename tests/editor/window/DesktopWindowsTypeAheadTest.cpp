// Names typed into the save dialog, also before it shows or has the focus,
// as a user types them: real clicks and key presses through the X server
// (XTest), on a display with openbox managing the windows and on one without
// a window manager. Which window is in front and which holds the keyboard
// focus is asked of the X server itself.

#include "editor/window/DesktopWindowsFixture.h"

#include "support/KeysFromAnotherThread.h"
#include "support/OtherProgramWindow.h"

#include <chrono>

namespace ruvello::test
{
namespace
{

TEST_P (DesktopWindows, NamesTypedIntoSaveDialogsInARowAreSaved)
{
    auto& e = showEditor();

    // Five, as the field's missing the focus depended on the order in which
    // the window manager and JUCE came to the new window: each dialog had
    // it only now and then.
    const juce::String typedNames[] { "Quiet Room", "Loud Hall", "Third Take", "Dry Run", "Last Word" };
    juce::StringArray expectedNames;

    for (const auto& typed : typedNames)
    {
        SCOPED_TRACE (typed);
        click (e.savePresetButton);

        // Typing starts as soon as the dialog shows, with the focus in its
        // window: the user does not wait for anything inside it.
        auto* dialog = waitForFocusedDialog();
        ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
        const auto suggested = dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName);

        // The first dialog has nothing to suggest; the next ones suggest a name
        // from the preset just saved, which is then selected.
        EXPECT_EQ (suggested, expectedNames.isEmpty() ? juce::String() : expectedNames[expectedNames.size() - 1] + " Edit");

        input.typeText (typed);

        // A user's Return comes a moment after the last letter, when the field
        // has told the dialog of its text (which enables Save).
        ASSERT_TRUE (settle());
        input.pressKey ("Return");

        ASSERT_TRUE (waitUntil ([&] { return openDialog() == nullptr; }))
            << "Return did not save; the field holds \""
            << dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName) << "\"";

        // The field's text is selected when the field gains the focus, so
        // what is typed replaces a suggestion.
        expectedNames.add (typed);

        auto names = userPresetNames();
        names.sort (false);
        auto expected = expectedNames;
        expected.sort (false);
        EXPECT_EQ (names.joinIntoString (" | "), expected.joinIntoString (" | "));
    }
}

TEST_P (DesktopWindows, ANameHalfTypedIsKeptWhenTheSaveDialogGetsTheFocusBack)
{
    auto& e = showEditor();
    click (e.savePresetButton);
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
    const auto typedName = [dialog] { return dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName); };

    input.typeText ("Ab");
    ASSERT_TRUE (waitUntil ([&] { return typedName() == "Ab"; }));

    // Away to another program's window, beside the editor's, and back with a
    // click on the dialog (not into its field).
    const auto editorArea = x.getScreenBounds (x.getTopLevelOf (editorWindow()));
    ASSERT_TRUE (editorArea.has_value());
    const test::OtherProgramWindow other (x, { juce::jmin (editorArea->getRight() + 20, 1180), 40 });
    ASSERT_NE (other.getWindow(), 0u) << "xmessage did not show its window";
    x.setInputFocus (other.getWindow());
    ASSERT_TRUE (waitUntil ([&other] { return other.hasFocus(); }));
    ASSERT_TRUE (settle());

    click (*dialog, { dialog->getWidth() / 2, 8 });
    const auto dialogWindow = test::RealInput::windowOf (*dialog);
    ASSERT_TRUE (waitUntil ([&] { return hasFocus (dialogWindow); })) << "the click did not bring the focus back";
    ASSERT_TRUE (settle());

    input.typeText ("cd");
    ASSERT_TRUE (settle());
    ASSERT_TRUE (settle());
    EXPECT_EQ (typedName(), "Abcd");
}

TEST_P (DesktopWindows, ANameTypedTheMomentTheSaveDialogShowsReplacesTheSuggestion)
{
    auto* shown = showEditorWithBaseSelected();
    ASSERT_NE (shown, nullptr);
    auto& e = *shown;

    click (e.savePresetButton);

    // From the moment the window is on the screen, without waiting for the focus.
    ASSERT_TRUE (waitUntil ([this]
                            {
                                auto* dialog = openDialog();
                                return dialog != nullptr && x.isViewable (test::RealInput::windowOf (*dialog));
                            }));
    auto* dialog = openDialog();
    input.typeText ("abcdefghijklmnop");

    ASSERT_TRUE (settle());
    ASSERT_TRUE (settle());
    EXPECT_EQ (dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName), "abcdefghijklmnop");
    input.pressKey ("Return");

    ASSERT_TRUE (waitUntil ([this] { return openDialog() == nullptr; })) << "Return did not save";
    auto names = userPresetNames();
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (" | "), "Base | abcdefghijklmnop");
}

// The keys are sent a set time after the click, as a quick user types; the
// verdict depends on no time at all: every letter lands in the field in order
// however late the dialog's window shows or takes the focus, and also when
// the click comes through only after the first letters did, as a window
// manager that focuses on click lets it (held here by the test, above any
// window manager's own hold).
TEST_P (DesktopWindows, LettersTypedRightAfterTheSaveClickLandInTheFieldInOrder)
{
    auto* shown = showEditorWithBaseSelected();
    ASSERT_NE (shown, nullptr);
    auto& e = *shown;

    struct Case
    {
        const char* name;
        int startMs;          // after the click; -1: once the dialog's window is mapped
        const char* typed;
        int typedWhileTheClickIsHeld = 0;
    };

    const Case cases[] {
        { "at once", 0, "avcbqyxuuurivozb" },
        { "50 ms after the click", 50, "qwertzuiopasdfgh" },
        { "100 ms after the click", 100, "mnbvcxylkjhgfdsa" },
        { "from the dialog's map", -1, "plokijuhzgtfrdes" },
        { "the click held back for the first half", 0, "wsxedcrfvtgbzhnu", 8 },
    };

    juce::StringArray expected { "Base" };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        x.setInputFocus (editorWindow());
        ASSERT_TRUE (settle());

        if (c.typedWhileTheClickIsHeld > 0)
            x.holdClicksOn (x.getRootWindow());

        click (e.savePresetButton);
        auto start = KeysFromAnotherThread::Clock::now() + std::chrono::milliseconds (juce::jmax (0, c.startMs));

        if (c.startMs < 0)
        {
            ASSERT_TRUE (test::runMessageLoopUntil ([this]
                                                    {
                                                        auto* dialog = openDialog();
                                                        return dialog != nullptr && x.isViewable (test::RealInput::windowOf (*dialog));
                                                    }, 10000));
            start = KeysFromAnotherThread::Clock::now();
        }

        {
            // 40 ms apart, while the program opens the dialog.
            const KeysFromAnotherThread typist (start, KeysFromAnotherThread::lettersOf (c.typed), std::chrono::milliseconds (40));

            if (c.typedWhileTheClickIsHeld > 0)
            {
                // The program takes in the first letters before the click.
                ASSERT_TRUE (test::runMessageLoopUntil ([&] { return typist.getNumSent() >= c.typedWhileTheClickIsHeld; }, 20000));
                ASSERT_TRUE (catchUp());
                EXPECT_EQ (openDialog(), nullptr) << "the click came through while held";
                x.releaseHeldClick (x.getRootWindow());
            }

            ASSERT_TRUE (test::runMessageLoopUntil ([&typist] { return typist.isDone(); }, 20000));
        }

        const auto landed = waitUntil ([this, &c]
                                       {
                                           auto* dialog = openDialog();
                                           return dialog != nullptr
                                               && dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName) == c.typed;
                                       });

        // A case that failed still lets the next ones run.
        if (! landed)
        {
            ADD_FAILURE() << "the field holds \""
                          << (openDialog() != nullptr ? openDialog()->getTextEditorContents (editor::PresetAlertWindow::nameFieldName)
                                                      : juce::String ("(no dialog)"))
                          << "\"";
            e.cancelOpenPresetDialogs();
            ASSERT_TRUE (waitUntil ([this] { return openDialog() == nullptr; }));
            ASSERT_TRUE (settle());
            continue;
        }

        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr);
        ASSERT_TRUE (answerOnceRead (*dialog));
        ASSERT_TRUE (settle());

        expected.add (c.typed);
        auto names = userPresetNames();
        names.sort (false);
        expected.sort (false);
        EXPECT_EQ (names.joinIntoString (" | "), expected.joinIntoString (" | "));
    }
}

// A window manager that focuses on click holds a click on a window back
// until it has focused the window, then lets it go on; keys typed meanwhile
// reach the window first, before the dialog exists. The test holds the click
// itself, as such a window manager does, so the keys always come first.
TEST_P (DesktopWindows, LettersTypedWhileTheClickOnSaveIsHeldBackLandInTheField)
{
    if (GetParam() != Desktop::noWindowManager)
        GTEST_SKIP() << "a window manager holds the clicks itself, and only one client may";

    auto* shown = showEditorWithBaseSelected();
    ASSERT_NE (shown, nullptr);
    auto& e = *shown;
    const auto window = editorWindow();
    x.setInputFocus (window);
    ASSERT_TRUE (settle());

    // A letter typed before the click is not the name's.
    input.typeText ("x");
    ASSERT_TRUE (settle());

    x.holdClicksOn (window);
    click (e.savePresetButton);
    input.typeText ("ab");
    x.releaseHeldClick (window);

    ASSERT_TRUE (waitUntil ([this]
                            {
                                auto* dialog = openDialog();
                                return dialog != nullptr && dialog->getKeyboardModel().getNumHeldKeys() == 0;
                            }));
    EXPECT_EQ (openDialog()->getTextEditorContents (editor::PresetAlertWindow::nameFieldName), "ab");
}

} // namespace
} // namespace ruvello::test
