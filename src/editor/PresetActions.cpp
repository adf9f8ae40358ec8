/*
 * Pure helpers behind the editor's preset controls: stepping through factory presets with Clean
 * moved to the front, stepping through a list of ids with wrap-around, and building suggested
 * names and the delete prompt. suggestPresetName reads the library's current selection and prefers
 * a user preset over a factory one.
 */
#include "editor/PresetActions.h"

namespace ruvello::editor
{

namespace
{
    constexpr int numFactoryPresets = 101;

    int stepSign (int direction) noexcept { return direction < 0 ? -1 : 1; }

    /** Position of a factory index in the stepping order (Clean first). */
    int steppingPosition (int index) noexcept
    {
        if (index == cleanPresetIndex)
            return 0;

        // Indices below Clean shift up one place to make room for it at position 0; indices above
        // it keep their number.
        return index < cleanPresetIndex ? index + 1 : index;
    }

    int factoryIndexAtSteppingPosition (int position) noexcept
    {
        if (position == 0)
            return cleanPresetIndex;

        return position <= cleanPresetIndex ? position - 1 : position;
    }
} // namespace

int stepFactoryPresetIndex (int current, int direction) noexcept
{
    const auto position = steppingPosition (current);
    // Adding numFactoryPresets before the modulo keeps a backward step from position 0
    // non-negative, so Clean steps back to the last position and forward from the last one.
    return factoryIndexAtSteppingPosition ((position + numFactoryPresets + stepSign (direction)) % numFactoryPresets);
}

int stepThroughPresetIds (const juce::StringArray& ids, const juce::String& currentId, int direction) noexcept
{
    const auto count = ids.size();

    if (count == 0)
        return -1;

    const auto sign = stepSign (direction);
    auto position = ids.indexOf (currentId);

    // An unknown current id starts from just outside the list: forward lands on the first id,
    // backward on the last.
    if (position < 0)
        position = sign > 0 ? -1 : 0;

    return (count + position + sign) % count;
}

juce::String factoryNameWithoutNumber (const juce::String& name)
{
    return name.contains (". ") ? name.fromFirstOccurrenceOf (". ", false, false) : name;
}

juce::String makeSuggestedPresetName (const juce::String& base)
{
    const juce::String suffix (suggestedNameSuffix);
    // Trims the base so name plus suffix fits maxPresetNameLength.
    return base.substring (0, maxPresetNameLength - suffix.length()) + suffix;
}

const UserPresetInfo* findUserPreset (const std::vector<UserPresetInfo>& presets, const juce::String& userId)
{
    for (const auto& preset : presets)
        if (preset.id == userId)
            return &preset;

    return nullptr;
}

juce::String suggestPresetName (PresetLibrary& library)
{
    const auto userId = library.getSelectedUserPreset();

    if (userId.isNotEmpty())
    {
        const auto presets = library.getUserPresets();

        if (const auto* preset = findUserPreset (presets, userId))
            return makeSuggestedPresetName (preset->name);
    }

    const auto factory = library.getSelectedFactoryPreset();

    if (factory < 0)
        return {};

    const auto names = PresetLibrary::getFactoryPresetNames();
    return makeSuggestedPresetName (factoryNameWithoutNumber (names[factory]));
}

juce::String makeDeletePresetMessage (const UserPresetInfo* preset)
{
    const auto label = preset == nullptr ? juce::String ("this preset") : "\"" + preset->name + "\"";
    return "Delete " + label + " permanently? This action cannot be undone.";
}

} // namespace ruvello::editor
