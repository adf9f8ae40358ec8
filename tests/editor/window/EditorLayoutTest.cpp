/*
 * Checks computeEditorLayout and its helpers against expected geometry. It covers every placed
 * area at each window size in test::layoutCases, how layoutEffectColumns splits the lower panel
 * for four and for two effects, how splitTimingRow spaces its five buttons, that a tiny panel
 * yields no negative sizes, and where placeExtendLoop puts its button. Rectangles are compared as
 * text, so a failure prints both rectangles and the expression that produced the actual one.
 */
#include "editor/EditorLayoutCases.h"
#include "editor/window/EditorLayout.h"

#include <gtest/gtest.h>

namespace ruvello::editor
{
namespace
{

// Turns a rectangle into its JUCE text form so gtest can compare it and print it when a check
// fails.
std::string describe (juce::Rectangle<int> r) { return r.toString().toStdString(); }

// Comparing the text forms makes a mismatch print both rectangles, and streaming #actual adds the
// source text of the checked expression, so the failing area is named in the message.
#define EXPECT_RECT(actual, expected) EXPECT_EQ (describe (actual), describe (expected)) << #actual

TEST (EditorLayout, PlacesEveryAreaByTheDesignRulesAtEachWindowSize)
{
    for (const auto& c : test::layoutCases)
    {
        // Every failure inside the loop is tagged with the window size of its case.
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        const auto layout = computeEditorLayout (c.width, c.height);

        // The scale factors must match within 1e-5; the title font height below gets a looser
        // 1e-3.
        EXPECT_NEAR (layout.factors.sx, c.sx, 1.0e-5f);
        EXPECT_NEAR (layout.factors.sy, c.sy, 1.0e-5f);
        EXPECT_NEAR (layout.factors.s, c.s, 1.0e-5f);
        EXPECT_NEAR (layout.factors.scale, c.scale, 1.0e-5f);
        EXPECT_NEAR (layout.titleFontHeight, c.titleFontHeight, 1.0e-3f);

        EXPECT_RECT (layout[Placed::previousPresetButton], c.previousPreset);
        EXPECT_RECT (layout[Placed::presetSelector], c.presetSelector);
        EXPECT_RECT (layout[Placed::nextPresetButton], c.nextPreset);
        EXPECT_RECT (layout[Placed::favouriteButton], c.favourite);
        EXPECT_RECT (layout[Placed::savePresetButton], c.savePreset);
        EXPECT_RECT (layout[Placed::powerButton], c.power);
        EXPECT_RECT (layout[Placed::titleLabel], c.title);
        EXPECT_RECT (layout[Placed::inputKnob], c.input);
        EXPECT_RECT (layout[Placed::outputKnob], c.output);
        EXPECT_RECT (layout[Placed::mixKnob], c.mix);
        EXPECT_RECT (layout[Placed::inMeter], c.inMeter);
        EXPECT_RECT (layout[Placed::outMeter], c.outMeter);
        EXPECT_RECT (layout[Placed::pageLabel], c.pageLabel);
        EXPECT_RECT (layout.header, c.header);
        EXPECT_RECT (layout.body, c.body);
        EXPECT_RECT (layout.lowerPanel, c.lowerPanel);
        EXPECT_RECT (layout.waveformPanel, c.waveformPanel);
        EXPECT_RECT (layout.stutterKnob, c.stutter);
        EXPECT_RECT (layout.refreshKnob, c.refresh);

        // Only as many timing buttons as the case lists are checked.
        for (size_t i = 0; i < c.timing.size(); ++i)
            EXPECT_RECT (layout.timingButtons[i], c.timing[i]);
    }
}

TEST (EditorLayout, FullPagesFillThePanelAndShortPagesKeepTheColumnWidthCentred)
{
    for (const auto& c : test::layoutCases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        const auto layout = computeEditorLayout (c.width, c.height);

        // Four effects fill the lower panel, and each knob must sit in its column exactly where
        // test::knobInColumn puts it.
        const auto four = layoutEffectColumns (layout.lowerPanel, layout.factors, 4);
        ASSERT_EQ (four.count, 4);

        for (size_t i = 0; i < c.fourColumns.size(); ++i)
        {
            EXPECT_RECT (four.columns[i], c.fourColumns[i]);
            EXPECT_RECT (four.knobs[i], test::knobInColumn (c.fourColumns[i]));
        }

        // Two effects use only the first two slots.
        const auto two = layoutEffectColumns (layout.lowerPanel, layout.factors, 2);
        ASSERT_EQ (two.count, 2);

        for (size_t i = 0; i < c.twoColumns.size(); ++i)
            EXPECT_RECT (two.columns[i], c.twoColumns[i]);

        // Slot 2 stays empty and the columns keep the four-column width, so a short page is not
        // stretched across the panel.
        EXPECT_TRUE (two.columns[2].isEmpty());
        EXPECT_EQ (two.columns[0].getWidth(), four.columns[0].getWidth());
    }
}

TEST (EditorLayout, TimingRowGapGrowsWithWidthButNeverBelowThree)
{
    struct Case
    {
        float sx;
        int expectedGap;
    };

    // The gap scales with sx but has a floor of 3: 1.0 gives 5 and 1.478495 gives 7, while 0.5 and
    // 0.1 both stay at 3. With a gap of 5, each of the five buttons is (400 - 4 * 5) / 5 = 76
    // wide.
    for (const auto& c : { Case { 1.478495f, 7 }, Case { 1.0f, 5 }, Case { 0.5f, 3 }, Case { 0.1f, 3 } })
    {
        SCOPED_TRACE (c.sx);
        const auto buttons = splitTimingRow ({ 10, 20, 400, 30 }, c.sx);
        EXPECT_EQ (buttons[1].getX() - buttons[0].getRight(), c.expectedGap);
        EXPECT_EQ (buttons[0].getWidth(), (400 - 4 * c.expectedGap) / 5);
        // The row starts at x 10 and is 400 wide, so no button may end past 410, even when integer
        // division leaves pixels over, as with a gap of 7: 5 * 74 + 4 * 7 = 398.
        EXPECT_LE (buttons[4].getRight(), 410);
    }
}

TEST (EditorLayout, ATinyEffectsPanelNeverGivesKnobsNegativeSizes)
{
    // With a 20 x 10 panel and the factors of a 930 x 601 window, every column height and knob
    // size must still come out at zero or more.
    const auto columns = layoutEffectColumns ({ 0, 0, 20, 10 }, makeLayoutFactors (930, 601), 4);

    for (int i = 0; i < columns.count; ++i)
    {
        EXPECT_GE (columns.columns[static_cast<size_t> (i)].getHeight(), 0);
        EXPECT_GE (columns.knobs[static_cast<size_t> (i)].getWidth(), 0);
        EXPECT_GE (columns.knobs[static_cast<size_t> (i)].getHeight(), 0);
    }
}

TEST (EditorLayout, ExtendLoopSitsOnTheAutoLineCentredUnderRefresh)
{
    // The button is 98 wide and centred under the refresh area: 671 + 185 / 2 = 763 (92 after
    // integer halving), less half of 98, gives x 714. Its top is the panel's top 175 plus the auto
    // line's 210, and it keeps the line's height of 25.
    const auto bounds = placeExtendLoop ({ 95, 175, 185, 238 }, { 39, 210, 56, 25 }, { 671, 175, 185, 238 }, 1.021505f);
    EXPECT_RECT (bounds, (juce::Rectangle<int> { 671 + 92 - 49, 175 + 210, 98, 25 }));
}

} // namespace
} // namespace ruvello::editor
