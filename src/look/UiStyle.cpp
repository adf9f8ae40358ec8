/*
 * Builds every font the look uses in the one family that getTypefaceName returns, from a height, a
 * style name or JUCE style flags, a kerning factor and an underline flag. Sizes can be snapped to
 * whole physical pixels for a Graphics context or a component. Two per-component settings are read
 * from component properties: the layout scale, clamped to 1–1.6, and the smooth-glyph choice,
 * taken from the nearest component up the parent chain that has it set.
 */
#include "look/UiStyle.h"

#include "look/ComponentProperties.h"
#include "look/DisplayScale.h"

namespace ruvello
{

const juce::String& getTypefaceName()
{
    // A function-local static is built once and returned by reference, so each call yields the
    // same string object.
    static const juce::String name ("Segoe UI");
    return name;
}

FontOptions makeFontOptions (float height, const juce::String& styleName, float kerningFactor, bool underline)
{
    return FontOptions (getTypefaceName(), styleName, height)
        .withUnderline (underline)
        .withKerningFactor (kerningFactor);
}

FontOptions makeFontOptions (float height, int styleFlags, float kerningFactor)
{
    const auto isBold = (styleFlags & juce::Font::bold) != 0;
    const auto isItalic = (styleFlags & juce::Font::italic) != 0;
    // Bold and italic flags map onto style names: both set gives "Bold Italic", neither gives
    // "Regular". The underline flag travels separately.
    const auto* styleName = isBold ? (isItalic ? "Bold Italic" : "Bold") : (isItalic ? "Italic" : "Regular");

    return makeFontOptions (height, styleName, kerningFactor, (styleFlags & juce::Font::underlined) != 0);
}

FontOptions makeLargeSemiboldFont (float size)
{
    // Size 10 gives a height of 15.
    return makeFontOptions (1.2f * size + 3.0f, "Semibold", 0.0f, false);
}

FontOptions makeSmallSemiboldFont (float size)
{
    return makeFontOptions (juce::jlimit (11.0f, 12.0f, size), "Semibold", 0.0f, false);
}

FontOptions makeMediumSemiboldFont (float size)
{
    // 1.2 × size is clamped to 14.4–15.6, so size 12 gives 14.4 and size 13 gives 15.6; anything
    // outside that range pins to an end.
    return makeFontOptions (juce::jlimit (14.4f, 15.6f, 1.2f * size), "Semibold", 0.0f, false);
}

float snapToPhysicalPixels (float length, float scale)
{
    // A non-finite or non-positive scale falls back to 1, so the division below never uses zero.
    if (! std::isfinite (scale) || scale <= 0.0f)
        scale = 1.0f;

    const auto onePixel = 1.0f / scale;

    if (! std::isfinite (length))
        return onePixel;

    // The length is rounded to whole device pixels and floored at one. At scale 1.5, 13.3 becomes
    // 20 / 1.5 = 13.33. At scale 2, 0.2 would round to 0 and is raised to 0.5.
    const auto snapped = std::round (length * scale) / scale;
    return juce::jmax (snapped, onePixel);
}

juce::Font snapFontToComponent (const juce::Font& font, const juce::Component* component)
{
    const auto scale = getPhysicalPixelScale (component);

    // The font is rebuilt through makeFontOptions, so it comes back in the program's family
    // whatever its own family was. Style, kerning and underline carry over.
    return makeFontOptions (snapToPhysicalPixels (font.getHeight(), scale),
                            font.getTypefaceStyle(),
                            font.getExtraKerningFactor(),
                            font.isUnderlined());
}

FontOptions makeFontForGraphics (juce::Graphics& g, float size, int styleFlags, float kerningFactor)
{
    return makeFontOptions (snapToPhysicalPixels (1.2f * size, getPhysicalPixelScale (g)), styleFlags, kerningFactor);
}

float getLayoutScale (const juce::Component* component)
{
    if (component == nullptr)
        return 1.0f;

    // A component without the property reads as 1.0.
    const auto value = static_cast<float> (static_cast<double> (
        component->getProperties().getWithDefault (propertyKeys::ruvelloLayoutScale, 1.0)));

    // NaN, infinity and values under 1 all give 1; anything above 1.6 is capped at 1.6.
    if (! std::isfinite (value) || value < 1.0f)
        return 1.0f;

    return juce::jmin (value, 1.6f);
}

bool usesSmoothFollowGlyphs (const juce::Component* component)
{
    // The search starts at the component itself and moves up through its parents. The nearest
    // component that has the property decides, even if it is set to false. With none, the result
    // is false.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (hasProperty (*c, propertyKeys::ruvelloSmoothFollowGlyphs))
            return getBoolProperty (*c, propertyKeys::ruvelloSmoothFollowGlyphs);

    return false;
}

} // namespace ruvello
