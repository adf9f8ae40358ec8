#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ruvello::test
{

/** A cleared ARGB image of the given logical size drawn at a display scale:
    the Graphics handed to draw sees logical coordinates. */
inline juce::Image renderToImage (int width, int height, float scale, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB,
                       static_cast<int> (std::lround (static_cast<float> (width) * scale)),
                       static_cast<int> (std::lround (static_cast<float> (height) * scale)),
                       true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}

/** A component painted with its children into an image of its own size. */
inline juce::Image renderComponent (juce::Component& component, float scale = 1.0f)
{
    return renderToImage (component.getWidth(), component.getHeight(), scale,
                          [&component] (juce::Graphics& g) { component.paintEntireComponent (g, true); });
}

inline int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& isWanted)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    area = area.getIntersection (image.getBounds());
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isWanted (data.getPixelColour (x, y)))
                ++count;

    return count;
}

/** The smallest rectangle holding every wanted pixel of an area; empty when there is none. */
inline juce::Rectangle<int> findPixelBounds (const juce::Image& image, juce::Rectangle<int> area,
                                             const std::function<bool (juce::Colour)>& isWanted)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    area = area.getIntersection (image.getBounds());
    juce::Rectangle<int> found;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isWanted (data.getPixelColour (x, y)))
                found = found.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : found.getUnion ({ x, y, 1, 1 });

    return found;
}

/** Text ink: opaque enough and dark. */
inline bool isInk (juce::Colour c)
{
    return c.getAlpha() > 128 && c.getPerceivedBrightness() < 0.45f;
}

/** Anything drawn at all. */
inline bool isPainted (juce::Colour c)
{
    return c.getAlpha() > 0;
}

/** Close to the expected colour in every channel, alpha included. */
inline bool isNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    return std::abs (actual.getRed() - expected.getRed()) <= tolerance
        && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
        && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance
        && std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance;
}

/** isNear for a colour written as 0xAARRGGBB. */
inline bool isColour (juce::Colour actual, juce::uint32 argb, int tolerance = 6)
{
    return isNear (actual, juce::Colour (argb), tolerance);
}

/** The mean colour of an area (unpremultiplied channels averaged). */
inline juce::Colour averageColour (const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    area = area.getIntersection (image.getBounds());
    double r = 0, g = 0, b = 0, a = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = data.getPixelColour (x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
            a += c.getAlpha();
        }
    }

    const auto n = juce::jmax (1.0, static_cast<double> (area.getWidth()) * area.getHeight());
    const auto toByte = [n] (double sum) { return static_cast<juce::uint8> (juce::jlimit (0.0, 255.0, sum / n + 0.5)); };
    return juce::Colour (toByte (r), toByte (g), toByte (b), toByte (a));
}

/** The program's accent orange (ffed7540), allowing for anti-aliasing. */
inline bool isAccent (juce::Colour c)
{
    return c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() > 90 && c.getGreen() < 150 && c.getBlue() < 110;
}

/** Light paper-coloured marks on a dark face (pointer, knob text). */
inline bool isLight (juce::Colour c)
{
    return c.getAlpha() > 200 && c.getPerceivedBrightness() > 0.6f;
}

/** Sets a look-and-feel on a component for the scope of a test. */
struct ScopedLookAndFeel
{
    ScopedLookAndFeel (juce::Component& c, juce::LookAndFeel& lookAndFeel) : component (c)
    {
        component.setLookAndFeel (&lookAndFeel);
    }

    ~ScopedLookAndFeel()
    {
        component.setLookAndFeel (nullptr);
    }

    juce::Component& component;

    JUCE_DECLARE_NON_COPYABLE (ScopedLookAndFeel)
};

/** True when two images of the same size differ by at most tolerance in any channel of any pixel. */
inline bool imagesMatch (const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! isNear (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance))
                return false;

    return true;
}

} // namespace ruvello::test
