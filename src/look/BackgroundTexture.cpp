#include "look/BackgroundTexture.h"

#include <RuvelloResources.h>

namespace ruvello
{

namespace
{
    const juce::Image& decodedTexture()
    {
        // The asset's own size, not a count written down once: a new picture
        // would otherwise be cut off or read past its end.
        static const juce::Image image = juce::SoftwareImageType().convert (
            juce::ImageFileFormat::loadFrom (RuvelloResources::MainBackgroundTextureV2_png,
                                             static_cast<size_t> (RuvelloResources::MainBackgroundTextureV2_pngSize)));
        return image;
    }
} // namespace

juce::Rectangle<int> getCentreCropArea (int width, int height) noexcept
{
    const auto x = width / 6;
    const auto y = height / 6;
    return { x, y, width - 2 * x, height - 2 * y };
}

BackgroundTexture makeBackgroundTexture (const juce::Image& image)
{
    BackgroundTexture texture;
    texture.image = image;

    if (image.isValid())
        texture.centreCrop = image.getClippedImage (getCentreCropArea (image.getWidth(), image.getHeight()));

    return texture;
}

BackgroundTexture loadBackgroundTexture()
{
    return makeBackgroundTexture (decodedTexture());
}

void BackgroundTexture::draw (juce::Graphics& g, juce::Rectangle<float> area, const juce::Path& clipPath, float opacity) const
{
    if (! centreCrop.isValid() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (clipPath);

    if (g.isClipEmpty())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // A NaN opacity would become an undefined alpha byte; it draws nothing instead.
    g.setOpacity (std::isfinite (opacity) ? juce::jlimit (0.0f, 1.0f, opacity) : 0.0f);

    // The crop is drawn as it is: every context here is a software one, so no
    // per-paint copy into another image type is needed.
    g.drawImage (centreCrop, area, juce::RectanglePlacement::fillDestination);
}

void paintTextureOutsidePanels (const BackgroundTexture& texture, juce::Graphics& g,
                                juce::Rectangle<float> bounds, const juce::Rectangle<float> holes[2])
{
    if (! texture.image.isValid() || bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
        return;

    juce::Path path;
    path.setUsingNonZeroWinding (false);
    path.addRoundedRectangle (bounds, 14.0f);

    for (int i = 0; i < 2; ++i)
    {
        const auto& hole = holes[i];

        if (hole.getWidth() > 0.0f && hole.getHeight() > 0.0f)
            path.addRoundedRectangle (hole.expanded (0.75f), 12.75f);
    }

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (path);

    if (g.isClipEmpty())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImage (texture.image, bounds, juce::RectanglePlacement::stretchToFit);
}

} // namespace ruvello
