#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ruvello
{

/** A font description in the form newer JUCE versions call FontOptions: family,
    style name, height, extra kerning and underline. JUCE 7 has no such record;
    this one builds the matching juce::Font.

    No font falls back to another typeface for a character its own lacks:
    JUCE 7 has no per-font fallback, so newer JUCE's fallback switch has
    nothing to switch here and is left out (the program would switch it off
    anyway). The family that getTypefaceName() names is served by the
    program's own embedded faces (see ServedTypeface.h): Open Sans, with the
    few characters it lacks drawn by DejaVu Sans, both part of that one
    family, so it draws the same glyphs on every machine. Other families go
    to JUCE's usual lookup by name. [any thread that may build fonts]
*/
class FontOptions
{
public:
    /** Regular, 14 px, in JUCE's default sans-serif family. */
    FontOptions();

    FontOptions (const juce::String& typefaceName, const juce::String& typefaceStyle, float heightPixels);

    FontOptions withName (const juce::String& typefaceName) const;
    FontOptions withStyle (const juce::String& typefaceStyle) const;
    /** Height in logical pixels; the built font keeps JUCE's limits (0.1..10000). */
    FontOptions withHeight (float heightPixels) const;
    /** Extra tracking as a proportion of the height. */
    FontOptions withKerningFactor (float kerningFactor) const;
    FontOptions withUnderline (bool shouldBeUnderlined) const;

    const juce::String& getName() const noexcept { return name; }
    const juce::String& getStyle() const noexcept { return style; }
    float getHeight() const noexcept { return height; }
    float getKerningFactor() const noexcept { return kerning; }
    bool getUnderline() const noexcept { return underline; }

    /** The font these options describe. */
    juce::Font toFont() const;

    /** Lets the options stand wherever JUCE takes a juce::Font, as newer JUCE allows. */
    operator juce::Font() const { return toFont(); }

    bool operator== (const FontOptions& other) const noexcept;
    bool operator!= (const FontOptions& other) const noexcept { return ! operator== (other); }

private:
    juce::String name, style;
    float height = 14.0f;
    float kerning = 0.0f;
    bool underline = false;
};

} // namespace ruvello
