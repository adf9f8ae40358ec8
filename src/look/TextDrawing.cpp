/*
 * Measures one-line text width and draws text either plainly or fitted. drawFittingText measures
 * with measureTextWidth and checks hasLineBreak to decide whether a single plain line will do;
 * otherwise it hands the text to JUCE's drawFittedText.
 */
#include "look/TextDrawing.h"

namespace ruvello
{

int measureTextWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The arguments cover every glyph, and true includes whitespace, so trailing spaces count.
    // Ceil turns 42.3 into 43, so the result can be compared directly with whole-pixel area
    // widths.
    return static_cast<int> (std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth()));
}

bool hasLineBreak (const juce::String& text)
{
    return text.containsAnyOf ("\r\n");
}

void drawFittingText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                      juce::Rectangle<int> area, juce::Justification justification,
                      int maximumLines, float minimumHorizontalScale)
{
    if (text.isEmpty() || area.getWidth() <= 0 || area.getHeight() <= 0)
        return;

    g.setFont (font);
    g.setColour (colour);

    // Only a single-line request can take the plain path. A text that is too wide or holds a line
    // break goes to drawFittedText even when one line is asked for.
    if (maximumLines == 1 && ! hasLineBreak (text) && measureTextWidth (font, text) <= area.getWidth())
    {
        g.drawText (text, area, justification, false);
        return;
    }

    g.drawFittedText (text, area, justification, maximumLines, minimumHorizontalScale);
}

} // namespace ruvello
