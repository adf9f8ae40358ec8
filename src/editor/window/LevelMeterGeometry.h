#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace ruvello::editor
{

inline constexpr int meterSegments = 24;
inline constexpr float meterFloorDb = -60.0f;
inline constexpr std::array<int, 8> meterMarksDb { 0, -6, -12, -18, -24, -36, -48, -60 };

/** Where the parts of one level meter go inside its area. */
struct MeterGeometry
{
    juce::Rectangle<int> body;
    juce::Rectangle<int> segmentArea;
    int segmentHeight = 2;
    int segmentGap = 1;
    int textX = 0;
    int textWidth = 0;
};

/** The meter in area at drawing scale s; the OUT meter's bar sits at the right
    with its scale to the left, the IN meter's the other way round. */
MeterGeometry computeMeterGeometry (juce::Rectangle<int> area, bool isOutput, float s) noexcept;

/** Segments lit by a linear peak level: none at -60 dB or below, all at 0 dB. */
int meterLitCount (float level) noexcept;

/** Segment i (0 at the bottom) of a meter body. */
juce::Rectangle<int> meterSegmentBounds (const MeterGeometry& m, int i) noexcept;

/** The text box of a scale mark, level with its height on the bar. */
juce::Rectangle<int> meterMarkBounds (const MeterGeometry& m, int markDb, float s) noexcept;

} // namespace ruvello::editor
