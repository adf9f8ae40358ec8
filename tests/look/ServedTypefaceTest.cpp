#include "look/RuvelloLookAndFeel.h"
#include "look/ServedTypeface.h"
#include "look/UiStyle.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

namespace ruvello
{
namespace
{

int inkPixelsOf (const juce::String& text, const juce::Font& font)
{
    const auto image = test::renderToImage (120, 40, 1.0f, [&] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::black);
        g.setFont (font);
        g.drawText (text, juce::Rectangle<int> (0, 0, 120, 40), juce::Justification::centred, false);
    });

    return test::countPixels (image, image.getBounds(), test::isInk);
}

TEST (ServedTypeface, StylesMapToTheNearestEmbeddedWeight)
{
    struct Case
    {
        const char* style;
        const char* weight;
    };

    const Case cases[] = {
        { "Regular", "Regular" },   { "Semibold", "Semibold" }, { "Bold", "Bold" },
        { "Italic", "Regular" },    { "Bold Italic", "Bold" },  { "Medium", "Semibold" },
        { "Semi Bold", "Semibold" }, { "Light", "Regular" },    { "Black", "Bold" },
        { "<Regular>", "Regular" }, { "", "Regular" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        EXPECT_EQ (getServedWeight (c.style), c.weight);
    }
}

TEST (ServedTypeface, EveryStyleDrawsVisibleTextUnderTheProgramFamily)
{
    for (const auto* style : { "Regular", "Semibold", "Bold", "Italic", "Bold Italic" })
    {
        SCOPED_TRACE (style);
        const juce::Font font = makeFontOptions (16.0f, style, 0.0f, false);

        EXPECT_EQ (font.getTypefacePtr()->getName(), "Segoe UI");
        EXPECT_EQ (font.getTypefacePtr()->getStyle(), style);
        EXPECT_GT (inkPixelsOf ("Stutter 1/16", font), 40);
    }
}

TEST (ServedTypeface, HeavierStylesSetWiderText)
{
    const auto widthIn = [] (const char* style)
    {
        return juce::Font (makeFontOptions (20.0f, style, 0.0f, false)).getStringWidthFloat ("REFRESH RATE");
    };

    EXPECT_LT (widthIn ("Regular"), widthIn ("Semibold"));
    EXPECT_LT (widthIn ("Semibold"), widthIn ("Bold"));
    EXPECT_FLOAT_EQ (widthIn ("Italic"), widthIn ("Regular"));
    EXPECT_FLOAT_EQ (widthIn ("Bold Italic"), widthIn ("Bold"));
}

TEST (ServedTypeface, TheRightArrowComesFromTheFallbackFace)
{
    const juce::Font font = makeFontOptions (24.0f, "Semibold", 0.0f, false);
    const juce::String arrow = juce::String::charToString (static_cast<juce::juce_wchar> (0x2192));

    EXPECT_GT (inkPixelsOf (arrow, font), 20);
    EXPECT_GT (font.getStringWidthFloat (arrow), 5.0f);

    // The arrow sits between the texts without disturbing their widths.
    const auto from = font.getStringWidthFloat ("FROM ");
    const auto to = font.getStringWidthFloat (" TO");
    EXPECT_NEAR (font.getStringWidthFloat ("FROM " + arrow + " TO"), from + font.getStringWidthFloat (arrow) + to, 0.01f);

    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions ("A" + arrow + "B", glyphs, offsets);
    ASSERT_EQ (glyphs.size(), 3);
    ASSERT_EQ (offsets.size(), 4);
    EXPECT_LT (offsets[1], offsets[2]);
    EXPECT_LT (offsets[2], offsets[3]);

    juce::Path outline;
    EXPECT_TRUE (font.getTypefacePtr()->getOutlineForGlyph (glyphs[1], outline));
    EXPECT_FALSE (outline.isEmpty());
}

TEST (ServedTypeface, TheFamilyResolvesByNameWhileTheProgramLookIsTheDefault)
{
    RuvelloLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    juce::Typeface::clearTypefaceCache();

    const juce::Font byName ("Segoe UI", "Bold", 16.0f);
    const juce::Font defaultSans (16.0f);

    EXPECT_EQ (byName.getTypefacePtr()->getName(), "Segoe UI");
    EXPECT_FLOAT_EQ (byName.getStringWidthFloat ("Ruvello"),
                     juce::Font (makeFontOptions (16.0f, "Bold", 0.0f, false)).getStringWidthFloat ("Ruvello"));
    EXPECT_EQ (defaultSans.getTypefacePtr()->getName(), "Segoe UI");
    EXPECT_GT (inkPixelsOf ("Ruvello", byName), 40);

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}

} // namespace
} // namespace ruvello
