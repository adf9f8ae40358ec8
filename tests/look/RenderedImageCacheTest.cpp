/*
 * Checks RenderedImageCache, which runs a painter once into cached images and blits them on later
 * paints. Each test builds a cache with a byte budget and a resampling quality, paints through
 * drawOnce or test::renderToImage, and then reads two kinds of evidence: the painter's call count
 * and clip list, and the cache's entry, render and byte counters. The cases cover tiling into
 * 256-pixel pieces at display scale, skipping empty or clipped areas, painting directly what
 * cannot be cached, what makes two entries distinct, and least-recently-used eviction by entry
 * count and by budget.
 */
#include "look/RenderedImageCache.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

namespace ruvello
{
namespace
{

// 32 MiB, far more than any drawing here needs, so eviction by bytes shows only in the tests that
// pass a smaller budget.
constexpr std::uint64_t bigBudget = 32u * 1024u * 1024u;

/** A painter that fills its whole area red and records every call. */
struct CountingPainter
{
    explicit CountingPainter (juce::Rectangle<int> areaToFill) : area (areaToFill) {}

    juce::Rectangle<int> area;
    // Mutable because drawOnce hands the painter over as const; each call adds one to calls and
    // appends the clip bounds it was given, which tells whether it drew into a cached tile or into
    // the caller's own Graphics.
    mutable int calls = 0;
    mutable juce::Array<juce::Rectangle<int>> clips;

    void operator() (juce::Graphics& g) const
    {
        ++calls;
        clips.add (g.getClipBounds());
        g.setColour (juce::Colours::red);
        g.fillRect (area);
    }
};

// Paints one frame of a canvas, 400 x 300 by default, at the given display scale through
// drawCached, so each call is one paint that either renders or hits the cache.
void drawOnce (RenderedImageCache& cache, juce::Rectangle<int> area, const juce::String& key,
               const CountingPainter& painter, float scale = 1.0f, int canvasWidth = 400, int canvasHeight = 300)
{
    test::renderToImage (canvasWidth, canvasHeight, scale, [&] (juce::Graphics& g) { cache.drawCached (g, area, key, painter); });
}

TEST (RenderedImageCache, RendersOnceThenBlitsTheSameDrawing)
{
    RenderedImageCache cache (bigBudget, juce::Graphics::highResamplingQuality);
    const juce::Rectangle<int> area (10, 20, 100, 50);
    CountingPainter painter (area);

    const auto first = test::renderToImage (200, 100, 1.0f, [&] (juce::Graphics& g) { cache.drawCached (g, area, "box", painter); });
    EXPECT_EQ (painter.calls, 1);

    const auto second = test::renderToImage (200, 100, 1.0f, [&] (juce::Graphics& g) { cache.drawCached (g, area, "box", painter); });
    // Same key, area and scale as the first paint, so this is a hit and the painter is not called
    // again.
    EXPECT_EQ (painter.calls, 1);
    EXPECT_EQ (cache.getNumEntries(), 1u);
    EXPECT_EQ (cache.getNumRenders(), 1u);
    // One entry of 100 x 50 pixels at four bytes each: 20000 bytes.
    EXPECT_EQ (cache.getUsedBytes(), 100u * 50u * 4u);

    // Both paints show the drawing where it belongs, and only there.
    for (const auto* image : { &first, &second })
    {
        // The area spans x 10 to 109 and y 20 to 69: (60, 45) is its centre and (11, 21) lies just
        // inside its corner, while (5, 5) and (150, 45) lie outside and must stay transparent.
        EXPECT_TRUE (test::isNear (image->getPixelAt (60, 45), juce::Colours::red));
        EXPECT_TRUE (test::isNear (image->getPixelAt (11, 21), juce::Colours::red));
        EXPECT_EQ (image->getPixelAt (5, 5).getAlpha(), 0);
        EXPECT_EQ (image->getPixelAt (150, 45).getAlpha(), 0);
    }
}

TEST (RenderedImageCache, RendersSupersampledTilesOf256Pixels)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> area;
        float scale;
        int tiles;
        std::uint64_t bytes;
    };

