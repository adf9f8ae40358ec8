/*
 * Turns a meter's area and drawing scale into the rectangles its drawing code needs.
 * computeMeterGeometry lays out the bar body, the inset segment area inside it and the text column
 * beside it. meterSegmentBounds and meterMarkBounds then place each segment and each scale label
 * from that geometry, and meterLitCount maps a linear peak to how many of the 24 segments light.
 */
#include "editor/window/LevelMeterGeometry.h"

#include <cmath>

namespace ruvello::editor
{

MeterGeometry computeMeterGeometry (juce::Rectangle<int> area, bool isOutput, float s) noexcept
{
    const auto r = [s] (float v) { return juce::roundToInt (v * s); };
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    MeterGeometry m;
    // Reserves r (19) plus 10 pixels that the bar does not use; at h = 259 and s = 1 the body gets
    // 259 - 19 - 10 = 230, and never less than 0.
    const auto bodyHeight = juce::jmax (0, h - juce::jmin (h, r (19.0f)) - 10);
    const auto meterWidth = juce::jmin (juce::roundToInt (0.44f * static_cast<float> (w)), r (22.0f), juce::jmax (0, w - 2));
    const auto gap = r (4.0f);

    if (isOutput)
    {
        m.body = { x + 1 + juce::jmax (0, w - 2) - meterWidth, y + 5, meterWidth, bodyHeight };
        m.textX = x + 1;
    }
    else
    {
        m.body = { x + 1, y + 5, meterWidth, bodyHeight };
        m.textX = x + 1 + meterWidth + gap;
    }

    m.textWidth = juce::jmax (0, w - 2 - gap - meterWidth);

    const auto insetY = r (8.0f);
    m.segmentArea = { m.body.getX() + gap, m.body.getY() + insetY,
                      juce::jmax (0, m.body.getWidth() - 2 * gap), juce::jmax (0, m.body.getHeight() - 2 * insetY) };
    m.segmentGap = juce::jmax (1, r (2.0f));
    // The space left after the 23 gaps between the 24 segments is split evenly, with at least 2 px
    // per segment.
    m.segmentHeight = juce::jmax (2, (m.segmentArea.getHeight() - (meterSegments - 1) * m.segmentGap) / meterSegments);
    return m;
}

int meterLitCount (float level) noexcept
{
    // For level 0.5: 20 log10 gives about -6.02 dB, the proportion is about 0.8997, and ceil
    // (21.59) lights 22 segments.
    const auto db = level > 0.0f ? juce::jmax (20.0f * std::log10 (level), meterFloorDb) : meterFloorDb;
    const auto proportion = juce::jlimit (0.0f, 1.0f, (db - meterFloorDb) / -meterFloorDb);
    return static_cast<int> (std::ceil (proportion * static_cast<float> (meterSegments)));
}

juce::Rectangle<int> meterSegmentBounds (const MeterGeometry& m, int i) noexcept
{
    const auto area = m.segmentArea;
    // Segment i is counted up from the bottom edge: its top is the area's bottom minus i gaps and
    // i + 1 segment heights.
    return { area.getX(), area.getY() + area.getHeight() - i * m.segmentGap - (i + 1) * m.segmentHeight,
             area.getWidth(), m.segmentHeight };
}

juce::Rectangle<int> meterMarkBounds (const MeterGeometry& m, int markDb, float s) noexcept
{
    const auto areaHeight = static_cast<float> (m.segmentArea.getHeight());
    // The mark's height on the bar is found from markDb linearly between -60 and 0, then raised by
    // 6 x s so the text box sits around that height.
    const auto y = m.segmentArea.getY() - juce::roundToInt (6.0f * s)
                 - juce::roundToInt (static_cast<float> (markDb + 60) / 60.0f * areaHeight) + m.segmentArea.getHeight();
    return { m.textX, y, m.textWidth, juce::jmax (0, juce::roundToInt (12.0f * s)) };
}

} // namespace ruvello::editor
