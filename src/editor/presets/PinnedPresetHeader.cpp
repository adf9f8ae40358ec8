/*
 * Draws the browser's see-through, clickable "My presets" strip with a chevron near its right edge
 * and runs action on an undragged click. paint reads showingMyPresets on every repaint, so a
 * change to that field shows only once the header is repainted.
 */
#include "editor/presets/PinnedPresetHeader.h"

#include "look/UiStyle.h"

namespace ruvello::editor
{

PinnedPresetHeader::PinnedPresetHeader()
{
    setOpaque (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip ("Show My presets. Click again to return to all presets.");
}

PinnedPresetHeader::~PinnedPresetHeader() = default;

void PinnedPresetHeader::mouseUp (const juce::MouseEvent& e)
{
    // A press that turns into a drag does nothing, and an empty action is skipped.
    if (! e.mouseWasDraggedSinceMouseDown() && action)
        action();
}

void PinnedPresetHeader::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const juce::Colour ink (0xff171817);

    g.setColour (ink);
    g.setFont (makeFontOptions (snapToPhysicalPixels (20.0f, juce::Component::getApproximateScaleFactorForComponent (this)),
                                "Semibold", 0.0f, false));

    const auto textWidth = juce::jmax (w - 26, 0);
    // The text keeps 13 px at the left and gives up another 42 px to the chevron; e.g. w = 300
    // gives textWidth 274 and an area 232 px wide, and both widths stop at zero on a narrow
    // header.
    const auto textArea = juce::Rectangle<int> (13, 2, textWidth - juce::jmin (textWidth, 42), juce::jmax (h - 10, 0));
    g.drawFittedText ("My presets", textArea, juce::Justification::centredLeft, 1, 1.0f);

    // s mirrors the chevron about x0, with its tip at x0 + 2.5 * s: 1 points right, -1 (My presets
    // shown) points left.
    const auto s = showingMyPresets ? -1.0f : 1.0f;
    const auto x0 = static_cast<float> (w) - 24.0f;
    const auto y0 = static_cast<float> (h) * 0.5f - 3.0f;
    juce::Path chevron;
    chevron.startNewSubPath (x0 - 2.5f * s, y0 - 5.0f);
    chevron.lineTo (x0 + 2.5f * s, y0);
    chevron.lineTo (x0 - 2.5f * s, y0 + 5.0f);
    g.strokePath (chevron, juce::PathStrokeType (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace ruvello::editor
