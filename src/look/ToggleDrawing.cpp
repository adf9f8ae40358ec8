/*
 * Picks a toggle button's style from its properties and height, then draws that style.
 * getToggleStyle chooses the style. drawsButtonBackground tells whether the shared button
 * background goes under it. The favourite star is painted separately with its own cache key, and
 * drawToggleForeground draws everything else each paint. Sizes come from getLayoutScale, so the
 * text, the snowflake and the status light grow with the component's layout scale; the round
 * toggle is sized from the component's dimensions instead.
 */
#include "look/ToggleDrawing.h"

#include "look/ButtonDrawing.h"
#include "look/CacheKeys.h"
#include "look/ComponentProperties.h"
#include "look/DisplayScale.h"
#include "look/DrawingMaths.h"
#include "look/UiStyle.h"

namespace ruvello
{

namespace
{

const juce::Colour ink { 0xff171817 };
const juce::Colour paper { 0xfff7f4ef };
const juce::Colour accent { 0xffed7540 };
const juce::Colour muted { 0xff6f6a64 };
const juce::Colour disabledGrey { 0xffaaa59d };

void drawAutoStutterText (juce::Graphics& g, const juce::ToggleButton& toggle)
{
    const auto s = getLayoutScale (&toggle);
    g.setColour (toggle.isEnabled() ? ink : ink.withAlpha (0.5f));
    // The height is snapped to physical pixels. At layout scale 1.25 the requested 12 becomes 15,
    // which stays 15 at a physical scale of 2.
    g.setFont (makeFontOptions (snapToPhysicalPixels (12.0f * s, getPhysicalPixelScale (g)), "Bold", 0.02f, false));
    // The text is inset 3 pixels left and right and 2 pixels top and bottom, drawn on one line,
    // never squeezed.
    g.drawFittedText (toggle.getButtonText(),
                      { 3, 2, juce::jmax (toggle.getWidth() - 6, 0), juce::jmax (toggle.getHeight() - 4, 0) },
                      juce::Justification::centred, 1, 1.0f);
}

void drawFreeze (juce::Graphics& g, const juce::ToggleButton& toggle)
{
    const auto s = getLayoutScale (&toggle);
    const auto w = toggle.getWidth();
    const auto h = toggle.getHeight();
    // The flake is centred 15 scaled pixels from the left, halfway down. An arm is 0.34 of the
    // smaller side minus 4, capped at 8 scaled pixels. For a 120 × 30 toggle at scale 1 that is
    // min(8.84, 8), which is 8.
    const juce::Point<float> centre (15.0f * s, static_cast<float> (h) / 2.0f);
    const auto length = juce::jmin (static_cast<float> (juce::jmin (w, h) - 4) * 0.34f, 8.0f * s);

    juce::Path flake;

    for (int i = 0; i < 6; ++i)
    {
        // The arms are 60 degrees apart starting at minus 90 degrees. Because screen y grows
        // downward, the first arm points straight up and the six arms are symmetric top to bottom.
        const auto angle = static_cast<float> (i) * juce::MathConstants<float>::pi / 3.0f - juce::MathConstants<float>::halfPi;
        const auto along = [] (juce::Point<float> from, float a, float distance)
        {
            return from + juce::Point<float> (std::cos (a), std::sin (a)) * distance;
        };

        flake.startNewSubPath (centre);
        flake.lineTo (along (centre, angle, length));

        // Each arm gets a pair of side twigs starting 61% of the way out, each 34% of the arm
        // long, angled 60 degrees either side. For an arm of 8 they start at 4.88 and are 2.72
        // long.
        const auto branch = along (centre, angle, 0.61f * length);

        for (const auto side : { -1.0f, 1.0f })
        {
            flake.startNewSubPath (branch);
            flake.lineTo (along (branch, angle + side * juce::MathConstants<float>::pi / 3.0f, 0.34f * length));
        }
    }

    const auto colour = toggle.isEnabled() ? ink : disabledGrey;
    g.setColour (colour);
    g.strokePath (flake, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The label starts at 27 scaled pixels, right of the flake, and stops 4 pixels short of the
    // right edge. Both jmax calls keep the width non-negative.
    const auto left = roundToPixels (27.0f * s);
    g.setFont (makeFontOptions (13.0f * s, "Semibold", 0.0f, false));
    g.drawText ("FREEZE", juce::Rectangle<int> (left, 0, juce::jmax (juce::jmax (w - left, 0) - 4, 0), h), juce::Justification::centred, false);
}

void drawPlainText (juce::Graphics& g, const juce::ToggleButton& toggle)
{
    const auto s = getLayoutScale (&toggle);
    const auto w = toggle.getWidth();
    const auto h = toggle.getHeight();
    const auto isHeader = getBoolProperty (toggle, propertyKeys::headerControl);

    auto textColour = ink;
    juce::Rectangle<int> area (4, 2, juce::jmax (w - 8, 0), juce::jmax (h - 4, 0));

    // A header toggle gets a status dot: accent when on, muted when off. It is 7 scaled pixels
    // across, centred 17.5 scaled pixels from the left. Its text area moves right of the dot, from
    // 25 scaled pixels to 8 scaled pixels short of the right edge.
    if (isHeader)
    {
        g.setColour (toggle.getToggleState() ? accent : muted);
        g.fillEllipse (14.0f * s, static_cast<float> (h) / 2.0f - 3.5f * s, 7.0f * s, 7.0f * s);

        textColour = paper;
        const auto left = roundToPixels (25.0f * s);
        area = { left, 0, juce::jmax (juce::jmax (w - left, 0) - roundToPixels (8.0f * s), 0), h };
    }

    g.setColour (toggle.isEnabled() ? textColour : withScaledAlpha (textColour, 0.5f));
    g.setFont (makeFontOptions ((isHeader ? 14.0f : 14.5f) * s, "Semibold", 0.025f, false));
    g.drawText (toggle.getButtonText(), area, juce::Justification::centred, false);
}

void drawRoundToggle (juce::Graphics& g, const juce::ToggleButton& toggle)
{
    const auto w = toggle.getWidth();
    const auto h = toggle.getHeight();
    // The diameter d = 2n + 1 is always odd, and x0 and y0 put the disc's centre on a pixel
    // centre. For a 100 × 100 toggle, n = 41, d = 83 and x0 = 50.5 − 41.5 = 9, so the disc spans 9
    // to 92 centred at 50.5. Below 18 pixels n is 0 and d is 1.
    const auto n = juce::jmax (0.0f, std::floor (static_cast<float> (juce::jmin (w, h) - 18) / 2.0f));
    const auto d = 2.0f * n + 1.0f;
    const auto x0 = std::floor (static_cast<float> (w) / 2.0f) + 0.5f - d / 2.0f;
    const auto y0 = std::floor (static_cast<float> (h) / 2.0f) + 0.5f - d / 2.0f;

    g.setColour (juce::Colour (0xff151615));
    g.fillEllipse (x0, y0, d, d);

    // The inner disc is inset 6 pixels all round. Its radial gradient runs from its centre to its
    // top edge.
    const auto inner = juce::jmax (d - 12.0f, 0.0f);
    const juce::Rectangle<float> innerDisc (x0 + 6.0f, y0 + 6.0f, inner, inner);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff30312f), innerDisc.getCentre(),
                                             ink, { innerDisc.getCentreX(), innerDisc.getY() }, true));
    g.fillEllipse (innerDisc);

