/*
 * Tests how the look-and-feel draws combo boxes, text editors, labels and value pills, and how it
 * uses its image cache. The fixture creates components attached to one RuvelloLookAndFeel and
 * keeps them alive in a vector, so references returned by combo and label stay valid for the whole
 * test. Tests either render a whole component or call single drawing methods into an image. They
 * then check sampled pixel colours, ink counts, inked row spans, cache keys, and the cache's entry
 * and render counters.
 */
#include "look/ComponentProperties.h"
#include "look/RuvelloLookAndFeel.h"
#include "look/TextControlDrawing.h"
#include "look/UiStyle.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

namespace ruvello
{
namespace
{

/** Rows of an image holding ink, top to bottom. */
juce::Range<int> inkRows (const juce::Image& image)
{
    // -1 means no ink row seen yet.
    int first = -1, last = -1;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        if (test::countPixels (image, { 0, y, image.getWidth(), 1 }, test::isInk) > 0)
        {
            if (first < 0)
                first = y;
            last = y;
        }
    }

    // The end is exclusive, so ink on rows 10 to 25 gives {10, 26}, length 16; an image without
    // ink gives -1 to 0, length 1.
    return { first, last + 1 };
}

class TextControlDrawingTest : public ::testing::Test
{
protected:
    RuvelloLookAndFeel lookAndFeel;

    // Attaches the look-and-feel before taking ownership; the returned reference stays valid
    // because growing the vector moves only the unique_ptr, not the component.
    template <typename ComponentType>
    ComponentType& make (std::unique_ptr<ComponentType> component)
    {
        auto& c = *component;
        c.setLookAndFeel (&lookAndFeel);
        owned.push_back (std::move (component));
        return c;
    }

    juce::ComboBox& combo (int width, int height, std::initializer_list<std::pair<const char*, juce::var>> properties = {})
    {
        auto& box = make (std::make_unique<juce::ComboBox>());
        // Item IDs start at 1, so setSelectedId (1) picks the first item and 2 the second.
        box.addItemList ({ "Stutter Basics", "Tape Stop" }, 1);
        box.setSize (width, height);

        // Properties are set after sizing; each one adds to the component's property set, which
        // the drawing code reads.
        for (const auto& [key, v] : properties)
            box.getProperties().set (key, v);

        return box;
    }

