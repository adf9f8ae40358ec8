/*
 * Builds the plug-in's parameter layout. createParameterLayout appends every parameter in a fixed
 * order through three small helpers, which wrap the JUCE float, bool and choice parameter types
 * with a shared version hint and a per-parameter automatable flag. Effect amount and mix
 * parameters come from the tables in ParameterIds, and follow parameters come from one row of ids
 * per follow target. Retired parameters stay registered under "Legacy … (unused)" names but are
 * marked not automatable. The order of the add calls is the order of the finished layout.
 */
#include "core/ParameterLayout.h"

#include "core/ParameterIds.h"

#include <cmath>

namespace ruvello
{
namespace
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    // Every parameter gets this same hint, so all of them are reported as introduced together.
    constexpr int versionHint = 1;

    // Pairs a string id with the shared version hint.
    juce::ParameterID parameterId (const juce::String& id)
    {
        return { id, versionHint };
    }

    juce::NormalisableRange<float> steppedRange (float start, float end)
    {
        // Linear range (skew 1) that snaps to 0.1 steps, so 0 to 100 allows 1001 values.
        return { start, end, 0.1f, 1.0f, false };
    }

    juce::StringArray slopeChoiceNames()
    {
        // A choice parameter stores the index rather than the text, so the position of each name
        // is what saved states record.
        return { "6 dB/oct", "12 dB/oct", "18 dB/oct", "24 dB/oct" };
    }

    juce::StringArray phaserStageChoiceNames()
    {
        // Index 1, "4", is the default for Phaser Stages.
        return { "2", "4", "6", "8" };
    }

    juce::StringArray followSourceChoiceNames()
    {
        // Index 1, "Refresh", is the default source of every follow row.
        return { "Stutter", "Refresh" };
    }

    juce::StringArray followMotionChoiceNames()
    {
        return { "From to To", "From to To to From" };
    }

    // Float parameter carrying a unit label; it is automatable unless the caller passes false.
    void addFloat (Layout& layout, const juce::String& id, const juce::String& name,
                   juce::NormalisableRange<float> range, float defaultValue,
                   const juce::String& label, bool isAutomatable = true)
    {
        // The layout takes ownership of the new parameter; its place in the layout is the order of
        // this call.
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            parameterId (id), name, range, defaultValue,
            attributesWithLabel (label).withAutomatable (isAutomatable)));
    }

    void addBool (Layout& layout, const juce::String& id, const juce::String& name,
                  bool defaultValue, bool isAutomatable = true)
    {
        layout.add (std::make_unique<juce::AudioParameterBool> (
            parameterId (id), name, defaultValue,
            juce::AudioParameterBoolAttributes().withAutomatable (isAutomatable)));
    }

    void addChoice (Layout& layout, const juce::String& id, const juce::String& name,
                    const juce::StringArray& choices, int defaultIndex, bool isAutomatable = true)
    {
        layout.add (std::make_unique<juce::AudioParameterChoice> (
            parameterId (id), name, choices, defaultIndex,
            juce::AudioParameterChoiceAttributes().withAutomatable (isAutomatable)));
    }

    // For each follow target k, appends five parameters taken from row k of followParameterIds:
    // enabled, source, from, to, motion.
    void addFollowParameters (Layout& layout)
    {
        for (int k = 0; k < numFollowTargets; ++k)
        {
            const auto& descriptor = effectDescriptors[(size_t) k];
            const auto& rowIds = followParameterIds[(size_t) k];
            // Legacy follow targets stay registered but none of their five parameters is
            // automatable.
            const auto isLegacy = isLegacyFollowTarget (k);
            // For a target titled "Fade" that is legacy, the first name becomes "Legacy Fade
            // Follow Enabled".
            const auto base = juce::String (isLegacy ? "Legacy " : "") + descriptor.title + " Follow ";
            // From and To share the target's own minimum and maximum, stepped by 0.1.
            const auto range = steppedRange (descriptor.minimum, descriptor.maximum);

            addBool (layout, rowIds[followColumn::enabled], base + "Enabled", false, ! isLegacy);
            // Source is automatable only for a non-legacy target whose descriptor has refreshOnly
            // equal to 0.
            addChoice (layout, rowIds[followColumn::source], base + "Source", followSourceChoiceNames(), 1,
                       ! isLegacy && descriptor.refreshOnly == 0);
            // From and To start at the descriptor's own defaults.
            addFloat (layout, rowIds[followColumn::from], base + "From", range, descriptor.defaultFrom, "%", ! isLegacy);
            addFloat (layout, rowIds[followColumn::to], base + "To", range, descriptor.defaultTo, "%", ! isLegacy);
            addChoice (layout, rowIds[followColumn::motion], base + "Motion", followMotionChoiceNames(), 0, ! isLegacy);
        }
    }
} // namespace

