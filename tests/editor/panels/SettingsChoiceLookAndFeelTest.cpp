/*
 * Checks a look-and-feel for settings combo boxes and their popup menus by drawing through it into
 * images, then reading pixels, geometry and its image cache counters. The helpers build menu items
 * that share one ID, draw a single row through drawPopupMenuItemWithOptions, and flatten a path
 * into points so tick shapes can be compared exactly. Most tests build their own look-and-feel, so
 * each starts with an empty cache. The last test checks the shared instance and the colours,
 * window flags, border and font its menus get.
 */
#include "editor/panels/SettingsChoiceLookAndFeel.h"

#include "look/ComponentProperties.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

using ruvello::editor::SettingsChoiceLookAndFeel;
using namespace ruvello::test;

namespace
{
// Fill colour expected inside the menu card; the corner and edge checks are measured against it
// too.
const juce::Colour paper { 0xfff4f0e8 };

// Every item gets ID 1, and only the tick and enabled flags vary; callers set isSeparator
// afterwards when they need a separator.
juce::PopupMenu::Item makeItem (const juce::String& text, bool ticked, bool enabled)
{
    juce::PopupMenu::Item item (text);
    item.itemID = 1;
    item.isTicked = ticked;
    item.isEnabled = enabled;
    return item;
}

// Draws one row at scale 1 with default menu options. The row rectangle is in image coordinates,
// so a row at y 24 lands on pixels 24 to 47 of the default 160 by 96 image.
juce::Image drawRow (SettingsChoiceLookAndFeel& lookAndFeel, juce::Rectangle<int> row, const juce::PopupMenu::Item& item,
                     bool highlighted, int width = 160, int height = 96)
{
    return renderToImage (width, height, 1.0f, [&] (juce::Graphics& g)
                          { lookAndFeel.drawPopupMenuItemWithOptions (g, row, highlighted, item, juce::PopupMenu::Options()); });
}

// Keeps the first coordinate of each path element. For a start point and straight lines that is
// the point itself, so a three-point tick gives three entries.
std::vector<juce::Point<float>> pathPoints (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;

    for (juce::Path::Iterator it (path); it.next();)
        points.emplace_back (it.x1, it.y1);

    return points;
}
} // namespace

