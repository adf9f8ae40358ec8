#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace ruvello
{

class RuvelloLookAndFeel;

/** The three knob styles, chosen by the slider's properties: "localMixKnob"
    first, then "effectControlKnob", else the large main knob. */
enum class KnobStyle
{
    localMix,
    effect,
    main
};

KnobStyle getKnobStyle (const juce::Slider& slider);

/** The proportion a knob shows: its "followDisplayValue" when it carries one
    (a live Follow value), else JUCE's slider position. */
float getRotaryKnobPosition (juce::Slider& slider, float sliderPos);

/** For a main knob, the "autoStutterDisplayRate" integer it shows instead of
    its own value, when that integer lies within the slider's range. */
std::optional<double> getShownDisplayRate (const juce::Slider& slider);

/** The static layer's cache key: every value its drawing depends on. */
juce::String makeRotaryKnobCacheKey (int x, int y, int width, int height, float pos,
                                     float rotaryStartAngle, float rotaryEndAngle, const juce::Slider& slider);

/** Paints one layer of the knob in the slider's coordinates: the static layer
    (disc, arcs, pointer) when liveLayer is false, else the live layer (the
    main knob's value text and caption). [message thread] */
void paintRotaryKnob (RuvelloLookAndFeel& lookAndFeel, juce::Graphics& g, int x, int y, int width, int height,
                      float pos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider, bool liveLayer);

/** The painter of the static layer handed to the image cache. */
inline auto rotaryKnobCachePainter (RuvelloLookAndFeel& lookAndFeel, int x, int y, int width, int height,
                                    float pos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    return [&lookAndFeel, &slider, x, y, width, height, pos, rotaryStartAngle, rotaryEndAngle] (juce::Graphics& g)
    {
        paintRotaryKnob (lookAndFeel, g, x, y, width, height, pos, rotaryStartAngle, rotaryEndAngle, slider, false);
    };
}

/** Shadow, dark disc, rim, inner cap and highlights of a knob. area bounds the
    shadow (the slider's local bounds); a disabled cap is lighter inside. */
void drawKnobBody (juce::Graphics& g, juce::Rectangle<float> disc, float capInset, bool enabled, juce::Rectangle<float> area);

} // namespace ruvello
