/*
 * Paints the combo box body, the value pill and label text, and builds the cache keys for the
 * combo body and for the text editor's background and outline. Each key is a prefix plus text
 * forms of the state its drawing reads, so two controls with equal inputs get equal keys. The
 * header variant is chosen by the "headerControl" property: the combo body is dark, and a label
 * sitting directly inside such a combo box gets light text to match.
 */
#include "look/TextControlDrawing.h"

#include "look/CacheKeys.h"
#include "look/ComponentProperties.h"
#include "look/TextDrawing.h"

namespace ruvello
{

juce::String makeComboBoxCacheKey (const juce::ComboBox& box)
{
    // The key holds only the property's text form. The body's size is not part of it, although the
    // body is drawn from the box's own width and height.
    return "combo:" + getTextProperty (box, propertyKeys::headerControl);
}

void paintComboBoxBody (juce::Graphics& g, const juce::ComboBox& box, int width, int height)
{
    const auto isHeader = getBoolProperty (box, propertyKeys::headerControl);
    const auto w = static_cast<float> (box.getWidth());
    const auto h = static_cast<float> (box.getHeight());
    // Insetting 0.6 on every side keeps the 1-pixel outline, stroked centred on the body's edge,
    // inside the component. For a width of 100 the body runs from 0.6 to 99.4 and the stroke
    // reaches 0.1 to 99.9. jmax keeps the size at zero for boxes under 1.2 pixels.
    const juce::Rectangle<float> body (0.6f, 0.6f, juce::jmax (w - 1.2f, 0.0f), juce::jmax (h - 1.2f, 0.0f));

    g.setGradientFill (juce::ColourGradient::vertical (isHeader ? juce::Colour (0xff303638) : juce::Colour (0xfff7f4ef), body.getY(),
                                                       isHeader ? juce::Colour (0xff252a2c) : juce::Colour (0xffeee9e1), body.getBottom()));
    g.fillRoundedRectangle (body, 7.0f);

    g.setColour (isHeader ? juce::Colour (0xff54595b) : juce::Colour (0xffd5cfc6));
    g.drawRoundedRectangle (body, 7.0f, 1.0f);

    // The chevron hangs from the right edge and the vertical middle. For width 120 and height 30
    // it runs (99.5, 13) to (104, 17.5) to (108.5, 13): 9 pixels wide and 4.5 deep.
    const auto right = static_cast<float> (width);
    const auto middle = static_cast<float> (height) / 2.0f;
    juce::Path arrow;
    arrow.startNewSubPath (right - 20.5f, middle - 2.0f);
    arrow.lineTo (right - 16.0f, middle + 2.5f);
    arrow.lineTo (right - 11.5f, middle - 2.0f);

    g.setColour (isHeader ? juce::Colour (0xfff7f4ef) : juce::Colour (0xff171817));
    g.strokePath (arrow, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::String makeTextEditorBackgroundCacheKey (const juce::TextEditor& editor)
{
    return "text-background:" + keyColour (editor.findColour (juce::TextEditor::backgroundColourId));
}

bool isTextEditorFocused (const juce::TextEditor& editor)
{
    // Passing true also counts focus held by a child, so the outline stays focused while focus
    // sits inside the editor.
    return editor.hasKeyboardFocus (true);
}

juce::Colour getTextEditorOutlineColour (const juce::TextEditor& editor)
{
    return editor.findColour (isTextEditorFocused (editor) ? juce::TextEditor::focusedOutlineColourId
                                                           : juce::TextEditor::outlineColourId);
}

juce::String makeTextEditorOutlineCacheKey (const juce::TextEditor& editor)
{
    // The focus flag keeps focused and unfocused keys apart even when both colour ids hold the
    // same colour.
    return "text-outline:" + keyColour (getTextEditorOutlineColour (editor)) + ":" + keyFlag (isTextEditorFocused (editor));
}

void paintValuePill (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colour (0xb2e8e3dc));
    // The half-pixel inset and width minus one match the body's own edge. jmax keeps a zero-sized
    // pill from getting a negative width.
    g.fillRoundedRectangle ({ 0.5f, 0.5f, static_cast<float> (juce::jmax (width - 1, 0)), static_cast<float> (juce::jmax (height - 1, 0)) }, 7.0f);
}

juce::Colour getLabelTextColour (const juce::Label& label)
{
    // Only the label's direct parent is checked, so a label nested deeper inside a header combo
    // box keeps its own colour.
    const auto* combo = dynamic_cast<const juce::ComboBox*> (label.getParentComponent());
    const auto colour = (combo != nullptr && getBoolProperty (*combo, propertyKeys::headerControl))
                            ? juce::Colour (0xfff7f4ef)
                            : label.findColour (juce::Label::textColourId);

    return colour.withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f);
}

void drawLabelText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                    juce::Rectangle<int> area, juce::Justification justification)
{
    if (hasLineBreak (text) || measureTextWidth (font, text) > area.getWidth())
    {
        // The line count is how many font heights fit the area, at least one. A 40-pixel area with
        // a 14-pixel font allows 2 lines, and a 10-pixel area still gets 1. A minimum horizontal
        // scale of 1.0 keeps glyphs from being squeezed.
        const auto lines = juce::jmax (1, static_cast<int> (static_cast<float> (area.getHeight()) / font.getHeight()));
        g.drawFittedText (text, area, justification, lines, 1.0f);
        return;
    }

    // Text that reaches this call fits on one line, so drawText lays it out at its natural width
    // and ellipses are off.
    g.drawText (text, area.toFloat(), justification, false);
}

} // namespace ruvello
