#include "editor/EditorTestFixture.h"
#include "editor/PanelTestSupport.h"

#include "core/ParameterIds.h"
#include "editor/panels/AdvancedSettingsOverlay.h"
#include "editor/panels/AdvancedSettingsPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// The value fields of the knobs as a user meets them in the real window: keys
// go through the window to the component with the keyboard focus, clicks
// through the window's hit test.

namespace ruvello::test
{
namespace
{
using editor::AdvancedSettingsOverlay;
using editor::AdvancedSettingsPanel;
using editor::ParameterKnob;

/** Every label under root whose text editor is open. */
std::vector<juce::Label*> findOpenFields (juce::Component& root)
{
    std::vector<juce::Label*> open;

    if (auto* label = dynamic_cast<juce::Label*> (&root); label != nullptr && label->isBeingEdited())
        open.push_back (label);

    for (auto* child : root.getChildren())
        for (auto* found : findOpenFields (*child))
            open.push_back (found);

    return open;
}

/** Opens a value field with a click, and lets its posted follow-up (the
    suggestion list) arrive. */
void clickOpenField (juce::Label& label)
{
    UserInput::pause (1000);
    UserInput::click (label);
    deliverPendingMessages();
}

/** A key pressed on the keyboard: the window hands it to the component with
    the focus and, when nothing uses Tab, moves the focus. */
void pressOnWindow (juce::Component& inWindow, const juce::KeyPress& key)
{
    auto* peer = inWindow.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleKeyPress (key);
    deliverPendingMessages();
}

void typeOnWindow (juce::Component& inWindow, const juce::String& text)
{
    for (auto c : text)
        pressOnWindow (inWindow, juce::KeyPress (static_cast<int> (c), {}, c));
}

const juce::KeyPress tabPress { juce::KeyPress::tabKey };
const juce::KeyPress returnPress { juce::KeyPress::returnKey };
const juce::KeyPress escapePress { juce::KeyPress::escapeKey };

/** Opens the field with a click, types over its text and presses endingKey. */
void typeIntoField (juce::Label& field, const juce::String& text, const juce::KeyPress& endingKey)
{
    clickOpenField (field);
    typeOnWindow (field, text);
    pressOnWindow (field, endingKey);
}

/** The field holds the keyboard focus, so it takes keys and Escape. */
bool hasFocus (const juce::Label& field)
{
    auto* editor = field.getCurrentTextEditor();
    return editor != nullptr && editor->hasKeyboardFocus (true);
}

/** Leaves no open field (and so no modal state) to the next case. */
void closeOpenFields (juce::Component& root)
{
    for (auto* label : findOpenFields (root))
        label->hideEditor (true);
}

/** The settings panel the knob's settings button opens, by a click. */
AdvancedSettingsPanel* clickOpenSettings (RuvelloAudioProcessorEditor& e, ParameterKnob& knob)
{
    UserInput::pause (1000);
    UserInput::click (knob.settingsButton);
    deliverPendingMessages();

    if (e.callOuts.empty())
        return nullptr;

    auto* overlay = dynamic_cast<AdvancedSettingsOverlay*> (e.callOuts.back()->box.getChildComponent (0));
    return overlay != nullptr ? dynamic_cast<AdvancedSettingsPanel*> (&overlay->getPanel()) : nullptr;
}

/** The window on the desktop, on the page with GATE, whose value and Mix are 100. */
RuvelloAudioProcessorEditor& openGatePageOnDesktop (EditorFixture& f)
{
    auto& e = f.openEditorSized (950, 630);
    f.showOnDesktop();
    e.setEffectPage (0);
    f.setValue (ids::gate, 100.0f);
    f.setValue (ids::gateMix, 100.0f);
    return e;
}

TEST (ParameterKnobFieldFocus, TabFromAMainKnobsFieldAppliesItAndOnlyTheNextFieldIsOpen)
{
    // However the field that Tab opened ends, none is left behind, and a
    // later click applies nothing of the first field again.
    struct Case
    {
        const char* name;
        const char* typedIntoNext;
        juce::KeyPress endingKey;
        float gateMixAfter;
    };

    const Case cases[] = {
        { "Return", "30", returnPress, 30.0f },
        { "Escape", "30", escapePress, 100.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorFixture f;
        auto& e = openGatePageOnDesktop (f);

        clickOpenField (e.gateKnob.valueLabel);
        ASSERT_TRUE (hasFocus (e.gateKnob.valueLabel));
        typeOnWindow (e, "44");
        pressOnWindow (e, tabPress);

        EXPECT_NEAR (f.value (ids::gate), 44.0f, 1.0e-3f);
        EXPECT_FALSE (e.gateKnob.valueLabel.isBeingEdited());
        EXPECT_EQ (e.gateKnob.valueLabel.getText(), "44.0%");

        const auto open = findOpenFields (e);
        ASSERT_EQ (open.size(), 1u);
        EXPECT_EQ (open[0], &e.gateKnob.mixValueLabel);
        EXPECT_TRUE (hasFocus (*open[0]));
        EXPECT_TRUE (e.valueSuggestions.isVisible()) << "the new field offers its own list";

        typeOnWindow (e, c.typedIntoNext);
        pressOnWindow (e, c.endingKey);

        EXPECT_TRUE (findOpenFields (e).empty());
        EXPECT_NEAR (f.value (ids::gateMix), c.gateMixAfter, 1.0e-3f);

        // The host moves GATE meanwhile: a field left behind would put 44 back.
        f.setValue (ids::gate, 60.0f);
        UserInput::click (e.titleLabel);
        EXPECT_NEAR (f.value (ids::gate), 60.0f, 1.0e-3f);
        EXPECT_NEAR (f.value (ids::gateMix), c.gateMixAfter, 1.0e-3f);
        closeOpenFields (e);
    }
}

TEST (ParameterKnobFieldFocus, TabInsideASettingsPanelAppliesTheFieldAndOnlyTheNextFieldIsOpen)
{
    EditorFixture f;
    auto& e = f.openEditorSized (950, 630);
    f.showOnDesktop();
    e.setEffectPage (0);
    f.setValue (ids::gateAttack, 0.0f);
    f.setValue (ids::gateRelease, 0.0f);

    auto* panel = clickOpenSettings (e, e.gateKnob);
    ASSERT_NE (panel, nullptr);
    ASSERT_EQ (panel->knobs.size(), 2u);
    auto& attack = panel->knobs[0]->valueLabel;
    auto& release = panel->knobs[1]->valueLabel;

    clickOpenField (attack);
    ASSERT_TRUE (hasFocus (attack));
    typeOnWindow (e, "12");
    pressOnWindow (e, tabPress);

    EXPECT_NEAR (f.value (ids::gateAttack), 12.0f, 0.05f);
    EXPECT_FALSE (attack.isBeingEdited());

    const auto open = findOpenFields (e);
    ASSERT_EQ (open.size(), 1u);
    EXPECT_EQ (open[0], &release);
    EXPECT_TRUE (hasFocus (release));
    EXPECT_TRUE (panel->suggestionPopup.isVisible()) << "the new field offers its own list";

    typeOnWindow (e, "30");
    pressOnWindow (e, returnPress);

    EXPECT_TRUE (findOpenFields (e).empty());
    EXPECT_NEAR (f.value (ids::gateRelease), 30.0f, 0.05f);
    EXPECT_NEAR (f.value (ids::gateAttack), 12.0f, 0.05f);
    ASSERT_EQ (e.callOuts.size(), 1u);
    EXPECT_TRUE (e.callOuts[0]->box.isVisible()) << "Tab and Return keep the panel open";
}

TEST (ParameterKnobFieldFocus, FocusTakenByAModalWindowEndsTheFieldWithItsTextApplied)
{
    EditorFixture f;
    auto& e = f.openEditorSized (950, 630);
    f.showOnDesktop();
    f.setValue (ids::smooth, 10.0f);

    clickOpenField (e.smoothKnob.valueLabel);
    ASSERT_TRUE (hasFocus (e.smoothKnob.valueLabel));
    typeOnWindow (e, "25");

    // A dialog of another window (another instance's, or the host's) takes the focus.
    juce::TextEditor dialogField;
    TestWindow dialog (dialogField, 200, 40);
    dialog.enterModalState (false);
    dialogField.grabKeyboardFocus();
    deliverPendingMessages();
    ASSERT_TRUE (dialogField.hasKeyboardFocus (false));

    EXPECT_TRUE (findOpenFields (e).empty());
    EXPECT_NEAR (f.value (ids::smooth), 25.0f, 1.0e-3f);
    EXPECT_EQ (e.smoothKnob.valueLabel.getText(), "25.0 ms");
    dialog.exitModalState (0);
}

TEST (ParameterKnobFieldFocus, AFieldOpenedInAnotherWindowEndsTheOpenOne)
{
    // Two instances of the plug-in in one host, each with its window open.
    // (The second window opens after the typing: without a window manager,
    // X gives the focus only to the newest window.)
    EditorFixture first, second;
    auto& a = first.openEditorSized (950, 630);
    first.showOnDesktop();
    first.setValue (ids::gate, 100.0f);

    clickOpenField (a.gateKnob.valueLabel);
    ASSERT_TRUE (hasFocus (a.gateKnob.valueLabel));
    typeOnWindow (a, "44");

    auto& b = second.openEditorSized (950, 630);
    second.showOnDesktop();
    clickOpenField (b.smoothKnob.valueLabel);

    EXPECT_TRUE (findOpenFields (a).empty());
    EXPECT_NEAR (first.value (ids::gate), 44.0f, 1.0e-3f);
    ASSERT_EQ (findOpenFields (b).size(), 1u);
    EXPECT_TRUE (hasFocus (b.smoothKnob.valueLabel));
    closeOpenFields (b);
}

//==============================================================================
/** A way a user sets a value without turning the knob. */
struct EntryPath
{
    const char* name;
    const char* parameterId;
    std::function<void (RuvelloAudioProcessorEditor&)> enter;
    float expected;
    int gestures;
};

/** Clicks suggestion index of the list the open field offers. */
void chooseSuggestion (editor::ValueSuggestionPopup& list, int index)
{
    ASSERT_TRUE (list.isVisible());
    ASSERT_GT (list.getShownCount(), index);
    UserInput::click (list.getButton (index));
    deliverPendingMessages();
}

int countAll (const std::map<int, int>& perParameter)
{
    auto total = 0;

    for (const auto& entry : perParameter)
        total += entry.second;

    return total;
}

ParameterKnob& gateAttackKnob (RuvelloAudioProcessorEditor& e)
{
    auto* panel = clickOpenSettings (e, e.gateKnob);
    EXPECT_NE (panel, nullptr);
    return *panel->knobs[0];
}

TEST (ParameterKnobFieldGestures, EachTypedOrChosenValueIsOneGesture)
{
    // GATE 100, GATE MIX 100, MIX 50, SMOOTH 10, ATTACK 0 to begin with.
    // Suggestions: 10, 20, ... for percentages; 0, 0.1, 0.5, 1, 2, 5 ... ms.
    const EntryPath paths[] = {
        { "typed into GATE, Return", ids::gate,
          [] (auto& e) { typeIntoField (e.gateKnob.valueLabel, "44", returnPress); },
          44.0f, 1 },
        { "typed into GATE, Tab", ids::gate,
          [] (auto& e) { typeIntoField (e.gateKnob.valueLabel, "44", tabPress); },
          44.0f, 1 },
        { "typed into SMOOTH, then a click elsewhere", ids::smooth,
          [] (auto& e)
          {
              clickOpenField (e.smoothKnob.valueLabel);
              typeOnWindow (e, "25");
              UserInput::click (e.titleLabel);
          },
          25.0f, 1 },
        { "typed into GATE's MIX", ids::gateMix,
          [] (auto& e) { typeIntoField (e.gateKnob.mixValueLabel, "30", returnPress); },
          30.0f, 1 },
        { "typed into MIX", ids::mix,
          [] (auto& e) { typeIntoField (e.mixKnob.valueLabel, "70", returnPress); },
          70.0f, 1 },
        { "chosen for GATE", ids::gate,
          [] (auto& e) { clickOpenField (e.gateKnob.valueLabel); chooseSuggestion (e.valueSuggestions, 3); },
          40.0f, 1 },
        { "chosen for GATE's MIX", ids::gateMix,
          [] (auto& e) { clickOpenField (e.gateKnob.mixValueLabel); chooseSuggestion (e.valueSuggestions, 1); },
          20.0f, 1 },
        { "typed into a settings panel's knob", ids::gateAttack,
          [] (auto& e) { typeIntoField (gateAttackKnob (e).valueLabel, "12", returnPress); },
          12.0f, 1 },
        { "chosen in a settings panel", ids::gateAttack,
          [] (auto& e)
          {
              auto& knob = gateAttackKnob (e);
              clickOpenField (knob.valueLabel);
              auto* panel = dynamic_cast<AdvancedSettingsPanel*> (knob.getParentComponent());
              ASSERT_NE (panel, nullptr);
              chooseSuggestion (panel->suggestionPopup, 5);
          },
          5.0f, 1 },
        // Nothing is set, so nothing is told.
        { "typed without a digit", ids::gate,
          [] (auto& e) { typeIntoField (e.gateKnob.valueLabel, "-.", returnPress); },
          100.0f, 0 },
    };

    for (const auto& path : paths)
    {
        SCOPED_TRACE (path.name);
        EditorFixture f;
        auto& e = openGatePageOnDesktop (f);
        f.setValue (ids::mix, 50.0f);
        f.setValue (ids::smooth, 10.0f);
        f.setValue (ids::gateAttack, 0.0f);

        ParameterGestureCounts gestures;
        f.processor->addListener (&gestures);
        path.enter (e);
        f.processor->removeListener (&gestures);

        EXPECT_NEAR (f.value (path.parameterId), path.expected, 0.05f);
        // Nothing else was touched.
        EXPECT_EQ (countAll (gestures.begun), path.gestures);
        EXPECT_EQ (countAll (gestures.ended), path.gestures);
        const auto index = f.parameter (path.parameterId).getParameterIndex();
        EXPECT_EQ (gestures.begun[index], path.gestures);
        EXPECT_EQ (gestures.ended[index], path.gestures);
        closeOpenFields (e);
    }
}

} // namespace
} // namespace ruvello::test
