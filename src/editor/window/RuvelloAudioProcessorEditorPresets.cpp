#include "editor/window/RuvelloAudioProcessorEditor.h"

#include "editor/desktop/ModalDialogWindow.h"
#include "editor/desktop/WindowFocus.h"
#include "editor/presets/DialogPlacement.h"
#include "editor/presets/EditorAlertWindow.h"
#include "editor/presets/PresetActions.h"
#include "editor/presets/PresetAlertWindow.h"
#include "editor/presets/PresetDialogs.h"
#include "look/ComponentProperties.h"

namespace ruvello
{

using namespace editor;

namespace
{
    constexpr int numFactoryPresets = 101;

    bool isFactoryIndex (int index) noexcept { return index >= 0 && index < numFactoryPresets; }

    /** Hides a dialog whose result was handled and marks it for the timer to
        delete. A dialog that has the keyboard focus hands it to the editor's
        window first: with no window manager X would give it to the root
        window, where keys reach no one. One that has not (the user went to
        another program) leaves the focus where it is. */
    void markDialogComplete (juce::Component* dialog, juce::Component* editor)
    {
        if (dialog == nullptr)
            return;

        dialog->getProperties().set (propertyKeys::presetDialogComplete, true);

        auto* dialogPeer = dialog->getPeer();
        auto* editorPeer = editor != nullptr ? editor->getPeer() : nullptr;

        if (dialogPeer != nullptr && editorPeer != nullptr && dialog->isVisible() && editor::hasKeyboardFocus (*dialogPeer))
            editorPeer->grabFocus();

        dialog->setVisible (false);
    }

