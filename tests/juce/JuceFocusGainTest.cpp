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
    does), a text field below it, and a label that opens a field of its own
    on a click (as a knob's value label does; the label is modal while its
    field is open). */
struct SelectorAndFieldWindow
{
    SelectorAndFieldWindow()
    {
        selector.setWantsKeyboardFocus (true);
        label.setEditable (true, true, false);
        label.setText ("90", juce::dontSendNotification);
        content.addAndMakeVisible (selector);
        content.addAndMakeVisible (field);
        content.addAndMakeVisible (label);
        selector.setBounds (10, 10, 200, 30);
        field.setBounds (10, 60, 200, 30);
        label.setBounds (10, 110, 200, 30);
        content.setBounds (40, 40, 220, 150);
        content.setOpaque (true);
        content.addToDesktop (0);
        content.setVisible (true);
    }

    ~SelectorAndFieldWindow() { content.removeFromDesktop(); }

    juce::Component content;
    juce::Component selector;
    juce::TextEditor field;
    juce::Label label;
};

/** What the user clicks, and the field that click opens or is. */
struct ClickedField
{
    const char* name;
    juce::Component& (*clicked) (SelectorAndFieldWindow&);
    juce::TextEditor* (*field) (SelectorAndFieldWindow&);
};

const ClickedField clickedFields[] {
    { "a text field", [] (SelectorAndFieldWindow& w) -> juce::Component& { return w.field; },
      [] (SelectorAndFieldWindow& w) -> juce::TextEditor* { return &w.field; } },
    { "a label's field, the label modal", [] (SelectorAndFieldWindow& w) -> juce::Component& { return w.label; },
      [] (SelectorAndFieldWindow& w) { return w.label.getCurrentTextEditor(); } },
};

void typeIntoAFieldClickedWhileItsWindowHadLostTheFocus (const ClickedField& clickedField)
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
    const auto fieldCentre = input.findCentreOnScreen (clickedField.clicked (window));
    ASSERT_TRUE (fieldCentre.has_value());
    input.click (*fieldCentre);
    const auto fieldHasTheFocus = [&]
    {
        auto* field = clickedField.field (window);
        return field != nullptr && field->hasKeyboardFocus (false);
    };
    ASSERT_TRUE (test::runMessageLoopUntil (fieldHasTheFocus))
        << "the field never had the focus; the selector has it: " << window.selector.hasKeyboardFocus (false);
    ASSERT_TRUE (barrier.wait());

    EXPECT_TRUE (fieldHasTheFocus()) << "the focus gain gave the focus back to the selector";

    // The field's whole text is selected as it opens, or empty: the typed
    // value replaces it.
    auto* field = clickedField.field (window);
    ASSERT_NE (field, nullptr);
    field->selectAll();
    input.typeText ("55");
    ASSERT_TRUE (barrier.wait());
    EXPECT_EQ (field->getText(), "55");

    x.destroyWindow (elsewhere);
}

TEST (JuceFocusGain, AFieldClickedWhileItsWindowHadLostTheFocusKeepsTheFocusAndTheTypedKeys)
{
    for (const auto& clickedField : clickedFields)
    {
        SCOPED_TRACE (clickedField.name);
        typeIntoAFieldClickedWhileItsWindowHadLostTheFocus (clickedField);
    }
}

} // namespace
} // namespace ruvello
