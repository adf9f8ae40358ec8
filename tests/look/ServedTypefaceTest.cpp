/*
 * Checks that the served typeface maps style names onto its embedded weights, draws visible text
 * at each style, and keeps the program family when fonts are built by name or restyled by JUCE.
 * inkPixelsOf is the visibility check used throughout: it counts the pixels that text leaves in a
 * small rendered image. The last two tests change shared state, the default look-and-feel or a
 * component's look-and-feel together with JUCE's typeface cache, and they put that state back
 * before they return.
 */
#include "look/RuvelloLookAndFeel.h"
#include "look/ServedTypeface.h"
#include "look/UiStyle.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace ruvello
{
namespace
{

// Draws the text in black, centred in a 120×40 image at scale 1, and returns how many pixels count
// as ink, so a face that loads but draws nothing gives 0.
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

    // Italic styles fall to their upright weight, Medium and the spaced "Semi Bold" go to
    // Semibold, Light goes down to Regular and Black goes up to Bold, and the bracketed name
    // expects Regular.
    const Case cases[] = {
        { "Regular", "Regular" },   { "Semibold", "Semibold" }, { "Bold", "Bold" },
        { "Italic", "Regular" },    { "Bold Italic", "Bold" },  { "Medium", "Semibold" },
        { "Semi Bold", "Semibold" }, { "Light", "Regular" },    { "Black", "Bold" },
        { "<Regular>", "Regular" }, { "", "Regular" },
    };

    for (const auto& c : cases)
    {
        // Tags any failure with the style, so one bad case among many can be found.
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
        // The style string stays as requested, "Italic" included, even though italics map to an
        // upright weight for drawing.
        EXPECT_EQ (font.getTypefacePtr()->getStyle(), style);
        // More than 40 ink pixels for this text at 16 px rules out empty glyphs.
        EXPECT_GT (inkPixelsOf ("Stutter 1/16", font), 40);
    }
}

TEST (ServedTypeface, HeavierStylesSetWiderText)
{
    const auto widthIn = [] (const char* style)
    {
        return juce::Font (makeFontOptions (20.0f, style, 0.0f, false)).getStringWidthFloat ("REFRESH RATE");
    };

    // Width strictly increasing with weight shows that three distinct embedded weights are in use.
    EXPECT_LT (widthIn ("Regular"), widthIn ("Semibold"));
    EXPECT_LT (widthIn ("Semibold"), widthIn ("Bold"));
    // Italics measure exactly like their upright weight, in line with the style-to-weight mapping
    // tested above.
    EXPECT_FLOAT_EQ (widthIn ("Italic"), widthIn ("Regular"));
    EXPECT_FLOAT_EQ (widthIn ("Bold Italic"), widthIn ("Bold"));
}

TEST (ServedTypeface, TheRightArrowComesFromTheFallbackFace)
{
    const juce::Font font = makeFontOptions (24.0f, "Semibold", 0.0f, false);
    // Code point 0x2192 is the rightwards arrow.
    const juce::String arrow = juce::String::charToString (static_cast<juce::juce_wchar> (0x2192));

    EXPECT_GT (inkPixelsOf (arrow, font), 20);
    EXPECT_GT (font.getStringWidthFloat (arrow), 5.0f);

    // The arrow sits between the texts without disturbing their widths.
    const auto from = font.getStringWidthFloat ("FROM ");
    const auto to = font.getStringWidthFloat (" TO");
    // The joined width must equal the sum of the separate widths within 0.01, so the arrow changes
    // no neighbouring advance.
    EXPECT_NEAR (font.getStringWidthFloat ("FROM " + arrow + " TO"), from + font.getStringWidthFloat (arrow) + to, 0.01f);

    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    // getGlyphPositions returns one more offset than glyphs, the end position, hence 3 glyphs and
    // 4 offsets; strictly rising offsets give the arrow a positive advance before B.
    font.getGlyphPositions ("A" + arrow + "B", glyphs, offsets);
    ASSERT_EQ (glyphs.size(), 3);
    ASSERT_EQ (offsets.size(), 4);
    EXPECT_LT (offsets[1], offsets[2]);
    EXPECT_LT (offsets[2], offsets[3]);

    juce::Path outline;
    // The outline comes through the typeface that the font reports, so that typeface must be able
    // to draw the arrow glyph.
    EXPECT_TRUE (font.getTypefacePtr()->getOutlineForGlyph (glyphs[1], outline));
    EXPECT_FALSE (outline.isEmpty());
}

TEST (ServedTypeface, TheFamilyResolvesByNameWhileTheProgramLookIsTheDefault)
{
    RuvelloLookAndFeel lookAndFeel;
    // The cache is cleared after the default changes, so typefaces resolved under the earlier
    // default are not reused.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    juce::Typeface::clearTypefaceCache();

    const juce::Font byName ("Segoe UI", "Bold", 16.0f);
    // A font given only a height uses the default sans-serif name, which must also resolve to the
    // program family.
    const juce::Font defaultSans (16.0f);

    EXPECT_EQ (byName.getTypefacePtr()->getName(), "Segoe UI");
    EXPECT_FLOAT_EQ (byName.getStringWidthFloat ("Ruvello"),
                     juce::Font (makeFontOptions (16.0f, "Bold", 0.0f, false)).getStringWidthFloat ("Ruvello"));
    EXPECT_EQ (defaultSans.getTypefacePtr()->getName(), "Segoe UI");
    EXPECT_GT (inkPixelsOf ("Ruvello", byName), 40);

    // Restores JUCE's default and clears the cache again, so later tests get no cached program
    // typefaces.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}

TEST (ServedTypeface, FontsJuceRestylesStayInTheFamilyWhenTheProgramLookIsSetOnAComponentOnly)
{
    // As in the editor: the program's look on a window, JUCE's look the default.
    RuvelloLookAndFeel lookAndFeel;
    juce::Component window;
    window.setLookAndFeel (&lookAndFeel);
    // Precondition: the program look must not be the default, or the cases would pass through
    // default resolution.
    ASSERT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), static_cast<juce::LookAndFeel*> (&lookAndFeel));

    const struct
    {
        const char* what;
        std::function<juce::Font (juce::Font)> restyle;
        const char* style;
    } cases[] = {
        { "a popup menu's section header", [] (juce::Font f) { return f.boldened(); }, "Bold" },
        { "bold on", [] (juce::Font f) { f.setBold (true); return f; }, "Bold" },
        { "italic", [] (juce::Font f) { return f.italicised(); }, "Italic" },
        { "another style by name", [] (juce::Font f) { f.setTypefaceStyle ("Semibold"); return f; }, "Semibold" },
        { "a new height only", [] (juce::Font f) { return f.withHeight (30.0f); }, "Regular" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every case starts from the window's popup-menu font and applies one JUCE-style restyle.
        const auto font = c.restyle (window.getLookAndFeel().getPopupMenuFont());

        EXPECT_EQ (font.getTypefaceName(), getTypefaceName());
        // Compares typeface identity, not just the name: the restyled font must hold the very
        // object that getServedTypeface returns for the expected style.
        EXPECT_EQ (font.getTypefacePtr().get(), getServedTypeface (c.style).get());

        // A font built directly on the served typeface, with the same height and kerning, must
        // measure the same, so the restyle keeps the metrics.
        auto served = juce::Font (getServedTypeface (c.style));
        served.setHeight (font.getHeight());
        served.setExtraKerningFactor (font.getExtraKerningFactor());
        EXPECT_FLOAT_EQ (font.getStringWidthFloat ("Favourites"), served.getStringWidthFloat ("Favourites"));
    }

    // Other families still go to JUCE's default look-and-feel.
    const juce::Font other (juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::bold);
    EXPECT_NE (other.getTypefacePtr()->getName(), getTypefaceName());

    // Detaches the look-and-feel so the window holds no pointer to it when the test ends.
    window.setLookAndFeel (nullptr);
}

} // namespace
} // namespace ruvello
