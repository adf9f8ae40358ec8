#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ruvello
{

/** The width of a text on one line in a font, as JUCE's glyph arrangement
    lays it out, rounded up to a whole pixel. */
int measureTextWidth (const juce::Font& font, const juce::String& text);

/** True when the text holds a carriage return or a line feed. */
bool hasLineBreak (const juce::String& text);

/** Draws text on one line at its natural width when one line is asked for
    and it fits the area; otherwise fitted into the area with JUCE's
    drawFittedText. Nothing is drawn for an empty text or area. */
void drawFittingText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                      juce::Rectangle<int> area, juce::Justification justification,
                      int maximumLines, float minimumHorizontalScale);

} // namespace ruvello
