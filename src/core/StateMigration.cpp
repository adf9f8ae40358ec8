/*
 * Brings a saved parameter tree up to the current parameter set before it is loaded, then makes
 * its values legal. migratePluginState removes legacy and retired ids, appends defaults for the
 * follow, Auto Stutter and extend-loop parameters a state lacks, and hands the tree to
 * resolveTimingModeConflict with triplet as the mode. settleParameterValues clamps and snaps each
 * stored value to its parameter's range, gives missing or non-finite values their defaults, and
 * appends any parameter the tree still lacks. Each addition first checks for an existing child, so
 * running the steps again adds no duplicates.
 */
#include "core/StateMigration.h"

#include "core/AutoStutterTimingMode.h"
#include "core/ParameterIds.h"

#include <cmath>

namespace ruvello
{
namespace
{
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };
    const juce::Identifier parameterType { "PARAM" };

    juce::String idOf (const juce::ValueTree& child)
    {
        return child.getProperty (idProperty).toString();
    }

    bool hasChildWithId (const juce::ValueTree& state, const juce::String& id)
    {
        // A linear search over every child; it stops at the first match.
        for (const auto& child : state)
            if (idOf (child) == id)
                return true;

        return false;
    }

    void appendParameter (juce::ValueTree& state, const juce::String& id, double value)
    {
        juce::ValueTree child (parameterType);
        child.setProperty (idProperty, id, nullptr);
        child.setProperty (valueProperty, value, nullptr);
        state.appendChild (child, nullptr);
    }

    void appendParameterIfMissing (juce::ValueTree& state, const juce::String& id, double value)
    {
        if (! hasChildWithId (state, id))
            appendParameter (state, id, value);
    }

    template <typename Predicate>
    void removeChildrenWhoseId (juce::ValueTree& state, Predicate&& shouldRemove)
    {
        // Walks from the last child down so that a removal never shifts a child still to be
        // visited.
        for (auto i = state.getNumChildren(); --i >= 0;)
            if (shouldRemove (idOf (state.getChild (i))))
                state.removeChild (i, nullptr);
    }
}

bool isLegacyParameterId (const juce::String& id)
{
    static const std::array<const char*, 9> legacyIds {
        ids::saturate, ids::saturateMix, ids::saturateWarmth, ids::tapeSim, ids::tapeSimMix,
        ids::bitcrush, ids::bitcrushMix, ids::tapeWow, ids::tapeFlutter
    };

    for (const auto* legacyId : legacyIds)
        if (id == legacyId)
            return true;

    // Besides the nine fixed ids, every follow column id of a target flagged legacy counts as
    // legacy.
    for (int k = 0; k < numFollowTargets; ++k)
        if (isLegacyFollowTarget (k))
            for (const auto* followId : followParameterIds[(size_t) k])
                if (id == followId)
                    return true;

    return false;
}

void removeUnusedParams (juce::ValueTree& state)
{
    removeChildrenWhoseId (state, [] (const juce::String& id) { return isLegacyParameterId (id); });
}

void ensureFollowParams (juce::ValueTree& state)
{
    for (size_t k = 0; k < followParameterIds.size(); ++k)
    {
        const auto& descriptor = effectDescriptors[k];
        const auto& rowIds = followParameterIds[k];

        // Defaults for a missing row: off, source 1, the descriptor's own from and to, and motion
        // 0.
        appendParameterIfMissing (state, rowIds[followColumn::enabled], 0.0);
        appendParameterIfMissing (state, rowIds[followColumn::source], 1.0);
        appendParameterIfMissing (state, rowIds[followColumn::from], (double) descriptor.defaultFrom);
        appendParameterIfMissing (state, rowIds[followColumn::to], (double) descriptor.defaultTo);
        appendParameterIfMissing (state, rowIds[followColumn::motion], 0.0);
    }
}

void ensureAutoStutterMovementParam (juce::ValueTree& state)
{
    appendParameterIfMissing (state, ids::autoStutterMovement, 1.0);
}

void removeRetiredParams (juce::ValueTree& state)
{
    removeChildrenWhoseId (state, [] (const juce::String& id)
    {
        for (const auto* retiredId : retiredParameterIds)
            if (id == retiredId)
                return true;

        return false;
    });
}

void migratePluginState (juce::ValueTree& state)
{
    removeUnusedParams (state);
    ensureFollowParams (state);
    ensureAutoStutterMovementParam (state);
    removeRetiredParams (state);
    resolveTimingModeConflict (state, AutoStutterTimingMode::triplet);
    appendParameterIfMissing (state, ids::autoStutterGridSync, 1.0);
    appendParameterIfMissing (state, ids::extendLoop, 0.0);
}

float legalParameterValue (const juce::RangedAudioParameter& parameter, double value)
{
    jassert (std::isfinite (value));

    const auto& range = parameter.getNormalisableRange();
    // Clamps before snapping: with a range of 0..100, a stored 150 becomes 100 and then the
    // nearest legal value.
    const auto clamped = juce::jlimit ((double) range.start, (double) range.end, value);
    return range.snapToLegalValue ((float) clamped);
}

float defaultPlainValue (const juce::RangedAudioParameter& parameter)
{
    // The default is held normalised to 0..1, so it is converted to the parameter's own units to
    // match the stored values.
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

void settleParameterValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : state)
    {
        auto* parameter = parameters.getParameter (idOf (child));

        // Children whose id matches no parameter are left as they are.
        if (parameter == nullptr)
            continue;

        const auto stored = child.hasProperty (valueProperty)
                                ? static_cast<double> (child.getProperty (valueProperty))
                                : std::nan ("");

        const auto settled = std::isfinite (stored) ? legalParameterValue (*parameter, stored)
                                                    : defaultPlainValue (*parameter);
        // ValueTree copies share their data, so setting the property on the loop's copy changes
        // the state itself.
        child.setProperty (valueProperty, (double) settled, nullptr);
    }

    // Only ranged parameters get a default here, since the default is computed through their
    // range.
    for (const auto& entry : parameters.processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (entry))
            appendParameterIfMissing (state, parameter->paramID, (double) defaultPlainValue (*parameter));
}

} // namespace ruvello
