#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello
{

/** The combo box body's cache key: "combo:" and its "headerControl" text. */
juce::String makeComboBoxCacheKey (const juce::ComboBox& box);

/** A rounded paper body with a thin outline and a downward chevron, or the
    dark variant for "headerControl"; width and height as JUCE passes them. */
void paintComboBoxBody (juce::Graphics& g, const juce::ComboBox& box, int width, int height);

/** The text editor background's cache key, from its own background colour. */
juce::String makeTextEditorBackgroundCacheKey (const juce::TextEditor& editor);

/** The text editor outline's cache key, from the outline colour in use and the focus. */
juce::String makeTextEditorOutlineCacheKey (const juce::TextEditor& editor);

/** True when the editor or one of its children has the keyboard focus. */
bool isTextEditorFocused (const juce::TextEditor& editor);

/** The outline colour in use: the focused one while focused. */
juce::Colour getTextEditorOutlineColour (const juce::TextEditor& editor);

/** The translucent rounded pill behind a value label. */
void paintValuePill (juce::Graphics& g, int width, int height);

/** The colour of a label's text: light on a header combo box's selection,
    else its own text colour; at half alpha when it or a parent is disabled. */
juce::Colour getLabelTextColour (const juce::Label& label);

/** A label's text in its area: one unscaled line when it has no line break
    and fits, else wrapped into as many lines as the area holds, never squeezed. */
void drawLabelText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                    juce::Rectangle<int> area, juce::Justification justification);

} // namespace ruvello
