/*
 * Paints the program's rotary knobs in two layers. The static layer draws the shadowed body, the
 * value arc and the pointer, and makeRotaryKnobCacheKey lists its inputs for caching; the live
 * layer writes the main knob's value text over it. The knob's style comes from component
 * properties as localMix, effect or main, and metricsFor and pointerRectangle scale each style's
 * sizes by the layout scale. On a main knob, an integer autoStutterDisplayRate inside the slider's
 * range replaces the value both layers show. computeGeometry puts the disc on pixel centres so
 * every layer lines up.
 */
#include "look/RotaryKnob.h"

#include "look/CacheKeys.h"
#include "look/ComponentProperties.h"
#include "look/DisplayScale.h"
#include "look/DrawingMaths.h"
#include "look/UiStyle.h"

namespace ruvello
{

namespace
{

const juce::Colour accent { 0xffed7540 };
const juce::Colour paper { 0xfff7f4ef };

// Per-style sizes; margin is in plain pixels from the knob's bounds, the rest are multiplied by
// the layout scale.
struct StyleMetrics
{
    float margin;
    float capInset;      // x layout scale
    float arcInset;      // arc radius = R - arcInset x s
    float arcWidth;      // x s
    juce::Colour track;  // transparent: no track arc
    float pointerCorner; // x s
};

StyleMetrics metricsFor (KnobStyle style)
{
    // main, and any value not listed, gets the metrics returned after the switch.
    switch (style)
    {
        case KnobStyle::localMix: return { 3.0f, 2.5f, 5.7f, 2.2f, juce::Colours::transparentBlack, 0.9f };
        case KnobStyle::effect:   return { 2.5f, 3.5f, 7.4f, 3.1f, juce::Colour (0x12f7f4ef), 1.0f };
        case KnobStyle::main:     break;
    }

    return { 7.0f, 4.5f, 8.0f, 4.0f, juce::Colour (0x0ef7f4ef), 1.3f };
}

/** The pointer pill round the origin, pointing up, before it turns with the value. */
juce::Rectangle<float> pointerRectangle (KnobStyle style, float radius, float s)
{
    switch (style)
    {
        // y is measured from the knob's centre, so each pill starts its offset below the disc's
        // top and extends toward the centre. The main pointer grows with the radius, 19% of it,
        // but is at least 6 x s long.
        case KnobStyle::localMix: return { -0.9f * s, 7.5f * s - radius, 1.8f * s, 4.5f * s };
        case KnobStyle::effect:   return { -s, 10.2f * s - radius, 2.0f * s, 9.0f * s };
        case KnobStyle::main:     break;
    }

    return { -1.3f * s, 12.0f * s - radius, 2.6f * s, juce::jmax (0.19f * radius, 6.0f * s) };
}

/** Centre on a pixel's middle and an odd diameter, so the disc is centred on a pixel. */
struct KnobGeometry
{
    float cx, cy, radius;
    juce::Rectangle<float> disc;
};

KnobGeometry computeGeometry (int x, int y, int width, int height, float margin)
{
    // The centre lands on a pixel's middle: x 0 and width 61 give floor (30.5) + 0.5 = 30.5.
    const auto cx = std::floor (static_cast<float> (x) + static_cast<float> (width) / 2.0f) + 0.5f;
    const auto cy = std::floor (static_cast<float> (y) + static_cast<float> (height) / 2.0f) + 0.5f;
    // A knob smaller than its margin keeps a one-pixel disc rather than a negative one.
    const auto n = juce::jmax (0.0f, std::floor (static_cast<float> (juce::jmin (width, height)) / 2.0f - margin));
    const auto diameter = 2.0f * n + 1.0f;
    const auto radius = diameter / 2.0f;
    return { cx, cy, radius, { cx - radius, cy - radius, diameter, diameter } };
}

void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float fromAngle, float toAngle, float width, juce::Colour colour)
{
    g.setColour (colour);

    // JUCE 7 strokes a zero-length path as nothing; its round caps would make
    // a dot of the stroke's width, so that dot is drawn itself.
    const juce::Point<float> centre (cx, cy);
    const auto from = centre.getPointOnCircumference (radius, fromAngle);

    // Equal end points happen when the value sits at the start angle, which leaves the value arc
    // with no length.
    if (from == centre.getPointOnCircumference (radius, toAngle))
    {
        g.fillEllipse (juce::Rectangle<float> (width, width).withCentre (from));
        return;
    }

    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, fromAngle, toAngle, true);
    g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

/** The position the main knob's static and live layers show. */
float shownPosition (juce::Slider& slider, KnobStyle style, float pos)
{
    // Only the main style swaps in the display rate, mapped through the slider's range, so arc and
    // pointer follow the rate instead of pos.
    if (style == KnobStyle::main)
        if (const auto rate = getShownDisplayRate (slider))
            return static_cast<float> (slider.valueToProportionOfLength (*rate));

    return pos;
}

void paintStaticLayer (juce::Graphics& g, int x, int y, int width, int height, float pos,
                       float startAngle, float endAngle, juce::Slider& slider)
{
    const auto style = getKnobStyle (slider);
    const auto metrics = metricsFor (style);
    const auto s = getLayoutScale (&slider);
    const auto geometry = computeGeometry (x, y, width, height, metrics.margin);
    // The angle interpolates between the rotary limits: pos 0.25 from -2.4 to 2.4 radians gives
    // -1.2.
    const auto valueAngle = startAngle + shownPosition (slider, style, pos) * (endAngle - startAngle);

    // The whole local bounds are passed so drawKnobBody can fit its shadow into the gap around the
    // disc.
    drawKnobBody (g, geometry.disc, metrics.capInset * s, slider.isEnabled(), slider.getLocalBounds().toFloat());

    const auto arcRadius = geometry.radius - metrics.arcInset * s;
    const auto arcWidth = metrics.arcWidth * s;

    // A transparent track colour, as localMix has, skips the full-range background arc.
    if (! metrics.track.isTransparent())
        strokeArc (g, geometry.cx, geometry.cy, arcRadius, startAngle, endAngle, arcWidth, metrics.track);

    strokeArc (g, geometry.cx, geometry.cy, arcRadius, startAngle, valueAngle, arcWidth, accent);

    juce::Path pointer;
    pointer.addRoundedRectangle (pointerRectangle (style, geometry.radius, s), metrics.pointerCorner * s);
    g.setColour (paper);
    // The pill is built pointing straight up from the origin, then rotated by valueAngle
    // (clockwise from twelve o'clock) and moved to the knob's centre.
    g.fillPath (pointer, juce::AffineTransform::rotation (valueAngle).translated (geometry.cx, geometry.cy));
}

void paintLiveLayer (juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider)
{
    // Only a main knob whose value is not shown by an external label gets the live text.
    if (getKnobStyle (slider) != KnobStyle::main || getBoolProperty (slider, propertyKeys::externalValueLabel))
        return;

    const auto s = getLayoutScale (&slider);
    const auto geometry = computeGeometry (x, y, width, height, metricsFor (KnobStyle::main).margin);
    // A valid display rate replaces the slider's value in the text as well as in the static layer.
    const auto value = getShownDisplayRate (slider).value_or (slider.getValue());

    auto text = slider.getTextFromValue (value);
    const auto suffix = getTextProperty (slider, propertyKeys::timingModeSuffix);

    if (suffix.isNotEmpty())
        text << " " << suffix;

    const auto caption = getTextProperty (slider, propertyKeys::divisionCaption);
    const auto pixelScale = getPhysicalPixelScale (g);

    g.setColour (paper);

    // With a caption, the value is drawn larger and raised by 6 x s and the caption lowered by 16
    // x s, both centred in the disc shrunk by 24% of its radius.
    if (caption.isNotEmpty())
    {
        const auto area = roundToPixels (geometry.disc.reduced (0.24f * geometry.radius));

        // Text heights go through snapToPhysicalPixels with the context's physical scale.
        g.setFont (makeFontOptions (snapToPhysicalPixels (26.4f * s, pixelScale), "Bold", 0.0f, false));
        g.drawText (text, area.translated (0, -roundToPixels (6.0f * s)), juce::Justification::centred, false);

        g.setColour (juce::Colour (0xb8f7f4ef));
        g.setFont (makeFontOptions (snapToPhysicalPixels (12.0f * s, pixelScale), "Semibold", 0.0f, false));
        g.drawText (caption, area.translated (0, roundToPixels (16.0f * s)), juce::Justification::centred, false);
        return;
    }

    const auto area = roundToPixels (geometry.disc.reduced (0.25f * geometry.radius));
    // Without a caption the bold height is 27% of the radius, clamped to 10..15; radius 23.5 gives
    // 6.3, raised to 10. drawFittedText keeps one line and never squeezes the glyphs horizontally.
    g.setFont (makeFontForGraphics (g, juce::jlimit (10.0f, 15.0f, 0.27f * geometry.radius), juce::Font::bold, 0.0f));
    g.drawFittedText (text, area, juce::Justification::centred, 1, 1.0f);
}

} // namespace

