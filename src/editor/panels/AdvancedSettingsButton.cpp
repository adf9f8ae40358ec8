/*
 * Draws the settings button's icon through a RenderedImageCache: paintButton builds a key from the
 * hover, press and toggle states and gives the cache a lambda that calls the static paintIcon when
 * an image for that key has to be rendered. paintIcon fills a tinted paper square with an outline,
 * then draws three horizontal lines, each with a round handle. Line heights and handle centres are
 * snapped to physical pixel centres, so the strokes sit evenly on device pixels at any display
 * scale.
 */
#include "editor/panels/AdvancedSettingsButton.h"

#include "look/DisplayScale.h"

#include <cmath>

namespace ruvello::editor
{

namespace
{
    constexpr std::uint64_t iconCacheBytes = 256 * 1024;

    const juce::Colour paper { 0xfff7f4ef };
    const juce::Colour accent { 0xffed7540 };
    const juce::Colour quietOutline { 0xffd5cfc6 };
    const juce::Colour lineInk { 0xe0171817 };
    const juce::Colour knobOutline { 0xe6171817 };

    /** The handle positions of the three slider lines, top to bottom. */
    constexpr float handlePositions[] { 0.6f, 0.27f, 0.6f };

    /** The centre of the physical pixel that holds v. */
    float pixelCentre (float v, float ps)
    {
        // Example: v = 3.3 at ps = 2 gives floor (6.6) = 6, plus 0.5 is 6.5, divided by 2 is 3.25,
        // the centre of the seventh device pixel.
        return (std::floor (v * ps) + 0.5f) / ps;
    }
} // namespace

AdvancedSettingsButton::AdvancedSettingsButton (const juce::String& name)
    : juce::Button (name),
      iconCache (iconCacheBytes, juce::Graphics::highResamplingQuality)
{
}

AdvancedSettingsButton::~AdvancedSettingsButton() = default;

juce::String AdvancedSettingsButton::getIconKey (bool isMouseOverButton, bool isButtonDown) const
{
    const auto digit = [] (bool flag) { return flag ? juce::String ("1") : juce::String ("0"); };
    // Example: hovered, not pressed and toggled gives "settings:1:0:1", so each of the eight state
    // combinations has its own key.
    return "settings:" + digit (isMouseOverButton) + ":" + digit (isButtonDown) + ":" + digit (getToggleState());
}

void AdvancedSettingsButton::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto ps = getPhysicalPixelScale (g);
    const auto toggled = getToggleState();

    iconCache.drawCached (g, getLocalBounds(), getIconKey (isMouseOverButton, isButtonDown),
                          [=] (juce::Graphics& ig) { paintIcon (ig, width, height, ps, isMouseOverButton, isButtonDown, toggled); });
}

void AdvancedSettingsButton::paintIcon (juce::Graphics& g, float width, float height, float ps,
                                        bool isMouseOverButton, bool isButtonDown, bool isOn)
{
    // A zero, negative, NaN or infinite scale falls back to 1, so pixelCentre never divides by
    // zero; the negated comparison catches NaN, for which ps > 0 is false.
    if (! (ps > 0.0f) || ! std::isfinite (ps))
        ps = 1.0f;

    // u is one 24th of the shorter side and sets the line width and handle size: a 24 by 24 button
    // gives u = 1.
    const auto u = juce::jmin (width, height) / 24.0f;
    const auto w = juce::jmax (0.0f, width - 1.5f);
    const auto h = juce::jmax (0.0f, height - 1.5f);
    const juce::Rectangle<float> face (0.75f, 0.75f, w, h);

    // Pressed or toggled mixes 12% accent into the paper, hover alone 4%, idle none.
    const auto tint = (isButtonDown || isOn) ? 0.12f : (isMouseOverButton ? 0.04f : 0.0f);
    g.setColour (paper.interpolatedWith (accent, tint));
    g.fillRoundedRectangle (face, 4.0f);

    g.setColour (isOn ? accent : quietOutline);
    g.drawRoundedRectangle (face, 4.0f, 1.0f);

    const auto x0 = 0.75f + 0.22f * w;
    const auto x1 = 0.75f + w - 0.22f * w;
    const auto length = x1 - x0;

    for (int i = 0; i < 3; ++i)
    {
        // Rows sit at 30%, 50% and 70% of the face height, shifted by the face's 0.75 inset, then
        // snapped to a pixel centre.
        const auto y = pixelCentre ((0.3f + 0.2f * static_cast<float> (i)) * h + 0.75f, ps);

        juce::Path line;
        line.startNewSubPath (x0, y);
        line.lineTo (x1, y);
        g.setColour (lineInk);
        g.strokePath (line, juce::PathStrokeType (u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        const auto x = pixelCentre (x0 + length * handlePositions[i], ps);
        const auto r = 1.2f * u;
        const juce::Rectangle<float> handle (x - r, y - r, 2.0f * r, 2.0f * r);
        g.setColour (juce::Colours::white);
        g.fillEllipse (handle);
        g.setColour (knobOutline);
        g.drawEllipse (handle, 0.9f * u);
    }
}

} // namespace ruvello::editor
