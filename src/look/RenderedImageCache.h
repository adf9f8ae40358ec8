#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace ruvello
{

/** Renders static drawings once into images at the display's physical
    resolution and blits them on later paints while key, area and scale stay
    the same. A drawing is rendered at twice that resolution in tiles of 256
    target pixels and reduced, which smooths its edges. The cache holds at most
    64 drawings within a byte budget and evicts the least recently used first.
    [message thread] */
class RenderedImageCache final
{
public:
    /** budgetBytes bounds the cached images; quality is used for the reduction
        and the blit. */
    RenderedImageCache (std::uint64_t budgetBytes, juce::Graphics::ResamplingQuality quality);
    ~RenderedImageCache();

    /** Draws the drawing named by key into area of g, rendering it with painter
        only when no cached image matches key, area and g's physical scale.
        painter (juce::Graphics&) draws the whole drawing in the coordinates of
        area; it may be called once per tile and must draw the same each time.
        A drawing too large for the budget, or over 16384 pixels on a side, is
        painted directly every time. Nothing happens when area is empty or lies
        outside g's clip. */
    template <typename Painter>
    void drawCached (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& key, const Painter& painter);

    /** How many drawings are held. */
    size_t getNumEntries() const noexcept { return entries.size(); }

    /** Bytes held by the cached images (width x height x 4 each). */
    std::uint64_t getUsedBytes() const noexcept { return usedBytes; }

    /** How many drawings were rendered into the cache since construction. */
    std::uint64_t getNumRenders() const noexcept { return numRenders; }

    static constexpr size_t maxEntries = 64;
    static constexpr int maxSidePixels = 16384;
    static constexpr int tileSize = 256;

private:
    struct Entry
    {
        juce::String key;
        juce::Rectangle<int> area;
        float scale = 1.0f;
        juce::Image image;
        std::uint64_t bytes = 0;
        std::uint64_t lastUse = 0;
    };

    /** Size in physical pixels of a cacheable drawing. */
    struct Target
    {
        int width = 0, height = 0;
        float scale = 1.0f;
    };

    std::vector<Entry> entries;
    std::uint64_t budgetBytes;
    juce::Graphics::ResamplingQuality quality;
    std::uint64_t usedBytes = 0;
    std::uint64_t useCounter = 0;
    std::uint64_t numRenders = 0;

    /** False when the call draws nothing at all. */
    static bool isVisible (juce::Graphics& g, const juce::Rectangle<int>& area);

    /** The physical size, or nothing when the drawing must be painted directly. */
    std::optional<Target> findTarget (juce::Graphics& g, const juce::Rectangle<int>& area) const;

    /** Blits a matching entry and refreshes its age; false on a miss. */
    bool drawHit (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& key, float scale);

    /** Evicts least recently used entries until bytes more fit. */
    void makeRoomFor (std::uint64_t bytes);

    /** Renders one tile into target from its supersampled tile image. */
    template <typename Painter>
    void renderTile (juce::Graphics& targetGraphics, const juce::Rectangle<int>& area, Target target,
                     int rx, int ry, const Painter& painter) const;

    /** Stores a rendered image and blits it. */
    void store (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& key, Target target, juce::Image image);

    void drawImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderedImageCache)
};

//==============================================================================
template <typename Painter>
void RenderedImageCache::drawCached (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& key, const Painter& painter)
{
    if (! isVisible (g, area))
        return;

    const auto target = findTarget (g, area);

    if (! target.has_value())
    {
        painter (g);
        return;
    }

    if (drawHit (g, area, key, target->scale))
        return;

    makeRoomFor (static_cast<std::uint64_t> (target->width) * static_cast<std::uint64_t> (target->height) * 4u);

    juce::Image image (juce::Image::ARGB, target->width, target->height, true, juce::SoftwareImageType());

    {
        juce::Graphics targetGraphics (image);
        targetGraphics.setImageResamplingQuality (quality);

        for (int ry = 0; ry < target->height; ry += tileSize)
            for (int rx = 0; rx < target->width; rx += tileSize)
                renderTile (targetGraphics, area, *target, rx, ry, painter);
    }

    store (g, area, key, *target, std::move (image));
}

template <typename Painter>
void RenderedImageCache::renderTile (juce::Graphics& targetGraphics, const juce::Rectangle<int>& area, Target target,
                                     int rx, int ry, const Painter& painter) const
{
    // Each tile is drawn at twice the target resolution with a margin of 4 tile
    // pixels, so the reduction has real neighbours at the tile's edges.
    constexpr int margin = 4;
    const auto tw = juce::jmin (tileSize, target.width - rx);
    const auto th = juce::jmin (tileSize, target.height - ry);

    juce::Image tile (juce::Image::ARGB, 2 * tw + 2 * margin, 2 * th + 2 * margin, true, juce::SoftwareImageType());

    {
        juce::Graphics tileGraphics (tile);
        const auto sx = 2.0f * static_cast<float> (target.width) / static_cast<float> (area.getWidth());
        const auto sy = 2.0f * static_cast<float> (target.height) / static_cast<float> (area.getHeight());
        tileGraphics.addTransform (juce::AffineTransform::scale (sx, sy)
                                       .translated (static_cast<float> (margin - 2 * rx) - static_cast<float> (area.getX()) * sx,
                                                    static_cast<float> (margin - 2 * ry) - static_cast<float> (area.getY()) * sy));
        painter (tileGraphics);
    }

    targetGraphics.drawImage (tile, rx, ry, tw, th, margin, margin, 2 * tw, 2 * th, false);
}

} // namespace ruvello
