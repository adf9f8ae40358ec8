/*
 * Tests for the paper background texture. loadBackgroundTexture gives an image and its centre
 * crop, and makeBackgroundTexture builds the same pair from any image. draw fills an area with the
 * crop inside a clip path at a clamped opacity, and paintTextureOutsidePanels stretches the full
 * image over a rounded rectangle with panel holes left out. Drawing checks render at scale 1 into
 * a cleared ARGB image, so alpha 0 means untouched and alpha 255 means fully covered.
 */
#include "look/BackgroundTexture.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

namespace ruvello
{
namespace
{

juce::Path rectanglePath (juce::Rectangle<float> area)
{
    juce::Path path;
    path.addRectangle (area);
    return path;
}

// Loads the shared texture and draws it once into a fresh image; the 200 × 100 default matches the
// area most tests use.
juce::Image drawTexture (juce::Rectangle<float> area, const juce::Path& clip, float opacity, int width = 200, int height = 100)
{
    const auto texture = loadBackgroundTexture();
    return test::renderToImage (width, height, 1.0f, [&] (juce::Graphics& g) { texture.draw (g, area, clip, opacity); });
}

TEST (BackgroundTexture, TheEmbeddedPaperIsWarmQuietAndWornAtTheEdges)
{
    const auto texture = loadBackgroundTexture();

    ASSERT_TRUE (texture.image.isValid());
    // The size fixes every crop coordinate below: a sixth of 1644 is 274, and a sixth of 957
    // rounds down to 159.
    EXPECT_EQ (texture.image.getWidth(), 1644);
    EXPECT_EQ (texture.image.getHeight(), 957);
    EXPECT_FALSE (texture.image.hasAlphaChannel());

    const auto mean = test::averageColour (texture.image, texture.image.getBounds());
    EXPECT_TRUE (test::isNear (mean, juce::Colour (0xfff2ece3), 4)) << mean.toDisplayString (true);

    // No pure white, and nothing dark enough to blur ink or the accent.
    EXPECT_EQ (test::countPixels (texture.image, texture.image.getBounds(),
                                  [] (juce::Colour c) { return c.getRed() == 255 && c.getGreen() == 255 && c.getBlue() == 255; }),
               0);
    EXPECT_EQ (test::countPixels (texture.image, texture.image.getBounds(),
                                  [] (juce::Colour c) { return c.getPerceivedBrightness() < 0.7f; }),
               0);

    // Lighter in the middle, darkest in the corners.
    const auto centre = test::averageColour (texture.image, { 274, 159, 1096, 639 }).getPerceivedBrightness();
    // The centre region is exactly the centre crop (274, 159, 1096, 639), and the corner region is
    // the top-left twelfth, so brightness must fall from crop to top edge to corner.
    const auto corner = test::averageColour (texture.image, { 0, 0, 137, 80 }).getPerceivedBrightness();
    const auto edge = test::averageColour (texture.image, { 700, 0, 244, 80 }).getPerceivedBrightness();
    EXPECT_GT (centre, edge);
    EXPECT_GT (edge, corner);
}

TEST (BackgroundTexture, IsDecodedOnceAndShared)
{
    const auto first = loadBackgroundTexture();
    const auto second = loadBackgroundTexture();

    // Equal pixel-data pointers show both calls return the same decoded image instead of decoding
    // again.
    EXPECT_EQ (first.image.getPixelData(), second.image.getPixelData());
    EXPECT_EQ (first.centreCrop.getBounds(), juce::Rectangle<int> (0, 0, 1096, 639));
    // The crop's first and last pixels map to (274, 159) and (274 + 1095, 159 + 638) = (1369,
    // 797), so the crop is an unscaled offset view.
    EXPECT_EQ (first.centreCrop.getPixelAt (0, 0), first.image.getPixelAt (274, 159));
    EXPECT_EQ (first.centreCrop.getPixelAt (1095, 638), first.image.getPixelAt (1369, 797));
}

TEST (BackgroundTexture, CropLeavesASixthOutOnEachSide)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> crop;
    };

