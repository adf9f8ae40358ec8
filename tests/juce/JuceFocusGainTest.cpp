// X tells a window that it gained the keyboard focus some time after the
// focus moved. A click on a field of a window that had lost the focus makes
// the field take the focus at once (JUCE puts the X focus back on its
// window), and the window hears of the gain only afterwards. These tests
// bring about that order for real, with the X server's own focus and keys.

#include "support/MessageLoop.h"
#include "support/RealInput.h"
#include "support/TestXConnection.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello
{
namespace
{

/** A window with a control that takes the focus (as the preset selector
    does), a text field below it, and a label edited with one click (as a
    knob's value, whose editor makes the label modal while it is open). */
struct SelectorAndFieldWindow
{
    SelectorAndFieldWindow()
    {
        selector.setWantsKeyboardFocus (true);
        valueLabel.setEditable (true);
        valueLabel.setText ("100.0", juce::dontSendNotification);
        content.addAndMakeVisible (selector);
        content.addAndMakeVisible (field);
        content.addAndMakeVisible (valueLabel);
        selector.setBounds (10, 10, 200, 30);
        field.setBounds (10, 60, 200, 30);
        valueLabel.setBounds (10, 110, 200, 30);
        content.setBounds (40, 40, 220, 150);
        content.setOpaque (true);
        content.addToDesktop (0);
        content.setVisible (true);
    }

    ~SelectorAndFieldWindow() { content.removeFromDesktop(); }

    juce::Component content;
    juce::Component selector;
    juce::TextEditor field;
    juce::Label valueLabel;
};

/** Where the typed keys must land after the click. */
enum class Clicked
{
    textField,
    valueLabel
};

TEST (JuceFocusGain, AFieldClickedWhileItsWindowHadLostTheFocusKeepsTheFocusAndTheTypedKeys)
{
    test::TestXConnection x;
    ASSERT_TRUE (x.isOpen());
    const test::RealInput input (x);

    if (! input.isAvailable())
        GTEST_SKIP() << "the X server has no XTest extension";

    struct Case
    {
        const char* name;
        Clicked clicked;
    };

    const Case cases[] {
        { "a text field", Clicked::textField },
        { "a label's editor, modal while open", Clicked::valueLabel },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        test::JuceEventBarrier barrier (x);
        SelectorAndFieldWindow window;
        const auto juceWindow = test::RealInput::windowOf (window.content);
        ASSERT_NE (juceWindow, 0u);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return x.isViewable (juceWindow); }));

        // The window has the focus, and in it the selector.
        x.setInputFocus (juceWindow);
        ASSERT_TRUE (barrier.wait());
        window.selector.grabKeyboardFocus();
        ASSERT_TRUE (barrier.wait());
        ASSERT_TRUE (window.selector.hasKeyboardFocus (false));

        // The focus goes elsewhere (a window manager's frame, the host's window):
        // the window remembers the selector for when the focus comes back.
        const auto elsewhere = x.createMappedWindow ({ 400, 400, 100, 80 });
        x.setInputFocus (elsewhere);
        ASSERT_TRUE (barrier.wait());
        ASSERT_FALSE (window.selector.hasKeyboardFocus (false));

        // A click on the field gives it the focus before the window hears that
        // it has the focus again; then the window hears of it.
        juce::Component& target = c.clicked == Clicked::textField ? static_cast<juce::Component&> (window.field)
                                                                   : window.valueLabel;
        const auto fieldOf = [&]() -> juce::Component* {
            return c.clicked == Clicked::textField ? &window.field : window.valueLabel.getCurrentTextEditor();
        };

        const auto centre = input.findCentreOnScreen (target);
        ASSERT_TRUE (centre.has_value());
        input.click (*centre);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return fieldOf() != nullptr && fieldOf()->hasKeyboardFocus (false); }));
        ASSERT_TRUE (barrier.wait());

        ASSERT_NE (fieldOf(), nullptr) << "the field closed";
        EXPECT_TRUE (fieldOf()->hasKeyboardFocus (false)) << "the focus gain gave the focus back to the selector";

        input.typeText ("55");
        ASSERT_TRUE (barrier.wait());

        if (c.clicked == Clicked::textField)
        {
            EXPECT_EQ (window.field.getText(), "55");
        }
        else
        {
            input.pressKey ("Return");
            ASSERT_TRUE (barrier.wait());
            EXPECT_EQ (window.valueLabel.getText(), "55");
        }

        x.destroyWindow (elsewhere);
        ASSERT_TRUE (barrier.wait());
    }
}

} // namespace
} // namespace ruvello