// The same size drawn twice renders once. A new height renders again and adds a second entry,
// because the key holds both dimensions.
TEST (SettingsChoiceLookAndFeel, MenuCardIsCachedPerSize)
{
    SettingsChoiceLookAndFeel lookAndFeel;
    auto& cache = lookAndFeel.getImageCache();
    const auto draw = [&lookAndFeel] (int w, int h)
    {
        return renderToImage (w, h, 1.0f, [&] (juce::Graphics& g) { lookAndFeel.drawPopupMenuBackground (g, w, h); });
    };

    EXPECT_EQ (SettingsChoiceLookAndFeel::menuCacheKey (160, 96), "settings-choice:160:96");

    // The first image is kept for the pixel checks, and the second draw at the same size must come
    // from the cache.
    const auto card = draw (160, 96);
    draw (160, 96);
    EXPECT_EQ (cache.getNumRenders(), 1u);

    draw (160, 120);
    EXPECT_EQ (cache.getNumRenders(), 2u);
    EXPECT_EQ (cache.getNumEntries(), 2u);

    // Paper inside the rounded card, nothing in its corners, ink along its edge.
    EXPECT_TRUE (isNear (card.getPixelAt (80, 48), paper));
    // Both corners stay fully transparent because the card is rounded.
    EXPECT_EQ (card.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (card.getPixelAt (159, 95).getAlpha(), 0);
    // The top edge is an outline at least 0.1 darker than the paper.
    EXPECT_LT (card.getPixelAt (80, 0).getPerceivedBrightness(), paper.getPerceivedBrightness() - 0.1f);
}

// The inner area is the row inset by 3 horizontally and 1 vertically. The text starts 25 right of
// it and 2 below, and ends at its right edge. The tick points are (inner x + 6, centre), then +10
// and +4, then +17 and −4. For example, row {0,24,160,24} gives inner {3,25,154,22} and centre 36,
// so the tick is (9,36), (13,40), (20,32).
TEST (SettingsChoiceLookAndFeel, RowGeometryAndTickFollowTheRowArea)
{
    struct Case
    {
        juce::Rectangle<int> row, inner, text;
        juce::Point<float> tick[3];
    };

    // The last row is too small for the insets: a width of 4 − 6 and a height of 1 − 2 both clamp
    // to 0. The text origin and the tick are still placed from the collapsed inner area at (3,1),
    // so the tick reaches y −3.
    const Case cases[] = {
        { { 0, 24, 160, 24 }, { 3, 25, 154, 22 }, { 28, 27, 129, 18 }, { { 9, 36 }, { 13, 40 }, { 20, 32 } } },
        { { 10, 0, 100, 30 }, { 13, 1, 94, 28 }, { 38, 3, 69, 24 }, { { 19, 15 }, { 23, 19 }, { 30, 11 } } },
        { { 0, 0, 4, 1 }, { 3, 1, 0, 0 }, { 28, 3, 0, 0 }, { { 9, 1 }, { 13, 5 }, { 20, -3 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row.toString());
        const auto inner = SettingsChoiceLookAndFeel::getRowInnerArea (c.row);
        EXPECT_EQ (inner, c.inner);
        EXPECT_EQ (SettingsChoiceLookAndFeel::getRowTextArea (inner), c.text);

        const auto points = pathPoints (SettingsChoiceLookAndFeel::getTickPath (inner));
        // ASSERT ends the case before the indexed loop could read past a shorter vector.
        ASSERT_EQ (points.size(), 3u);

        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ (points[i], c.tick[i]);
    }
}

// Highlighted rows fill the inner area with the highlight colour, but a disabled row gets no fill
// even when highlighted, and its tick ink is about half strength.
TEST (SettingsChoiceLookAndFeel, RowsShowHighlightTickAndDimmedDisabledEntries)
{
    struct Case
    {
        const char* name;
        bool ticked, enabled, highlighted;
        // Whether the highlight colour shows at (150, 26), a point of the inner area clear of both
        // tick and text.
        bool expectHighlight;
        int tickAlphaAtLeast, tickAlphaAtMost;    // strongest ink in the tick's area
    };

    const Case cases[] = {
        { "plain", false, true, false, false, 0, 0 },
        { "highlighted", false, true, true, true, 0, 0 },
        { "ticked", true, true, false, false, 200, 255 },
        { "disabled ticked, highlighted", true, false, true, false, 100, 140 },
    };

    // A 24-tall row at y 24, the same row the geometry test traces, so its tick and text areas are
    // known.
    const juce::Rectangle<int> row (0, 24, 160, 24);
    const auto highlight = SettingsChoiceLookAndFeel::getRowHighlightColour();
    EXPECT_TRUE (isNear (highlight, juce::Colour (0xfff3ded0), 1));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh look-and-feel per case, so no case draws from an image that another case cached.
        SettingsChoiceLookAndFeel lookAndFeel;
        const auto image = drawRow (lookAndFeel, row, makeItem ("REFRESH", c.ticked, c.enabled), c.highlighted);

        // A spot of the inner area with neither tick nor text.
        EXPECT_EQ (isNear (image.getPixelAt (150, 26), highlight, 2), c.expectHighlight);

        // Scans the box around the tick points (x 9 to 20, y 32 to 40) with a margin for the
        // stroke. It keeps the maximum alpha, since anti-aliased edges are fainter than the core
        // of the stroke.
        int strongestTickAlpha = 0;
        for (int y = 30; y < 43; ++y)
            for (int x = 7; x < 23; ++x)
                strongestTickAlpha = juce::jmax (strongestTickAlpha, static_cast<int> (image.getPixelAt (x, y).getAlpha()));

        if (c.expectHighlight)
            continue;    // the tick area is filled with the highlight

        // Enabled ticks reach at least 200, and the disabled one must fall between 100 and 140,
        // roughly half of full ink.
        EXPECT_GE (strongestTickAlpha, c.tickAlphaAtLeast);
        EXPECT_LE (strongestTickAlpha, c.tickAlphaAtMost);

        // The text is drawn in the same ink: half alpha when disabled.
        int strongestTextAlpha = 0;
        // The same rectangle as the text area the geometry test derives for this row, {28, 27,
        // 129, 18}.
        for (int y = 27; y < 45; ++y)
            for (int x = 28; x < 157; ++x)
                strongestTextAlpha = juce::jmax (strongestTextAlpha, static_cast<int> (image.getPixelAt (x, y).getAlpha()));

        // 128 is half of 255, with 20 of slack for anti-aliasing.
        EXPECT_NEAR (strongestTextAlpha, c.enabled ? 255 : 128, 20);
    }
}

// Both ticked rows use the same key string, yet a row at another y adds a second entry and a
// second render, so the cache tells entries apart by more than that string. Drawing the first row
// again adds nothing.
TEST (SettingsChoiceLookAndFeel, TickedRowsShareTheKeyButNotTheEntry)
{
    SettingsChoiceLookAndFeel lookAndFeel;
    auto& cache = lookAndFeel.getImageCache();
    const auto item = makeItem ("STUTTER", true, true);

    EXPECT_EQ (SettingsChoiceLookAndFeel::tickCacheKey (true), "follow-choice-tick:1");
    EXPECT_EQ (SettingsChoiceLookAndFeel::tickCacheKey (false), "follow-choice-tick:0");

    drawRow (lookAndFeel, { 0, 0, 160, 24 }, item, false);
    drawRow (lookAndFeel, { 0, 0, 160, 24 }, item, false);
    EXPECT_EQ (cache.getNumEntries(), 1u);

    drawRow (lookAndFeel, { 0, 24, 160, 24 }, item, false);
    EXPECT_EQ (cache.getNumEntries(), 2u);
    EXPECT_EQ (cache.getNumRenders(), 2u);
}

// A separator paints not a single pixel, even with its tick and highlight flags set.
TEST (SettingsChoiceLookAndFeel, SeparatorsDrawNothing)
{
    SettingsChoiceLookAndFeel lookAndFeel;
    auto separator = makeItem ({}, true, true);
    separator.isSeparator = true;
    const auto image = drawRow (lookAndFeel, { 0, 24, 160, 24 }, separator, true);

    EXPECT_EQ (countPixels (image, image.getBounds(), isPainted), 0);
}

// The font height is snapped so that height times the component's scale is a whole pixel count,
// then divided back by the scale. followChoice boxes start from 14 and plain ones from 15.5, so a
// plain box at 1.25 gives 15.5 × 1.25 = 19.375, rounded to 19, which is 15.2.
TEST (SettingsChoiceLookAndFeel, FollowChoiceBoxesGetTheirOwnSnappedFont)
{
    struct Case
    {
        bool followChoice;
        float scale;
        float expectedHeight;
        float expectedKerning;
    };

    const Case cases[] = {
        { true, 1.0f, 14.0f, 0.0f },
        { true, 1.25f, 14.4f, 0.0f },    // 17.5 physical pixels round to 18
        { false, 1.0f, 16.0f, 0.02f },   // 15.5 rounds to 16
        { false, 1.25f, 15.2f, 0.02f },  // 19.375 round to 19
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.followChoice ? "followChoice" : "plain") + " at " + juce::String (c.scale));
        SettingsChoiceLookAndFeel lookAndFeel;
        juce::ComboBox box;
        // The box's transform supplies the scale that the snapping reads.
        box.setTransform (juce::AffineTransform::scale (c.scale));
        box.getProperties().set (ruvello::propertyKeys::followChoice, c.followChoice);

        const auto font = lookAndFeel.getComboBoxFont (box);
        EXPECT_NEAR (font.getHeight(), c.expectedHeight, 1.0e-4f);
        EXPECT_EQ (font.getTypefaceStyle(), "Regular");
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), c.expectedKerning);

        // Only the plain box leaves its scale for the menu that opens next.
        EXPECT_FLOAT_EQ (lookAndFeel.getLastComponentScale(), c.followChoice ? 1.0f : c.scale);
    }
}

// The shared instance is the same object on every call. Its menus get a fully transparent
// background colour, a semi-transparent window and a border of 4 around the items.
TEST (SettingsChoiceLookAndFeel, MenusAreTransparentCardsWithTheirOwnFont)
{
    auto& lookAndFeel = ruvello::editor::getSettingsChoiceLookAndFeel();
    EXPECT_EQ (&lookAndFeel, &ruvello::editor::getSettingsChoiceLookAndFeel());

    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0x00000000));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xfff3ded0));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xff171817));
    EXPECT_EQ (lookAndFeel.getMenuWindowFlags(), juce::ComponentPeer::windowIsSemiTransparent);
    EXPECT_EQ (lookAndFeel.getPopupMenuBorderSizeWithOptions (juce::PopupMenu::Options()), 4);

    const auto font = lookAndFeel.getPopupMenuFont();
    EXPECT_FLOAT_EQ (font.getHeight(), 14.4f);
    EXPECT_EQ (font.getTypefaceStyle(), "Regular");
}
