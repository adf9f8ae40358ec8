// Dialogs out of sight: minimised, on another desktop, or hidden with the
// window they belong to, driven as a user drives them: real clicks and key
// presses through the X server (XTest), on a display with openbox managing
// the windows and on one without a window manager. Which window is in front
// and which holds the keyboard focus is asked of the X server itself.

#include "editor/window/DesktopWindowsFixture.h"

#include "editor/desktop/X11Connection.h"

namespace ruvello::test
{
namespace
{

/** Where the editor's window is: a window of its own on the desktop, as in
    the standalone, or inside another program's window, as a host holds it. */
enum class EditorPlace
{
    ownWindow,
    insideAnotherWindow
};

// A save dialog lasts, with what was typed, while the window holding the
// editor is the user's: minimised or on another desktop as much as on the
// screen. Only hiding that window ends it, as Cancel. While it is open, each
// tick of the editor asks the X server once at most.
TEST_P (DesktopWindows, ASaveDialogLastsWhileTheWindowIsMinimisedOrOnAnotherDesktopAndEndsWhenItIsHidden)
{
    for (const auto place : { EditorPlace::ownWindow, EditorPlace::insideAnotherWindow })
    {
        SCOPED_TRACE (place == EditorPlace::ownWindow ? "a window of its own" : "inside another program's window");
        const juce::String keptName = place == EditorPlace::ownWindow ? "Kept Own" : "Kept Inside";
        XWindowId host = 0;

        if (place == EditorPlace::ownWindow)
        {
            showEditor();
        }
        else
        {
            host = showEditorInsideAnotherWindow();
            ASSERT_NE (host, 0u) << "the editor did not show inside the other window";
        }

        auto& e = f.editor();
        const auto window = editorWindow();
        // What the window manager manages, and the user minimises.
        const auto client = host != 0 ? host : window;

        // The editor's tick with the window in each state, not left to its timer.
        const auto tickKeepsDialog = [&] (editor::PresetAlertWindow* dialog)
        {
            e.timerCallback();
            return openDialog() == dialog;
        };

        const auto requestsPerTick = [&]
        {
            auto* own = editor::getOwnX11Connection();
            const auto before = test::TestXConnection::getNextRequestSerial (own);
            e.timerCallback();
            return static_cast<long> (test::TestXConnection::getNextRequestSerial (own) - before);
        };

        click (e.savePresetButton);
        auto* dialog = waitForFocusedDialog();
        ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
        input.typeText (keptName);
        ASSERT_TRUE (waitUntil ([&] { return dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName) == keptName; }));
        ASSERT_TRUE (tickKeepsDialog (dialog));

        // One GetProperty (WM_STATE) with a window manager; without one
        // XGetWindowAttributes, whose two requests share one round trip.
        EXPECT_LE (requestsPerTick(), windowManager != nullptr ? 1 : 2);

        if (windowManager != nullptr)
        {
            x.requestMinimise (client);
            ASSERT_TRUE (waitUntil ([&] { return ! x.isViewable (window); })) << "the window was not minimised";
            EXPECT_TRUE (tickKeepsDialog (dialog)) << "minimising the window ended the dialog";
            EXPECT_LE (requestsPerTick(), 1);

            x.requestActivation (client);
            ASSERT_TRUE (waitUntil ([&] { return x.isViewable (window); })) << "the window did not come back";
            EXPECT_TRUE (tickKeepsDialog (dialog));

            x.sendToRoot (x.getRootWindow(), "_NET_CURRENT_DESKTOP", { 1, 0 });
            ASSERT_TRUE (waitUntil ([&] { return ! x.isViewable (window); })) << "the desktop did not change";
            EXPECT_TRUE (tickKeepsDialog (dialog)) << "going to another desktop ended the dialog";
            EXPECT_LE (requestsPerTick(), 1);

            x.sendToRoot (x.getRootWindow(), "_NET_CURRENT_DESKTOP", { 0, 0 });
            ASSERT_TRUE (waitUntil ([&] { return x.isViewable (window); })) << "the desktop did not change back";
            EXPECT_TRUE (tickKeepsDialog (dialog));
        }

        ASSERT_EQ (openDialog(), dialog);
        EXPECT_EQ (dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName), keptName);

        // The user goes back to the dialog and saves.
        if (windowManager != nullptr)
            x.requestActivation (test::RealInput::windowOf (*dialog));

        ASSERT_EQ (openDialog(), dialog);
        ASSERT_TRUE (waitUntil ([&] { return hasFocus (test::RealInput::windowOf (*dialog)); }));
        ASSERT_TRUE (answerOnceRead (*dialog));
        EXPECT_TRUE (userPresetNames().contains (keptName));