// Skews the range so that the normalised value 0.5 lands on centre. JUCE maps a normalised x to
// the proportion x^(1/skew), so with skew = log 0.5 / log p, where p is the proportion at centre,
// x = 0.5 gives p exactly. For 20..2000 with centre 250, p ≈ 0.116 and skew ≈ 0.322. Centre must
// lie strictly between start and end, and a centre at the midpoint gives skew 1. The interval 0
// makes the range continuous.
juce::NormalisableRange<float> rangeWithCentre (float start, float end, float centre)
{
    const auto skew = std::log (0.5f) / std::log ((centre - start) / (end - start));
    return { start, end, 0.0f, skew, false };
}

juce::AudioParameterFloatAttributes attributesWithLabel (const juce::String& label)
{
    // Only the unit label is set; all other attributes keep their defaults.
    return juce::AudioParameterFloatAttributes().withLabel (label);
}

juce::StringArray rateChoiceNames()
{
    // Six divisions, indices 0..5. They are used for Rate, for both Auto Stutter From and To, and
    // for slice export, which clamps its index into this list.
    return { "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" };
}

juce::StringArray refreshChoiceNames()
{
    // Five divisions, one fewer than the rate list; the default for Refresh is index 1, "1/4".
    return { "1/2", "1/4", "1/8", "1/16", "1/32" };
}

juce::StringArray modeChoiceNames()
{
    // Four entries, indices 0..3; Mode defaults to index 0, "Straight".
    return { "Straight", "Triplet", "Dotted", "Free" };
}

juce::StringArray movementChoiceNames()
{
    // Auto Stutter Movement defaults to index 1, the round trip.
    return { "FROM -> TO", "FROM -> TO -> FROM" };
}

// Appends the amount parameter, then the "<name> Mix" parameter, which runs 0..100 % with a
// default of 0. A legacy effect gets the "Legacy … (unused)" name and neither of its parameters is
// automatable. An index outside the table adds nothing.
void addEffectParameters (Layout& layout, int effectIndex, const juce::String& displayName,
                          juce::NormalisableRange<float> range, const juce::String& label)
{
    // True only for 0 <= effectIndex < numEffects.
    const auto inTable = juce::isPositiveAndBelow (effectIndex, numEffects);
    // Short-circuits, so isLegacyEffect is only asked about indices inside the table.
    const auto isLegacy = ! inTable || isLegacyEffect (effectIndex);
    const auto name = isLegacy ? "Legacy " + displayName + " (unused)" : displayName;

    // Indices outside the table have no ids of their own; they never occur in the layout.
    if (! inTable)
        return;

    const auto index = (size_t) effectIndex;
    // The amount parameter takes the caller's range and label, with its default from
    // effectAmountDefaults.
    addFloat (layout, effectAmountIds[index], name, range, effectAmountDefaults[index], label, ! isLegacy);
    addFloat (layout, effectMixIds[index], name + " Mix", steppedRange (0.0f, 100.0f), 0.0f, "%", ! isLegacy);
}

// Registers a 0..100 % parameter stepped by 0.1 that is never automatable; the caller supplies the
// full legacy name.
void addLegacyPercentParameter (Layout& layout, const juce::String& id, const juce::String& name, float defaultValue)
{
    addFloat (layout, id, name, steppedRange (0.0f, 100.0f), defaultValue, "%", false);
}

