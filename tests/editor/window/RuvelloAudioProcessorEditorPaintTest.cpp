/*
 * Tests the editor's painting: the level meters, the separators between effect columns, and how
 * often cached images are rendered again. render paints the whole editor into a cleared ARGB
 * software image so single pixels can be read. isAccent tells the accent colour from the others by
 * each channel's distance. The cache tests add the look-and-feel cache's render count to the
 * knobs' settings-icon render counts.
 */
#include "editor/EditorTestFixture.h"

#include "editor/window/LevelMeterGeometry.h"

namespace ruvello
{
namespace
{

using test::EditorFixture;

juce::Image render (RuvelloAudioProcessorEditor& e)
{
    juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    e.paintEntireComponent (g, true);
    return image;
}

bool isAccent (juce::Colour c)
{
    // A pixel counts as accent when its red, green and blue each lie within 11 of 0xed, 0x75 and
    // 0x40.
    return std::abs (c.getRed() - 0xed) < 12 && std::abs (c.getGreen() - 0x75) < 12 && std::abs (c.getBlue() - 0x40) < 12;
}

TEST (EditorPaint, MetersLightTheirSegmentsFromTheBottomByLevel)
{
    struct Case
    {
        float level;
        int lit;
    };

    EditorFixture f;
    // The window has a fixed size so the meter geometry is known. Segment i must be accent exactly
    // when i < lit: level 0 lights none, 0.5 lights 22 and 1.0 lights 24.
    auto& e = f.openEditorSized (775, 525);
    // The geometry comes from the same helper the editor paints with, so segment centres line up
    // with what is drawn.
    const auto geometry = editor::computeMeterGeometry (e.inMeterBounds, false, 1.0f);

    for (const auto& c : { Case { 0.0f, 0 }, Case { 0.5f, 22 }, Case { 1.0f, 24 } })
    {
        SCOPED_TRACE (c.level);
        f.processor->displayState.inputLevel = c.level;
        f.processor->displayState.outputLevel = 0.0f;
        const auto image = render (e);

        for (int i = 0; i < editor::meterSegments; ++i)
        {
            const auto centre = editor::meterSegmentBounds (geometry, i).getCentre();
            EXPECT_EQ (isAccent (image.getPixelAt (centre.x, centre.y)), i < c.lit) << "segment " << i;
        }

        // The output level is 0, so the first OUT segment must stay unlit whatever the input level
        // is.
        const auto outGeometry = editor::computeMeterGeometry (e.outMeterBounds, true, 1.0f);
        const auto outCentre = editor::meterSegmentBounds (outGeometry, 0).getCentre();
        EXPECT_FALSE (isAccent (image.getPixelAt (outCentre.x, outCentre.y))) << "OUT stays dark";
    }
}

TEST (EditorPaint, ColumnSeparatorsFollowThePage)
{
    struct Case
    {
        int page;
        int separators;
    };

    EditorFixture f;
    auto& e = f.openEditor();

    // Pages 0 and 2 fill four columns, which gives three separators. Page 3 fills two, which gives
    // one.
    for (const auto& c : { Case { 0, 3 }, Case { 2, 3 }, Case { 3, 1 } })
    {
        SCOPED_TRACE (c.page);
        e.setEffectPage (c.page);

        // Paint only the panels so the knobs cannot hide a separator.
        juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            e.paintBackgroundPanels (g, false, 1.0f);
        }

        int found = 0;
        const auto y = e.effectColumnBounds[0].getCentreY();

        for (size_t i = 0; i + 1 < e.effectColumnBounds.size(); ++i)
        {
            const auto& left = e.effectColumnBounds[i];
            const auto& right = e.effectColumnBounds[i + 1];

            // An empty column rectangle marks an unused column, and a pair that includes one has
            // no separator to look for.
            if (left.isEmpty() || right.isEmpty())
                continue;

            // The separator is looked for at the middle of the gap between two columns. It counts
            // when that pixel is more than 0.05 darker than the pixel 3 to its left.
            const auto x = (left.getRight() + right.getX()) / 2;
            const auto line = image.getPixelAt (x, y);
            const auto beside = image.getPixelAt (x - 3, y);
            if (line.getPerceivedBrightness() < beside.getPerceivedBrightness() - 0.05f)
                ++found;
        }

        EXPECT_EQ (found, c.separators);
    }
}

TEST (EditorPaint, AnIdleTickRendersNothingCachedAgain)
{
    EditorFixture f;
    auto& e = f.openEditor();
    f.processor->displayState.inputLevel = 0.3f;
    f.processor->displayState.outputLevel = 0.7f;

    auto& cache = e.lookAndFeel.getImageCache();
    auto totalRenders = [&e, &cache]
    {
        auto n = cache.getNumRenders();

        for (auto* knob : { &e.stutterKnob, &e.gateKnob, &e.smoothKnob, &e.filterKnob })
            n += knob->settingsButton.getNumIconRenders();

        return n;
    };

    // One tick and two renders fill the caches. After that, a tick with unchanged levels followed
    // by a render must add no render to any count.
    e.timerCallback();
    render (e);
    render (e);
    const auto warm = totalRenders();
    ASSERT_GT (warm, 0u);

    e.timerCallback();
    render (e);

    EXPECT_EQ (totalRenders(), warm);
}

TEST (EditorPaint, ResizingRendersThePanelsForTheNewSizeOnly)
{
    EditorFixture f;
    auto& e = f.openEditor();
    auto& cache = e.lookAndFeel.getImageCache();
    render (e);
    const auto before = cache.getNumRenders();

    // A new size must render the panels again. A second render at that same size must reuse them.
    e.setSize (1000, 700);
    render (e);
    const auto afterResize = cache.getNumRenders();
    EXPECT_GT (afterResize, before);

    render (e);
    EXPECT_EQ (cache.getNumRenders(), afterResize);
}

} // namespace
} // namespace ruvello