    // A sixth of each side, rounded down, is left out on each side: 12 × 7 gives offsets 2 and 1
    // and a size of 8 × 5, and 5 × 5 gives offsets 0, so the crop is the whole image.
    const Case cases[] = {
        { 1644, 957, { 274, 159, 1096, 639 } },
        { 5, 5, { 0, 0, 5, 5 } },
        { 12, 7, { 2, 1, 8, 5 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        EXPECT_EQ (getCentreCropArea (c.width, c.height), c.crop);

        juce::Image image (juce::Image::RGB, c.width, c.height, true);
        const auto texture = makeBackgroundTexture (image);
        EXPECT_EQ (texture.centreCrop.getWidth(), c.crop.getWidth());
        EXPECT_EQ (texture.centreCrop.getHeight(), c.crop.getHeight());
    }

    // A null image yields an invalid image and an invalid crop rather than a failure.
    const auto invalid = makeBackgroundTexture ({});
    EXPECT_FALSE (invalid.image.isValid());
    EXPECT_FALSE (invalid.centreCrop.isValid());
}

TEST (BackgroundTexture, OpacityIsLimitedToZeroToOne)
{
    const juce::Rectangle<float> area (0, 0, 200, 100);
    const auto clip = rectanglePath (area);

    struct Case
    {
        float opacity;
        int alpha;
    };

    // 1.5 draws like 1, while −1 and NaN draw nothing; 0.62 × 255 = 158.1 gives alpha 158, with 1
    // of tolerance for rounding.
    const Case cases[] = { { 1.5f, 255 }, { 1.0f, 255 }, { 0.62f, 158 }, { -1.0f, 0 }, { std::numeric_limits<float>::quiet_NaN(), 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.opacity);
        const auto image = drawTexture (area, clip, c.opacity);
        EXPECT_NEAR (image.getPixelAt (100, 50).getAlpha(), c.alpha, 1);
    }
}

TEST (BackgroundTexture, FillsTheAreaWithTheCropWithinTheClip)
{
    // A wide strip shows a horizontal band of the crop, covering every pixel.
    const juce::Rectangle<float> strip (0, 0, 1000, 100);
    // The 1000 × 100 strip is much wider than the crop's 1096 : 639 shape, so the crop must be
    // scaled to the width and cut vertically while still covering every inner pixel.
    const auto covered = drawTexture (strip, rectanglePath (strip), 1.0f, 1000, 100);
    // (JUCE's resampler leaves the image's last column partly transparent.)
    EXPECT_EQ (test::countPixels (covered, covered.getBounds().reduced (1), [] (juce::Colour c) { return c.getAlpha() < 255; }), 0);

    // The clip path bounds what is drawn.
    juce::Path ellipse;
    // (100, 50) is the ellipse's centre, (10, 50) lies left of it, and (52, 2) lies inside its
    // bounding box but outside the curve.
    ellipse.addEllipse (50, 0, 100, 100);
    const auto clipped = drawTexture ({ 0, 0, 200, 100 }, ellipse, 1.0f);
    EXPECT_EQ (clipped.getPixelAt (100, 50).getAlpha(), 255);
    EXPECT_EQ (clipped.getPixelAt (10, 50).getAlpha(), 0);
    EXPECT_EQ (clipped.getPixelAt (52, 2).getAlpha(), 0);

    // An empty area or an undecoded texture draws nothing.
    const auto empty = drawTexture ({ 0, 0, 0, 100 }, rectanglePath ({ 0, 0, 200, 100 }), 1.0f);
    // A zero-width area draws nothing even though the clip covers the whole image.
    EXPECT_EQ (test::countPixels (empty, empty.getBounds(), test::isPainted), 0);

    const auto undecoded = makeBackgroundTexture ({});
    const auto nothing = test::renderToImage (50, 50, 1.0f, [&] (juce::Graphics& g)
    {
        undecoded.draw (g, { 0, 0, 50, 50 }, rectanglePath ({ 0, 0, 50, 50 }), 1.0f);
        paintTextureOutsidePanels (undecoded, g, { 0, 0, 50, 50 }, nullptr);
    });
    EXPECT_EQ (test::countPixels (nothing, nothing.getBounds(), test::isPainted), 0);
}

TEST (BackgroundTexture, OutsidePanelsLeavesTheHolesOpen)
{
    const auto texture = loadBackgroundTexture();
    const juce::Rectangle<float> bounds (0, 0, 300, 200);

    const auto paint = [&] (juce::Rectangle<float> first, juce::Rectangle<float> second)
    {
        const juce::Rectangle<float> holes[2] = { first, second };
        return test::renderToImage (300, 200, 1.0f, [&] (juce::Graphics& g) { paintTextureOutsidePanels (texture, g, bounds, holes); });
    };

    // Holes without size are ignored: the whole rounded rectangle is covered.
    const auto whole = paint ({ 20, 20, 0, 50 }, { 100, 100, 60, 0 });
    EXPECT_EQ (whole.getPixelAt (150, 100).getAlpha(), 255);
    EXPECT_EQ (whole.getPixelAt (40, 40).getAlpha(), 255);
    // (0, 0) stays clear because the covered shape is a rounded rectangle, not the full bounds.
    EXPECT_EQ (whole.getPixelAt (0, 0).getAlpha(), 0);   // rounded corner

    const auto holed = paint ({ 20, 20, 100, 80 }, { 180, 100, 100, 80 });
    EXPECT_EQ (holed.getPixelAt (70, 60).getAlpha(), 0);
    EXPECT_EQ (holed.getPixelAt (230, 140).getAlpha(), 0);
    EXPECT_EQ (holed.getPixelAt (150, 10).getAlpha(), 255);
    EXPECT_EQ (holed.getPixelAt (18, 60).getAlpha(), 255);   // the hole is grown by 0.75: its edge is at 19.25
    // Pixel 19 spans 19 to 20, and the grown edge at 19.25 cuts through it, so it is only partly
    // covered.
    EXPECT_GT (holed.getPixelAt (19, 60).getAlpha(), 0);
    EXPECT_LT (holed.getPixelAt (19, 60).getAlpha(), 255);
    EXPECT_EQ (holed.getPixelAt (20, 60).getAlpha(), 0);

    // Where two holes overlap, the even-odd rule shows the texture again.
    const auto overlapping = paint ({ 20, 20, 150, 120 }, { 100, 60, 150, 120 });
    // The holes share (100, 60) to (170, 140). (135, 100) lies in both and is painted again, while
    // (50, 50) and (220, 160) each lie in one hole only.
    EXPECT_EQ (overlapping.getPixelAt (50, 50).getAlpha(), 0);
    EXPECT_EQ (overlapping.getPixelAt (135, 100).getAlpha(), 255);
    EXPECT_EQ (overlapping.getPixelAt (220, 160).getAlpha(), 0);

    // The full image is stretched over the bounds: its worn corner lands in the corner.
    EXPECT_LT (whole.getPixelAt (8, 8).getPerceivedBrightness(), whole.getPixelAt (150, 100).getPerceivedBrightness());
}

} // namespace
} // namespace ruvello
