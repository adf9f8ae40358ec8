/*
 * Builds the save and delete confirmation windows and leaves their display and the handling of the
 * button result to the caller. Both give the confirm button result 1 with Return, and Cancel
 * result 0 with Escape. The save dialog adds a name field limited to maxPresetNameLength
 * characters.
 */
#include "editor/PresetDialogs.h"

#include "editor/PresetActions.h"

namespace ruvello::editor
{

namespace
{
    /** The name field's colours, as the dialog carries them for JUCE's parts. */
    struct FieldColour
    {
        int colourId;
        juce::uint32 argb;
    };

    constexpr FieldColour nameFieldColours[] = {
        { juce::TextEditor::backgroundColourId, 0xfff7f4ef },
        { juce::TextEditor::textColourId, 0xff000000 },
        { juce::TextEditor::highlightColourId, 0x47ed7540 },
        { juce::TextEditor::highlightedTextColourId, 0xff000000 },
        { juce::TextEditor::outlineColourId, 0xbf34312d },
        { juce::TextEditor::focusedOutlineColourId, 0xffed7540 },
    };

    void addConfirmAndCancel (PresetAlertWindow& dialog, const juce::String& confirm)
    {
        dialog.addButton (confirm, 1, juce::KeyPress (juce::KeyPress::returnKey));
        dialog.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    }
} // namespace

std::unique_ptr<PresetAlertWindow> createSavePresetDialog (const juce::String& initialName)
{
    auto dialog = PresetAlertWindow::createStyled ("Save My preset", "Enter a name for the current Ruvello settings.");
    dialog->addTextEditor (PresetAlertWindow::nameFieldName, initialName, "Preset name");

    if (auto* field = dialog->getTextEditor (PresetAlertWindow::nameFieldName))
    {
        // An empty set of allowed characters leaves every character allowed; only the length is
        // limited.
        field->setInputRestrictions (maxPresetNameLength, {});

        for (const auto& entry : nameFieldColours)
            field->setColour (entry.colourId, juce::Colour (entry.argb));

        // setColour only affects text typed later, so the initial name is recoloured here.
        field->applyColourToAllText (field->findColour (juce::TextEditor::textColourId));
        // Focus goes to the field so the name can be typed straight away.
        field->grabKeyboardFocus();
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
