/*
 * Settings call-outs for the editor: the three show methods only dismiss the value suggestions,
 * and launchCallOut keeps each call-out it opens.
 */
#include "editor/RuvelloAudioProcessorEditor.h"

namespace ruvello
{

using namespace editor;

// The settings panels arrive with their own call-outs; until then these open nothing.

void RuvelloAudioProcessorEditor::showAdvancedSettings (ParameterKnob&, const juce::String&, const juce::StringArray&,
                                                        const juce::StringArray&, const juce::StringArray&,
                                                        const juce::Array<double>&, const juce::Array<int>&,
                                                        const std::vector<juce::StringArray>&)
{
    valueSuggestions.dismiss();
}

void RuvelloAudioProcessorEditor::showFollowSettings (ParameterKnob&, int)
{
    valueSuggestions.dismiss();
}

void RuvelloAudioProcessorEditor::showAutoStutterSettings()
{
    valueSuggestions.dismiss();
}

juce::CallOutBox* RuvelloAudioProcessorEditor::launchCallOut (std::unique_ptr<juce::Component> content, juce::Rectangle<int> area)
{
    // The editor owns each call-out through callOuts; the returned box pointer is valid as long as
    // its entry stays in the list.
    callOuts.push_back (std::make_unique<OwnedCallOut> (std::move (content), area, this));
    return &callOuts.back()->box;
}

} // namespace ruvello
