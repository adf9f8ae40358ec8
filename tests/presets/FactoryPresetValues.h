/*
 * Flattens a FactoryPreset record into parameter id and plain value pairs, which the preset tests
 * compare with processor parameters and with one another. Flags become 1 or 0 and integer fields
 * become floats, so every entry is a plain value a ranged parameter can hold. The named fields
 * come first, then an amount and a mix per effect, then one value per detail default, and last
 * five entries for each follow row.
 */
#pragma once

#include "core/ParameterIds.h"
#include "presets/FactoryPreset.h"

#include <utility>
#include <vector>

namespace ruvello::test
{

/** Every parameter a factory preset holds, with the plain value it holds for
    it: the test's own map from record fields to parameter ids. */
inline std::vector<std::pair<juce::String, float>> plainValuesOf (const FactoryPreset& preset)
{
    // Converts a switch to the plain value of a toggle parameter: 1 when on, 0 when off.
    const auto flag = [] (bool isOn) { return isOn ? 1.0f : 0.0f; };

    std::vector<std::pair<juce::String, float>> values {
        { ids::power, flag (preset.power) },
        { ids::freeze, flag (preset.freeze) },
        { ids::reverse, flag (preset.reverse) },
        { ids::extendLoop, flag (preset.extendLoop) },
        { ids::autoStutterEnabled, flag (preset.autoStutterEnabled) },
        { ids::autoStutterFrom, (float) preset.autoStutterFrom },
        { ids::autoStutterTo, (float) preset.autoStutterTo },
        { ids::autoStutterTriplet, flag (preset.autoStutterTriplet) },
        { ids::autoStutterDotted, flag (preset.autoStutterDotted) },
        { ids::autoStutterGridSync, flag (preset.autoStutterGridSync) },
        { ids::autoStutterMovement, (float) preset.autoStutterMovement },
        { ids::rate, (float) preset.rate },
        { ids::refresh, (float) preset.refresh },
        { ids::mode, (float) preset.mode },
        { ids::freeTime, preset.freeTime },
        { ids::gate, preset.gate },
        { ids::gateMix, preset.gateMix },
        { ids::smooth, preset.smooth },
        { ids::smoothMix, preset.smoothMix },
        { ids::filter, preset.filter },
        { ids::filterMix, preset.filterMix },
        { ids::width, preset.width },
        { ids::widthMix, preset.widthMix },
        { ids::mix, preset.mix },
        { ids::input, preset.input },
        { ids::output, preset.output },
        { ids::sliceFadeIn, preset.sliceFadeIn },
        { ids::sliceFadeOut, preset.sliceFadeOut },
    };

    // Amounts and mixes share index i. For each effect the amount id comes just before its mix id,
    // reading effectAmountIds and effectMixIds position by position.
    for (size_t i = 0; i < effectAmountIds.size(); ++i)
    {
        values.emplace_back (effectAmountIds[i], preset.effectAmounts[i]);
        values.emplace_back (effectMixIds[i], preset.effectMixes[i]);
    }

    // Details pair with effectDetailDefaults by position, so effectDetails[i] belongs to the id of
    // default i.
    for (size_t i = 0; i < effectDetailDefaults.size(); ++i)
        values.emplace_back (effectDetailDefaults[i].id, preset.effectDetails[i]);

    // Follow slot k belongs to id row k. The column indexes pick out that row's ids for enabled,
    // source, from, to and motion.
    for (size_t k = 0; k < followParameterIds.size(); ++k)
    {
        const auto& slot = preset.follow[k];
        const auto& rowIds = followParameterIds[k];
        values.emplace_back (rowIds[followColumn::enabled], flag (slot.enabled));
        values.emplace_back (rowIds[followColumn::source], (float) slot.source);
        values.emplace_back (rowIds[followColumn::from], slot.from);
        values.emplace_back (rowIds[followColumn::to], slot.to);
        values.emplace_back (rowIds[followColumn::motion], (float) slot.motion);
    }

    return values;
}

} // namespace ruvello::test
