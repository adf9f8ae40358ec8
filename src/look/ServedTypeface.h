#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ruvello
{

/** True for the family the program asks for by name (getTypefaceName()), which
    the program serves from its own embedded faces instead of the system's. */
bool isServedFamily (const juce::String& typefaceName);

/** The embedded weight a style name is drawn in: "Regular", "Semibold" or
    "Bold". A style we do not embed takes the nearest weight: italics draw
    upright, "Medium" as "Semibold", "Light" as "Regular", "Black" as "Bold". */
juce::String getServedWeight (const juce::String& styleName);

/** The typeface behind the program's family in the given style: Open Sans of
    the nearest weight, compiled into the binary so every machine draws the
    same glyphs, with the characters Open Sans lacks (such as U+2192, the right
    arrow) taken from DejaVu Sans. It reports the program's family name and the
    style asked for. One instance per style for the process, released when JUCE
    shuts down. [any thread] */
juce::Typeface::Ptr getServedTypeface (const juce::String& styleName);

/** Makes every font of the program's family resolve to the served typeface,
    whichever look-and-feel is JUCE's default. JUCE 7 looks a font's typeface
    up through the default look-and-feel alone, so a font that JUCE restyles
    itself (a popup menu's section header made bold, say) would otherwise
    leave the family when the program's look is set on a component only.
    Fonts of other families still go to the default look-and-feel. Called by
    the program's look-and-feel when it is made; any later look-and-feel's
    construction puts JUCE's own resolver back, until the next call.
    [message thread] */
void serveFamilyWhateverTheDefaultLook();

} // namespace ruvello