    /** Before the dialog maps: window managers bring a modal transient, with
        the focus, above the window it blocks when the user comes back there,
        and its keyboard model hears all that happens to the window from the start. */
    void markDialogModal (juce::Component& dialog)
    {
        if (auto* peer = dialog.getPeer())
            markWindowAsModalDialog (*peer);

        if (auto* presetDialog = dynamic_cast<PresetAlertWindow*> (&dialog))
            presetDialog->getKeyboardModel().watchWindow();
    }
} // namespace

//==============================================================================
FavouritePresetComboBox::EntryList RuvelloAudioProcessorEditor::getPresetMenuEntries()
{
    return makeFactoryMenuEntries (processor.presetLibrary);
}

FavouritePresetComboBox::EntryList RuvelloAudioProcessorEditor::getUserPresetMenuEntries()
{
    return makeUserMenuEntries (processor.presetLibrary);
}

void RuvelloAudioProcessorEditor::selectPresetById (const juce::String& id)
{
    if (PresetLibrary::isFactoryPresetId (id))
    {
        const auto index = PresetLibrary::factoryPresetIndexFromId (id);

        // The selector's change handler applies the preset.
        if (isFactoryIndex (index))
            presetSelector.setSelectedItemIndex (index, juce::sendNotificationSync);

        return;
    }

    const auto userId = PresetLibrary::userIdFromPresetId (id);

    if (userId.isEmpty())
        return;

    const auto result = processor.presetLibrary.loadUserPreset (userId);

    if (result.failed())
    {
        showPresetWarning ("Preset could not be loaded", result.getErrorMessage());
        return;
    }

    refreshPresetSelection();
}

void RuvelloAudioProcessorEditor::stepPreset (int direction)
{
    auto& library = processor.presetLibrary;
    const auto factory = library.getSelectedFactoryPreset();

    if (isFactoryIndex (factory))
    {
        selectPresetById (PresetLibrary::makeFactoryPresetId (stepFactoryPresetIndex (factory, direction)));
        return;
    }

    // From a My preset (or nothing) the arrows walk the browser's factory
    // list, which holds a My preset only when it is a favourite.
    juce::StringArray ids;

    for (const auto& entry : getPresetMenuEntries())
        ids.add (entry.id);

    const auto chosen = stepThroughPresetIds (ids, "U" + library.getSelectedUserPreset(), direction);

    if (chosen >= 0)
        selectPresetById (ids[chosen]);
}

void RuvelloAudioProcessorEditor::refreshPresetSelection()
{
    auto& library = processor.presetLibrary;
    const auto factory = library.getSelectedFactoryPreset();
    const auto user = library.getSelectedUserPreset();

    lastFactoryPresetIndex = -1;
    lastUserPresetId = {};

    if (isFactoryIndex (factory))
    {
        presetSelector.setSelectedItemIndex (factory, juce::dontSendNotification);
        lastFactoryPresetIndex = factory;
    }
    else if (user.isNotEmpty())
    {
        // Taken first: a change made meanwhile is found again at the next tick.
        lastUserPresetsVersion = library.getUserPresetsVersion();
        const auto presets = library.getUserPresets();

        if (const auto* preset = findUserPreset (presets, user))
        {
            showTextWithoutSelection (presetSelector, preset->name);
            lastUserPresetId = user;
        }
        else
        {
            // Its file is gone: nothing is selected any more.
            library.clearPresetSelection();
            presetSelector.setSelectedId (0, juce::dontSendNotification);
        }
    }
    else
    {
        presetSelector.setSelectedId (0, juce::dontSendNotification);
    }

    const auto shownFactory = library.getSelectedFactoryPreset();
    const auto shownUser = library.getSelectedUserPreset();
    const auto hasStar = isFactoryIndex (shownFactory) ? shownFactory != cleanPresetIndex : shownUser.isNotEmpty();

    favouriteButton.setEnabled (hasStar);
    favouriteButton.setToggleState (hasStar && (isFactoryIndex (shownFactory) ? library.isFactoryPresetFavourite (shownFactory)
                                                                               : library.isUserPresetFavourite (shownUser)),
                                    juce::dontSendNotification);
}

void RuvelloAudioProcessorEditor::togglePresetFavourite (const juce::String& id)
{
    auto& library = processor.presetLibrary;

    if (PresetLibrary::isFactoryPresetId (id))
    {
        const auto index = PresetLibrary::factoryPresetIndexFromId (id);

        // Clean is never a favourite, and its star changes nothing at all.
        if (index == cleanPresetIndex)
            return;

        if (isFactoryIndex (index))
            library.setPresetFavourite (PresetLibrary::makeFactoryPresetId (index), ! library.isFactoryPresetFavourite (index));
    }
    else
    {
        const auto userId = PresetLibrary::userIdFromPresetId (id);

        if (userId.isNotEmpty())
            library.setUserPresetFavourite (userId, ! library.isUserPresetFavourite (userId));
    }

    refreshPresetSelection();
    repaint();
}

void RuvelloAudioProcessorEditor::applyFavouriteStar()
{
    auto& library = processor.presetLibrary;
    const auto factory = library.getSelectedFactoryPreset();
    const auto user = library.getSelectedUserPreset();

    if (factory == cleanPresetIndex)
    {
        favouriteButton.setToggleState (false, juce::dontSendNotification);
        return;
    }

    if (isFactoryIndex (factory))
        library.setFactoryPresetFavourite (factory, favouriteButton.getToggleState());
    else if (user.isNotEmpty())
        library.setUserPresetFavourite (user, favouriteButton.getToggleState());
    else
        favouriteButton.setToggleState (false, juce::dontSendNotification);

    presetSelector.repaint();
}

//==============================================================================
juce::String RuvelloAudioProcessorEditor::suggestPresetName()
{
    return editor::suggestPresetName (processor.presetLibrary);
}

void RuvelloAudioProcessorEditor::showSavePresetDialog (const juce::String& initialName, std::optional<std::int64_t> clickPressTime)
{
    // Its focus order hands the focus to the name field whenever its window gains it.
    auto dialog = createSavePresetDialog (initialName);
    auto& keyboardModel = dialog->getKeyboardModel();
    showPresetDialog (std::move (dialog), finishSavePresetDialog);

    // Typed after the click though they came before it: they are the name's.
    if (clickPressTime.has_value())
        keyboardModel.holdTypedKeys (keysTypedAhead.takeKeysPressedSince (*clickPressTime));
}

void RuvelloAudioProcessorEditor::showPresetDialog (std::unique_ptr<juce::Component> dialog, PresetDialogFinish finish)
{
    juce::Component::SafePointer<RuvelloAudioProcessorEditor> safeEditor (this);
    juce::Component::SafePointer<juce::Component> safeDialog (dialog.get());
    auto* shown = dialog.get();
    presetDialogs.push_back (std::move (dialog));

    // It blocks this editor only: other instances in the process stay usable.
    EditorAlertWindow::setEditor (*shown, *this);
    placeDialogOverEditor (*shown, *this);
    markDialogModal (*shown);

    // Entering the modal state shows the dialog.
    shown->enterModalState (true, juce::ModalCallbackFunction::create ([safeEditor, safeDialog, finish = std::move (finish)] (int result)
                                                                       { finish (safeEditor, safeDialog, result); }),
                            false);
    noteWindowOnScreenWithDialog();
}

void RuvelloAudioProcessorEditor::finishSavePresetDialog (juce::Component::SafePointer<RuvelloAudioProcessorEditor> editor,
                                                          juce::Component::SafePointer<juce::Component> dialog, int result)
{
    markDialogComplete (dialog.getComponent(), editor.getComponent());

    if (result != 1 || editor == nullptr)
        return;

    juce::String name;

    if (auto* alert = dynamic_cast<juce::AlertWindow*> (dialog.getComponent()))
        name = alert->getTextEditorContents (PresetAlertWindow::nameFieldName);

    name = name.trim();

    if (name.isEmpty())
        return;

    juce::String newId;
    const auto saved = editor->processor.presetLibrary.saveUserPreset (name, newId);

    if (saved.failed())
    {
        editor->showPresetWarning ("Preset could not be saved", saved.getErrorMessage());
        return;
    }

    editor->refreshPresetSelection();
    editor->repaint();
}

void RuvelloAudioProcessorEditor::showDeletePresetDialog (const juce::String& id)
{
    // Factory presets are never deleted: only ids with a user part get here.
    const auto userId = PresetLibrary::userIdFromPresetId (id);

    if (userId.isEmpty())
        return;

    const auto presets = processor.presetLibrary.getUserPresets();
    showPresetDialog (createDeletePresetDialog (makeDeletePresetMessage (findUserPreset (presets, userId))),
                      [userId] (auto editor, auto dialog, int result) { finishDeletePresetDialog (editor, dialog, userId, result); });
}

void RuvelloAudioProcessorEditor::finishDeletePresetDialog (juce::Component::SafePointer<RuvelloAudioProcessorEditor> editor,
                                                            juce::Component::SafePointer<juce::Component> dialog,
                                                            const juce::String& userId, int result)
{
    markDialogComplete (dialog.getComponent(), editor.getComponent());

    if (result != 1 || editor == nullptr)
        return;

    const auto deleted = editor->processor.presetLibrary.deleteUserPreset (userId);

    if (deleted.failed())
        editor->showPresetWarning ("Preset could not be deleted", deleted.getErrorMessage());

    // Whatever happened to the file, the selector shows what is left.
    editor->refreshPresetSelection();
    editor->repaint();
}

void RuvelloAudioProcessorEditor::showPresetWarning (const juce::String& title, const juce::String& message)
{
    if (presetWarningHandler != nullptr)
    {
        presetWarningHandler (title, message);
        return;
    }

    // JUCE's own message box, but one of the editor's dialogs: placed over
    // it and tied to its window, ended with the window and deleted with the
    // editor, blocking no other editor. So it is given no component of the
    // editor's to keep.
    std::unique_ptr<juce::Component> alert (EditorAlertWindow::createWarning (getLookAndFeel(), title, message));

    if (alert != nullptr)
        showPresetDialog (std::move (alert), [] (auto editor, auto dialog, int) { markDialogComplete (dialog.getComponent(), editor.getComponent()); });
}

} // namespace ruvello