    // Bytes count pixels at the target scale, rounded up: 101 x 1.25 = 126.25 becomes 127 and 10 x
    // 1.25 = 12.5 becomes 13. A 300-wide area needs 2 tiles across (256 + 44), and a 300 x 300
    // area needs 2 by 2.
    const Case cases[] = {
        { "100 x 50", { 0, 0, 100, 50 }, 1.0f, 1, 100u * 50u * 4u },
        { "101 x 10 at 1.25", { 0, 0, 101, 10 }, 1.25f, 1, 127u * 13u * 4u },
        { "300 x 20", { 0, 0, 300, 20 }, 1.0f, 2, 300u * 20u * 4u },
        { "300 x 300", { 0, 0, 300, 300 }, 1.0f, 4, 300u * 300u * 4u },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderedImageCache cache (bigBudget, juce::Graphics::highResamplingQuality);
        CountingPainter painter (c.area);
        drawOnce (cache, c.area, "tiles", painter, c.scale);

        // One painter call per tile.
        EXPECT_EQ (painter.calls, c.tiles);
        EXPECT_EQ (cache.getUsedBytes(), c.bytes);
    }

    // Each tile sees its own part of the drawing plus a margin of 2 target pixels.
    RenderedImageCache cache (bigBudget, juce::Graphics::highResamplingQuality);
    CountingPainter painter ({ 0, 0, 300, 20 });
    drawOnce (cache, painter.area, "two tiles", painter);
    ASSERT_EQ (painter.clips.size(), 2);
    // The first tile covers x 0 to 255; with the 2-pixel margin on each side its clip is 256 + 4 =
    // 260 wide and 20 + 4 = 24 high.
    EXPECT_EQ (painter.clips[0], juce::Rectangle<int> (-2, -2, 260, 24));
    // The second tile starts at 256, so its clip starts at 256 - 2 = 254 and spans the remaining
    // 44 columns plus 4, which is 48.
    EXPECT_EQ (painter.clips[1], juce::Rectangle<int> (254, -2, 48, 24));
}

TEST (RenderedImageCache, DrawsNothingForAnEmptyOrClippedArea)
{
    RenderedImageCache cache (bigBudget, juce::Graphics::highResamplingQuality);
    CountingPainter painter ({ 0, 0, 0, 50 });
    drawOnce (cache, painter.area, "empty", painter);

    CountingPainter outside ({ 500, 500, 40, 40 });
    drawOnce (cache, outside.area, "outside", outside);

    CountingPainter clipped ({ 10, 10, 40, 40 });
    test::renderToImage (100, 100, 1.0f, [&] (juce::Graphics& g)
    {
        // The clip, 60 to 89 on each axis, misses the area 10 to 49 entirely, just as the area at
        // 500, 500 misses the 400 x 300 canvas and the zero-width area has nothing to draw.
        g.reduceClipRegion (60, 60, 30, 30);
        cache.drawCached (g, clipped.area, "clipped", clipped);
    });

    EXPECT_EQ (painter.calls + outside.calls + clipped.calls, 0);
    EXPECT_EQ (cache.getNumEntries(), 0u);
}

