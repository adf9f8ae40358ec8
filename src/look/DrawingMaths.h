#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <limits>

namespace ruvello
{

/** The nearest whole pixel with halves away from zero (juce::roundToInt
    rounds halves to even); 0 for a value that is not finite, saturated at the
    int range. */
inline int roundToPixels (double value) noexcept
{
    if (! std::isfinite (value))
        return 0;

    const auto r = std::round (value);

    if (r >= static_cast<double> (std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();

    if (r <= static_cast<double> (std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();

    return static_cast<int> (r);
}

/** Each edge of a rectangle rounded to whole pixels the same way. */
inline juce::Rectangle<int> roundToPixels (juce::Rectangle<float> area) noexcept
{
    return { roundToPixels (area.getX()), roundToPixels (area.getY()),
             roundToPixels (area.getWidth()), roundToPixels (area.getHeight()) };
}

/** A colour's alpha multiplied by a factor and rounded, as the disabled
    states dim their accents and texts. */
inline juce::Colour withScaledAlpha (juce::Colour colour, float factor) noexcept
{
    const auto alpha = juce::jlimit (0, 255, roundToPixels (colour.getAlpha() * static_cast<double> (factor)));
    return colour.withAlpha (static_cast<juce::uint8> (alpha));
}

} // namespace ruvello