    juce::Label& label (const juce::String& text, int width, int height, float fontHeight = 16.0f)
    {
        auto& l = make (std::make_unique<juce::Label> (juce::String(), text));
        l.setFont (makeFontOptions (fontHeight, "Semibold", 0.0f, false));
        l.setJustificationType (juce::Justification::centredLeft);
        // A zero border makes the text area equal to the label bounds, which the inked-row
        // measurements below rely on.
        l.setBorderSize ({});
        l.setSize (width, height);
        return l;
    }

private:
    // Declared after lookAndFeel, so it is destroyed first and no component outlives the
    // look-and-feel it points to.
    std::vector<std::unique_ptr<juce::Component>> owned;
};

TEST_F (TextControlDrawingTest, ComboBodiesAndArrowsInLightAndHeaderColours)
{
    struct Case
    {
        const char* name;
        bool header;
        juce::uint32 bodyTop, bodyBottom, arrow;
    };

    const Case cases[] = {
        { "light", false, 0xfff7f4ef, 0xffeee9e1, 0xff171817 },
        { "header", true, 0xff303638, 0xff252a2c, 0xfff7f4ef },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& box = combo (120, 30, { { propertyKeys::headerControl, c.header } });
        // Calls drawComboBox directly, unpressed and with an empty button area, so only the body
        // and chevron are drawn.
        const auto image = test::renderToImage (120, 30, 1.0f, [&] (juce::Graphics& g) { lookAndFeel.drawComboBox (g, 120, 30, false, 0, 0, 0, 0, box); });

        // Halfway down the 30-pixel box the body must be the midpoint of its top and bottom
        // colours, within 3, which fits a top-to-bottom gradient.
        EXPECT_TRUE (test::isColour (image.getPixelAt (40, 15), juce::Colour (c.bodyTop).interpolatedWith (juce::Colour (c.bodyBottom), 0.5f).getARGB(), 3));
        // The chevron from (99.5, 13) through its tip at (104, 17.5) to (108.5, 13).
        EXPECT_TRUE (test::isColour (image.getPixelAt (104, 17), c.arrow, 60));
        EXPECT_TRUE (test::isColour (image.getPixelAt (100, 13), c.arrow, 90));
        // A point just above the chevron's arms must not carry the arrow colour, so the chevron is
        // not drawn as a filled block.
        EXPECT_FALSE (test::isColour (image.getPixelAt (104, 12), c.arrow, 90));
    }

    // Absent and false draw alike but are different entries.
    EXPECT_EQ (makeComboBoxCacheKey (combo (120, 30)), "combo:");
    EXPECT_EQ (makeComboBoxCacheKey (combo (120, 30, { { propertyKeys::headerControl, false } })), "combo:0");
    EXPECT_EQ (makeComboBoxCacheKey (combo (120, 30, { { propertyKeys::headerControl, true } })), "combo:1");
}

TEST_F (TextControlDrawingTest, HeaderComboShowsItsSelectionInLightText)
{
    auto& header = combo (190, 32, { { propertyKeys::headerControl, true } });
    // Selecting without notification avoids listener callbacks; only the shown text changes.
    header.setSelectedId (1, juce::dontSendNotification);
    const auto image = test::renderComponent (header);

    // The same text region holds light text on the header combo and ink on the light one.
    EXPECT_GT (test::countPixels (image, { 6, 6, 130, 20 }, test::isLight), 40);

    auto& light = combo (190, 32);
    light.setSelectedId (1, juce::dontSendNotification);
    const auto lightImage = test::renderComponent (light);
    EXPECT_GT (test::countPixels (lightImage, { 6, 6, 130, 20 }, test::isInk), 40);
}

TEST_F (TextControlDrawingTest, NothingSelectedTextUsesTheBoxColourAtReducedAlpha)
{
    auto& header = combo (190, 32, { { propertyKeys::headerControl, true } });
    header.setTextWhenNothingSelected ("Choose a preset");

    // Drawn on its own, the hint is the box's own text colour (ink) at alpha a6.
    const auto image = test::renderToImage (190, 32, 1.0f, [&] (juce::Graphics& g)
    {
        // Child 0 is taken as the combo's label; the method draws only the hint text.
        lookAndFeel.drawComboBoxTextWhenNothingSelected (g, header, *dynamic_cast<juce::Label*> (header.getChildComponent (0)));
    });

    // Finds the highest alpha of any pixel in the image.
    const auto strongest = [&image]
    {
        int alpha = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                alpha = juce::jmax (alpha, static_cast<int> (image.getPixelAt (x, y).getAlpha()));
        return alpha;
    }();

    // Anti-aliasing only lowers alpha, so a peak of at most 0xa6 but above 0x90 shows the hint
    // drawn at that reduced alpha.
    EXPECT_LE (strongest, 0xa6);
    EXPECT_GT (strongest, 0x90);
    // Dark, mostly opaque pixels show that the hint uses the box's dark text colour even on a
    // header combo.
    EXPECT_GT (test::countPixels (image, image.getBounds(), [] (juce::Colour c) { return c.getAlpha() > 100 && c.getPerceivedBrightness() < 0.2f; }), 30);
}

TEST_F (TextControlDrawingTest, TextEditorDrawsItsOwnColoursAndNoInvisibleOutline)
{
    auto& editor = make (std::make_unique<juce::TextEditor>());
    editor.setSize (160, 30);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xfffbf9f5));
    // A fully transparent outline, so drawTextEditorOutline should add nothing visible to the
    // image or the cache.
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xffed7540));

    auto& cache = lookAndFeel.getImageCache();
    const auto image = test::renderToImage (160, 30, 1.0f, [&] (juce::Graphics& g)
    {
        lookAndFeel.fillTextEditorBackground (g, 160, 30, editor);
        lookAndFeel.drawTextEditorOutline (g, 160, 30, editor);
    });

    EXPECT_TRUE (test::isColour (image.getPixelAt (80, 15), 0xfffbf9f5, 0));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);   // rounded corner
    // One entry after both calls: only the background went into the cache.
    EXPECT_EQ (cache.getNumEntries(), 1u);                // the background only

    // Keys embed the ARGB colours, so a colour change gives a new entry rather than a stale image.
    EXPECT_EQ (makeTextEditorBackgroundCacheKey (editor), "text-background:fffbf9f5");
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x80d5cfc6));
    EXPECT_EQ (makeTextEditorOutlineCacheKey (editor), "text-outline:80d5cfc6:0");

    const auto outlined = test::renderToImage (160, 30, 1.0f, [&] (juce::Graphics& g) { lookAndFeel.drawTextEditorOutline (g, 160, 30, editor); });
    // The top edge has coverage and the centre stays transparent, so the outline draws only a
    // border.
    EXPECT_GT (outlined.getPixelAt (80, 0).getAlpha(), 0);
    EXPECT_EQ (outlined.getPixelAt (80, 15).getAlpha(), 0);
}

