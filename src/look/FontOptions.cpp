/*
 * Implements the font record: each with… method copies the options and changes one field, and
 * toFont builds the juce::Font from all five fields. The served family is built from the program's
 * embedded typeface for the requested style, and any other family goes through JUCE's lookup by
 * name. Equality compares every field.
 */
#include "look/FontOptions.h"

#include "look/ServedTypeface.h"

namespace ruvello
{

FontOptions::FontOptions()
    : name (juce::Font::getDefaultSansSerifFontName()),
      style ("Regular")
{
}

FontOptions::FontOptions (const juce::String& typefaceName, const juce::String& typefaceStyle, float heightPixels)
    : name (typefaceName),
      style (typefaceStyle),
      height (heightPixels)
{
}

FontOptions FontOptions::withName (const juce::String& typefaceName) const
{
    auto copy = *this;
    copy.name = typefaceName;
    return copy;
}

FontOptions FontOptions::withStyle (const juce::String& typefaceStyle) const
{
    auto copy = *this;
    copy.style = typefaceStyle;
    return copy;
}

FontOptions FontOptions::withHeight (float heightPixels) const
{
    auto copy = *this;
    copy.height = heightPixels;
    return copy;
}

FontOptions FontOptions::withKerningFactor (float kerningFactor) const
{
    auto copy = *this;
    copy.kerning = kerningFactor;
    return copy;
}

FontOptions FontOptions::withUnderline (bool shouldBeUnderlined) const
{
    auto copy = *this;
    copy.underline = shouldBeUnderlined;
    return copy;
}

juce::Font FontOptions::toFont() const
{
    // A NaN height would pass JUCE's clamp unchanged; 14 is JUCE's own default.
    const auto safeHeight = std::isfinite (height) ? height : 14.0f;

    // The served typeface is chosen by style alone, so its size comes only from the setHeight that
    // follows.
    auto font = isServedFamily (name) ? juce::Font (getServedTypeface (style))
                                      : juce::Font (name, style, safeHeight);
    // Applied to both branches, so the served font gets the same safe height as a named one.
    font.setHeight (safeHeight);
    // A non-finite kerning falls back to no extra tracking.
    font.setExtraKerningFactor (std::isfinite (kerning) ? kerning : 0.0f);
    font.setUnderline (underline);
    return font;
}

bool FontOptions::operator== (const FontOptions& other) const noexcept
{
    // Height and kerning compare exactly as floats, so a NaN in either makes two options unequal.
    return name == other.name
        && style == other.style
        && height == other.height
        && kerning == other.kerning
        && underline == other.underline;
}

} // namespace ruvello
