#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::editor
{

/** One colour a preset dialog sets on itself, so its JUCE parts (name field,
    labels) take the program's colours. */
struct PresetDialogColour
{
    int colourId;
    juce::uint32 argb;
};

/** The colours stylePresetDialog sets on a dialog, in the order it sets them. */
extern const PresetDialogColour presetDialogColours[10];

/** Gives a dialog the shared look-and-feel, makes it see-through without a
    drop shadow, marks it as a preset dialog carrying message, and sets the
    dialog colours on it. [message thread] */
void stylePresetDialog (juce::Component& dialog, const juce::String& message);

/** Gives a dialog's name field the field colours of the same table and
    recolours the text it already holds. [message thread] */
void stylePresetNameField (juce::TextEditor& field);

} // namespace ruvello::editor
