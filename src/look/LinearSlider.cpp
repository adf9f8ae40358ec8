/*
 * Draws the program's pill-shaped horizontal slider. computeLinearSliderGeometry turns JUCE's
 * track area and the value's pixel position into track, groove, fill and thumb rectangles, and
 * paintLinearSlider paints them back to front. makeLinearSliderCacheKey strings together the
 * inputs that change that drawing, so an image cache can reuse it. A slider without the
 * premiumHorizontalSlider property is handed to JUCE's LookAndFeel_V4 drawing instead.
 */
#include "look/LinearSlider.h"

#include "look/CacheKeys.h"
#include "look/ComponentProperties.h"
#include "look/RuvelloLookAndFeel.h"
#include "look/UiStyle.h"

namespace ruvello
{

LinearSliderGeometry computeLinearSliderGeometry (int x, int y, int width, int height, float sliderPos,
                                                  bool isMixSlider, float s)
{
    const auto fx = static_cast<float> (x);
    const auto fw = static_cast<float> (width);
    const auto fh = static_cast<float> (height);

    // Track height is the area's height less 4, at least 4, capped at 22 x s for a mix slider or
    // 15 x s otherwise; height 30, s 1, not mix: min (26, 15) = 15.
    const auto th = juce::jmin (juce::jmax (fh - 4.0f, 4.0f), (isMixSlider ? 22.0f : 15.0f) * s);
    // A slider narrower than its 2-pixel insets gets an empty track, not a negative one.
    const juce::Rectangle<float> track (fx + 2.0f, static_cast<float> (y) + (fh - th) / 2.0f, juce::jmax (0.0f, fw - 4.0f), th);

    // The thumb is 29% of the track height, kept between 4 x s and 7 x s; th 15, s 1: 0.29 x 15 =
    // 4.35.
    const auto tw = juce::jmax (4.0f * s, juce::jmin (7.0f * s, 0.29f * th));
    // Each groove end sits at least half a thumb plus 2 pixels inside the track, so a thumb at
    // either extreme stays on the track; with tw 4.35 and s 1, max (4.175, 8) = 8.
    const auto gi = juce::jmax (tw / 2.0f + 2.0f, 8.0f * s);
    const juce::Rectangle<float> groove (track.getX() + gi, track.getY() + 0.37f * th,
                                         juce::jmax (track.getWidth() - 2.0f * gi, 0.0f), 0.26f * th);

    // p is the value's pixel position as a fraction of the width, measured from x; a zero or
    // negative width gives 0 rather than a division by zero.
    auto p = width > 0 ? (sliderPos - fx) / fw : 0.0f;
    // NaN and negative fractions become 0 and anything above 1 becomes 1, so fill and thumb never
    // leave the groove.
    p = (std::isfinite (p) && p > 0.0f) ? juce::jmin (p, 1.0f) : 0.0f;

    // fe is the fill's right end and the thumb's centre; p 0.5 on a groove at x 10 and 100 wide
    // gives 60.
    const auto fe = groove.getX() + p * groove.getWidth();
    const juce::Rectangle<float> fill (juce::jmin (fe, groove.getX()), groove.getY(), juce::jmax (fe - groove.getX(), 0.0f), groove.getHeight());
    // The thumb spans 90% of the track height, centred vertically on the track.
    const juce::Rectangle<float> thumb (fe - tw / 2.0f, track.getCentreY() - 0.45f * th, tw, 0.9f * th);

    return { track, groove, fill, thumb };
}

juce::String makeLinearSliderCacheKey (int x, int y, int width, int height, float sliderPos, const juce::Slider& slider)
{
    // The mix flag goes in because it changes the track height, and the layout scale because every
    // size is multiplied by it.
    return "linear:" + juce::String (x)
         + ":" + juce::String (y)
         + ":" + juce::String (width)
         + ":" + juce::String (height)
         + ":" + keyNumber (sliderPos)
         + ":" + keyEnabled (slider)
         + ":" + keyNumber (getLayoutScale (&slider))
         + ":" + getTextProperty (slider, propertyKeys::mixSlider);
}

void paintLinearSlider (RuvelloLookAndFeel& lookAndFeel, juce::Graphics& g, int x, int y, int width, int height,
                        float sliderPos, float minSliderPos, float maxSliderPos,
                        juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (! getBoolProperty (slider, propertyKeys::premiumHorizontalSlider))
    {
        // The qualified call runs LookAndFeel_V4's own drawLinearSlider and skips virtual
        // dispatch, so an override in RuvelloLookAndFeel is not re-entered.
        lookAndFeel.juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const auto geometry = computeLinearSliderGeometry (x, y, width, height, sliderPos,
                                                       getBoolProperty (slider, propertyKeys::mixSlider), getLayoutScale (&slider));
    const auto& track = geometry.track;
    // Corner radius half the height gives fully rounded ends.
    const auto corner = track.getHeight() / 2.0f;
    const auto grooveCorner = geometry.groove.getHeight() / 2.0f;
    const auto enabled = slider.isEnabled();

    // The first layer is a translucent copy of the track 2 pixels lower, acting as its drop
    // shadow; the body, two outlines, groove, fill and thumb follow on top.
    g.setColour (juce::Colour (0x21000000));
    g.fillRoundedRectangle (track.translated (0.0f, 2.0f), corner);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff373d3f), track.getY(), juce::Colour (0xff15191a), track.getBottom()));
    g.fillRoundedRectangle (track, corner);

    g.setColour (juce::Colour (0xff101314));
    g.drawRoundedRectangle (track.reduced (0.5f), corner, 1.0f);

    g.setColour (juce::Colour (0x21ffffff));
    g.drawRoundedRectangle (track.reduced (1.6f), corner, 0.7f);

    g.setColour (juce::Colour (0xff111516));
    g.fillRoundedRectangle (geometry.groove, grooveCorner);

    // A disabled slider draws fill and thumb in the same muted colour.
    g.setColour (enabled ? juce::Colour (0xffed7540) : juce::Colour (0xffaaa59d));
    g.fillRoundedRectangle (geometry.fill, grooveCorner);

    g.setColour (enabled ? juce::Colour (0xfffaf7f1) : juce::Colour (0xffaaa59d));
    g.fillRoundedRectangle (geometry.thumb, 0.35f * geometry.thumb.getWidth());
}

} // namespace ruvello
