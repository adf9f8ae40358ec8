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
    does) and a text field below it (as a knob's value field). */
struct SelectorAndFieldWindow
{
    SelectorAndFieldWindow()
    {
        selector.setWantsKeyboardFocus (true);
        content.addAndMakeVisible (selector);
        content.addAndMakeVisible (field);
        selector.setBounds (10, 10, 200, 30);
        field.setBounds (10, 60, 200, 30);
        content.setBounds (40, 40, 220, 100);
        content.setOpaque (true);
        content.addToDesktop (0);
        content.setVisible (true);
    }

    ~SelectorAndFieldWindow() { content.removeFromDesktop(); }

    juce::Component content;
    juce::Component selector;
    juce::TextEditor field;
};

TEST (JuceFocusGain, AFieldClickedWhileItsWindowHadLostTheFocusKeepsTheFocusAndTheTypedKeys)
{
    test::TestXConnection x;
    ASSERT_TRUE (x.isOpen());
    const test::RealInput input (x);

    if (! input.isAvailable())
        GTEST_SKIP() << "the X server has no XTest extension";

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
    const auto fieldCentre = input.findCentreOnScreen (window.field);
    ASSERT_TRUE (fieldCentre.has_value());
    input.click (*fieldCentre);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return window.field.hasKeyboardFocus (false); }));
    ASSERT_TRUE (barrier.wait());

    EXPECT_TRUE (window.field.hasKeyboardFocus (false)) << "the focus gain gave the focus back to the selector";

    input.typeText ("55");
    ASSERT_TRUE (barrier.wait());
    EXPECT_EQ (window.field.getText(), "55");

    x.destroyWindow (elsewhere);
}

} // namespace
} // namespace ruvello
