/*
 * Implements the non-template steps of the cache. drawCached first checks visibility, then sizes
 * the image with findTarget and tries drawHit; on a miss makeRoomFor evicts, the drawing is
 * rendered, and store records and blits it. Entries sit in a vector searched linearly. useCounter
 * stamps each hit and store, so eviction can pick the entry with the smallest stamp.
 */
#include "look/RenderedImageCache.h"

#include "look/DisplayScale.h"

namespace ruvello
{

RenderedImageCache::RenderedImageCache (std::uint64_t budget, juce::Graphics::ResamplingQuality resamplingQuality)
    : budgetBytes (budget), quality (resamplingQuality)
{
}

RenderedImageCache::~RenderedImageCache() = default;

bool RenderedImageCache::isVisible (juce::Graphics& g, const juce::Rectangle<int>& area)
{
    // A paint whose area misses the clip returns before any lookup or render.
    return area.getWidth() > 0 && area.getHeight() > 0 && g.getInternalContext().clipRegionIntersects (area);
}

std::optional<RenderedImageCache::Target> RenderedImageCache::findTarget (juce::Graphics& g, const juce::Rectangle<int>& area) const
{
    const auto scale = getPhysicalPixelScale (g);
    // Sides round up so the image covers the whole area: 10 pixels at scale 1.25 gives ceil (12.5)
    // = 13.
    const auto width = std::ceil (static_cast<double> (area.getWidth()) * static_cast<double> (scale));
    const auto height = std::ceil (static_cast<double> (area.getHeight()) * static_cast<double> (scale));

    // Compared as doubles so a huge area cannot overflow; each ARGB pixel takes 4 bytes.
    if (width > maxSidePixels || height > maxSidePixels || width * height * 4.0 > static_cast<double> (budgetBytes))
        return std::nullopt;

    return Target { juce::jmax (1, static_cast<int> (width)), juce::jmax (1, static_cast<int> (height)), scale };
}

bool RenderedImageCache::drawHit (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& key, float scale)
{
    for (auto& entry : entries)
    {
        // The scale must match exactly, so a move to a display with another scale renders a new
        // entry and the old one ages out.
        if (entry.key == key && entry.area == area && entry.scale == scale)
        {
            entry.lastUse = ++useCounter;
            drawImage (g, entry.image, area);
            return true;
        }
    }

    return false;
}

void RenderedImageCache::makeRoomFor (std::uint64_t bytes)
{
    // Evicts while the new bytes would exceed the budget or 64 entries are held; findTarget
    // already kept one image within the budget, so after this loop the store fits both limits.
    while (! entries.empty() && (usedBytes + bytes > budgetBytes || entries.size() >= maxEntries))
    {
        // The first of the least recently used, so ties keep the older entries' order.
        auto oldest = entries.begin();

        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->lastUse < oldest->lastUse)
                oldest = it;

        usedBytes -= oldest->bytes;
        entries.erase (oldest);
    }
}

void RenderedImageCache::store (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& key, Target target, juce::Image image)
{
    Entry entry;
    entry.key = key;
    entry.area = area;
    entry.scale = target.scale;
    entry.image = std::move (image);
    // The same width x height x 4 that makeRoomFor was given, so usedBytes stays the sum of the
    // entries' bytes.
    entry.bytes = static_cast<std::uint64_t> (target.width) * static_cast<std::uint64_t> (target.height) * 4u;
    entry.lastUse = ++useCounter;

    usedBytes += entry.bytes;
    ++numRenders;
    entries.push_back (std::move (entry));

    // Blits from the stored entry, so a fresh render is drawn exactly as a later hit will be.
    drawImage (g, entries.back().image, area);
}

void RenderedImageCache::drawImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area) const
{
    if (g.isClipEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    // Opacity and quality are set inside the saved state and restored afterwards; stretchToFit
    // maps the rounded-up image back onto area exactly.
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (quality);
    g.drawImage (image, area.toFloat(), juce::RectanglePlacement::stretchToFit);
}

} // namespace ruvello
