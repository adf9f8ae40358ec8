/*
 * Steps through factory presets or a list of ids, builds suggested names and delete questions, and
 * turns the library's selection, favourites and user presets into the browser's two entry lists.
 * Each list builder reads the library afresh on every call and keeps no state between calls.
 */
#include "editor/presets/PresetActions.h"

namespace ruvello::editor
{

namespace
{
    // Factory indices run 0..100, and stepping wraps modulo this count.
    constexpr int numFactoryPresets = 101;

    int stepSign (int direction) noexcept { return direction < 0 ? -1 : 1; }

    /** Position of a factory index in the stepping order (Clean first). */
    int steppingPosition (int index) noexcept
    {
        // Maps the stepping order onto positions 0..100: Clean is 0, indices below Clean move up
        // by one and those above keep their number, e.g. 49 gives 50 and 51 gives 51.
        if (index == cleanPresetIndex)
            return 0;

        return index < cleanPresetIndex ? index + 1 : index;
    }

    int factoryIndexAtSteppingPosition (int position) noexcept
    {
        if (position == 0)
            return cleanPresetIndex;

        // The inverse of steppingPosition: positions 1..50 give indices 0..49, and positions from
        // 51 on give the same index.
        return position <= cleanPresetIndex ? position - 1 : position;
    }
} // namespace

int stepFactoryPresetIndex (int current, int direction) noexcept
{
    const auto position = steppingPosition (current);
    // Adding the count before the modulo keeps the sum non-negative: stepping back from Clean
    // gives (0 + 101 - 1) % 101 = 100, i.e. index 100. A direction of 0 counts as forward.
    return factoryIndexAtSteppingPosition ((position + numFactoryPresets + stepSign (direction)) % numFactoryPresets);
}

int stepThroughPresetIds (const juce::StringArray& ids, const juce::String& currentId, int direction) noexcept
{
    const auto count = ids.size();

    if (count == 0)
        return -1;

    const auto sign = stepSign (direction);
    auto position = ids.indexOf (currentId);

    // An unlisted currentId starts just before the first entry when going forward, or at the first
    // entry when going back, so that the step lands on the last; e.g. with 4 ids, going back gives
    // (4 + 0 - 1) % 4 = 3.
    if (position < 0)
        position = sign > 0 ? -1 : 0;

    return (count + position + sign) % count;
}

juce::String factoryNameWithoutNumber (const juce::String& name)
{
    // A name without ". " comes back whole.
    return name.contains (". ") ? name.fromFirstOccurrenceOf (". ", false, false) : name;
}

juce::String makeSuggestedPresetName (const juce::String& base)
{
    const juce::String suffix (suggestedNameSuffix);
    // substring clamps at the end of the string, so a short base is kept whole and a long one is
    // cut to 59 characters, leaving the result at most 64.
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

    // A selected user preset that is missing from the list falls through to the factory selection.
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

FavouritePresetComboBox::EntryList makeFactoryMenuEntries (PresetLibrary& library)
{
    const auto factory = library.getSelectedFactoryPreset();
    const auto user = library.getSelectedUserPreset();
    const auto userPresets = library.getUserPresets();
    const auto names = PresetLibrary::getFactoryPresetNames();
    const auto favourites = library.getFavourites();

    FavouritePresetComboBox::EntryList entries;
    // Clean heads the list, with canFavourite false.
    entries.push_back ({ PresetLibrary::makeFactoryPresetId (cleanPresetIndex), names[cleanPresetIndex],
                         false, false, factory == cleanPresetIndex, false });

    for (const auto& id : favourites.getIds())
    {
        if (PresetLibrary::isFactoryPresetId (id))
        {
            const auto index = PresetLibrary::factoryPresetIndexFromId (id);

            // Favourite factory ids whose index is out of range or has no name are dropped.
            if (index >= 0 && index < numFactoryPresets && names[index].isNotEmpty())
                entries.push_back ({ id, names[index], true, false, index == factory, true });

            continue;
        }

        const auto userId = PresetLibrary::userIdFromPresetId (id);

        // Ids from which no user id can be taken are skipped, as are user favourites whose preset
        // is no longer listed.
        if (userId.isEmpty())
            continue;

        if (const auto* preset = findUserPreset (userPresets, userId))
            entries.push_back ({ id, preset->name, true, true, userId == user, true });
    }

    // Favourite factory presets were already placed above, so only the remaining ones follow, in
    // table order.
    for (int index = 0; index < numFactoryPresets; ++index)
        if (index != cleanPresetIndex && ! favourites.isFactoryPresetFavourite (index))
            entries.push_back ({ PresetLibrary::makeFactoryPresetId (index), names[index], false, false, index == factory, true });

    return entries;
}

FavouritePresetComboBox::EntryList makeUserMenuEntries (PresetLibrary& library)
{
    const auto user = library.getSelectedUserPreset();
    const auto favourites = library.getFavourites();
    FavouritePresetComboBox::EntryList entries;

    // Entry ids get the "U" prefix in front of the preset's identifier.
    for (const auto& preset : library.getUserPresets())
        entries.push_back ({ "U" + preset.id, preset.name, favourites.isUserPresetFavourite (preset.id), true, preset.id == user, true });

    return entries;
}

void showTextWithoutSelection (juce::ComboBox& box, const juce::String& text)
{
    // The selection is cleared silently first, so no listener runs and no item stays selected
    // under the new text.
    box.setSelectedId (0, juce::dontSendNotification);

    // The box shows its text in its one label child.
    for (auto* child : box.getChildren())
    {
        // A box without a Label child shows nothing new.
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            label->setText (text, juce::dontSendNotification);
            box.repaint();
            return;
        }
    }
}

juce::String makeDeletePresetMessage (const UserPresetInfo* preset)
{
    const auto label = preset == nullptr ? juce::String ("this preset") : "\"" + preset->name + "\"";
    return "Delete " + label + " permanently? This action cannot be undone.";
}

} // namespace ruvello::editor
