#pragma once

#include "core/RuvelloAudioProcessor.h"
#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::test
{

/** A mouse event on component at pos (component coordinates), the left button down by default. */
inline juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<int> pos,
                                        juce::Component* originator = nullptr,
                                        juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), pos.toFloat(), mods,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, originator != nullptr ? originator : &component,
             now, pos.toFloat(), now, 1, false };
}

/** A press and release in the middle of a button, as a user's click. */
inline void clickButton (juce::Button& button)
{
    // Button hides its handlers; a component's are public.
    auto& component = static_cast<juce::Component&> (button);
    const auto centre = button.getLocalBounds().getCentre();
    component.mouseDown (makeMouseEvent (button, centre));
    component.mouseUp (makeMouseEvent (button, centre, nullptr, {}));
}

/** Sets a parameter's plain value as a host would. */
inline void setPlainValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float plainValue)
{
    auto* parameter = tree.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** A parameter's plain value. */
inline float getPlainValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    return tree.getRawParameterValue (id)->load();
}

/** Delivers the messages already queued (posted callbacks, async updates). */
inline void deliverPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** Opens a label's editor, lets the posted follow-up run and types text over
    the selection, through the editor's input restrictions as a user would. */
inline juce::TextEditor* typeInto (juce::Label& label, const juce::String& text)
{
    label.showEditor();
    deliverPendingMessages();

    if (auto* editor = label.getCurrentTextEditor())
    {
        editor->selectAll();
        editor->insertTextAtCaret (text);
        return editor;
    }

    return nullptr;
}

/** A processor whose state nobody else touches. */
struct PanelProcessor
{
    RuvelloAudioProcessor processor;
    juce::AudioProcessorValueTreeState& tree = processor.parameters;
};

} // namespace ruvello::test
