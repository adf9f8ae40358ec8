/*
 * Connects the editor's preset selector, favourite star and save and delete results to the
 * processor's preset library. The library holds the selection and favourites, and
 * refreshPresetSelection copies them back into the selector and star after each change.
 * selectPresetById is the route by which a menu choice or a step loads a preset. Factory indices
 * run 0 to 100, with Clean at 50 placed first in menus and steps and never a favourite; menu ids
 * for user presets carry a "U" before the library's id.
 */
#include "editor/RuvelloAudioProcessorEditor.h"

#include "look/ComponentProperties.h"

namespace ruvello
{

using namespace editor;

namespace
{
    constexpr int cleanPresetIndex = 50;
    constexpr int numFactoryPresets = 101;

    const UserPresetInfo* findUserPreset (const std::vector<UserPresetInfo>& presets, const juce::String& userId)
    {
        for (const auto& preset : presets)
            if (preset.id == userId)
                return &preset;

        return nullptr;
    }

    void showFailure (const juce::String& title, const juce::Result& result, juce::Component* associated)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title,
                                                result.getErrorMessage(), "OK", associated);
    }
}

FavouritePresetComboBox::EntryList RuvelloAudioProcessorEditor::getPresetMenuEntries()
{
    auto& library = processor.presetLibrary;
    const auto factory = library.getSelectedFactoryPreset();
    const auto user = library.getSelectedUserPreset();
    const auto userPresets = library.getUserPresets();
    const auto names = PresetLibrary::getFactoryPresetNames();

    FavouritePresetComboBox::EntryList entries;
    entries.push_back ({ PresetLibrary::makeFactoryPresetId (cleanPresetIndex), names[cleanPresetIndex],
                         false, false, factory == cleanPresetIndex, false });

    // Favourites follow in the library's stored order, factory and user mixed; a favourite whose
    // index is out of range, whose name is empty or whose user preset no longer exists is skipped.
    for (const auto& id : library.getFavouritePresetIds())
    {
        if (PresetLibrary::isFactoryPresetId (id))
        {
            const auto index = PresetLibrary::factoryPresetIndexFromId (id);

            if (index >= 0 && index < numFactoryPresets && names[index].isNotEmpty())
                entries.push_back ({ id, names[index], true, false, index == factory, true });
        }
        else
        {
            const auto userId = PresetLibrary::userIdFromPresetId (id);

            if (const auto* preset = userId.isNotEmpty() ? findUserPreset (userPresets, userId) : nullptr)
                entries.push_back ({ id, preset->name, true, true, userId == user, true });
        }
    }

    // Then the remaining factory presets in index order; user presets that are not favourites
    // appear only in getUserPresetMenuEntries.
    for (int index = 0; index < numFactoryPresets; ++index)
        if (index != cleanPresetIndex && ! library.isFactoryPresetFavourite (index))
            entries.push_back ({ PresetLibrary::makeFactoryPresetId (index), names[index], false, false, index == factory, true });

    return entries;
}

FavouritePresetComboBox::EntryList RuvelloAudioProcessorEditor::getUserPresetMenuEntries()
{
    auto& library = processor.presetLibrary;
    const auto user = library.getSelectedUserPreset();
    FavouritePresetComboBox::EntryList entries;

    for (const auto& preset : library.getUserPresets())
        entries.push_back ({ "U" + preset.id, preset.name, library.isUserPresetFavourite (preset.id), true, preset.id == user, true });

    return entries;
}

void RuvelloAudioProcessorEditor::selectPresetById (const juce::String& id)
{
    if (PresetLibrary::isFactoryPresetId (id))
    {
        const auto index = PresetLibrary::factoryPresetIndexFromId (id);

        if (index >= 0 && index < numFactoryPresets)
            presetSelector.setSelectedItemIndex (index, juce::sendNotificationSync);

        return;
    }

    // Anything that is not a factory id is read as a user id; an id that yields no user id is
    // ignored.
    const auto userId = PresetLibrary::userIdFromPresetId (id);

    if (userId.isEmpty())
        return;

    const auto result = processor.presetLibrary.loadUserPreset (userId);

    if (result.failed())
        showFailure ("Preset could not be loaded", result, this);
    else
        refreshPresetSelection();
}

