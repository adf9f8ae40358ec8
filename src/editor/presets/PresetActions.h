#pragma once

#include "editor/presets/FavouritePresetComboBox.h"
#include "presets/PresetLibrary.h"

#include <juce_core/juce_core.h>

namespace ruvello::editor
{

/** The longest preset name the name field takes and the library keeps. */
inline constexpr int maxPresetNameLength = 64;

/** What a suggested name ends with. */
inline constexpr const char* suggestedNameSuffix = " Edit";

/** The factory preset "Clean", first in the stepping order. */
inline constexpr int cleanPresetIndex = 50;

/** The factory preset after (direction > 0) or before current in the stepping
    order Clean, 0, 1, ..., 49, 51, ..., 100, wrapping at both ends. current
    must be 0..100. */
int stepFactoryPresetIndex (int current, int direction) noexcept;

/** The position to choose in a list of preset ids when stepping from
    currentId: its neighbour in the direction, wrapping; without currentId in
    the list, the first entry going forward and the last going back. -1 for
    an empty list. */
int stepThroughPresetIds (const juce::StringArray& ids, const juce::String& currentId, int direction) noexcept;

/** A factory preset's name without its number: the text after the first
    ". " ("85. Auto Modulated Triplet" gives "Auto Modulated Triplet"). */
juce::String factoryNameWithoutNumber (const juce::String& name);

/** base + " Edit", base cut first so that the whole fits the name field and
    the library keeps what was shown. */
juce::String makeSuggestedPresetName (const juce::String& base);

/** The save dialog's suggestion for the library's selection: a listed user
    preset's name, or the factory preset's name without its number, each
    followed by " Edit"; empty when nothing is selected. Lists the user
    presets when a user preset is selected. [message thread] */
juce::String suggestPresetName (PresetLibrary& library);

/** The delete dialog's question about a preset: its name in double quotes,
    or "this preset" for a preset that is not listed (null). */
juce::String makeDeletePresetMessage (const UserPresetInfo* preset);

/** The browser's factory list, built afresh from the library: Clean, then
    the favourites in their stored order (factory presets and listed My
    presets; others are skipped), then every other factory preset in table
    order. Lists the user presets and reads the favourites once. [message thread] */
FavouritePresetComboBox::EntryList makeFactoryMenuEntries (PresetLibrary& library);

/** The browser's My presets list in the library's order. Reads the
    favourites once. [message thread] */
FavouritePresetComboBox::EntryList makeUserMenuEntries (PresetLibrary& library);

/** Shows text in a combo box with nothing selected. juce::ComboBox::setText
    would select an item whose text equals it, so that a My preset named like
    a factory preset would show (and count as) the factory item. */
void showTextWithoutSelection (juce::ComboBox& box, const juce::String& text);

/** The listed user preset with exactly this identifier, or nullptr. */
const UserPresetInfo* findUserPreset (const std::vector<UserPresetInfo>& presets, const juce::String& userId);

} // namespace ruvello::editor