KnobStyle getKnobStyle (const juce::Slider& slider)
{
    // localMixKnob wins when both flags are set; neither flag means main.
    if (getBoolProperty (slider, propertyKeys::localMixKnob))
        return KnobStyle::localMix;

    if (getBoolProperty (slider, propertyKeys::effectControlKnob))
        return KnobStyle::effect;

    return KnobStyle::main;
}

float getRotaryKnobPosition (juce::Slider& slider, float sliderPos)
{
    if (! hasProperty (slider, propertyKeys::followDisplayValue))
        return sliderPos;

    // The follow value is read as a number and mapped to 0..1 through the slider's own range and
    // skew.
    const auto followValue = static_cast<double> (slider.getProperties()[propertyKeys::followDisplayValue]);
    const auto pos = static_cast<float> (slider.valueToProportionOfLength (followValue));

    // A value that is not a number would turn the pointer and arcs into garbage.
    return std::isfinite (pos) ? pos : sliderPos;
}

std::optional<double> getShownDisplayRate (const juce::Slider& slider)
{
    const auto& rate = slider.getProperties()[propertyKeys::autoStutterDisplayRate];

    // Only an integer property counts; a double or text rate is ignored.
    if (! (rate.isInt() || rate.isInt64()))
        return std::nullopt;

    const auto value = static_cast<double> (static_cast<juce::int64> (rate));

    // A rate outside the slider's range is ignored rather than clamped.
    if (value < slider.getMinimum() || value > slider.getMaximum())
        return std::nullopt;

    return value;
}

