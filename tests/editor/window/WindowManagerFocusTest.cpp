// The editor's dialogs in front with the focus, and its windows' order on
// the screen, driven as a user drives them: real clicks and key presses
// through the X server (XTest), on a display with openbox managing the
// windows and on one without a window manager. Which window is in front and
// which holds the keyboard focus is asked of the X server itself.
//
// The DesktopWindows suite (DesktopWindowsFixture.h), whose other tests lie
// in the DesktopWindows*Test.cpp files beside this one, is instantiated here
// for both desktops.

#include "editor/window/DesktopWindowsFixture.h"

#include "core/ParameterIds.h"
#include "support/OtherProgramWindow.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace ruvello::test
{
namespace
{

std::string desktopName (const ::testing::TestParamInfo<Desktop>& info)
{
    return info.param == Desktop::openbox ? "Openbox" : "NoWindowManager";
}

TEST_P (DesktopWindows, ADeleteDialogOverTheBrowserStaysInFrontWhenTheWindowBehindIsClicked)
{
    juce::String doomedId;
    ASSERT_TRUE (library().saveUserPreset ("Doomed", doomedId).wasOk());

    auto& e = showEditor();

    // The browser, My presets, the card's delete button: each a real click.
    click (e.presetSelector);
    ASSERT_TRUE (waitUntil ([&e]
                            {
                                auto* box = e.presetSelector.getCurrentCallOut();
                                return box != nullptr && box->isShowing();
                            }));
    auto* browserBox = e.presetSelector.getCurrentCallOut();
    auto* browser = findInTree<editor::PresetPopupContent> (*browserBox);
    ASSERT_NE (browser, nullptr);
    ASSERT_TRUE (settle());

    click (browser->getHeader());
    ASSERT_TRUE (waitUntil ([browser] { return browser->isShowingMyPresets() && browser->getRows().size() == 1; }));
    auto& card = *browser->getRows().front();
    ASSERT_TRUE (card.getEntry().user);
    ASSERT_TRUE (settle());

    click (card, card.getDeleteButtonBounds().getCentre());
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "no delete dialog with the focus";
    ASSERT_TRUE (settle());

    // Both are open: the dialog over the browser, which is modal in the window.
    ASSERT_TRUE (browserBox->isCurrentlyModal (false));
    const auto dialogWindow = test::RealInput::windowOf (*dialog);
    const auto window = editorWindow();
    ASSERT_TRUE (isStackedAbove (dialogWindow, window));

    const auto dialogArea = x.getScreenBounds (x.getTopLevelOf (dialogWindow));
    ASSERT_TRUE (dialogArea.has_value());
    const auto powerBefore = parameterValue (ids::power);

    struct Target
    {
        const char* name;
        juce::Component& component;
        bool childrenCount;
    };

    const Target targets[] {
        { "the window's background", e, false },
        { "POWER", e.powerButton, false },
        { "the browser", *browser, true },
    };

    for (const auto& target : targets)
    {
        SCOPED_TRACE (target.name);
        const auto point = findReachablePoint (target.component, target.childrenCount, *dialogArea);
        ASSERT_TRUE (point.has_value()) << "no point of it outside the dialog";

        click (target.component, *point);
        ASSERT_TRUE (settle());

        const auto dialogInFront = waitUntil ([&] { return isStackedAbove (dialogWindow, window) && hasFocus (dialogWindow); });
        EXPECT_TRUE (dialogInFront) << "dialog above the window: " << isStackedAbove (dialogWindow, window)
                                    << ", focus in the dialog: " << hasFocus (dialogWindow);
        EXPECT_EQ (openDialog(), dialog) << "the dialog stays open";
    }

    EXPECT_EQ (parameterValue (ids::power), powerBefore) << "the dialog blocks the window";
    EXPECT_TRUE (userPresetNames().contains ("Doomed"));
}

/** A dialog of the editor's that is still open, whatever its kind. */
juce::Component* findOpenEditorDialog (RuvelloAudioProcessorEditor& e)
{
    for (auto& dialog : e.presetDialogs)
        if (dialog != nullptr && dialog->isCurrentlyModal (false))
            return dialog.get();

    return nullptr;
}

TEST_P (DesktopWindows, TheEditorsWindowHasTheFocusBackAfterADialogCloses)
{
    auto& e = showEditor();

    // An open dialog other than before, on the screen with the focus.
    const auto waitForFocusedEditorDialog = [&] (const juce::Component* before)
    {
        const auto isShownWithFocus = [&]
        {
            auto* dialog = findOpenEditorDialog (e);
            const auto window = dialog != nullptr && dialog != before ? test::RealInput::windowOf (*dialog) : 0;
            return window != 0 && x.isViewable (window) && hasFocus (window);
        };

        return waitUntil (isShownWithFocus) ? findOpenEditorDialog (e) : nullptr;
    };

    {
        SCOPED_TRACE ("the save dialog");
        click (e.savePresetButton);
        ASSERT_NE (waitForFocusedEditorDialog (nullptr), nullptr) << "no save dialog with the focus";
        input.pressKey ("Escape");
        ASSERT_TRUE (waitUntil ([&] { return findOpenEditorDialog (e) == nullptr; })) << "Escape did not close the dialog";
        EXPECT_TRUE (waitUntil ([&] { return hasFocus (editorWindow()); })) << "the focus is on " << x.getInputFocus();
    }

    {
        SCOPED_TRACE ("the box telling that a save failed");
        // The folder's place is taken by a file: it can be neither made nor written.
        ASSERT_TRUE (library().presetFolder.getParentDirectory().createDirectory());
        ASSERT_TRUE (library().presetFolder.replaceWithText ("not a folder"));

        click (e.savePresetButton);
        auto* dialog = waitForFocusedEditorDialog (nullptr);
        ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
        input.typeText ("Blocked");
        ASSERT_TRUE (settle());
        input.pressKey ("Return");

        ASSERT_NE (waitForFocusedEditorDialog (dialog), nullptr) << "no warning box with the focus";
        ASSERT_TRUE (settle());
        input.pressKey ("Escape");
        ASSERT_TRUE (waitUntil ([&] { return findOpenEditorDialog (e) == nullptr; })) << "Escape did not close the box";
        EXPECT_TRUE (waitUntil ([&] { return hasFocus (editorWindow()); })) << "the focus is on " << x.getInputFocus();
        EXPECT_TRUE (library().presetFolder.deleteFile());
    }
}

/** Waits until done() holds, asking the X server through the test's own
    connection every millisecond and running nothing of the program's, so
    the program hears of nothing meanwhile; 10 s at most. */
bool waitWithoutTheProgram (const std::function<bool()>& done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (! done())
    {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}

// Going to another program with the delete dialog open over the browser:
// the browser closes, as this program is no longer in front, and nothing may
// then bring the dialog over the other program or give it the keys. The
// browser's own check asks the window manager, whose answer comes before the
// program has read the focus loss from its X connection (always so on a busy
// machine). Each round closes the browser at that moment: the focus has left,
// by the X server's word, and the program has handled nothing since.
TEST_P (DesktopWindows, GoingToAnotherProgramFromTheDeleteDialogOverTheBrowserLeavesItTheFocus)
{
    juce::String doomedId;
    ASSERT_TRUE (library().saveUserPreset ("Doomed", doomedId).wasOk());
    auto& e = showEditor();

    // Beside the editor's window, where no dialog of the editor's opens.
    const auto editorArea = x.getScreenBounds (x.getTopLevelOf (editorWindow()));
    ASSERT_TRUE (editorArea.has_value());
    const test::OtherProgramWindow other (x, { juce::jmin (editorArea->getRight() + 20, 1180), 40 });
    ASSERT_NE (other.getWindow(), 0u) << "xmessage did not show its window";
    const auto otherArea = x.getScreenBounds (other.getWindow());
    ASSERT_TRUE (otherArea.has_value());
    ASSERT_TRUE (settle());

    for (int round = 1; round <= 3; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        auto* dialog = openDeleteDialogFromTheBrowser (*this, e);
        ASSERT_NE (dialog, nullptr) << "no delete dialog with the focus";
        juce::Component::SafePointer<juce::CallOutBox> browser (e.presetSelector.getCurrentCallOut());
        ASSERT_TRUE (browser != nullptr && browser->isCurrentlyModal (false)) << "the browser is not open under the dialog";
        const auto dialogWindow = test::RealInput::windowOf (*dialog);

        // A click on the other program's window, as a user goes there under a
        // window manager (which then raises and focuses it); with none, its
        // window is focused.
        if (windowManager != nullptr)
        {
            input.click (otherArea->getTopLeft() + juce::Point<int> (10, 10));
        }
        else
        {
            x.raiseWindow (other.getWindow());
            x.setInputFocus (other.getWindow());
        }

        ASSERT_TRUE (waitWithoutTheProgram ([&other] { return other.hasFocus(); }))
            << "the other program did not get the focus";

        // What the browser does when it finds the program no longer in front.
        browser->exitModalState (0);
        ASSERT_TRUE (waitUntil ([browser] { return browser == nullptr || ! browser->isVisible(); })) << "the browser stayed open";
        ASSERT_TRUE (settle());
        ASSERT_TRUE (settle());

        EXPECT_TRUE (other.hasFocus()) << "the focus was taken back, by " << x.getInputFocus()
                                       << " (the dialog's window is " << dialogWindow << ")";

        EXPECT_TRUE (isStackedAbove (other.getWindow(), dialogWindow)) << "the dialog was raised over the other program";

        // Typed once the user has read what is in front: a dialog that had
        // taken the focus would by then answer its Return.
        ASSERT_TRUE (waitUntil ([&] { return ! hasFocus (dialogWindow) || dialog->getKeyboardModel().mayAnswer(); }));
        input.pressKey ("Return");
        ASSERT_TRUE (settle());
        ASSERT_TRUE (settle());

        EXPECT_TRUE (userPresetNames().contains ("Doomed")) << "a Return typed in the other program deleted the preset";
        EXPECT_EQ (openDialog(), dialog) << "the dialog was closed";

        ASSERT_TRUE (closeDialogsAndKeepDoomed (e));
    }
}

// With no window manager, nothing raises a window that the program focuses:
// the main window focused (a click, another program's doing) handed the
// focus to a dialog that another program's window covered, and Return acted
// on a question no one could see.
TEST_P (DesktopWindows, ADialogTakingTheFocusFromItsMainWindowComesAboveWhatCoveredIt)
{
    if (windowManager != nullptr)
        GTEST_SKIP() << "a window manager raises what it focuses";

    juce::String doomedId;
    ASSERT_TRUE (library().saveUserPreset ("Doomed", doomedId).wasOk());
    auto& e = showEditor();
    auto* dialog = openDeleteDialogFromTheBrowser (*this, e);
    ASSERT_NE (dialog, nullptr) << "no delete dialog with the focus";
    const auto dialogWindow = test::RealInput::windowOf (*dialog);
    const auto dialogArea = x.getScreenBounds (dialogWindow);
    ASSERT_TRUE (dialogArea.has_value());

    // Another program's window opens over the dialog, and the main window is focused.
    test::OtherProgramWindow other (x, dialogArea->getPosition() + juce::Point<int> (10, 10));
    ASSERT_NE (other.getWindow(), 0u);
    ASSERT_TRUE (waitUntil ([&] { return isStackedAbove (other.getWindow(), dialogWindow); }));
    x.setInputFocus (editorWindow());
    ASSERT_TRUE (waitUntil ([&] { return hasFocus (dialogWindow); })) << "the dialog did not take the focus";
    ASSERT_TRUE (settle());

    EXPECT_TRUE (isStackedAbove (dialogWindow, other.getWindow())) << "the dialog has the focus under another window";
    EXPECT_TRUE (userPresetNames().contains ("Doomed"));
}

// A window manager focuses a dialog that maps, but its request may be dated
// before the focus JUCE put on the editor's window at the click, and X then
// ignores it: the focus stays in the window the dialog blocks. The dialog
// takes it from there, as it does whenever the focus comes back to that window.
TEST_P (DesktopWindows, TheFocusLeftInTheWindowASaveDialogBlocksGoesToTheDialog)
{
    auto& e = showEditor();
    click (e.savePresetButton);
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
    const auto dialogWindow = test::RealInput::windowOf (*dialog);
    ASSERT_TRUE (settle());

    // As if the window manager's focus had been refused.
    x.setInputFocus (editorWindow());
    ASSERT_TRUE (waitUntil ([&] { return hasFocus (dialogWindow); }))
        << "the focus stayed in the window the dialog blocks";

    EXPECT_TRUE (saveWithTypedName (*dialog, "Taken Back"));
}

// In a host, the window that holds the editor is the one a dialog blocks. A
// host may bring it forward over the dialog and leave the X focus on it, not
// on the editor's window inside: Ardour's toggle does when the dialog covers
// part of it. The dialog then comes back above it with the focus.
TEST_P (DesktopWindows, ADialogComesBackWithTheFocusOverTheWindowHoldingTheEditorBroughtForward)
{
    const auto host = showEditorInsideAnotherWindow();
    ASSERT_NE (host, 0u) << "the editor did not show inside the other window";

    click (f.editor().savePresetButton);
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
    const auto dialogWindow = test::RealInput::windowOf (*dialog);
    ASSERT_TRUE (settle());

    // The host presents its window: raised, with the focus on it.
    x.raiseWindow (host);
    x.setInputFocus (host);
    ASSERT_TRUE (waitUntil ([&] { return hasFocus (dialogWindow); }))
        << "the focus stayed on the window holding the editor";
    ASSERT_TRUE (settle());
    EXPECT_TRUE (isStackedAbove (dialogWindow, host)) << "the dialog has the focus under the window holding the editor";

    EXPECT_TRUE (saveWithTypedName (*dialog, "Brought Back"));
}

TEST_P (DesktopWindows, ADialogOpensCentredOverItsEditorWithinTheScreen)
{
    auto& e = showEditor();
    const auto screen = juce::Rectangle<int> (0, 0, 1280, 1024);

    struct Case
    {
        const char* name;
        juce::Point<int> editorAt;
        bool fitsOverTheEditor;
    };

    // Off the screen's centre, then with a corner off the screen.
    const Case cases[] {
        { "editor at the top left", { 10, 20 }, true },
        { "editor over the bottom left corner", { -300, 700 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        e.getTopLevelComponent()->setTopLeftPosition (c.editorAt);
        ASSERT_TRUE (waitUntil ([&]
                                {
                                    const auto at = x.getScreenPosition (editorWindow());
                                    return at.has_value() && at->getDistanceFrom (c.editorAt) <= 40;
                                }))
            << "the editor's window did not move";
        ASSERT_TRUE (settle());
        const auto editorArea = x.getScreenBounds (editorWindow());
        ASSERT_TRUE (editorArea.has_value());

        click (e.savePresetButton);
        auto* dialog = waitForFocusedDialog();
        ASSERT_NE (dialog, nullptr);
        ASSERT_TRUE (settle());

        // A busy window manager may still be placing the frame it made for
        // the dialog's window: its place is read once it has settled there.
        std::optional<juce::Rectangle<int>> dialogArea;
        const auto dialogWindow = test::RealInput::windowOf (*dialog);
        static_cast<void> (waitUntil ([&]
                                      {
                                          dialogArea = x.getScreenBounds (dialogWindow);

                                          if (! dialogArea.has_value())
                                              return false;

                                          return c.fitsOverTheEditor ? dialogArea->getCentre().getDistanceFrom (editorArea->getCentre()) <= 4
                                                                     : dialogArea->getX() == screen.getX() && dialogArea->getBottom() == screen.getBottom();
                                      }));
        ASSERT_TRUE (dialogArea.has_value());

        EXPECT_TRUE (screen.contains (*dialogArea)) << dialogArea->toString().toStdString();

        if (c.fitsOverTheEditor)
        {
            EXPECT_LE (dialogArea->getCentre().getDistanceFrom (editorArea->getCentre()), 4)
                << "dialog " << dialogArea->toString() << ", editor " << editorArea->toString();
        }
        else
        {
            // As near the editor's centre as the screen allows.
            EXPECT_EQ (dialogArea->getX(), screen.getX()) << dialogArea->toString();
            EXPECT_EQ (dialogArea->getBottom(), screen.getBottom()) << dialogArea->toString();
        }

        input.pressKey ("Escape");
        ASSERT_TRUE (waitUntil ([this] { return openDialog() == nullptr; })) << "Escape did not close the dialog";
    }
}

// With no window manager, the program raises a dialog it brings to the
// front itself; JUCE also says a window came to the front when it merely
// hears that the window moved or mapped. Nothing may raise a dialog over
// the program the user has gone to.
TEST_P (DesktopWindows, ADialogMovedWhileTheUserIsInAnotherProgramStaysBehindIt)
{
    if (windowManager != nullptr)
        GTEST_SKIP() << "a window manager stacks the windows";

    auto& e = showEditor();
    click (e.savePresetButton);
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
    const auto dialogWindow = test::RealInput::windowOf (*dialog);
    const auto dialogPosition = x.getScreenPosition (dialogWindow);
    ASSERT_TRUE (dialogPosition.has_value());
    ASSERT_TRUE (settle());

    // The user goes to a program whose window lies over the dialog.
    const test::OtherProgramWindow other (x, *dialogPosition + juce::Point<int> (10, 10));
    ASSERT_NE (other.getWindow(), 0u) << "xmessage did not show its window";
    x.raiseWindow (other.getWindow());
    x.setInputFocus (other.getWindow());
    ASSERT_TRUE (waitUntil ([&] { return other.hasFocus() && isStackedAbove (other.getWindow(), dialogWindow); }));

    x.moveWindow (dialogWindow, *dialogPosition + juce::Point<int> (1, 1));
    ASSERT_TRUE (settle());
    ASSERT_TRUE (settle());

    EXPECT_TRUE (isStackedAbove (other.getWindow(), dialogWindow)) << "the dialog was raised over the other program";
    EXPECT_TRUE (other.hasFocus());
}

INSTANTIATE_TEST_SUITE_P (WindowManagerFocus, DesktopWindows,
                          ::testing::Values (Desktop::noWindowManager, Desktop::openbox), desktopName);

} // namespace
} // namespace ruvello::test
