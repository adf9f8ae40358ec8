#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace ruvello
{

/** Ids that older versions stored for features that no longer exist. */
inline constexpr std::array<const char*, 24> retiredParameterIds {
    "autoGap", "autoGapSensitivity", "sidechain", "sidechainMix", "deEss", "deEssMix",
    "deEssThreshold", "compressor", "compressorMix", "compressorRatio", "compressorAttack",
    "compressorRelease", "limiter", "limiterMix", "limiterRelease", "excite", "exciteMix",
    "exciterAmount", "vinyl", "vinylMix", "chorus", "chorusMix", "chorusRate", "chorusDepth"
};

/** True for the hidden legacy parameters, which exist but are never stored. */
bool isLegacyParameterId (const juce::String& id);

/** Removes every child that carries a legacy parameter id. [message thread] */
void removeUnusedParams (juce::ValueTree& state);

/** Appends the Follow parameters a state lacks, with their defaults. [message thread] */
void ensureFollowParams (juce::ValueTree& state);

/** Appends "autoStutterMovement" (FROM -> TO -> FROM) when a state lacks it. [message thread] */
void ensureAutoStutterMovementParam (juce::ValueTree& state);

/** Removes every child that carries a retired parameter id. [message thread] */
void removeRetiredParams (juce::ValueTree& state);

/** Brings a stored plug-in state up to date: legacy and retired ids out,
    parameters added since in, at most one timing switch on. [message thread] */
void migratePluginState (juce::ValueTree& state);

/** Makes every parameter of the tree take a sound value from state: a
    parameter without a child, or whose stored value is not a finite number,
    gets a child holding its default; finite values are snapped into the
    parameter's range. Children of unknown ids are left alone. [message thread] */
void settleParameterValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters);

/** A stored number snapped to one of the parameter's legal values; finite
    values only. */
float legalParameterValue (const juce::RangedAudioParameter& parameter, double value);

/** The parameter's default as a plain value. */
float defaultPlainValue (const juce::RangedAudioParameter& parameter);

} // namespace ruvello
