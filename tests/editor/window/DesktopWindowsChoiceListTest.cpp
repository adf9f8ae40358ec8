// A choice list of a settings box, open when the user goes to another
// program, driven as a user drives it: real clicks and key presses through
// the X server (XTest), on a display with openbox managing the windows and
// on one without a window manager. Which window is in front and which holds
// the keyboard focus is asked of the X server itself.

#include "editor/window/DesktopWindowsFixture.h"

#include "core/ParameterIds.h"
#include "editor/panels/AutoStutterSettingsPanel.h"
#include "editor/panels/FollowSettingsPanel.h"
#include "support/OtherProgramWindow.h"

#include <functional>

namespace ruvello::test
{
namespace
{

/** A choice list in a settings box: the button that opens the box, the list
    in the box and the parameter it sets. */
struct ChoiceListCase
{
    const char* name;
    std::function<juce::Button& (RuvelloAudioProcessorEditor&)> opener;
    std::function<juce::ComboBox* (juce::Component& boxContent)> findList;
    const char* parameterId;
    /** The other program's window tells its process (_NET_WM_PID). */
    bool otherTellsItsProcess = true;
};

TEST_P (DesktopWindows, AChoiceListClosedByGoingToAnotherProgramLeavesItTheFocus)
{
    const ChoiceListCase cases[] {
        { "Auto Stutter FROM",
          [] (RuvelloAudioProcessorEditor& e) -> juce::Button& { return e.stutterKnob.settingsButton; },
          [] (juce::Component& content) -> juce::ComboBox*
          {
              auto* panel = findInTree<editor::AutoStutterSettingsPanel> (content);
              return panel != nullptr ? &panel->fromBox : nullptr;
          },
          ids::autoStutterFrom },
        { "GATE Follow MOVEMENT",
          [] (RuvelloAudioProcessorEditor& e) -> juce::Button& { return e.gateKnob.followButton; },
          [] (juce::Component& content) -> juce::ComboBox*
          {
              auto* panel = findInTree<editor::FollowSettingsPanel> (content);
              return panel != nullptr ? &panel->movementChoice : nullptr;
          },
          followParameterIds[0][followColumn::motion] },
        // Many programs' windows never say whose they are.
        { "Auto Stutter FROM, another program that tells no process",
          [] (RuvelloAudioProcessorEditor& e) -> juce::Button& { return e.stutterKnob.settingsButton; },
          [] (juce::Component& content) -> juce::ComboBox*
          {
              auto* panel = findInTree<editor::AutoStutterSettingsPanel> (content);
              return panel != nullptr ? &panel->fromBox : nullptr;
          },
          ids::autoStutterFrom,
          false },
    };

    auto& e = showEditor();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Beside the editor's window, not over it.
        const auto editorArea = x.getScreenBounds (x.getTopLevelOf (editorWindow()));
        ASSERT_TRUE (editorArea.has_value());
        test::OtherProgramWindow other (x, { juce::jmin (editorArea->getRight() + 20, 1180), 40 }, c.otherTellsItsProcess);
        ASSERT_NE (other.getWindow(), 0u) << "xmessage did not show its window";
        ASSERT_EQ (x.readProperty (other.getWindow(), "_NET_WM_PID").has_value(), c.otherTellsItsProcess);
        ASSERT_TRUE (settle());

        const auto numBoxesBefore = e.callOuts.size();
        click (c.opener (e));
        ASSERT_TRUE (waitUntil ([&] { return e.callOuts.size() > numBoxesBefore && e.callOuts.back()->box.isShowing(); }));
        // The editor deletes a box soon after it closes, the list with it.
        juce::Component::SafePointer<juce::CallOutBox> box (&e.callOuts.back()->box);
        juce::Component::SafePointer<juce::ComboBox> list (c.findList (e.callOuts.back()->getContent()));
        ASSERT_NE (list, nullptr);
        ASSERT_TRUE (settle());

        click (*list);
        ASSERT_TRUE (waitUntil ([list] { return list != nullptr && list->isPopupActive(); })) << "the list did not open";
        ASSERT_TRUE (settle());
        ASSERT_TRUE (hasFocus (editorWindow())) << "the click left the focus elsewhere";
        const auto valueBefore = parameterValue (c.parameterId);

        // To the other program's window, as a task bar or pager would go
        // there; without a window manager the focus is simply set.
        if (windowManager != nullptr)
            x.requestActivation (other.getWindow());
        else
            x.setInputFocus (other.getWindow());

        ASSERT_TRUE (waitUntil ([&other] { return other.hasFocus(); }))
            << "the other program never had the focus; it is on window " << x.getInputFocus()
            << (hasFocus (editorWindow()) ? ", in the editor's window" : "")
            << "; the list is " << (list != nullptr && list->isPopupActive() ? "open" : "closed")
            << ", the box " << (box != nullptr && box->isVisible() ? "open" : "closed");
        ASSERT_TRUE (settle());

        EXPECT_TRUE (waitUntil ([list] { return list == nullptr || ! list->isPopupActive(); })) << "the list stayed open";
        ASSERT_TRUE (settle());

        // Only a window manager names the active window, by which the box
        // knows this program is no longer in front.
        if (windowManager != nullptr)
        {
            EXPECT_TRUE (waitUntil ([box] { return box == nullptr || ! box->isVisible(); })) << "the box stayed open";
        }

        EXPECT_TRUE (other.hasFocus()) << "the focus was taken back";

        input.pressKey ("Down");
        input.pressKey ("Down");
        ASSERT_TRUE (settle());

        EXPECT_EQ (parameterValue (c.parameterId), valueBefore) << "keys meant for the other program changed the setting";
        EXPECT_TRUE (other.hasFocus());

        e.closeWhatIsOpenOverTheWindow();
        test::runMessageLoopFor (20);
    }
}

// The box holding a choice list may close before the list has read that the
// user went to another program: the box asks the window manager, which knows
// first. Its closing must not take the focus back either.
TEST_P (DesktopWindows, AChoiceListsBoxClosedBeforeTheFocusLossIsReadLeavesTheOtherProgramTheFocus)
{
    if (windowManager == nullptr)
        GTEST_SKIP() << "only a window manager names the active window, by which the box closes";

    auto& e = showEditor();
    const auto editorArea = x.getScreenBounds (x.getTopLevelOf (editorWindow()));
    ASSERT_TRUE (editorArea.has_value());
    test::OtherProgramWindow other (x, { juce::jmin (editorArea->getRight() + 20, 1180), 40 });
    ASSERT_NE (other.getWindow(), 0u) << "xmessage did not show its window";
    ASSERT_TRUE (settle());

    click (e.stutterKnob.settingsButton);
    ASSERT_TRUE (waitUntil ([&] { return ! e.callOuts.empty() && e.callOuts.back()->box.isShowing(); }));
    juce::Component::SafePointer<juce::CallOutBox> box (&e.callOuts.back()->box);
    auto* panel = findInTree<editor::AutoStutterSettingsPanel> (e.callOuts.back()->getContent());
    ASSERT_NE (panel, nullptr);
    juce::Component::SafePointer<juce::ComboBox> list (&panel->fromBox);
    ASSERT_TRUE (settle());
    click (*list);
    ASSERT_TRUE (waitUntil ([list] { return list != nullptr && list->isPopupActive(); })) << "the list did not open";
    ASSERT_TRUE (settle());

    // The window manager activates the other program's window; the program
    // runs nothing meanwhile, as a busy one would not, until the box's check
    // is due. Its timer is then handled before the X events that tell the
    // focus left.
    x.requestActivation (other.getWindow());
    const auto movedAt = juce::Time::getMillisecondCounter();
    const auto isActive = [&]
    {
        const auto active = x.readProperty (x.getRootWindow(), "_NET_ACTIVE_WINDOW");
        return other.hasFocus() && active.has_value() && ! active->empty() && active->front() == other.getWindow();
    };

    while (! isActive() && juce::Time::getMillisecondCounter() - movedAt < 10000)
        juce::Thread::sleep (5);

    ASSERT_TRUE (isActive()) << "the window manager did not activate the other program's window";
    juce::Thread::sleep (editor::OwnedCallOut::foregroundCheckIntervalMs + 100);

    EXPECT_TRUE (waitUntil ([box] { return box == nullptr || ! box->isVisible(); })) << "the box stayed open";
    EXPECT_TRUE (waitUntil ([list] { return list == nullptr || ! list->isPopupActive(); })) << "the list stayed open";
    ASSERT_TRUE (settle());
    EXPECT_TRUE (other.hasFocus()) << "the focus was taken back; it is on window " << x.getInputFocus()
                                   << (hasFocus (editorWindow()) ? ", in the editor's window" : "");
}

} // namespace
} // namespace ruvello::test