    const auto isOn = toggle.getToggleState();
    juce::Path arc;
    // The arc is centred on the disc with radius 0.39 d. It shares its start angle in both states,
    // and its end angle depends on the toggle state.
    arc.addCentredArc (x0 + d / 2.0f, y0 + d / 2.0f, 0.39f * d, 0.39f * d, 0.0f,
                       3.70707917f, isOn ? 8.85929108f : 4.63447762f, true);
    g.setColour (isOn ? accent : paper);
    g.strokePath (arc, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    juce::StringArray lines;
    // The button text is split at line breaks. The first line is drawn as a small caption and the
    // second, if any, as a larger bold value; further lines are ignored.
    lines.addLines (toggle.getButtonText());

    // The caption box is 0.54 d square, inset 0.23 d on each side, and starts 12 pixels above 0.23
    // d down. For d = 83: captionTop = round(28.09) = 28, so the box is at (28, 16), 45 × 45. The
    // second line sits 10 pixels below captionTop.
    const auto captionTop = roundToPixels (y0 + 0.23f * d);
    const juce::Rectangle<int> caption (roundToPixels (x0 + 0.23f * d), captionTop - 12, roundToPixels (0.54f * d), roundToPixels (0.54f * d));

    g.setColour (juce::Colour (0xd1f7f4ef));
    // The size is clamped to 10–14, and makeFontForGraphics then multiplies by 1.2 and snaps it.
    // At d = 83, 0.085 d is 7.06, which rises to 10 and gives a 12-pixel height. The bold line's
    // 0.16 d of 13.28 rises to 18.
    g.setFont (makeFontForGraphics (g, juce::jlimit (10.0f, 14.0f, 0.085f * d), juce::Font::plain, 0.06f));
    g.drawFittedText (lines[0], caption, juce::Justification::centred, 1, 1.0f);

    if (lines.size() >= 2)
    {
        g.setColour (paper);
        g.setFont (makeFontForGraphics (g, juce::jlimit (18.0f, 27.0f, 0.16f * d), juce::Font::bold, 0.0f));
        g.drawFittedText (lines[1], caption.withY (captionTop + 10), juce::Justification::centred, 1, 1.0f);
    }
}

} // namespace

