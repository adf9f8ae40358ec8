/*
 * Switches the effect page and maps each page to its knobs. It also offers page and value choices
 * through `valueSuggestions`, and turns timing-mode button presses into parameter changes.
 * `setEffectPage` stores the page, hides every knob and shows only the page's knobs, then re-runs
 * `resized` so the visible ones are placed. Left presses on the window close value editors that
 * were not pressed and take the focus away from ordinary controls.
 */
#include "editor/window/RuvelloAudioProcessorEditor.h"

#include "core/ParameterIds.h"

namespace ruvello
{

using namespace editor;

void RuvelloAudioProcessorEditor::setEffectPage (int page)
{
    // Wraps any integer into range, negatives included. With a count of 4, -1 gives 3 and 4 gives
    // 0.
    effectPage = ((page % numEffectPages) + numEffectPages) % numEffectPages;
    // The label shows the page one-based, so page 0 reads "1/4".
    pageLabel.setText (juce::String (effectPage + 1) + "/4", juce::dontSendNotification);
    // The chosen page is also written into the parameter tree's state.
    processor.parameters.state.setProperty ("effectPage", effectPage, nullptr);

    // Everything is hidden before the page's knobs are shown. A knob ends up visible only if the
    // current page lists it, whichever group it belongs to.
    for (auto fixed : { FixedKnob::gate, FixedKnob::smooth, FixedKnob::filter, FixedKnob::width })
        getKnob (fixedKnobCode (fixed))->setVisible (false);

    for (auto& knob : effectKnobs)
        if (knob != nullptr)
            knob->setVisible (false);

    for (auto* knob : getEffectPageKnobs())
        if (knob != nullptr)
            knob->setVisible (true);

    // This knob is shown only when `lastMode` is 3.
    freeTimeKnob.setVisible (lastMode == 3);

    // Before the editor has a size there is nothing to lay out; the first real `resized` places
    // the knobs then.
    if (getWidth() > 0 && getHeight() > 0)
        resized();

    repaint();
}

std::array<ParameterKnob*, effectPageSlots> RuvelloAudioProcessorEditor::getEffectPageKnobs() const
{
    // Until `effectKnobsReady` is set, `earlyPageKnobCodes` is used. `effectPage` is clamped here
    // so the index stays in range even before `setEffectPage` has wrapped it.
    const auto& codes = effectKnobsReady ? effectPageKnobCodes[static_cast<size_t> (juce::jlimit (0, numEffectPages - 1, effectPage))]
                                         : earlyPageKnobCodes;
    std::array<ParameterKnob*, effectPageSlots> knobs {};

    // `getKnob` may return null for a code, so every caller of this method skips null entries.
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i] = getKnob (codes[i]);

    return knobs;
}

void RuvelloAudioProcessorEditor::showEffectPageChooser()
{
    static const std::vector<double> pageNumbers { 1.0, 2.0, 3.0, 4.0 };

    valueSuggestions.showFor (pageLabel, pageNumbers, "/4",
                              [safe = juce::Component::SafePointer<RuvelloAudioProcessorEditor> (this)] (double value)
                              {
                                  if (safe != nullptr)
                                      safe->applyEffectPageChoice (value);
                              },
                              {}, {});
}

void RuvelloAudioProcessorEditor::applyEffectPageChoice (double value)
{
    // The chooser gives one-based numbers, so 2.0 selects page index 1. Any out-of-range value is
    // wrapped by `setEffectPage`.
    setEffectPage (juce::roundToInt (value) - 1);
}

