#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello
{

/** Physical pixels per logical pixel of a component: its transforms and its
    window's desktop scale, and on Linux also the window's platform scale,
    which JUCE 7's getApproximateScaleFactorForComponent leaves out there.
    1 for a null component or one that is not on screen. [message thread] */
float getPhysicalPixelScale (const juce::Component* component);

/** Physical pixels per logical pixel of what a Graphics draws on; 1 when the
    context reports no usable value. [message thread] */
float getPhysicalPixelScale (juce::Graphics& g);

} // namespace ruvello
