/*
 * Checks the level meter geometry helpers. meterLitCount decides how many segments light for a
 * linear level. computeMeterGeometry sizes the bar, its segments and its text column inside a
 * meter's area for the input and output sides. meterSegmentBounds and meterMarkBounds place each
 * segment and each dB mark within the segment area that geometry defines.
 */
#include "editor/window/LevelMeterGeometry.h"

#include <gtest/gtest.h>

namespace ruvello::editor
{
namespace
{

TEST (LevelMeterGeometry, LitSegmentsFollowTheLevelInDecibels)
{
    struct Case
    {
        float level;
        int lit;
    };

    // Levels are linear gain. Zero, negative levels and anything up to 0.001 (-60 dB) light
    // nothing, 0.0011 lights the first segment, 0.5 (about -6 dB) lights 22, and 1.0 or more
    // lights 24.
    for (const auto& c : { Case { 0.0f, 0 }, Case { -1.0f, 0 }, Case { 0.001f, 0 }, Case { 0.0005f, 0 },
                           Case { 0.5f, 22 }, Case { 1.0f, 24 }, Case { 4.0f, 24 }, Case { 0.0011f, 1 } })
    {
        SCOPED_TRACE (c.level);
        EXPECT_EQ (meterLitCount (c.level), c.lit);
    }
}

TEST (LevelMeterGeometry, BarsAndSegmentsAtTheDefaultAndMinimumSizes)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> area;
        bool isOutput;
        float scale;
        juce::Rectangle<int> body;
        int segmentHeight, segmentGap, textX, textWidth;
    };

    // The input bar sits at the left of its area, with the text column starting 4 pixels to its
    // right. The output bar is pushed right, to 885 + 41 - 19 = 907, with its text starting at
    // 885. Either way the text gets the area width less 2, 4 and the bar width: 43 - 2 - 4 - 19 =
    // 18. The 2 x 10 sliver collapses the bar to zero size.
    const Case cases[] = {
        { "IN at 950 x 630", { 23, 142, 43, 265 }, false, 1.021505f, { 24, 147, 19, 236 }, 7, 2, 24 + 19 + 4, 43 - 2 - 4 - 19 },
        { "OUT at 950 x 630", { 884, 142, 43, 265 }, true, 1.021505f, { 885 + 41 - 19, 147, 19, 236 }, 7, 2, 885, 43 - 2 - 4 - 19 },
        { "IN at 775 x 525", { 19, 121, 35, 216 }, false, 1.0f, { 20, 126, 15, 187 }, 5, 2, 20 + 15 + 4, 35 - 2 - 4 - 15 },
        { "a sliver of a meter", { 0, 0, 2, 10 }, false, 1.0f, { 1, 5, 0, 0 }, 2, 2, 1 + 0 + 4, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto m = computeMeterGeometry (c.area, c.isOutput, c.scale);
        EXPECT_EQ (m.body, c.body);
        EXPECT_EQ (m.segmentHeight, c.segmentHeight);
        EXPECT_EQ (m.segmentGap, c.segmentGap);
        EXPECT_EQ (m.textX, c.textX);
        EXPECT_EQ (m.textWidth, c.textWidth);
        // Even for the sliver, the segment area has no negative size.
        EXPECT_GE (m.segmentArea.getWidth(), 0);
        EXPECT_GE (m.segmentArea.getHeight(), 0);
    }
}

TEST (LevelMeterGeometry, SegmentsStackUpFromTheBottomInsideTheirArea)
{
    const auto m = computeMeterGeometry ({ 19, 121, 35, 216 }, false, 1.0f);
    // Segment 0 is the bottom one, flush with the bottom of the segment area.
    EXPECT_EQ (meterSegmentBounds (m, 0).getBottom(), m.segmentArea.getBottom());

    for (int i = 1; i < meterSegments; ++i)
    {
        SCOPED_TRACE (i);
        const auto below = meterSegmentBounds (m, i - 1);
        const auto segment = meterSegmentBounds (m, i);
        // Each segment sits exactly one gap above the one below it and stays below the area's top.
        EXPECT_EQ (below.getY() - segment.getBottom(), m.segmentGap);
        EXPECT_GE (segment.getY(), m.segmentArea.getY());
    }
}

TEST (LevelMeterGeometry, ScaleMarksSitLevelWithTheirHeightOnTheBar)
{
    const auto m = computeMeterGeometry ({ 23, 142, 43, 265 }, false, 1.021505f);
    const auto top = meterMarkBounds (m, 0, 1.021505f);
    const auto bottom = meterMarkBounds (m, -60, 1.021505f);
    // The 0 dB mark is centred on the top of the segment area and the -60 dB mark on its bottom.
    // At this scale a mark is 12 high and starts at the text column.
    EXPECT_EQ (top.getCentreY(), m.segmentArea.getY());
    EXPECT_EQ (bottom.getCentreY(), m.segmentArea.getBottom());
    EXPECT_EQ (top.getHeight(), 12);
    EXPECT_EQ (top.getX(), m.textX);
}

} // namespace
} // namespace ruvello::editor