void RuvelloAudioProcessorEditor::selectTimingMode (int mode)
{
    // With Auto Stutter on (raw value at least 0.5), modes 1 and 2 set the Auto timing flags
    // instead of `ids::mode`. Pressing the mode already active gives a target of 0, which turns
    // both flags off.
    if (readRaw (ids::autoStutterEnabled) >= 0.5f && (mode == 1 || mode == 2))
    {
        // With Auto Stutter on, TRIPLET and DOTTED choose the Auto timing.
        const auto target = processor.timingMode.mode.load() == mode ? 0 : mode;

        if (target == 1)
        {
            // The other flag is always cleared before one is set, so the two are never on
            // together.
            setParameterWithGesture (ids::autoStutterDotted, 0.0f);
            setParameterWithGesture (ids::autoStutterTriplet, 1.0f);
        }
        else
        {
            setParameterWithGesture (ids::autoStutterTriplet, 0.0f);
            setParameterWithGesture (ids::autoStutterDotted, target == 2 ? 1.0f : 0.0f);
        }
    }
    else if (auto* parameter = processor.parameters.getParameter (ids::mode))
    {
        // Pressing the mode already selected toggles it back to 0. For example, mode 2 pressed
        // while `ids::mode` reads 2 sets 0.
        const auto target = static_cast<int> (readRaw (ids::mode)) == mode ? 0 : mode;
        const auto& range = processor.parameters.getParameterRange (ids::mode);
        parameter->beginChangeGesture();
        // The target is snapped to a legal value and converted to the 0 to 1 range, because
        // `setValueNotifyingHost` takes a normalised value.
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (static_cast<float> (target))));
        parameter->endChangeGesture();
    }

    // Runs the timer's update at once rather than waiting for its next tick.
    timerCallback();
}

void RuvelloAudioProcessorEditor::requestValueSuggestions (juce::Component& anchor, const std::vector<double>& values,
                                                           const juce::String& suffix, std::function<void (double)> apply)
{
    showValueSuggestions (anchor, values, suffix, std::move (apply));
}

void RuvelloAudioProcessorEditor::showValueSuggestions (juce::Component& anchor, const std::vector<double>& values,
                                                        const juce::String& suffix, std::function<void (double)> apply)
{
    valueSuggestions.showFor (anchor, values, suffix, std::move (apply), {}, {});
}

void RuvelloAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    // Only left-button presses close fields or move the focus.
    if (! event.mods.isLeftButtonDown())
        return;

    auto* pressed = event.originalComponent;

    // Presses on the suggestion list itself are left for the list to handle.
    if (pressed == &valueSuggestions || valueSuggestions.isParentOf (pressed))
        return;

    closeValueFieldsOutside (pressed);
    letControlsLoseTheFocus();
}

void RuvelloAudioProcessorEditor::letControlsLoseTheFocus()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    // The focus is changed only when it is held inside this editor.
    if (focused == nullptr || ! isParentOf (focused))
        return;

    // A field keeps what is being typed into it; a box over the window keeps
    // its own focus, as JUCE gives it.
    if (dynamic_cast<juce::TextEditor*> (focused) != nullptr || focused->findParentComponentOfClass<juce::CallOutBox>() != nullptr)
        return;

    focused->giveAwayKeyboardFocus();
}

void RuvelloAudioProcessorEditor::closeValueFieldsOutside (juce::Component* pressed)
{
    // The suggestion list closes on every call, whatever was pressed.
    valueSuggestions.dismiss();

    // An open value editor keeps its typed text when the user clicks elsewhere.
    auto closeUnlessPressed = [pressed] (juce::Label& label)
    {
        auto* textEditor = label.getCurrentTextEditor();

        if (textEditor == nullptr)
            return;

        // A press on the label, on its editor, or inside either keeps that editor open.
        if (pressed == &label || label.isParentOf (pressed) || pressed == textEditor || textEditor->isParentOf (pressed))
            return;

        // Passing `false` closes the editor without discarding its contents.
        label.hideEditor (false);
    };

    auto closeEditorsOf = [&closeUnlessPressed] (ParameterKnob& knob)
    {
        closeUnlessPressed (knob.valueLabel);
        closeUnlessPressed (knob.mixValueLabel);
    };

    // Only the fixed knobs listed in `typedValueKnobs` are checked, plus every effect knob that
    // exists.
    for (auto fixed : typedValueKnobs)
        closeEditorsOf (*getKnob (fixedKnobCode (fixed)));

    for (auto& knob : effectKnobs)
        if (knob != nullptr)
            closeEditorsOf (*knob);
}

} // namespace ruvello