TEST (RenderedImageCache, PaintsDirectlyWhatIsTooLargeToCache)
{
    struct Case
    {
        const char* name;
        std::uint64_t budget;
        juce::Rectangle<int> area;
    };

    // 20000 exceeds the 16384 limit on one side; 300 x 300 x 4 = 360000 bytes exceeds the
    // 262144-byte budget.
    const Case cases[] = {
        { "wider than 16384", bigBudget, { 0, 0, 20000, 10 } },
        { "over a 256 KiB budget", 262144u, { 0, 0, 300, 300 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderedImageCache cache (c.budget, juce::Graphics::highResamplingQuality);
        CountingPainter painter (c.area);
        drawOnce (cache, c.area, "large", painter);
        drawOnce (cache, c.area, "large", painter);

        // Nothing was cached, so both paints call the painter.
        EXPECT_EQ (painter.calls, 2);
        EXPECT_EQ (cache.getNumEntries(), 0u);
        EXPECT_EQ (painter.clips[0], juce::Rectangle<int> (0, 0, 400, 300)); // the caller's own Graphics
    }
}

TEST (RenderedImageCache, KeyAreaAndScaleTogetherNameAnEntry)
{
    RenderedImageCache cache (bigBudget, juce::Graphics::highResamplingQuality);
    CountingPainter painter ({ 0, 0, 40, 40 });
    CountingPainter moved ({ 5, 0, 40, 40 });

    drawOnce (cache, painter.area, "knob", painter);
    drawOnce (cache, painter.area, "knob", painter, 1.5f);   // another display
    drawOnce (cache, moved.area, "knob", moved);              // another position
    drawOnce (cache, painter.area, "knob:1", painter);        // another key
    // The last two paints repeat the first two and hit, so only the first four render, leaving
    // four entries.
    drawOnce (cache, painter.area, "knob", painter);
    drawOnce (cache, painter.area, "knob", painter, 1.5f);

    EXPECT_EQ (painter.calls + moved.calls, 4);
    EXPECT_EQ (cache.getNumEntries(), 4u);
}

TEST (RenderedImageCache, EvictsTheLeastRecentlyUsedAtSixtyFourEntries)
{
    RenderedImageCache cache (bigBudget, juce::Graphics::highResamplingQuality);
    CountingPainter painter ({ 0, 0, 10, 10 });

    // Fills the cache to its 64-entry limit with the keys 0 to 63.
    for (int i = 0; i < 64; ++i)
        drawOnce (cache, painter.area, juce::String (i), painter);

    ASSERT_EQ (cache.getNumEntries(), 64u);

    drawOnce (cache, painter.area, "0", painter); // a hit makes "0" the newest
    // Key 64 is the 65th drawing; since "0" was just used, the oldest is "1", and it is the one
    // evicted.
    drawOnce (cache, painter.area, "64", painter);
    EXPECT_EQ (cache.getNumEntries(), 64u);
    EXPECT_EQ (painter.calls, 65);

    drawOnce (cache, painter.area, "0", painter);
    EXPECT_EQ (painter.calls, 65);   // still cached
    drawOnce (cache, painter.area, "1", painter);
    EXPECT_EQ (painter.calls, 66);   // the oldest went first
}

TEST (RenderedImageCache, EvictsTheLeastRecentlyUsedOverBudget)
{
    // Room for two drawings of 100 x 100 (40000 bytes each).
    RenderedImageCache cache (100000u, juce::Graphics::mediumResamplingQuality);
    // b and c copy a, so all three fill the same 100 x 100 area while counting their calls
    // separately.
    CountingPainter a ({ 0, 0, 100, 100 }), b = a, c = a;

    drawOnce (cache, a.area, "a", a);
    drawOnce (cache, b.area, "b", b);
    drawOnce (cache, a.area, "a", a);   // "b" is now the oldest
    // Adding c would bring the total to 120000 bytes, over 100000, so the oldest entry, b, is
    // evicted.
    drawOnce (cache, c.area, "c", c);

    EXPECT_EQ (cache.getNumEntries(), 2u);
    EXPECT_EQ (cache.getUsedBytes(), 80000u);

    drawOnce (cache, a.area, "a", a);
    // a is still a hit; b must render again, and because c is now the oldest, this in turn evicts
    // c.
    drawOnce (cache, b.area, "b", b);
    EXPECT_EQ (a.calls, 1);
    EXPECT_EQ (b.calls, 2);

    // A drawing that alone fills the budget evicts everything else.
    RenderedImageCache tight (40000u, juce::Graphics::highResamplingQuality);
    // small is 100 x 50 = 20000 bytes, so two entries of it fill the 40000 budget; whole alone
    // needs all 40000 and forces both out.
    CountingPainter small ({ 0, 0, 100, 50 }), whole { { 0, 0, 100, 100 } };
    drawOnce (tight, small.area, "small", small);
    drawOnce (tight, small.area, "small:2", small);
    drawOnce (tight, whole.area, "whole", whole);
    EXPECT_EQ (tight.getNumEntries(), 1u);
    EXPECT_EQ (tight.getUsedBytes(), 40000u);
}

} // namespace
} // namespace ruvello
