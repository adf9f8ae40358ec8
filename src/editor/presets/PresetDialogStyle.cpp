/*
 * Styles a preset dialog and its name field from one colour table. stylePresetDialog gives the
 * whole dialog the shared look and every table colour, and tags it with two properties.
 * stylePresetNameField reuses only the table's TextEditor rows, so the field matches the dialog.
 */
#include "editor/presets/PresetDialogStyle.h"

#include "look/ComponentProperties.h"
#include "look/RuvelloLookAndFeel.h"

namespace ruvello::editor
{

// Row order is the order setColour is applied. The six TextEditor rows are also the ones
// stylePresetNameField copies onto a field.
const PresetDialogColour presetDialogColours[10] = {
    { juce::AlertWindow::backgroundColourId, 0xffeee9e1 },
    { juce::AlertWindow::textColourId, 0xff000000 },
    { juce::AlertWindow::outlineColourId, 0xffd5cfc6 },
    { juce::TextEditor::backgroundColourId, 0xfff7f4ef },
    { juce::TextEditor::textColourId, 0xff000000 },
    { juce::TextEditor::highlightColourId, 0x47ed7540 },
    { juce::TextEditor::highlightedTextColourId, 0xff000000 },
    { juce::TextEditor::outlineColourId, 0xbf34312d },
    { juce::TextEditor::focusedOutlineColourId, 0xffed7540 },
    { juce::Label::textColourId, 0xff000000 },
};

namespace
{
    bool isTextEditorColour (int colourId) noexcept
    {
        // Picks the table's TextEditor rows by their colour-ID range, from background to shadow.
        // The AlertWindow and Label IDs fall outside it, so they are skipped.
        return colourId >= juce::TextEditor::backgroundColourId && colourId <= juce::TextEditor::shadowColourId;
    }
} // namespace

void stylePresetDialog (juce::Component& dialog, const juce::String& message)
{
    auto& shared = getSharedLookAndFeel();

    // Only set when it differs, so a dialog already on the shared look is not sent another
    // look-and-feel change.
    if (&dialog.getLookAndFeel() != &shared)
        dialog.setLookAndFeel (&shared);

    dialog.setOpaque (false);

    if (auto* window = dynamic_cast<juce::TopLevelWindow*> (&dialog))
        window->setDropShadowEnabled (false);

    // The flag and the message stored below are component properties, which the look can read when
    // it draws this dialog.
    dialog.getProperties().set (propertyKeys::ruvelloPresetDialog, true);

    for (const auto& entry : presetDialogColours)
        dialog.setColour (entry.colourId, juce::Colour (entry.argb));

    dialog.getProperties().set (propertyKeys::ruvelloDialogMessage, message);
}

void stylePresetNameField (juce::TextEditor& field)
{
    for (const auto& entry : presetDialogColours)
        if (isTextEditorColour (entry.colourId))
            field.setColour (entry.colourId, juce::Colour (entry.argb));

    // setColour only affects text typed afterwards. Text already in the field, such as the
    // suggested name, is recoloured here.
    field.applyColourToAllText (field.findColour (juce::TextEditor::textColourId));
}

} // namespace ruvello::editor