// The checks run in this order, so a toggle that carries several of these properties takes the
// first one that matches.
ToggleStyle getToggleStyle (const juce::ToggleButton& toggle)
{
    if (getBoolProperty (toggle, propertyKeys::autoStutterButton))
        return ToggleStyle::autoStutter;

    if (getBoolProperty (toggle, propertyKeys::favouriteStarButton))
        return ToggleStyle::star;

    if (getBoolProperty (toggle, propertyKeys::snowflakeButton))
        return ToggleStyle::freeze;

    // Without a style property, height alone decides: 60 pixels or less is plain, anything taller
    // is round.
    return toggle.getHeight() <= 60 ? ToggleStyle::plain : ToggleStyle::round;
}

bool drawsButtonBackground (ToggleStyle style)
{
    // Only the round toggle paints its whole face itself, in drawRoundToggle.
    return style != ToggleStyle::round;
}

juce::String makeStarIconCacheKey (const juce::ToggleButton& toggle)
{
    // The key carries each input paintFavouriteStar reads for its colour and fill: the header
    // property, the enabled state and the toggle state. It also carries the layout scale.
    return "star-icon:" + getTextProperty (toggle, propertyKeys::headerControl)
         + ":" + keyEnabled (toggle)
         + ":" + keyFlag (toggle.getToggleState())
         + ":" + keyNumber (getLayoutScale (&toggle));
}

juce::Path makeStarPath (juce::Rectangle<float> area)
{
    // The vertices are on a 24-unit grid, which is why the transform below divides the area's size
    // by 24.
    static constexpr float points[][2] = { { 12.0f, 2.0f }, { 15.09f, 8.26f }, { 22.0f, 9.27f }, { 17.0f, 14.14f }, { 18.18f, 21.02f },
                                           { 12.0f, 17.77f }, { 5.82f, 21.02f }, { 7.0f, 14.14f }, { 2.0f, 9.27f }, { 8.91f, 8.26f } };
    juce::Path star;
    star.startNewSubPath (points[0][0], points[0][1]);

    for (size_t i = 1; i < std::size (points); ++i)
        star.lineTo (points[i][0], points[i][1]);

    star.closeSubPath();
    // The star is scaled first and then moved. Vertex (12, 2) in a 48 × 48 area at (10, 10) lands
    // at (34, 14).
    star.applyTransform (juce::AffineTransform::scale (area.getWidth() / 24.0f, area.getHeight() / 24.0f)
                             .translated (area.getX(), area.getY()));
    return star;
}

void paintFavouriteStar (juce::Graphics& g, const juce::ToggleButton& toggle)
{
    const auto square = getIconBounds (toggle);
    const auto star = makeStarPath (square);
    const auto isOn = toggle.getToggleState();

    if (! toggle.isEnabled())
        g.setColour (disabledGrey);
    else if (isOn)
        g.setColour (accent);
    else
        g.setColour (getBoolProperty (toggle, propertyKeys::headerControl) ? paper : muted);

    if (isOn)
        g.fillPath (star);
    else
        g.strokePath (star, juce::PathStrokeType (square.getWidth() / 24.0f * 1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawToggleForeground (juce::Graphics& g, const juce::ToggleButton& toggle, ToggleStyle style)
{
    switch (style)
    {
        case ToggleStyle::autoStutter: drawAutoStutterText (g, toggle); break;
        case ToggleStyle::freeze:      drawFreeze (g, toggle); break;
        case ToggleStyle::plain:       drawPlainText (g, toggle); break;
        case ToggleStyle::round:       drawRoundToggle (g, toggle); break;
        // The star has no live part; paintFavouriteStar draws all of it.
        case ToggleStyle::star:        break;
    }
}

} // namespace ruvello
