/*
 * Fills FactoryPreset records and serves the one shared table of them. The named constructor
 * starts a preset from the descriptor and default tables. setEffectDetail and setFollow then
 * change single values in it. getFactoryPresets builds the whole table once through
 * buildFactoryPresets and hands out the same read-only copy after that.
 */
#include "presets/FactoryPreset.h"

#include "core/ParameterIds.h"

#include <cstring>

namespace ruvello
{

// effectDetails is sized by numEffectDetails but filled and searched by position in
// effectDetailDefaults, so the two counts must agree.
static_assert (effectDetailDefaults.size() == (size_t) numEffectDetails);

FactoryPreset::FactoryPreset() = default;

FactoryPreset::FactoryPreset (const char* utf8Name)
    : name (juce::String::fromUTF8 (utf8Name))
{
    // Only FROM and TO come from the descriptors here; the slot's other settings keep their
    // initial values until setFollow switches the slot on.
    for (size_t k = 0; k < follow.size(); ++k)
    {
        follow[k].from = effectDescriptors[k].defaultFrom;
        follow[k].to = effectDescriptors[k].defaultTo;
    }

    // effectMixes is not set here, so it stays 0 for every effect unless a later change writes it.
    effectAmounts = effectAmountDefaults;

    for (size_t i = 0; i < effectDetails.size(); ++i)
        effectDetails[i] = effectDetailDefaults[i].value;
}

void FactoryPreset::setEffectDetail (const char* id, float value)
{
    for (size_t i = 0; i < effectDetailDefaults.size(); ++i)
    {
        if (std::strcmp (effectDetailDefaults[i].id, id) == 0)
        {
            effectDetails[i] = value;
            return;
        }
    }
}

void FactoryPreset::setFollow (int target, int source, float from, float to, int motion)
{
    jassert (target >= 0 && target < numFollowTargets);

    if (target < 0 || target >= numFollowTargets)
        return;

    auto& slot = follow[(size_t) target];
    slot.enabled = true;
    // refreshOnly is read from the descriptor at the same index as the slot, so the override
    // follows the target and ignores the caller's source.
    slot.source = effectDescriptors[(size_t) target].refreshOnly != 0 ? 1 : source;
    slot.from = from;
    slot.to = to;
    slot.motion = motion;
}

const FactoryPresetTable& getFactoryPresets()
{
    // A function-local static is built once even when several threads ask at
    // the same time, and is built again on the next call if building throws.
    static const FactoryPresetTable table = []
    {
        FactoryPresetTable presets;
        buildFactoryPresets (presets);
        return presets;
    }();

    return table;
}

} // namespace ruvello
