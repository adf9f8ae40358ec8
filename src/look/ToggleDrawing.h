#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello
{

/** The five toggle styles, chosen in this order: AUTO ("autoStutterButton"),
    star ("favouriteStarButton"), freeze ("snowflakeButton"), plain (at most
    60 pixels high) and round (61 or more). */
enum class ToggleStyle
{
    autoStutter,
    star,
    freeze,
    plain,
    round
};

ToggleStyle getToggleStyle (const juce::ToggleButton& toggle);

/** True for the styles drawn over the text-button background. */
bool drawsButtonBackground (ToggleStyle style);

/** The favourite star's cache key. */
juce::String makeStarIconCacheKey (const juce::ToggleButton& toggle);

/** A five-pointed star fitted into a square: filled accent when on, else an
    outline (light on a header control); grey when disabled. */
void paintFavouriteStar (juce::Graphics& g, const juce::ToggleButton& toggle);

/** The favourite star on a 24-unit grid, scaled into area. */
juce::Path makeStarPath (juce::Rectangle<float> area);

/** The live part of each style (everything but the cached background and
    star): texts, snowflake, status light, and the whole round toggle. */
void drawToggleForeground (juce::Graphics& g, const juce::ToggleButton& toggle, ToggleStyle style);

} // namespace ruvello