TEST_F (TextControlDrawingTest, ValuePillKeepsItsColourWhileTheTextDims)
{
    auto& enabled = label ("1/16 T", 80, 26);
    auto& disabled = label ("1/16 T", 80, 26);
    for (auto* l : { &enabled, &disabled })
    {
        l->getProperties().set (propertyKeys::valuePill, true);
        l->setJustificationType (juce::Justification::centred);
    }
    // Being disabled is the only difference between the two pills.
    disabled.setEnabled (false);

    const auto on = test::renderComponent (enabled);
    const auto off = test::renderComponent (disabled);

    EXPECT_TRUE (test::isColour (on.getPixelAt (5, 13), 0xb2e8e3dc, 2)) << on.getPixelAt (5, 13).toDisplayString (true);
    // The pill fill at (5, 13) is identical whether enabled or not; only the text dims.
    EXPECT_EQ (on.getPixelAt (5, 13), off.getPixelAt (5, 13));
    EXPECT_EQ (on.getPixelAt (0, 0).getAlpha(), 0);

    // Lowest brightness among pixels with alpha above 150; stays 1.0 when there are none.
    const auto darkest = [] (const juce::Image& image)
    {
        auto value = 1.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 150)
                    value = juce::jmin (value, image.getPixelAt (x, y).getPerceivedBrightness());
        return value;
    };

    EXPECT_GT (test::countPixels (on, on.getBounds(), test::isInk), 20);
    EXPECT_LT (darkest (on), 0.2f);
    // Disabled text is at least 0.2 brighter than enabled text, yet still below 0.6, so it is
    // dimmed but still readable.
    EXPECT_GT (darkest (off), darkest (on) + 0.2f);
    EXPECT_LT (darkest (off), 0.6f);
}

TEST_F (TextControlDrawingTest, LabelTextIsOneUnscaledLineWhenItFitsElseWrapped)
{
    const juce::String text ("Gate depth 42 %");
    const auto font = juce::Font (makeFontOptions (16.0f, "Semibold", 0.0f, false));
    // Rounded up so that natural + 4 really holds the text on one line.
    const auto natural = static_cast<int> (std::ceil (font.getStringWidthFloat (text)));

    // Fits: one line at full size, the text's own width.
    const auto wide = test::renderComponent (label (text, natural + 4, 60));
    const auto wideRows = inkRows (wide);
    // Fewer than 17 inked rows for a 16 px font means a single line, not scaled down.
    EXPECT_LT (wideRows.getLength(), 17);

    // Narrower: as many lines as the height holds (60 / 16 = 3), never squeezed.
    const auto narrow = test::renderComponent (label (text, natural / 2 + 10, 60));
    // More than 24 inked rows means at least two lines at full size.
    EXPECT_GT (inkRows (narrow).getLength(), 24);

    // A line break is always laid out by fitting, even when each line fits.
    const auto broken = test::renderComponent (label ("Gate\ndepth", natural + 4, 60));
    // Both words fit the width on their own, yet the explicit newline still gives two lines.
    EXPECT_GT (inkRows (broken).getLength(), 24);
}

TEST_F (TextControlDrawingTest, RepeatedPaintsAddNoCacheEntries)
{
    auto& box = combo (190, 32, { { propertyKeys::headerControl, true } });
    box.setSelectedId (2, juce::dontSendNotification);
    auto& pill = label ("42 %", 70, 24);
    pill.getProperties().set (propertyKeys::valuePill, true);

    auto& cache = lookAndFeel.getImageCache();
    test::renderComponent (box);
    test::renderComponent (pill);
    const auto renders = cache.getNumRenders();
    // Two renders in all for the first paints of the header combo and the pill.
    EXPECT_EQ (renders, 2u);

    for (int i = 0; i < 3; ++i)
    {
        test::renderComponent (box);
        test::renderComponent (pill);
    }

    // Repeated paints of unchanged components reuse their cached images.
    EXPECT_EQ (cache.getNumRenders(), renders);

    // Text changes are live: they need no new rendering.
    box.setSelectedId (1, juce::dontSendNotification);
    pill.setText ("43 %", juce::dontSendNotification);
    test::renderComponent (box);
    test::renderComponent (pill);
    // A new selection and new text still cause no render, so the cached images hold no text.
    EXPECT_EQ (cache.getNumRenders(), renders);
}

} // namespace
} // namespace ruvello
