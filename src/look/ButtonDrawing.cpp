/*
 * Draws the program's buttons: pill backgrounds, a save icon, navigation chevrons and label text,
 * with cache keys built from the flags and component properties each drawing reads. faceColours
 * picks the pill's gradient and outline from the header property, toggle state, hover and press.
 * paintButtonBackground then layers shadow, face, inner highlight and outline in that order. Icon
 * and chevron sizes follow the layout scale and the component's size.
 */
#include "look/ButtonDrawing.h"

#include "look/CacheKeys.h"
#include "look/ComponentProperties.h"
#include "look/DisplayScale.h"
#include "look/DrawingMaths.h"
#include "look/RuvelloLookAndFeel.h"
#include "look/TextDrawing.h"
#include "look/UiStyle.h"

namespace ruvello
{

namespace
{

const juce::Colour accent { 0xffed7540 };
const juce::Colour disabledGrey { 0xffaaa59d };

// The gradient ends for the face and the outline colour of one button state.
struct FaceColours
{
    juce::Colour top, bottom, outline;
};

// The face colours come from the header property first, so a header button ignores its toggle
// state. Later assignments replace the outline, so the order of the checks decides which outline
// wins, and the disabled fade applies to whichever was chosen.
FaceColours faceColours (const juce::Button& button, bool highlighted, bool down)
{
    const auto isHeader = getBoolProperty (button, propertyKeys::headerControl);
    const auto isOn = button.getToggleState();

    FaceColours colours;

    if (isHeader)
        colours = { juce::Colour (0xff303537), juce::Colour (0xff232729), juce::Colour (0xff53585a) };
    else if (isOn)
        colours = { juce::Colour (0xffffe6d5), juce::Colour (0xfff7d7bf), juce::Colour (0xffd5cfc6) };
    else
        colours = { juce::Colour (0xfff7f4ef), juce::Colour (0xffeeeae4), juce::Colour (0xffd5cfc6) };

    // Pressed wins over hovered: a pressed button gets 0.14 of the accent, a hovered one 0.05.
    const auto tint = down ? 0.14f : (highlighted ? 0.05f : 0.0f);
    colours.top = colours.top.interpolatedWith (accent, tint);
    colours.bottom = colours.bottom.interpolatedWith (accent, tint);

    if (getBoolProperty (button, propertyKeys::presetDialogAction))
        colours.outline = juce::Colour (0xbf34312d);

    // Comes after the dialog-action outline, so on and hovered states replace it.
    if ((isOn && ! isHeader) || highlighted)
        colours.outline = juce::Colour (0x99ed7540);

    // Fades only the outline's alpha; the face keeps its colours.
    if (! button.isEnabled())
        colours.outline = withScaledAlpha (colours.outline, 0.45f);

    return colours;
}

} // namespace

// Holds every input that faceColours and paintButtonBackground read; the three properties appear
// as their text.
juce::String makeButtonCacheKey (const juce::Button& button, bool highlighted, bool down)
{
    return "button:" + keyFlag (highlighted)
         + ":" + keyFlag (down)
         + ":" + keyFlag (button.getToggleState())
         + ":" + keyEnabled (button)
         + ":" + getTextProperty (button, propertyKeys::headerControl)
         + ":" + getTextProperty (button, propertyKeys::noButtonShadow)
         + ":" + getTextProperty (button, propertyKeys::presetDialogAction);
}

void paintButtonBackground (juce::Graphics& g, const juce::Button& button, bool highlighted, bool down)
{
    const auto isHeader = getBoolProperty (button, propertyKeys::headerControl);
    const auto colours = faceColours (button, highlighted, down);
    // Two pixels under the component's size, so the face can sit at offset 1. jmax keeps a 0- or
    // 1-pixel button from getting a negative size.
    const auto bw = static_cast<float> (juce::jmax (button.getWidth() - 2, 0));
    const auto bh = static_cast<float> (juce::jmax (button.getHeight() - 2, 0));

    // The soft shadow is two stacked translucent fills, the first one larger and lower.
    if (! isHeader && ! getBoolProperty (button, propertyKeys::noButtonShadow))
    {
        g.setColour (juce::Colour (0x0a000000));
        g.fillRoundedRectangle ({ 0.2f, 1.9f, bw + 1.6f, bh + 1.6f }, 6.8f);
        g.setColour (juce::Colour (0x0d000000));
        g.fillRoundedRectangle ({ 1.0f, 2.0f, bw, bh }, 6.0f);
    }

    g.setGradientFill (juce::ColourGradient::vertical (colours.top, 1.0f, colours.bottom, 1.0f + bh));
    g.fillRoundedRectangle ({ 1.0f, 1.0f, bw, bh }, 6.0f);

    // A thin light inner line, inset about a pixel; dark header buttons skip it.
    if (! isHeader)
    {
        g.setColour (juce::Colour (0x80f7f4ef));
        g.drawRoundedRectangle ({ 2.1f, 2.1f, juce::jmax (bw - 2.2f, 0.0f), juce::jmax (bh - 2.2f, 0.0f) }, 5.0f, 0.7f);
    }

    // The outline goes last so it lies over the face's edge.
    g.setColour (colours.outline);
    g.drawRoundedRectangle ({ 1.2f, 1.2f, juce::jmax (bw - 0.4f, 0.0f), juce::jmax (bh - 0.4f, 0.0f) }, 6.0f, 1.0f);
}

juce::String makeSaveIconCacheKey (const juce::Button& button, bool down)
{
    // Holds the layout scale because getIconBounds sizes the icon from it.
    return "save-icon:" + getTextProperty (button, propertyKeys::headerControl)
         + ":" + keyEnabled (button)
         + ":" + keyFlag (down)
         + ":" + keyNumber (getLayoutScale (&button));
}

juce::Rectangle<float> getIconBounds (const juce::Component& component)
{
    const auto s = getLayoutScale (&component);
    const auto w = static_cast<float> (component.getWidth());
    const auto h = static_cast<float> (component.getHeight());
    // Example: layout scale 1 and a 30 × 40 button give 0.525 × 30 = 15.75, which the 16..22
    // limits raise to 16.
    const auto side = juce::jmax (16.0f * s, juce::jmin (22.0f * s, 0.525f * juce::jmin (w, h)));
    return juce::Rectangle<float> (side, side).withCentre ({ w / 2.0f, h / 2.0f });
}

void paintSaveIcon (juce::Graphics& g, const juce::Button& button, bool down)
{
    const auto icon = getIconBounds (button);
    // The icon is drawn on a 24-unit grid, and unit maps that grid onto the icon square.
    const auto unit = icon.getWidth() / 24.0f;
    const auto transform = juce::AffineTransform::scale (unit).translated (icon.getX(), icon.getY() + (down ? 1.0f : 0.0f));

    const auto base = getBoolProperty (button, propertyKeys::headerControl) ? juce::Colour (0xfff7f4ef) : juce::Colour (0xff3a4043);
    // Alpha 0x6b fades a disabled icon; withAlpha replaces any alpha the base colour had.
    g.setColour (button.isEnabled() ? base : base.withAlpha (static_cast<juce::uint8> (0x6b)));

    // A body with rounded corners except the top right, which is cut diagonally.
    juce::Path outline;
    outline.startNewSubPath (5, 3);
    outline.lineTo (17, 3);
    outline.lineTo (21, 7);
    outline.lineTo (21, 19);
    outline.quadraticTo (21, 21, 19, 21);
    outline.lineTo (5, 21);
    outline.quadraticTo (3, 21, 3, 19);
    outline.lineTo (3, 5);
    outline.quadraticTo (3, 3, 5, 3);
    outline.closeSubPath();

    // The shutter and label paths are left open, so their strokes draw no closing edge.
    juce::Path shutter;
    shutter.startNewSubPath (7, 3);
    shutter.lineTo (7, 8);
    shutter.lineTo (15, 8);
    shutter.lineTo (15, 3);

    juce::Path label;
    label.startNewSubPath (7, 21);
    label.lineTo (7, 13);
    label.lineTo (17, 13);
    label.lineTo (17, 21);

    const juce::PathStrokeType stroke (1.8f * unit, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // All three paths share one stroke width and transform.
    for (const auto* path : { &outline, &shutter, &label })
        g.strokePath (*path, stroke, transform);
}

void drawNavigationChevron (juce::Graphics& g, const juce::TextButton& button, int direction, bool highlighted, bool down)
{
    const auto s = getLayoutScale (&button);
    const auto w = static_cast<float> (button.getWidth());
    const auto h = static_cast<float> (button.getHeight());

    // Centres fall on half pixels, so the thin strokes stay aligned with the pixel grid.
    const auto cx = std::floor (w / 2.0f) + 0.5f;
    const auto cy = std::floor (h / 2.0f + (down ? 1.0f : 0.0f)) + 0.5f;
    // Example: layout scale 1 and height 30 give 0.46 × 30 = 13.8, within 12..18, so z = 0.8 ×
    // 13.8 = 11.04.
    const auto z = 0.8f * juce::jmax (12.0f * s, juce::jmin (18.0f * s, 0.46f * h));
    const auto hh = z / 2.0f;
    // The sign of hw flips the chevron: a negative direction puts the tip on the left.
    const auto hw = (direction < 0 ? -1.0f : 1.0f) * z * 0.56f / 2.0f;

    const juce::Point<float> points[] = { { cx - hw, cy - hh }, { cx + hw, cy }, { cx - hw, cy + hh } };

    if (! button.isEnabled())
        g.setColour (disabledGrey);
    else if (highlighted || down)
        g.setColour (accent);
    else
        g.setColour (button.findColour (juce::TextButton::textColourOffId));

    juce::Path chevron;
    chevron.startNewSubPath (points[0]);
    chevron.lineTo (points[1]);
    chevron.lineTo (points[2]);
    g.strokePath (chevron, juce::PathStrokeType (1.6f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Round dots on the ends and the tip, so the strokes end as smoothly at any scale.
    const auto dot = 1.6f * s;
    for (const auto& point : points)
        g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre (point));
}

void drawButtonLabelText (RuvelloLookAndFeel& lookAndFeel, juce::Graphics& g, juce::TextButton& button)
{
    const auto isTimingButton = getBoolProperty (button, propertyKeys::timingModeButton);
    const auto width = button.getWidth();
    const auto height = button.getHeight();

    // Timing buttons use a fixed semibold size of 14.5 × layout scale, snapped to physical pixels;
    // other buttons take the look-and-feel's font.
    const juce::Font font = isTimingButton
        ? makeFontOptions (snapToPhysicalPixels (14.5f * getLayoutScale (&button), getPhysicalPixelScale (g)), "Semibold", 0.0f, false).toFont()
        : lookAndFeel.getTextButtonFont (button, height);
    g.setFont (font);

    auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);

    if (! button.isEnabled())
        colour = withScaledAlpha (colour, 0.5f);

    g.setColour (colour);

    // The vertical indent is 0.3 of the height, at most 4. Each side's indent is smaller when the
    // button is connected on that side.
    const auto yIndent = juce::jmin (roundToPixels (0.3 * height), 4);
    const auto cornerSize = juce::jmin (width, height) / 2;
    const auto fontHeight = roundToPixels (0.6 * font.getHeight());
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const auto textWidth = width - leftIndent - rightIndent;

    // A button too narrow for text draws none, instead of filling an area with negative width.
    if (textWidth <= 0)
        return;

    const juce::Rectangle<int> area (leftIndent, yIndent, textWidth, height - 2 * yIndent);

    // Smooth Follow glyphs go through drawFittingText. Timing text is kept to one line, while
    // other labels may use two.
    if (usesSmoothFollowGlyphs (&button))
        drawFittingText (g, button.getButtonText(), font, colour, area, juce::Justification::centred, isTimingButton ? 1 : 2, 1.0f);
    else if (isTimingButton)
        g.drawText (button.getButtonText(), area, juce::Justification::centred, false);
    else
        g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 2, 1.0f);
}

} // namespace ruvello
