/*
 * Draws one fixed text in one colour and font, fitted into the component's bounds on at most
 * maximumLines lines. It ignores clicks for itself and its children, so they fall through to the
 * dialog.
 */
#include "editor/presets/DialogTextComponent.h"

#include "look/UiStyle.h"

namespace ruvello::editor
{

DialogTextComponent::DialogTextComponent (juce::String textToShow, juce::Font fontToUse, juce::Colour textColour,
                                          juce::Justification textJustification, int maximumNumberOfLines)
    : text (std::move (textToShow)),
      font (std::move (fontToUse)),
      colour (textColour),
      justification (textJustification),
      maximumLines (maximumNumberOfLines)
{
    setInterceptsMouseClicks (false, false);
}

DialogTextComponent::~DialogTextComponent() = default;

void DialogTextComponent::paint (juce::Graphics& g)
{
    // Full opacity, so the drawn alpha is that of colour alone.
    g.setOpacity (1.0f);
    g.setColour (colour);
    g.setFont (snapFontToComponent (font, this));
    // A minimum horizontal scale of 1.0 forbids squeezing the glyphs narrower to make the text
    // fit.
    g.drawFittedText (text, getLocalBounds(), justification, maximumLines, 1.0f);
}

} // namespace ruvello::editor