juce::String makeRotaryKnobCacheKey (int x, int y, int width, int height, float pos,
                                     float rotaryStartAngle, float rotaryEndAngle, const juce::Slider& slider)
{
    // Covers every input of the static layer: geometry, position, angles, enabled state, layout
    // scale, both style flags and the display rate that moves a main knob's arc and pointer.
    return "rotary:" + juce::String (x)
         + ":" + juce::String (y)
         + ":" + juce::String (width)
         + ":" + juce::String (height)
         + ":" + keyNumber (pos)
         + ":" + keyNumber (rotaryStartAngle)
         + ":" + keyNumber (rotaryEndAngle)
         + ":" + keyEnabled (slider)
         + ":" + keyNumber (getLayoutScale (&slider))
         + ":" + getTextProperty (slider, propertyKeys::localMixKnob)
         + ":" + getTextProperty (slider, propertyKeys::effectControlKnob)
         + ":" + getTextProperty (slider, propertyKeys::autoStutterDisplayRate);
}

void paintRotaryKnob (RuvelloLookAndFeel&, juce::Graphics& g, int x, int y, int width, int height,
                      float pos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider, bool liveLayer)
{
    if (liveLayer)
        paintLiveLayer (g, x, y, width, height, slider);
    else
        paintStaticLayer (g, x, y, width, height, pos, rotaryStartAngle, rotaryEndAngle, slider);
}