// Builds every parameter in a fixed sequence. Inserting or moving a call changes the order in
// which hosts see the parameters.
Layout createParameterLayout()
{
    Layout layout;
    // Shared 0..100 range in 0.1 steps, copied into each parameter that uses it.
    const auto percent = steppedRange (0.0f, 100.0f);

    addBool (layout, ids::power, "Power", true);
    // Index 3 is "1/16".
    addChoice (layout, ids::rate, "Rate", rateChoiceNames(), 3);
    addChoice (layout, ids::refresh, "Refresh", refreshChoiceNames(), 1);
    addChoice (layout, ids::mode, "Mode", modeChoiceNames(), 0);
    // Half of the control's travel reaches 250 ms, using skew ≈ 0.322.
    addFloat (layout, ids::freeTime, "Free Time", rangeWithCentre (20.0f, 2000.0f, 250.0f), 250.0f, "ms");
    addFloat (layout, ids::gate, "Gate", steppedRange (5.0f, 100.0f), 100.0f, "%");
    addFloat (layout, ids::gateMix, "Gate Mix", percent, 100.0f, "%");
    // Half of the control's travel reaches 10 ms: p = 9.9 / 49.9 ≈ 0.198, giving skew ≈ 0.43.
    addFloat (layout, ids::smooth, "Smooth", rangeWithCentre (0.1f, 50.0f, 10.0f), 10.0f, "ms");
    addFloat (layout, ids::smoothMix, "Smooth Mix", percent, 100.0f, "%");
    addFloat (layout, ids::filter, "Filter", steppedRange (-100.0f, 100.0f), 0.0f, "%");
    addFloat (layout, ids::filterMix, "Filter Mix", percent, 100.0f, "%");
    addFloat (layout, ids::width, "Width", steppedRange (0.0f, 200.0f), 100.0f, "%");
    addFloat (layout, ids::widthMix, "Width Mix", percent, 100.0f, "%");
    addFloat (layout, ids::mix, "Mix", percent, 50.0f, "%");
    addFloat (layout, ids::input, "Input", steppedRange (-18.0f, 18.0f), 0.0f, "dB");
    addFloat (layout, ids::output, "Output", steppedRange (-24.0f, 6.0f), -1.0f, "dB");
    addFloat (layout, ids::sliceFadeIn, "Slice Fade In", steppedRange (0.0f, 50.0f), 0.0f, "ms");
    addFloat (layout, ids::sliceFadeOut, "Slice Fade Out", steppedRange (0.0f, 50.0f), 0.0f, "ms");

    addEffectParameters (layout, effect::fade, "Fade", percent, "%");
    addEffectParameters (layout, effect::phone, "Phone", percent, "%");
    // The retired saturate parameters keep their place between Phone and Distort in the sequence.
    addLegacyPercentParameter (layout, ids::saturate, "Legacy Saturate (unused)", 35.0f);
    addLegacyPercentParameter (layout, ids::saturateMix, "Legacy Saturate Mix (unused)", 0.0f);
    addEffectParameters (layout, effect::distort, "Distort", percent, "%");
    addEffectParameters (layout, effect::tapeSim, "Tape Sim", percent, "%");
    addEffectParameters (layout, effect::bitcrush, "Bitcrush", percent, "%");
    addEffectParameters (layout, effect::loFi, "Lo-Fi", percent, "%");
    // Vibrato and Tremolo amounts are rates in Hz, and Delay's amount is a time in ms, rather than
    // percentages.
    addEffectParameters (layout, effect::vibrato, "Vibrato", steppedRange (0.1f, 10.0f), "Hz");
    addEffectParameters (layout, effect::tremolo, "Tremolo", steppedRange (0.1f, 12.0f), "Hz");
    addEffectParameters (layout, effect::flanger, "Flanger", percent, "%");
    addEffectParameters (layout, effect::phaser, "Phaser", percent, "%");
    addEffectParameters (layout, effect::delay, "Delay", steppedRange (20.0f, 1000.0f), "ms");
    addEffectParameters (layout, effect::reverb, "Reverb", percent, "%");

    addBool (layout, ids::freeze, "Freeze", false);
    addBool (layout, ids::reverse, "Reverse", false);
    // Half of the control's travel reaches 10 ms (skew ≈ 0.301), so short attacks get most of the
    // resolution.
    addFloat (layout, ids::gateAttack, "Gate Attack", rangeWithCentre (0.0f, 100.0f, 10.0f), 0.0f, "ms");
    addFloat (layout, ids::gateRelease, "Gate Release", rangeWithCentre (0.0f, 150.0f, 15.0f), 0.0f, "ms");
    addFloat (layout, ids::fadeCurve, "Fade Curve", steppedRange (-100.0f, 100.0f), 0.0f, "%");
    addFloat (layout, ids::lowPassResonance, "Low-Pass Resonance", percent, 0.0f, "%");
    addChoice (layout, ids::lowPassSlope, "Low-Pass Slope", slopeChoiceNames(), 0);
    addFloat (layout, ids::highPassResonance, "High-Pass Resonance", percent, 0.0f, "%");
    addChoice (layout, ids::highPassSlope, "High-Pass Slope", slopeChoiceNames(), 0);
    addLegacyPercentParameter (layout, ids::saturateWarmth, "Legacy Saturate Warmth (unused)", 0.0f);
    addFloat (layout, ids::distortTone, "Distort Tone", percent, 50.0f, "%");
    addFloat (layout, ids::vibratoDepth, "Vibrato Depth", steppedRange (0.0f, 200.0f), 100.0f, "%");
    addFloat (layout, ids::tremoloDepth, "Tremolo Depth", percent, 100.0f, "%");
    // Added directly rather than through addLegacyPercentParameter because its range runs to 200
    // %.
    addFloat (layout, ids::tapeWow, "Legacy Tape Wow (unused)", steppedRange (0.0f, 200.0f), 100.0f, "%", false);
    addFloat (layout, ids::tapeFlutter, "Legacy Tape Flutter (unused)", percent, 0.0f, "%", false);
    addFloat (layout, ids::flangerRate, "Flanger Rate", steppedRange (25.0f, 400.0f), 100.0f, "%");
    addFloat (layout, ids::flangerFeedback, "Flanger Feedback", steppedRange (0.0f, 150.0f), 100.0f, "%");
    addFloat (layout, ids::phaserRate, "Phaser Rate", steppedRange (25.0f, 400.0f), 100.0f, "%");
    // Index 1 is "4" stages.
    addChoice (layout, ids::phaserStages, "Phaser Stages", phaserStageChoiceNames(), 1);
    addFloat (layout, ids::delayFeedback, "Delay Feedback", steppedRange (0.0f, 90.0f), 33.0f, "%");
    addBool (layout, ids::delayPingPong, "Delay Ping-Pong", false);
    addFloat (layout, ids::reverbPreDelay, "Reverb Pre-Delay", rangeWithCentre (0.0f, 250.0f, 30.0f), 0.0f, "ms");
    addFloat (layout, ids::reverbDiffusion, "Reverb Diffusion", percent, 50.0f, "%");
    addBool (layout, ids::autoStutterEnabled, "Auto Stutter", false);
    // From defaults to "1/4" (index 1) and To defaults to "1/16" (index 3).
    addChoice (layout, ids::autoStutterFrom, "Auto Stutter From", rateChoiceNames(), 1);
    addChoice (layout, ids::autoStutterTo, "Auto Stutter To", rateChoiceNames(), 3);
    addBool (layout, ids::autoStutterTriplet, "Auto Stutter Triplet", false);
    addBool (layout, ids::autoStutterDotted, "Auto Stutter Dotted", false);
    addBool (layout, ids::autoStutterGridSync, "Auto Stutter Grid Sync", true);
    addBool (layout, ids::extendLoop, "Extend Loop", false);

    // The follow rows sit between Extend Loop and Auto Stutter Movement.
    addFollowParameters (layout);

    addChoice (layout, ids::autoStutterMovement, "Auto Stutter Movement", movementChoiceNames(), 1);

    return layout;
}

} // namespace ruvello