        // Hidden with a name typed: the dialog ends as Cancel.
        click (e.savePresetButton);
        dialog = waitForFocusedDialog();
        ASSERT_NE (dialog, nullptr) << "no second save dialog with the focus";
        input.typeText ("Not Kept");
        ASSERT_TRUE (waitUntil ([dialog] { return dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName) == "Not Kept"; }));
        ASSERT_TRUE (tickKeepsDialog (dialog));

        x.unmapWindow (client);

        ASSERT_TRUE (waitUntil ([&] { return ! x.isViewable (window); })) << "the window was not hidden";
        e.timerCallback();
        EXPECT_EQ (openDialog(), nullptr) << "hiding the window left the dialog open";
        EXPECT_TRUE (waitUntil ([&] { return e.presetDialogs.empty(); }));
        EXPECT_FALSE (userPresetNames().contains ("Not Kept"));

        if (host != 0)
            e.removeFromDesktop();

        f.closeEditor();

        if (host != 0)
            x.destroyWindow (host);

        ASSERT_TRUE (settle());
    }
}

// A dialog minimised (by the user, or by the window manager with the window
// it belongs to) still waits for its answer, whatever JUCE hears of its
// window meanwhile: a move used to end it as Cancel, losing the typed name.
TEST_P (DesktopWindows, AMinimisedSaveDialogKeepsWaitingWithItsName)
{
    if (windowManager == nullptr)
        GTEST_SKIP() << "only a window manager minimises a window";

    auto& e = showEditor();
    click (e.savePresetButton);
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";

    const juce::String keptName ("Kept While Minimised");
    input.typeText (keptName);
    ASSERT_TRUE (waitUntil ([&] { return dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName) == keptName; }));

    const auto dialogWindow = test::RealInput::windowOf (*dialog);
    x.requestMinimise (dialogWindow);
    ASSERT_TRUE (waitUntil ([dialog] { return dialog->getPeer() != nullptr && dialog->getPeer()->isMinimised(); }))
        << "the window manager did not minimise the dialog";

    // Anything that makes JUCE look at the dialog's window again.
    dialog->setTopLeftPosition (dialog->getX() + 8, dialog->getY());
    ASSERT_TRUE (settle());
    e.timerCallback();
    EXPECT_EQ (openDialog(), dialog) << "the minimised dialog ended";

    x.requestActivation (dialogWindow);
    ASSERT_TRUE (waitUntil ([&] { return x.isViewable (dialogWindow) && hasFocus (dialogWindow); }))
        << "the dialog did not come back with the focus";

    // Back on the screen, the dialog is read again before Return answers it.
    ASSERT_TRUE (answerOnceRead (*dialog));
    EXPECT_TRUE (userPresetNames().contains (keptName)) << userPresetNames().joinIntoString (" | ");
}

// A window manager may minimise a dialog apart from the window it blocks
// (openbox minimises both). Coming back to that window brings the dialog
// back above it with the focus: otherwise the question is out of sight and
// the window takes no key. The test minimises the dialog as a window
// manager does (unmapped, WM_STATE Iconic), where none runs.
TEST_P (DesktopWindows, ADialogMinimisedOnItsOwnComesBackWhenItsWindowIsActivated)
{
    if (windowManager != nullptr)
        GTEST_SKIP() << "openbox minimises a dialog with its window";

    // Opened from the keyboard: the save button, reached with Tab, keeps
    // the window's focus, which it has back when the window is activated.
    auto& e = showEditor();
    e.savePresetButton.grabKeyboardFocus();
    ASSERT_TRUE (e.savePresetButton.hasKeyboardFocus (false));
    input.pressKey ("Return");
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
    const auto dialogWindow = test::RealInput::windowOf (*dialog);
    ASSERT_TRUE (settle());

    x.unmapWindow (dialogWindow);
    x.setWindowManagerState (dialogWindow, 3);
    ASSERT_TRUE (waitUntil ([&] { return ! x.isViewable (dialogWindow); }));
    ASSERT_TRUE (settle());

    // The user activates the main window.
    x.setInputFocus (editorWindow());
    EXPECT_TRUE (waitUntil ([&] { return x.isViewable (dialogWindow) && hasFocus (dialogWindow); }))
        << "the dialog stayed hidden: viewable " << x.isViewable (dialogWindow) << ", focus on " << x.getInputFocus();
    ASSERT_TRUE (settle());
    EXPECT_TRUE (isStackedAbove (dialogWindow, editorWindow()));

    x.setWindowManagerState (dialogWindow, 1);
    EXPECT_TRUE (saveWithTypedName (*dialog, "Restored"));
}

} // namespace
} // namespace ruvello::test
