// The keyboard in the editor's window with no dialog open: Return, space and
// Tab after the window is focused or clicked, driven as a user drives them:
// real clicks and key presses through the X server (XTest), on a display
// with openbox managing the windows and on one without a window manager.
// Which window is in front and which holds the keyboard focus is asked of
// the X server itself.

#include "editor/window/DesktopWindowsFixture.h"

#include "editor/presets/PresetActions.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace ruvello::test
{
namespace
{

/** The control of the editor that holds the keyboard focus; null for none. */
juce::Component* findFocusedControl (RuvelloAudioProcessorEditor& e)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && e.isParentOf (focused) ? focused : nullptr;
}

/** A control as a failure message names it: its tooltip, or its kind. */
std::string describeControl (juce::Component* control)
{
    if (control == nullptr)
        return "nothing";

    if (auto* tooltipped = dynamic_cast<juce::SettableTooltipClient*> (control); tooltipped != nullptr && tooltipped->getTooltip().isNotEmpty())
        return "\"" + tooltipped->getTooltip().toStdString() + "\"";

    return typeid (*control).name();
}

/** What the user does in the window before typing. */
enum class WindowAction
{
    clickBackground,
    clickTitle,
    clickNextPreset,
    pressTab
};

/** Gives the editor's window the X focus afresh, from a window of another
    client: JUCE hears that its window gained the focus. */
::testing::AssertionResult focusTheWindowAfresh (DesktopWindows& t, XWindowId elsewhere)
{
    if (! t.waitUntil ([&] { return t.x.isViewable (elsewhere); }))
        return ::testing::AssertionFailure() << "the other window never showed";

    t.x.setInputFocus (elsewhere);

    if (! t.waitUntil ([&] { return ! t.hasFocus (t.editorWindow()); }))
        return ::testing::AssertionFailure() << "the focus stayed in the editor's window";

    t.x.setInputFocus (t.editorWindow());

    if (! t.waitUntil ([&] { return t.hasFocus (t.editorWindow()); }) || ! t.settle())
        return ::testing::AssertionFailure() << "the editor's window did not get the focus";

    return ::testing::AssertionSuccess();
}

/** Does one action as the user would, and waits until the program has handled it. */
void doWindowAction (DesktopWindows& t, RuvelloAudioProcessorEditor& e, WindowAction action)
{
    switch (action)
    {
        case WindowAction::clickBackground:
        case WindowAction::clickTitle:
        {
            auto& target = action == WindowAction::clickTitle ? static_cast<juce::Component&> (e.titleLabel) : e;
            const auto point = t.findReachablePoint (target, false, {});
            ASSERT_TRUE (point.has_value()) << "no point of it takes a click";
            t.click (target, *point);
            break;
        }

        case WindowAction::clickNextPreset:
            t.click (e.nextPresetButton);
            break;

        case WindowAction::pressTab:
            t.input.pressKey ("Tab");
            ASSERT_TRUE (t.waitUntil ([&e] { return findFocusedControl (e) != nullptr; })) << "Tab reached no control";
            break;
    }

    ASSERT_TRUE (t.settle());
}

// The window gaining the focus, or a click on its background, leaves no
// control with the keyboard focus; a click on a button acts once and leaves
// nothing behind. A Return or a space typed later then changes nothing, and
// the editor lets them go on unused (in a host, to the host).
TEST_P (DesktopWindows, ReturnAndSpaceAfterTheWindowIsFocusedOrClickedPressNothingAgain)
{
    struct Case
    {
        const char* name;
        std::vector<WindowAction> actions;
        int presetSteps;
    };

    const Case cases[] {
        { "the window gaining the focus", {}, 0 },
        { "a click on the background", { WindowAction::clickBackground }, 0 },
        { "a click on the title, which takes no click", { WindowAction::clickTitle }, 0 },
        { "a click on the next-preset button", { WindowAction::clickNextPreset }, 1 },
        { "a click on the next-preset button, then on the background", { WindowAction::clickNextPreset, WindowAction::clickBackground }, 1 },
        { "Tab to a control, then a click on the background", { WindowAction::pressTab, WindowAction::clickBackground }, 0 },
    };

    auto& e = showEditor();
    const auto elsewhere = x.createMappedWindow ({ 1180, 940, 60, 40 });
    KeysReachingTheWindow reaching;
    e.getTopLevelComponent()->addKeyListener (&reaching);
    constexpr int startPreset = 20;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        e.selectPresetById (PresetLibrary::makeFactoryPresetId (startPreset));
        ASSERT_EQ (library().getSelectedFactoryPreset(), startPreset);
        ASSERT_TRUE (focusTheWindowAfresh (*this, elsewhere));

        for (const auto action : c.actions)
            ASSERT_NO_FATAL_FAILURE (doWindowAction (*this, e, action));

        auto expectedPreset = startPreset;

        for (int step = 0; step < c.presetSteps; ++step)
            expectedPreset = editor::stepFactoryPresetIndex (expectedPreset, 1);

        ASSERT_TRUE (waitUntil ([&] { return library().getSelectedFactoryPreset() == expectedPreset; }))
            << "the clicks left preset " << library().getSelectedFactoryPreset();
        EXPECT_EQ (findFocusedControl (e), nullptr) << "the keyboard focus is on " << describeControl (findFocusedControl (e));

        reaching.keys.clear();
        input.pressKey ("Return");
        ASSERT_TRUE (settle());
        input.pressKey ("space");
        ASSERT_TRUE (settle());

        EXPECT_TRUE (waitUntil ([&] { return reaching.hasHeard (juce::KeyPress::returnKey) && reaching.hasHeard (juce::KeyPress::spaceKey); }))
            << "the editor kept a key: Return went on " << reaching.hasHeard (juce::KeyPress::returnKey)
            << ", space went on " << reaching.hasHeard (juce::KeyPress::spaceKey);
        EXPECT_EQ (library().getSelectedFactoryPreset(), expectedPreset) << "a key changed the preset";
    }

    e.getTopLevelComponent()->removeKeyListener (&reaching);
    x.destroyWindow (elsewhere);
}

