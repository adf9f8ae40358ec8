#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello
{

class RuvelloLookAndFeel;

/** The pieces of the program's pill slider in the slider's coordinates. */
struct LinearSliderGeometry
{
    juce::Rectangle<float> track, groove, fill, thumb;
};

/** Lays out the pill slider for JUCE's track area (x, y, width, height) and
    the value's pixel position; mix sliders get the taller track. */
LinearSliderGeometry computeLinearSliderGeometry (int x, int y, int width, int height, float sliderPos,
                                                  bool isMixSlider, float layoutScale);

/** The cache key: every value the premium drawing depends on. */
juce::String makeLinearSliderCacheKey (int x, int y, int width, int height, float sliderPos, const juce::Slider& slider);

/** Paints the program's pill slider when the slider has
    "premiumHorizontalSlider", else JUCE's own LookAndFeel_V4 slider. [message thread] */
void paintLinearSlider (RuvelloLookAndFeel& lookAndFeel, juce::Graphics& g, int x, int y, int width, int height,
                        float sliderPos, float minSliderPos, float maxSliderPos,
                        juce::Slider::SliderStyle style, juce::Slider& slider);

/** The painter handed to the image cache. */
inline auto linearSliderCachePainter (RuvelloLookAndFeel& lookAndFeel, int x, int y, int width, int height,
                                      float sliderPos, float minSliderPos, float maxSliderPos,
                                      juce::Slider::SliderStyle style, juce::Slider& slider)
{
    return [&lookAndFeel, &slider, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style] (juce::Graphics& g)
    {
        paintLinearSlider (lookAndFeel, g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    };
}

} // namespace ruvello