void drawKnobBody (juce::Graphics& g, juce::Rectangle<float> disc, float capInset, bool enabled, juce::Rectangle<float> area)
{
    // margin is the smallest gap between disc and area, at least 0.5. spread and drop grow with it
    // up to 0.85 and 3 pixels; margin 7 gives 0.77 and 2.45, so the widest ellipse reaches 3.85 +
    // 2.45 = 6.3 pixels below the disc, inside the gap.
    const auto margin = juce::jmax (0.5f, juce::jmin (disc.getX() - area.getX(), disc.getY() - area.getY(),
                                                      area.getRight() - disc.getRight(), area.getBottom() - disc.getBottom()));
    const auto spread = juce::jmin (0.11f * margin, 0.85f);
    const auto drop = juce::jmin (0.35f * margin, 3.0f);

    // Twenty faint, overlapping ellipses: a soft shadow that stays inside area.
    for (int n = 20; n >= 1; --n)
    {
        // t runs from 5 down to 0.25 and alpha (6 - t) x 0.003 from 0.003 to about 0.017, so the
        // widest ellipse is faintest and the overlaps darken toward the disc.
        const auto t = static_cast<float> (n) / 4.0f;
        const auto alpha = (6.0f - t) * 0.003f;
        g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (juce::jlimit (0, 255, roundToPixels (alpha * 255.0f)))));
        g.fillEllipse (disc.expanded (t * spread).translated (0.0f, drop));
    }

    // The body gradient runs diagonally from the disc's top-left to its bottom-right.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3c3e3e), disc.getTopLeft(), juce::Colour (0xff090a0a), disc.getBottomRight(), false));
    g.fillEllipse (disc);

    g.setColour (juce::Colour (0xff0c0f10));
    g.drawEllipse (disc.reduced (0.6f), 1.2f);

    const auto centre = disc.getCentre();
    juce::Path rimHighlight;
    // A faint arc 2 pixels inside the rim, from -1 to 1.15 radians, lights the upper edge from
    // upper left to upper right.
    rimHighlight.addCentredArc (centre.x, centre.y, disc.getWidth() / 2.0f - 2.0f, disc.getHeight() / 2.0f - 2.0f, 0.0f, -1.0f, 1.15f, true);
    g.setColour (juce::Colour (0x2edddeda));
    g.strokePath (rimHighlight, juce::PathStrokeType (0.8f));

    const auto cap = disc.reduced (capInset);
    // A radial gradient (final true) centred at 34%, 18% of the cap gives a highlight toward the
    // upper left; a disabled knob gets lighter inner stops.
    juce::ColourGradient capFill (enabled ? juce::Colour (0xff333535) : juce::Colour (0xff656764),
                                  cap.getX() + 0.34f * cap.getWidth(), cap.getY() + 0.18f * cap.getHeight(),
                                  juce::Colour (0xff131414),
                                  cap.getX() + 0.9f * cap.getWidth(), cap.getY() + 0.94f * cap.getHeight(), true);
    capFill.addColour (0.42, enabled ? juce::Colour (0xff262828) : juce::Colour (0xff505450));
    capFill.addColour (0.78, juce::Colour (0xff1b1d1d));
    g.setGradientFill (capFill);
    g.fillEllipse (cap);

    g.setColour (juce::Colour (0xa3070a0b));
    g.drawEllipse (cap, 0.8f);

    juce::Path capHighlight;
    capHighlight.addCentredArc (centre.x, centre.y, cap.getWidth() / 2.0f - 0.8f, cap.getHeight() / 2.0f - 0.8f, 0.0f, -1.15f, 1.2f, true);
    g.setColour (juce::Colour (0x12c3c5c0));
    g.strokePath (capHighlight, juce::PathStrokeType (0.8f));
}

} // namespace ruvello
