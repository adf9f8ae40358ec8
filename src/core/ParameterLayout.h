#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ruvello
{

/** Every parameter of the plug-in, in the fixed order hosts see. [message thread] */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** A continuous range whose normalised middle falls on centre. */
juce::NormalisableRange<float> rangeWithCentre (float start, float end, float centre);

/** Float attributes carrying a unit label and nothing else. */
juce::AudioParameterFloatAttributes attributesWithLabel (const juce::String& label);

/** Division names of the stutter rate, "1/2" .. "1/64". */
juce::StringArray rateChoiceNames();

/** Division names of the refresh grid, "1/2" .. "1/32". */
juce::StringArray refreshChoiceNames();

/** "Straight", "Triplet", "Dotted", "Free". */
juce::StringArray modeChoiceNames();

/** Auto Stutter movements. */
juce::StringArray movementChoiceNames();

/** Appends effect effectIndex's amount and Mix parameters. Indices outside the
    effects with processing get legacy, non-automatable parameters. */
void addEffectParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                          int effectIndex,
                          const juce::String& displayName,
                          juce::NormalisableRange<float> range,
                          const juce::String& label);

/** Appends a retired percent parameter that stays registered but is not automatable. */
void addLegacyPercentParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                const juce::String& id,
                                const juce::String& name,
                                float defaultValue);

} // namespace ruvello