void RuvelloAudioProcessorEditor::togglePresetFavourite (const juce::String& id)
{
    auto& library = processor.presetLibrary;

    if (PresetLibrary::isFactoryPresetId (id))
    {
        const auto index = PresetLibrary::factoryPresetIndexFromId (id);

        // Clean stays out of the favourites, and indices outside the table are ignored.
        if (index == cleanPresetIndex)
            return;

        if (index >= 0 && index < numFactoryPresets)
            library.setPresetFavourite (PresetLibrary::makeFactoryPresetId (index), ! library.isFactoryPresetFavourite (index));
    }
    else
    {
        const auto userId = PresetLibrary::userIdFromPresetId (id);

        if (userId.isNotEmpty())
            library.setUserPresetFavourite (userId, ! library.isUserPresetFavourite (userId));
    }

    // Refreshing updates the star for the current preset, whichever id was toggled.
    refreshPresetSelection();
    repaint();
}

void RuvelloAudioProcessorEditor::showDeletePresetDialog (const juce::String&)
{
    // The delete dialog comes with the preset dialogs.
}

void RuvelloAudioProcessorEditor::stepPreset (int direction)
{
    const auto factory = processor.presetLibrary.getSelectedFactoryPreset();

    if (factory >= 0 && factory < numFactoryPresets)
    {
        // Clean first, then the table order.
        const auto position = factory == cleanPresetIndex ? 0 : factory < cleanPresetIndex ? factory + 1 : factory;
        // Steps in the order Clean, 0 to 49, 51 to 100, wrapping at both ends: 50 (Clean) steps
        // back to 100, 0 steps back to Clean, and 49 steps forward to 51.
        const auto next = (position + numFactoryPresets + (direction < 0 ? -1 : 1)) % numFactoryPresets;
        const auto index = next == 0 ? cleanPresetIndex : next <= cleanPresetIndex ? next - 1 : next;
        selectPresetById (PresetLibrary::makeFactoryPresetId (index));
        return;
    }

    // A user preset or no selection steps through the preset menu's entries instead.
    const auto entries = getPresetMenuEntries();

    if (entries.empty())
        return;

    const auto target = "U" + processor.presetLibrary.getSelectedUserPreset();
    const auto count = static_cast<int> (entries.size());
    // A preset missing from the menu, such as a user preset that is not a favourite, starts just
    // outside it: a step of one forward goes to the first entry, Clean, and backward to the last.
    auto position = direction > 0 ? -1 : 0;

    for (int i = 0; i < count; ++i)
        if (entries[static_cast<size_t> (i)].id == target)
            position = i;

    selectPresetById (entries[static_cast<size_t> ((count + position + direction) % count)].id);
}

void RuvelloAudioProcessorEditor::refreshPresetSelection()
{
    auto& library = processor.presetLibrary;
    const auto factory = library.getSelectedFactoryPreset();
    const auto user = library.getSelectedUserPreset();

    // A factory selection wins over a user one.
    if (factory >= 0 && factory < numFactoryPresets)
    {
        presetSelector.setSelectedItemIndex (factory, juce::dontSendNotification);
        lastFactoryPresetIndex = factory;
        lastUserPresetId = {};
    }
    else if (user.isNotEmpty())
    {
        const auto presets = library.getUserPresets();

        if (const auto* preset = findUserPreset (presets, user))
        {
            presetSelector.setSelectedId (0, juce::dontSendNotification);
            presetSelector.setText (preset->name, juce::dontSendNotification);
            lastFactoryPresetIndex = -1;
            lastUserPresetId = user;
        }
        else
        {
            // The selected user preset no longer exists, so the library's selection is dropped as
            // well.
            library.clearPresetSelection();
            presetSelector.setSelectedId (0, juce::dontSendNotification);
            lastFactoryPresetIndex = -1;
            lastUserPresetId = {};
        }
    }
    else
    {
        presetSelector.setSelectedId (0, juce::dontSendNotification);
        lastFactoryPresetIndex = -1;
        lastUserPresetId = {};
    }

    // Read again, because the branch above may have cleared the library's selection.
    const auto nowFactory = library.getSelectedFactoryPreset();
    const auto nowUser = library.getSelectedUserPreset();
    // The star works only for a factory preset other than Clean or for a user preset; otherwise it
    // is disabled and shown off.
    const auto canFavourite = (nowFactory >= 0 && nowFactory != cleanPresetIndex) || (nowFactory < 0 && nowUser.isNotEmpty());
    favouriteButton.setEnabled (canFavourite);
    favouriteButton.setToggleState (canFavourite && (nowFactory >= 0 ? library.isFactoryPresetFavourite (nowFactory)
                                                                     : library.isUserPresetFavourite (nowUser)),
                                    juce::dontSendNotification);
}

