/*
 * Tests linear slider drawing. computeLinearSliderGeometry turns the slider's box, thumb position,
 * mix flag and scale into track, groove, fill and thumb rectangles. RuvelloLookAndFeel draws these
 * only for sliders with the premiumHorizontalSlider property, caching each image under a key from
 * makeLinearSliderCacheKey. Sliders without the property must paint exactly as JUCE's
 * LookAndFeel_V4 does and leave the cache empty.
 */
#include "look/ComponentProperties.h"
#include "look/LinearSlider.h"
#include "look/RuvelloLookAndFeel.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

namespace ruvello
{
namespace
{

// A horizontal 0–100 slider with no text box; the value is set without notification, and both
// flags are stored as properties even when false.
std::unique_ptr<juce::Slider> makeSlider (double value, bool premium, bool mix, int width = 200, int height = 36)
{
    auto slider = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider->setRange (0.0, 100.0);
    slider->setValue (value, juce::dontSendNotification);
    slider->getProperties().set (propertyKeys::premiumHorizontalSlider, premium);
    slider->getProperties().set (propertyKeys::mixSlider, mix);
    slider->setSize (width, height);
    return slider;
}

juce::Image renderWith (juce::LookAndFeel& lookAndFeel, juce::Slider& slider)
{
    // The look-and-feel is taken off again when scoped ends, so the same slider can next be
    // rendered with another one.
    const test::ScopedLookAndFeel scoped (slider, lookAndFeel);
    return test::renderComponent (slider);
}

TEST (LinearSlider, TrackHeightsFollowTheSliderKind)
{
    struct Case
    {
        const char* name;
        int height;
        bool mix;
        float scale, trackHeight;
    };

    // Mix tracks are taller, 22 against 15 at 40 high, and scale multiplies them: 22 × 1.6 = 35.2.
    // At 10 high both kinds get 6, and a 2-high box still gets a 4-pixel track, taller than
    // itself.
    const Case cases[] = {
        { "mix, 40 high", 40, true, 1.0f, 22.0f },
        { "plain, 40 high", 40, false, 1.0f, 15.0f },
        { "mix, 10 high", 10, true, 1.0f, 6.0f },
        { "plain, 10 high", 10, false, 1.0f, 6.0f },
        { "mix, 40 high at 1.6", 40, true, 1.6f, 35.2f },
        { "plain, 2 high", 2, false, 1.0f, 4.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto geometry = computeLinearSliderGeometry (0, 0, 200, c.height, 100.0f, c.mix, c.scale);
        EXPECT_FLOAT_EQ (geometry.track.getHeight(), c.trackHeight);
        // The track is always centred vertically, and the groove is 26 % of the track's height.
        EXPECT_FLOAT_EQ (geometry.track.getCentreY(), static_cast<float> (c.height) / 2.0f);
        EXPECT_FLOAT_EQ (geometry.groove.getHeight(), 0.26f * c.trackHeight);
    }
}

TEST (LinearSlider, FillAndThumbFollowThePosition)
{
    // Track (12, 10, 196, 15): thumb width 4.35, groove inset 8.
    const auto atMinimum = computeLinearSliderGeometry (10, 0, 200, 35, 10.0f, false, 1.0f);
    EXPECT_FLOAT_EQ (atMinimum.fill.getWidth(), 0.0f);
    EXPECT_FLOAT_EQ (atMinimum.thumb.getCentreX(), atMinimum.groove.getX());
    EXPECT_FLOAT_EQ (atMinimum.groove.getX(), atMinimum.track.getX() + 8.0f);

    const auto atMaximum = computeLinearSliderGeometry (10, 0, 200, 35, 210.0f, false, 1.0f);
    EXPECT_FLOAT_EQ (atMaximum.thumb.getCentreX(), atMaximum.groove.getRight());
    EXPECT_FLOAT_EQ (atMaximum.groove.getRight(), atMaximum.track.getRight() - 8.0f);
    EXPECT_FLOAT_EQ (atMaximum.fill.getRight(), atMaximum.groove.getRight());

    const auto halfway = computeLinearSliderGeometry (10, 0, 200, 35, 110.0f, false, 1.0f);
    EXPECT_FLOAT_EQ (halfway.fill.getWidth(), halfway.groove.getWidth() / 2.0f);
    EXPECT_FLOAT_EQ (halfway.thumb.getHeight(), 0.9f * halfway.track.getHeight());

    // Positions outside the track, and a track without width, keep the thumb at the groove's left end.
    for (const auto pos : { -50.0f, std::numeric_limits<float>::quiet_NaN() })
        EXPECT_FLOAT_EQ (computeLinearSliderGeometry (10, 0, 200, 35, pos, false, 1.0f).thumb.getCentreX(), atMinimum.groove.getX());

    // An 18-wide box leaves the groove with zero width, so fill and thumb collapse to its left
    // end.
    const auto narrow = computeLinearSliderGeometry (0, 0, 18, 35, 18.0f, false, 1.0f);
    EXPECT_FLOAT_EQ (narrow.groove.getWidth(), 0.0f);
    EXPECT_FLOAT_EQ (narrow.fill.getWidth(), 0.0f);
    EXPECT_FLOAT_EQ (narrow.thumb.getCentreX(), narrow.groove.getX());
}

TEST (LinearSlider, PremiumSliderFillsInAccentAndDimsWhenDisabled)
{
    RuvelloLookAndFeel lookAndFeel;
    auto enabled = makeSlider (60.0, true, false);
    auto disabled = makeSlider (60.0, true, false);
    disabled->setEnabled (false);

    const auto on = renderWith (lookAndFeel, *enabled);
    const auto off = renderWith (lookAndFeel, *disabled);
    // When disabled, the fill is drawn in this grey instead of the accent; the thumb face is
    // near-white.
    const auto isDisabledGrey = [] (juce::Colour c) { return test::isNear (c, juce::Colour (0xffaaa59d), 6); };
    const auto isThumb = [] (juce::Colour c) { return test::isNear (c, juce::Colour (0xfffaf7f1), 4); };

    EXPECT_GT (test::countPixels (on, on.getBounds(), test::isAccent), 60);
    EXPECT_GT (test::countPixels (on, on.getBounds(), isThumb), 8);
    EXPECT_EQ (test::countPixels (off, off.getBounds(), test::isAccent), 0);
    EXPECT_GT (test::countPixels (off, off.getBounds(), isDisabledGrey), 60);

    // The dark track is the same either way.
    EXPECT_TRUE (test::isNear (on.getPixelAt (190, 18), off.getPixelAt (190, 18), 0));
    // (190, 18) lies right of the fill at 60 %, in the middle of the dark track.
    EXPECT_LT (on.getPixelAt (190, 18).getPerceivedBrightness(), 0.2f);
}

TEST (LinearSlider, MixSliderHasTheTallerTrack)
{
    RuvelloLookAndFeel lookAndFeel;
    auto mix = makeSlider (0.0, true, true, 200, 40);
    auto plain = makeSlider (0.0, true, false, 200, 40);

    const auto darkRows = [] (const juce::Image& image)
    {
        // Counts opaque dark pixels in column 150, which at value 0 crosses only unfilled track,
        // so the count equals the track height.
        return test::countPixels (image, { 150, 0, 1, image.getHeight() }, [] (juce::Colour c) { return c.getAlpha() > 250 && c.getPerceivedBrightness() < 0.3f; });
    };

    EXPECT_NEAR (darkRows (renderWith (lookAndFeel, *mix)), 22, 1);
    EXPECT_NEAR (darkRows (renderWith (lookAndFeel, *plain)), 15, 1);
}

TEST (LinearSlider, WithoutThePropertyItIsJucesOwnSlider)
{
    RuvelloLookAndFeel lookAndFeel;
    juce::LookAndFeel_V4 juceLook;

    for (const auto mix : { false, true })
    {
        SCOPED_TRACE (mix ? "mixSlider set" : "mixSlider unset");
        auto slider = makeSlider (40.0, false, mix);

        const auto ours = renderWith (lookAndFeel, *slider);
        // Whether or not mixSlider is set, the image equals LookAndFeel_V4's own.
        EXPECT_TRUE (test::imagesMatch (ours, renderWith (juceLook, *slider)));
        EXPECT_EQ (test::countPixels (ours, ours.getBounds(), test::isAccent), 0);
    }

    // Neither plain render stored anything in the cache.
    EXPECT_EQ (lookAndFeel.getImageCache().getNumEntries(), 0u);
}

TEST (LinearSlider, CachedUnderItsKeyAndRenderedOnlyWhenItChanges)
{
    RuvelloLookAndFeel lookAndFeel;
    auto slider = makeSlider (100.0, true, true);
    slider->getProperties().set (propertyKeys::ruvelloLayoutScale, 1.25);

    // The key holds the box, the position and layout scale with nine decimals, and a final
    // mixSlider field that becomes empty, not 0, once the property is removed.
    EXPECT_EQ (makeLinearSliderCacheKey (4, 0, 192, 36, 196.0f, *slider), "linear:4:0:192:36:196.000000000:1:1.250000000:1");
    slider->getProperties().remove (propertyKeys::mixSlider);
    EXPECT_EQ (makeLinearSliderCacheKey (4, 0, 192, 36, 196.0f, *slider), "linear:4:0:192:36:196.000000000:1:1.250000000:");

    auto& cache = lookAndFeel.getImageCache();
    renderWith (lookAndFeel, *slider);
    renderWith (lookAndFeel, *slider);
    // The second identical paint reuses the cached image.
    EXPECT_EQ (cache.getNumRenders(), 1u);

    slider->setValue (30.0, juce::dontSendNotification);
    renderWith (lookAndFeel, *slider);
    slider->setEnabled (false);
    renderWith (lookAndFeel, *slider);
    renderWith (lookAndFeel, *slider);
    // A new value and then disabling each force one render; the repeated disabled paint reuses the
    // cache, giving 3 in all.
    EXPECT_EQ (cache.getNumRenders(), 3u);
}

} // namespace
} // namespace ruvello
