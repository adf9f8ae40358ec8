#pragma once

#include "look/FontOptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello
{

/** The one family all the program's text is set in, "Segoe UI". [any thread] */
const juce::String& getTypefaceName();

/** A font in the program's family, without fallback to other typefaces. */
FontOptions makeFontOptions (float height, const juce::String& styleName, float kerningFactor, bool underline);

/** The same from juce::Font style flags: bold 1, italic 2, underlined 4. */
FontOptions makeFontOptions (float height, int styleFlags, float kerningFactor);

/** "Semibold", height 1.2 x size + 3. */
FontOptions makeLargeSemiboldFont (float size);

/** "Semibold", height size limited to 11..12. */
FontOptions makeSmallSemiboldFont (float size);

/** "Semibold", height 1.2 x size limited to 14.4..15.6. */
FontOptions makeMediumSemiboldFont (float size);

/** A length rounded to whole physical pixels at the given scale (physical per
    logical pixel), never below one physical pixel. A scale that is not a
    positive number counts as 1. */
float snapToPhysicalPixels (float length, float scale);

/** The font re-made in the program's family, keeping its style, kerning and
    underline, its height snapped to the component's physical pixels (scale 1
    for a null component). [message thread] */
juce::Font snapFontToComponent (const juce::Font& font, const juce::Component* component);

/** The flag form of makeFontOptions with height 1.2 x size snapped to g's
    physical pixels: callers pass a nominal size. [message thread] */
FontOptions makeFontForGraphics (juce::Graphics& g, float size, int styleFlags, float kerningFactor);

/** The component's own "ruvelloLayoutScale", limited to 1..1.6; 1 for a null
    component, a missing value or one that is not a number. [message thread] */
float getLayoutScale (const juce::Component* component);

/** The "ruvelloSmoothFollowGlyphs" of the nearest of the component and its
    parents that carries one; false when none does. [message thread] */
bool usesSmoothFollowGlyphs (const juce::Component* component);

} // namespace ruvello