void RuvelloAudioProcessorEditor::applyFavouriteStar()
{
    auto& library = processor.presetLibrary;
    const auto factory = library.getSelectedFactoryPreset();
    const auto user = library.getSelectedUserPreset();

    // Copies the star's state into the library for the selected preset; with Clean or nothing
    // selected the star is forced off instead.
    if (factory >= 0 && factory < numFactoryPresets && factory != cleanPresetIndex)
        library.setFactoryPresetFavourite (factory, favouriteButton.getToggleState());
    else if (factory == cleanPresetIndex)
        favouriteButton.setToggleState (false, juce::dontSendNotification);
    else if (user.isNotEmpty())
        library.setUserPresetFavourite (user, favouriteButton.getToggleState());
    else
        favouriteButton.setToggleState (false, juce::dontSendNotification);

    // Clean's favourite state cannot change, so only other selections repaint the selector.
    if (factory != cleanPresetIndex)
        presetSelector.repaint();
}

juce::String RuvelloAudioProcessorEditor::suggestPresetName()
{
    auto& library = processor.presetLibrary;
    const auto user = library.getSelectedUserPreset();

    // A user selection takes precedence; one whose preset is gone falls through to the factory
    // selection.
    if (user.isNotEmpty())
    {
        const auto presets = library.getUserPresets();

        if (const auto* preset = findUserPreset (presets, user))
            return preset->name + " Edit";
    }

    const auto factory = library.getSelectedFactoryPreset();

    if (factory < 0)
        return {};

    auto name = factory < numFactoryPresets ? PresetLibrary::getFactoryPresetNames()[factory] : juce::String();

    // Drops everything up to the first ". ", so a table name "7. Name" becomes "Name".
    if (name.contains (". "))
        name = name.fromFirstOccurrenceOf (". ", false, false);

    return name + " Edit";
}

void RuvelloAudioProcessorEditor::showSavePresetDialog (const juce::String&)
{
    // The save dialog comes with the preset dialogs.
}

void RuvelloAudioProcessorEditor::finishSavePresetDialog (juce::Component::SafePointer<juce::Component> dialog, int result)
{
    if (dialog == nullptr)
        return;

    // The dialog is marked finished and hidden whatever the result; only result 1, the Save
    // button, goes on to save.
    dialog->getProperties().set (propertyKeys::presetDialogComplete, true);
    dialog->setVisible (false);

    if (result != 1)
        return;

    juce::String name;

    if (auto* alert = dynamic_cast<juce::AlertWindow*> (dialog.getComponent()))
        if (auto* field = alert->getTextEditor ("presetName"))
            name = field->getText().trim();

    // A name of only whitespace saves nothing.
    if (name.isEmpty())
        return;

    juce::String newId;
    const auto saved = processor.presetLibrary.saveUserPreset (name, newId);

    if (saved.failed())
    {
        showFailure ("Preset could not be saved", saved, this);
        return;
    }

    refreshPresetSelection();
    repaint();
}

void RuvelloAudioProcessorEditor::finishDeletePresetDialog (juce::Component::SafePointer<juce::Component> dialog,
                                                            const juce::String& userId, int result)
{
    // Unlike saving, a dialog that is already gone does not stop the delete from going ahead.
    if (dialog != nullptr)
    {
        dialog->getProperties().set (propertyKeys::presetDialogComplete, true);
        dialog->setVisible (false);
    }

    if (result != 1)
        return;

    const auto deleted = processor.presetLibrary.deleteUserPreset (userId);

    if (deleted.failed())
        showFailure ("Preset could not be deleted", deleted, this);

    // The selector is re-synced even after a failed delete.
    refreshPresetSelection();
    repaint();
}

} // namespace ruvello