// With no control holding the focus, Tab and Shift-Tab still reach the
// controls, in JUCE's order, and Return then presses the one reached.
TEST_P (DesktopWindows, TabReachesTheControlsFromTheBackground)
{
    auto& e = showEditor();
    const auto elsewhere = x.createMappedWindow ({ 1180, 940, 60, 40 });
    ASSERT_TRUE (focusTheWindowAfresh (*this, elsewhere));
    ASSERT_NO_FATAL_FAILURE (doWindowAction (*this, e, WindowAction::clickBackground));
    ASSERT_EQ (findFocusedControl (e), nullptr);

    const auto controls = e.createKeyboardFocusTraverser()->getAllComponents (&e);
    ASSERT_GE (controls.size(), 2u);

    struct Case
    {
        const char* name;
        const char* key;
        juce::Component* reached;
    };

    const Case cases[] {
        { "Tab", "Tab", controls.front() },
        { "Shift-Tab", "ISO_Left_Tab", controls.back() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        input.pressKey (c.key);
        EXPECT_TRUE (waitUntil ([&] { return findFocusedControl (e) == c.reached; }))
            << "the keyboard focus is on " << describeControl (findFocusedControl (e));

        // The next Tab moves on from there, as JUCE's does.
        input.pressKey ("Tab");
        EXPECT_TRUE (waitUntil ([&] { return findFocusedControl (e) != nullptr && findFocusedControl (e) != c.reached; }));

        ASSERT_NO_FATAL_FAILURE (doWindowAction (*this, e, WindowAction::clickBackground));
        EXPECT_EQ (findFocusedControl (e), nullptr);
    }

    // A keyboard user presses what Tab reached.
    auto* first = dynamic_cast<juce::Button*> (controls.front());
    ASSERT_NE (first, nullptr) << "the first control is " << describeControl (controls.front()) << ", no button";

    struct ClickCount final : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++count; }
        int count = 0;
    } clicks;

    first->addListener (&clicks);
    input.pressKey ("Tab");
    EXPECT_TRUE (waitUntil ([&] { return findFocusedControl (e) == first; }));
    input.pressKey ("Return");
    EXPECT_TRUE (waitUntil ([&] { return clicks.count == 1; })) << "Return did not press " << describeControl (first);
    first->removeListener (&clicks);

    x.destroyWindow (elsewhere);
}

} // namespace
} // namespace ruvello::test
