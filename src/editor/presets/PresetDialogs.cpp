#include "editor/presets/PresetDialogs.h"

#include "editor/presets/PresetActions.h"
#include "editor/presets/PresetDialogStyle.h"

namespace ruvello::editor
{

namespace
{
    /** Return and Escape are not the buttons' shortcuts: the dialog's
        keyboard model decides when they answer. */
    void addConfirmAndCancel (PresetAlertWindow& dialog, const juce::String& confirm)
    {
        dialog.addButton (confirm, 1);
        dialog.addButton ("Cancel", 0);
        dialog.getKeyboardModel().attach (dialog.getTextEditor (PresetAlertWindow::nameFieldName),
                                          PresetAlertWindow::findButton (dialog, confirm));
    }
} // namespace

std::unique_ptr<PresetAlertWindow> createSavePresetDialog (const juce::String& initialName)
{
    auto dialog = PresetAlertWindow::createStyled ("Save My preset", "Enter a name for the current Ruvello settings.");
    dialog->addTextEditor (PresetAlertWindow::nameFieldName, initialName, "Preset name");

    if (auto* field = dialog->getTextEditor (PresetAlertWindow::nameFieldName))
    {
        field->setInputRestrictions (maxPresetNameLength, {});

        stylePresetNameField (*field);

        // The field echoes its initial text back to itself through its value
        // by a posted message, which came after the first keys typed once the
        // dialog showed and put the suggestion back over them. It is sent now.
        field->getTextValue().getValueSource().sendChangeMessage (true);

        // The suggestion is selected once, as the dialog opens, so the first
        // key replaces it. Selected again whenever the window gains the focus,
        // a name half typed before the user went away would be replaced too.
        field->setSelectAllWhenFocused (false);
        field->selectAll();

        // The field takes the focus whenever the dialog's window gains it
        // (the dialog's focus order), never here: nothing is on the screen yet.
    }

    addConfirmAndCancel (*dialog, "Save");
    PresetAlertWindow::connectNameEditor (*dialog);
    PresetAlertWindow::applyDialogSize (*dialog);
    return dialog;
}

std::unique_ptr<PresetAlertWindow> createDeletePresetDialog (const juce::String& message)
{
    auto dialog = PresetAlertWindow::createStyled ("Delete My preset?", message);
    addConfirmAndCancel (*dialog, "Delete");
    PresetAlertWindow::applyDialogSize (*dialog);
    return dialog;
}

} // namespace ruvello::editor
