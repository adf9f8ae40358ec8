/*
 * Converts a window size into pixel rectangles by scaling design-space coordinates.
 * makeLayoutFactors derives the per-axis scales sx and sy, their minimum s, and scale, which is s
 * floored at 1. placeCentred sizes a rectangle by s to keep its aspect and centres it in the
 * per-axis cell, while placePerAxis stretches it on both axes. computeEditorLayout builds an
 * EditorLayout from these and adds the two large knobs and the timing-button split;
 * placeExtendLoop and layoutEffectColumns place further parts from rectangles they are given.
 */
#include "editor/window/EditorLayout.h"

namespace ruvello::editor
{

namespace
{
    int round (float v) noexcept { return juce::roundToInt (v); }
}

LayoutFactors makeLayoutFactors (int width, int height) noexcept
{
    LayoutFactors f;
    // For example, a window twice the design width at design height gives sx = 2, sy = 1 and s =
    // 1.
    f.sx = static_cast<float> (width) / designWidth;
    f.sy = static_cast<float> (height) / designHeight;
    f.s = juce::jmin (f.sx, f.sy);
    // scale never drops below 1, so sizes derived from it do not shrink in small windows.
    f.scale = juce::jmax (f.s, 1.0f);
    return f;
}

juce::Rectangle<int> placeCentred (const LayoutFactors& f, DesignRect r) noexcept
{
    // With sx = 2, s = 1, x = 10 and width 100, the result starts at 20 + 50 = 70 and is 100 wide,
    // centred in the stretched cell from 20 to 220.
    return { round (f.sx * r.x + (f.sx - f.s) * r.width / 2.0f),
             round (f.sy * r.y + (f.sy - f.s) * r.height / 2.0f),
             round (f.s * r.width),
             round (f.s * r.height) };
}

juce::Rectangle<int> placePerAxis (const LayoutFactors& f, DesignRect r) noexcept
{
    return { round (f.sx * r.x), round (f.sy * r.y), round (f.sx * r.width), round (f.sy * r.height) };
}

std::array<juce::Rectangle<int>, numTimingButtons> splitTimingRow (juce::Rectangle<int> row, float sx) noexcept
{
    // The gap is at least 3 px. The running remainder caps each width and gap so nothing passes
    // the row's end, and the pixels lost to integer division stay at the right.
    const auto gap = juce::jmax (3, round (5.0f * sx));
    const auto buttonWidth = (row.getWidth() - 4 * gap) / numTimingButtons;
    auto remaining = row.getWidth();
    auto x = row.getX();
    std::array<juce::Rectangle<int>, numTimingButtons> buttons;

    for (auto& button : buttons)
    {
        const auto w = juce::jmin (buttonWidth, remaining);
        remaining -= w;
        button = { x, row.getY(), w, row.getHeight() };
        const auto g = juce::jmin (gap, remaining);
        x += w + g;
        remaining -= g;
    }

    return buttons;
}

EditorLayout computeEditorLayout (int width, int height) noexcept
{
    EditorLayout layout;
    const auto f = makeLayoutFactors (width, height);
    layout.factors = f;

    for (size_t i = 0; i < centredDesignRects.size(); ++i)
        layout.placed[i] = placeCentred (f, centredDesignRects[i]);

    // The header is 75 design units tall, but the body starts at 59, so the two overlap.
    layout.header = { 0, 0, width, round (75.0f * f.sy) };
    const auto bodyTop = round (59.0f * f.sy);
    layout.body = { 0, bodyTop, width, height - bodyTop };
    layout.lowerPanel = placePerAxis (f, lowerPanelDesign);
    layout.waveformPanel = placePerAxis (f, waveformPanelDesign);
    layout.titleFontHeight = juce::jlimit (26.0f, 40.0f, 31.0f * f.s);

    // STUTTER and REFRESH keep clear of the effects panel however flat the window.
    const auto k = round (181.0f * f.s);
    const auto knobHeight = k + round (52.0f * f.scale);
    // top is the design position unless that would leave less than 56 × scale between the knob's
    // k-high part and the lower panel.
    const auto top = juce::jmin (round (170.0f * f.sy + 4.5f * f.s) - 8,
                                 layout.lowerPanel.getY() - round (56.0f * f.scale) - k);
    // Both knobs are centred on design x 183 and 747 and sized by s.
    layout.stutterKnob = { round (183.0f * f.sx) - k / 2, top, k, knobHeight };
    layout.refreshKnob = { round (747.0f * f.sx) - k / 2, top, k, knobHeight };

    layout.timingButtons = splitTimingRow (layout[Placed::timingRow], f.sx);
    return layout;
}

juce::Rectangle<int> placeExtendLoop (juce::Rectangle<int> stutterKnob, juce::Rectangle<int> autoToggleInKnob,
                                      juce::Rectangle<int> refreshKnob, float scale) noexcept
{
    const auto width = round (96.0f * scale);
    // The result is centred on refreshKnob; its y is stutterKnob's y plus autoToggleInKnob's y,
    // and its height is autoToggleInKnob's height.
    return { refreshKnob.getX() + refreshKnob.getWidth() / 2 - width / 2,
             stutterKnob.getY() + autoToggleInKnob.getY(),
             width,
             autoToggleInKnob.getHeight() };
}

EffectColumns layoutEffectColumns (juce::Rectangle<int> lowerPanel, const LayoutFactors& f, int n) noexcept
{
    EffectColumns result;
    // n is clamped to 0..maxEffectColumns; at 0 no column is filled.
    n = juce::jlimit (0, maxEffectColumns, n);
    result.count = n;

    const auto insetX = round (31.0f * f.sx);
    const auto insetY = round (10.0f * f.sy);
    auto left = lowerPanel.getX() + insetX;
    const auto top = lowerPanel.getY() + insetY;
    auto contentWidth = juce::jmax (0, lowerPanel.getWidth() - 2 * insetX);
    const auto contentHeight = juce::jmax (0, lowerPanel.getHeight() - 2 * insetY);
    const auto gap = juce::jmax (6, round (15.0f * f.sx));

    int columnWidth = 0;

    if (n < 4)
    {
        // A short page keeps the width a full page gives each column.
        columnWidth = (contentWidth - 3 * gap) / 4;
        const auto groupWidth = columnWidth * n + gap * juce::jmax (0, n - 1);
        // For example, with contentWidth 800 and gap 15, each column is 188 wide; with n = 2 the
        // group is 391 wide and shifts right by 204.
        left += (contentWidth - groupWidth) / 2;
        contentWidth = groupWidth;
    }
    else
    {
        columnWidth = (contentWidth - (n - 1) * gap) / n;
    }

    auto x = left;
    auto remaining = contentWidth;

    for (int i = 0; i < n; ++i)
    {
        const auto isLast = i == n - 1;
        // The last column takes whatever is left, so integer-division leftovers go to it.
        const auto w = juce::jmin (isLast ? remaining : columnWidth, remaining);
        const auto index = static_cast<size_t> (i);
        result.columns[index] = { x, top, w, contentHeight };
        // The knob area sits 9 px in from each side and 3 px in from the top and bottom of its
        // column, unscaled.
        result.knobs[index] = { x + 9, top + 3, juce::jmax (0, w - 18), juce::jmax (0, contentHeight - 6) };
        x += w;
        remaining -= w;

        if (! isLast)
        {
            const auto g = juce::jmin (gap, remaining);
            x += g;
            remaining -= g;
        }
    }

    return result;
}

} // namespace ruvello::editor
