// A value typed into a knob's field right after a save, as a user types it:
// real clicks and key presses through the X server (XTest), on a display
// with openbox managing the windows and on one without a window manager.
// Which window holds the keyboard focus is asked of the X server itself.

#include "editor/window/DesktopWindowsFixture.h"

#include "core/ParameterIds.h"
#include "look/ComponentProperties.h"

namespace ruvello::test
{
namespace
{

/** Delivers JUCE's messages one at a time until done() holds, for 10 s at
    most, and nothing more: what comes after waits, as it does for a program
    on a busy core. */
bool dispatchUntil (const std::function<bool()>& done)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + 10000;

    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

// Saved with Return, then at once a click on GATE's value, which opens a
// field to type into. The click comes while the dialog is still on the
// screen, answered: JUCE asks the window manager to activate the clicked
// window, and a window manager does that by focusing the dialog still modal
// above it. On a busy core the program hears of that after the field has
// opened, and the focus comes back from the window manager only once the
// dialog has gone. The value typed a moment later still goes into the field.
TEST_P (DesktopWindows, AValueTypedRightAfterASaveIsKept)
{
    auto& e = showEditor();
    auto& field = e.gateKnob.valueLabel;
    const auto fieldPoint = findReachablePoint (field, false, {});
    ASSERT_TRUE (fieldPoint.has_value()) << "GATE's value takes no click";
    const auto fieldPixel = input.findOnScreen (field, *fieldPoint);
    ASSERT_TRUE (fieldPixel.has_value());

    const juce::String typedValues[] { "42", "17" };

    for (const auto& typed : typedValues)
    {
        SCOPED_TRACE (typed);
        click (e.savePresetButton);
        auto* dialog = waitForFocusedDialog();
        ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";

        const auto name = "Before " + typed;
        input.typeText (name);
        ASSERT_TRUE (waitUntil ([&] { return dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName) == name; }));
        ASSERT_TRUE (settle());

        // Both reach the X server before the program reads either; the
        // window manager has seen the click, and then stops for a while.
        input.pressKey ("Return");
        input.click (*fieldPixel);

        if (windowManager != nullptr)
        {
            ASSERT_TRUE (windowManager->waitUntilIdleWithoutMessageLoop());
            windowManager->pause();
        }

        // The program reads them and opens the field, the dialog answered
        // but still on the screen; nothing after that is handled yet.
        const auto dialogFrame = x.getTopLevelOf (test::RealInput::windowOf (*dialog));
        ASSERT_TRUE (dispatchUntil ([&] { return field.isBeingEdited(); })) << "the click opened no field";

        // Then the window manager's answer to JUCE's request to activate
        // the clicked window: the focus goes to the dialog, here to its frame
        // (from the dialog's own window the program would hand it back
        // itself, sooner than a window manager on a busy core does).
        if (windowManager != nullptr)
        {
            x.setInputFocus (dialogFrame);
            x.sync();
        }

        // The program answers the dialog and hears where the focus went,
        // while the window manager is still stopped.
        const auto isAnswered = [&] { return e.presetDialogs.empty() || getBoolProperty (*e.presetDialogs.back(), propertyKeys::presetDialogComplete); };
        const auto fieldHeardTheFocusGo = [&] { return windowManager == nullptr || ! field.isBeingEdited() || field.isWaitingForFocus(); };
        const auto handled = dispatchUntil ([&] { return isAnswered() && fieldHeardTheFocusGo(); });

        // The window manager goes on, and hands the focus back to the
        // editor's window (asked here, as the focus it gave the frame was
        // not its own doing); the dialog goes.
        if (windowManager != nullptr)
        {
            windowManager->resume();
            x.requestActivation (editorWindow());
        }

        ASSERT_TRUE (handled) << "the dialog was not answered, or the program did not hear the focus go";
        ASSERT_TRUE (waitUntil ([&] { return e.presetDialogs.empty() && hasFocus (editorWindow()); }))
            << "the dialog stayed, or the focus did not come back: the editor's window has it " << hasFocus (editorWindow());
        ASSERT_TRUE (settle());
        EXPECT_TRUE (userPresetNames().contains (name)) << "saved: " << userPresetNames().joinIntoString (" | ");

        // The user types the value into the field that opened, and Return.
        EXPECT_TRUE (field.isBeingEdited()) << "the field closed before the value was typed";
        input.typeText (typed);
        input.pressKey ("Return");

        EXPECT_TRUE (waitUntil ([&] { return ! field.isBeingEdited() && parameterValue (ids::gate) == typed.getFloatValue(); }))
            << "GATE is " << parameterValue (ids::gate) << ", the field is open " << field.isBeingEdited();

        // A field left open must not hold the next round up.
        if (field.isBeingEdited())
            field.hideEditor (true);

        ASSERT_TRUE (settle());
    }
}

} // namespace
} // namespace ruvello::test
