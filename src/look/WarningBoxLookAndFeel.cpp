#include "look/WarningBoxLookAndFeel.h"

namespace ruvello
{

namespace
{
    // JUCE's: the outline's corner and width, the icon's colour.
    constexpr float cornerSize = 4.0f;
    constexpr float outlineWidth = 2.0f;
    const juce::Colour warningColour (0x66ff2a00);

    /** A triangle in area with "!" cut out of it, as JUCE draws its warning sign. */
    juce::Path makeWarningSign (juce::Rectangle<float> area)
    {
        juce::Path sign;
        sign.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(), area.getBottom());
        sign = sign.createPathWithRoundedCorners (area.getWidth() * 0.04f);

        juce::GlyphArrangement mark;
        mark.addFittedText ({ area.getHeight() * 0.9f, juce::Font::bold }, "!", area.getX(), area.getY(),
                            area.getWidth(), area.getHeight(), juce::Justification::centred, false);
        mark.createPath (sign);
        sign.setUsingNonZeroWinding (false);
        return sign;
    }
} // namespace

juce::Rectangle<int> WarningBoxLookAndFeel::getIconArea (juce::Rectangle<int> boxBounds)
{
    // The text's margin on the left and top, and as much again between the
    // icon and the text as a third of it.
    const auto side = textLeft - textMargin - textMargin / 3;
    return { boxBounds.getX() + textMargin, boxBounds.getY() + textMargin, side, side };
}

void WarningBoxLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                          const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    if (alert.getAlertType() != juce::MessageBoxIconType::WarningIcon)
    {
        juce::LookAndFeel_V4::drawAlertBox (g, alert, textArea, textLayout);
        return;
    }

    // JUCE's box: outline, background, and the text past the space it keeps for the icon.
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), cornerSize, outlineWidth);

    const auto bounds = alert.getLocalBounds().reduced (1);
    g.reduceClipRegion (bounds);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), cornerSize);

    g.setColour (warningColour);
    g.fillPath (makeWarningSign (getIconArea (alert.getLocalBounds()).toFloat()));

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    const juce::Rectangle<int> text (textLeft, textMargin, bounds.getWidth(),
                                     bounds.getHeight() - getAlertWindowButtonHeight() - 20);
    textLayout.draw (g, text.toFloat());
}

WarningBoxLookAndFeel& getWarningBoxLookAndFeel()
{
    static WarningBoxLookAndFeel shared;
    return shared;
}

} // namespace ruvello
