#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ruvello
{

/** The program's paper texture: the full image, which covers the editor's
    background around its panels, and its centre crop without the worn border,
    which fills panels. Copies share the pixels. [message thread] */
struct BackgroundTexture
{
    juce::Image image;
    juce::Image centreCrop;

    /** Fills area with the centre crop, scaled to cover it and centred,
        clipped to clipPath, at opacity limited to 0..1. Nothing is drawn when
        the texture did not decode or area is empty. */
    void draw (juce::Graphics& g, juce::Rectangle<float> area, const juce::Path& clipPath, float opacity) const;
};

/** The centre of a w x h image that leaves a sixth out on each side (integer
    division): (274, 159, 1096, 639) for the program's 1644 x 957 texture. */
juce::Rectangle<int> getCentreCropArea (int width, int height) noexcept;

/** A texture record for any image, its crop sharing the image's pixels; both
    stay invalid when image is. */
BackgroundTexture makeBackgroundTexture (const juce::Image& image);

/** The embedded texture, decoded once per process and shared by every record.
    [message thread; the first decode is thread-safe] */
BackgroundTexture loadBackgroundTexture();

/** The full texture stretched over bounds, inside a rounded rectangle (corner
    14) with up to two rounded holes (grown by 0.75, corner 12.75) cut out by
    the even-odd rule; a hole without positive width and height is ignored. */
void paintTextureOutsidePanels (const BackgroundTexture& texture, juce::Graphics& g,
                                juce::Rectangle<float> bounds, const juce::Rectangle<float> holes[2]);

} // namespace ruvello
