/*
 * Checks RuvelloLookAndFeel: its colour table, the fonts it picks from component properties,
 * layout scale and transform, its window flags and call-out metrics, and the pixels its alert box,
 * popup menu, call-out and panel painting produce. Painting is read back through
 * test::renderToImage or test::renderComponent and judged by pixel counts and colour checks from
 * LookTestSupport. Some font calls store the component's scale, and later popup menu fonts read
 * it, so the order of calls in that test matters. The call-out test also reads the look's own
 * image cache to show that an unchanged card is rendered only once.
 */
#include "look/ComponentProperties.h"
#include "look/RuvelloLookAndFeel.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

namespace ruvello
{
namespace
{

TEST (RuvelloLookAndFeel, SetsTheProgramColourScheme)
{
    RuvelloLookAndFeel lookAndFeel;

    struct Case
    {
        int id;
        juce::uint32 argb;
    };

    // Each id must map to exactly this ARGB value; the trace prints the id in hex, so a failure
    // names the entry.
    const Case cases[] = {
        { 0x1001400, 0xff171817 }, { 0x1001500, 0x00000000 }, { 0x1001700, 0x00000000 }, { 0x1000b00, 0xfff7f4ef },
        { 0x1000a00, 0xff171817 }, { 0x1000c00, 0xffd5cfc6 }, { 0x1000700, 0xffeee9e1 }, { 0x1000600, 0xff171817 },
        { 0x1000900, 0xff1b1c1b }, { 0x1000800, 0xfff7f4ef }, { 0x1000400, 0xffed7540 }, { 0x1000401, 0x2ed5cfc6 },
        { 0x1000300, 0xfff7f4ef }, { 0x1000281, 0xff171817 }, { 0x1001b00, 0xfff7f4ef }, { 0x1001c00, 0xff171817 },
        { 0x1001c10, 0xff171817 }, { 0x1000102, 0xff171817 }, { 0x1000103, 0xffed7540 }, { 0x1001800, 0xfff7f4ef },
        { 0x1001810, 0xff171817 }, { 0x1001820, 0xffd5cfc6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (c.id));
        EXPECT_EQ (lookAndFeel.findColour (c.id).getARGB(), c.argb);
    }
}

// Holds one font under test with its trace name and the style, height and extra kerning it must
// have.
struct FontCase
{
    const char* name;
    juce::Font font;
    const char* style;
    float height, kerning;
};

// Besides each case's own style, height and kerning, every font must use the one typeface name the
// look sets and must not be underlined.
void expectFonts (std::initializer_list<FontCase> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.font.getTypefaceName(), "Segoe UI");
        EXPECT_EQ (c.font.getTypefaceStyle(), c.style);
        EXPECT_NEAR (c.font.getHeight(), c.height, 1.0e-4f);
        EXPECT_NEAR (c.font.getExtraKerningFactor(), c.kerning, 1.0e-6f);
        EXPECT_FALSE (c.font.isUnderlined());
    }
}

TEST (RuvelloLookAndFeel, TextButtonFontsFollowTheButtonsProperties)
{
    RuvelloLookAndFeel lookAndFeel;
    juce::TextButton plain, follow, timing, header, dialog;

    follow.getProperties().set (propertyKeys::followButton, true);
    follow.getProperties().set (propertyKeys::ruvelloLayoutScale, 1.25);
    timing.getProperties().set (propertyKeys::timingModeButton, true);
    timing.getProperties().set (propertyKeys::ruvelloLayoutScale, 2.0);   // capped at 1.6
    timing.setTransform (juce::AffineTransform::scale (1.5f));
    header.getProperties().set (propertyKeys::headerControl, true);
    header.getProperties().set (propertyKeys::ruvelloLayoutScale, 1.2);
    dialog.getProperties().set (propertyKeys::presetDialogAction, true);
    plain.getProperties().set (propertyKeys::ruvelloLayoutScale, 1.5);     // not applied to plain buttons

    // The three plain cases show the height does not simply scale with the button: 30 gives 15,
    // but 20 gives 12 rather than 10, and 40 gives 17 rather than 20.
    expectFonts ({
        { "plain 30 high", lookAndFeel.getTextButtonFont (plain, 30), "Bold", 15.0f, 0.02f },
        { "plain 20 high", lookAndFeel.getTextButtonFont (plain, 20), "Bold", 12.0f, 0.02f },
        { "plain 40 high", lookAndFeel.getTextButtonFont (plain, 40), "Bold", 17.0f, 0.02f },
        { "follow", lookAndFeel.getTextButtonFont (follow, 30), "Bold", 13.0f, 0.0f },
        { "timing", lookAndFeel.getTextButtonFont (timing, 30), "Semibold", 35.0f / 1.5f, 0.0f },
        { "header", lookAndFeel.getTextButtonFont (header, 30), "Regular", 17.0f, 0.0f },
        { "dialog", lookAndFeel.getTextButtonFont (dialog, 30), "Regular", 14.0f, 0.0f },
    });
}

TEST (RuvelloLookAndFeel, ComponentFontsSnapToTheComponentAndRememberItsScale)
{
    RuvelloLookAndFeel lookAndFeel;
    expectFonts ({ { "menu before any component", lookAndFeel.getPopupMenuFont(), "Regular", 19.0f, 0.01f } });

    juce::ComboBox combo;
    combo.getProperties().set (propertyKeys::ruvelloLayoutScale, 1.2);
    combo.setTransform (juce::AffineTransform::scale (1.25f));

    juce::Label label;
    // The label keeps its style, Semibold, and its kerning, but takes the look's typeface, and
    // 13.5 rounds to a height of 14.
    label.setFont (juce::Font ("DejaVu Serif", "Semibold", 13.5f).withExtraKerningFactor (0.025f));

    juce::Slider slider;

    // After the combo, the menu font shrinks to the same 23 / 1.25 = 18.4 that the combo got;
    // after the label, which has no scale, it returns to 19.
    expectFonts ({
        { "combo", lookAndFeel.getComboBoxFont (combo), "Regular", 18.4f, 0.02f },     // 18.6 x 1.25 = 23.25 -> 23
        { "menu after the combo", lookAndFeel.getPopupMenuFont(), "Regular", 18.4f, 0.01f },
        { "label", lookAndFeel.getLabelFont (label), "Semibold", 14.0f, 0.025f },
        { "menu after the label", lookAndFeel.getPopupMenuFont(), "Regular", 19.0f, 0.01f },
        { "slider popup", lookAndFeel.getSliderPopupFont (slider), "Bold", 16.0f, 0.0f },
        { "alert title", lookAndFeel.getAlertWindowTitleFont(), "Bold", 16.0f, 0.01f },
        { "alert message", lookAndFeel.getAlertWindowMessageFont(), "Regular", 13.5f, 0.0f },
        { "alert", lookAndFeel.getAlertWindowFont(), "Regular", 12.5f, 0.0f },
    });

    // The label was the last component read, and it carries no scale of its own, so the remembered
    // scale is back at 1.
    EXPECT_FLOAT_EQ (lookAndFeel.getLastComponentScale(), 1.0f);
}

TEST (RuvelloLookAndFeel, WindowFlagsAndCallOutMetrics)
{
    RuvelloLookAndFeel lookAndFeel;
    juce::Component parent;
    parent.setSize (400, 300);
    parent.setLookAndFeel (&lookAndFeel);

    {
        juce::Component content;
        content.setSize (200, 100);
        // The box lives in its own block, so it is destroyed while the parent still uses this
        // look.
        juce::CallOutBox box (content, { 150, 250, 10, 10 }, &parent);

        // The expected values are read straight from the look; a call-out box is built here only
        // because the metric calls take one.
        EXPECT_EQ (lookAndFeel.getAlertBoxWindowFlags(), 0x40000001);
        EXPECT_EQ (lookAndFeel.getCallOutBoxBorderSize (box), 8);
        EXPECT_FLOAT_EQ (lookAndFeel.getCallOutBoxCornerSize (box), 12.0f);
    }

    parent.setLookAndFeel (nullptr);
}

TEST (RuvelloLookAndFeel, AlertBoxDrawsTitleAndMessageOnPaper)
{
    RuvelloLookAndFeel lookAndFeel;

    struct Case
    {
        const char* name;
        int width, height;
        bool isPresetDialog;
        juce::Rectangle<int> title, message;
    };

    const Case cases[] = {
        { "plain 300 x 120", 300, 120, false, { 22, 14, 256, 28 }, { 22, 42, 256, 43 } },
        { "preset dialog 300 x 120", 300, 120, true, { 22, 14, 256, 28 }, { 22, 42, 256, 43 } },
        { "plain 300 x 50", 300, 50, false, { 22, 14, 256, 22 }, { 22, 36, 256, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A juce::AlertWindow puts itself on the desktop, which a display without a
        // window manager refuses; the face reads only the window's name, size and properties.
        juce::Component alert ("Preset could not be saved");
        // The face reads the name for the title and the dialog-message property for the text below
        // it.
        alert.setSize (c.width, c.height);
        alert.getProperties().set (propertyKeys::ruvelloDialogMessage, "The folder is read-only.");
        alert.getProperties().set (propertyKeys::ruvelloPresetDialog, c.isPresetDialog);

        const auto image = test::renderToImage (c.width, c.height, 1.0f, [&] (juce::Graphics& g)
        {
            lookAndFeel.paintAlertBox (g, alert);
        });

        // Title in ink, message in grey, each only within its own area.
        EXPECT_GT (test::countPixels (image, c.title, test::isInk), 30);
        // A grey that is opaque and mid-bright, so it catches the message text but neither the ink
        // title nor the pale paper.
        const auto isMessageGrey = [] (juce::Colour px) { return px.getAlpha() > 200 && px.getRed() < 170 && px.getRed() > 80; };
        // In the 50-pixel-high case the message area has no height, so only the title is checked.
        if (c.message.getHeight() > 0)
        {
            EXPECT_GT (test::countPixels (image, c.message, isMessageGrey), 20);
        }
        // Below the message, inset 14 pixels at each side, there must be no ink: for 300 x 120
        // that is rows 86 to 116 across 272 columns.
        EXPECT_EQ (test::countPixels (image, { 14, c.message.getBottom() + 1, c.width - 28, c.height - c.message.getBottom() - 4 }, test::isInk), 0);

        // The face is paper (flat, or textured for preset dialogs), inside a rounded outline.
        const auto paper = image.getPixelAt (8, c.height / 2);
        if (c.isPresetDialog)
        {
            EXPECT_GT (paper.getPerceivedBrightness(), 0.85f);
        }
        else
        {
            EXPECT_TRUE (test::isNear (paper, juce::Colour (0xfff7f4ef), 1));
        }
        // The corner lies outside the rounded outline and stays transparent.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
        // Just below the top edge the outline is darker than the paper.
        EXPECT_LT (image.getPixelAt (c.width / 2, 1).getPerceivedBrightness(), paper.getPerceivedBrightness());
    }
}

TEST (RuvelloLookAndFeel, PopupMenuBackgroundIsAPaperGradientWithAnOutline)
{
    RuvelloLookAndFeel lookAndFeel;
    const auto image = test::renderToImage (120, 200, 1.0f, [&] (juce::Graphics& g) { lookAndFeel.drawPopupMenuBackground (g, 120, 200); });

    // Top and bottom sample two different colours, so the fill is a vertical gradient.
    EXPECT_TRUE (test::isNear (image.getPixelAt (60, 2), juce::Colour (0xfff7f4ee), 2));
    EXPECT_TRUE (test::isNear (image.getPixelAt (60, 197), juce::Colour (0xffeee9e1), 2));
    const auto inside = image.getPixelAt (60, 100).getPerceivedBrightness();
    // Both sides and the top are at least 0.2 darker than the middle, where the outline runs.
    EXPECT_LT (image.getPixelAt (0, 100).getPerceivedBrightness(), inside - 0.2f);
    EXPECT_LT (image.getPixelAt (119, 100).getPerceivedBrightness(), inside - 0.2f);
    EXPECT_LT (image.getPixelAt (60, 0).getPerceivedBrightness(), inside - 0.2f);
}

TEST (RuvelloLookAndFeel, CallOutIsACachedCardRoundItsContent)
{
    RuvelloLookAndFeel lookAndFeel;
    juce::Component parent;
    parent.setSize (400, 300);
    parent.setLookAndFeel (&lookAndFeel);

    juce::Component content;
    content.setSize (200, 100);
    juce::CallOutBox box (content, { 150, 250, 10, 10 }, &parent);
    box.setArrowSize (0.0f);   // the program's call-outs have no arrow
    // Positions the box and lays it out, so the content sits inside the 8-pixel border.
    box.updatePosition ({ 150, 250, 10, 10 }, parent.getLocalBounds());
    box.resized();
    // The content's offset equals the border size of 8 asserted in the flags test.
    ASSERT_EQ (content.getBounds(), juce::Rectangle<int> (8, 8, 200, 100));

    auto& cache = lookAndFeel.getImageCache();
    const auto rendersBefore = cache.getNumRenders();

    const auto paintBox = [&]
    {
        return test::renderToImage (box.getWidth(), box.getHeight(), 1.0f, [&] (juce::Graphics& g)
        {
            lookAndFeel.drawCallOutBoxBackground (box, g, {}, *std::make_unique<juce::Image>());
        });
    };

    const auto first = paintBox();
    // The first paint renders the card once into the look's cache.
    EXPECT_EQ (cache.getNumRenders(), rendersBefore + 1);

    // Card paper inside the outline (3.5, 3.5, 209, 109), a faint shadow below, nothing outside.
    EXPECT_TRUE (test::isNear (first.getPixelAt (100, 60), juce::Colour (0xfff4f0e8), 2));
    // Row 3 runs along the outline at 3.5, which is darker than the card.
    EXPECT_LT (first.getPixelAt (100, 3).getPerceivedBrightness(), 0.7f);
    EXPECT_EQ (first.getPixelAt (1, 60).getAlpha(), 0);
    // The outline ends at 3.5 + 109 = 112.5, so row 113 holds only the shadow: visible, but below
    // alpha 0x20.
    EXPECT_GT (first.getPixelAt (100, 113).getAlpha(), 0);
    EXPECT_LT (first.getPixelAt (100, 113).getAlpha(), 0x20);

    // An unchanged repaint is a cache hit and looks the same.
    for (int i = 0; i < 3; ++i)
    {
        const auto again = paintBox();
        // A hit blits the same cached pixels, so they must match the first paint exactly.
        EXPECT_EQ (again.getPixelAt (100, 60), first.getPixelAt (100, 60));
        EXPECT_EQ (again.getPixelAt (100, 113), first.getPixelAt (100, 113));
    }

    EXPECT_EQ (cache.getNumRenders(), rendersBefore + 1);

    // Without content there is no card: an empty drawing is cached.
    box.removeChildComponent (&content);
    const auto empty = paintBox();
    // With no child the card has nothing to surround: nothing is painted, yet one more render is
    // counted, because the empty drawing is cached as its own entry.
    EXPECT_EQ (test::countPixels (empty, empty.getBounds(), test::isPainted), 0);
    EXPECT_EQ (cache.getNumRenders(), rendersBefore + 2);

    parent.setLookAndFeel (nullptr);
}

TEST (RuvelloLookAndFeel, PanelTextureIsDrawnAtSixtyTwoPercent)
{
    RuvelloLookAndFeel lookAndFeel;
    const auto image = test::renderToImage (200, 120, 1.0f, [&] (juce::Graphics& g)
    {
        lookAndFeel.fillPanelTexture (g, { 0, 0, 200, 120 }, 12.0f);
    });

    // 62 percent of 255 is 158.1, so the middle of the texture has an alpha of about 158.
    EXPECT_NEAR (image.getPixelAt (100, 60).getAlpha(), 158, 1);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);   // rounded corner
}

TEST (RuvelloLookAndFeel, JuceComponentsTakeTheProgramLook)
{
    RuvelloLookAndFeel lookAndFeel;
    juce::Label label ({}, "Ruvello");
    label.setLookAndFeel (&lookAndFeel);
    // The label sets only its font; the ink colour of the text must come from the look.
    label.setFont (juce::Font (20.0f, juce::Font::bold));
    label.setSize (120, 30);

    const auto image = test::renderComponent (label);
    EXPECT_GT (test::countPixels (image, image.getBounds(), test::isInk), 60);

    label.setLookAndFeel (nullptr);
}

TEST (RuvelloLookAndFeel, SharedInstanceIsOneObject)
{
    // Two calls must return the address of the same object.
    EXPECT_EQ (&getSharedLookAndFeel(), &getSharedLookAndFeel());
}

} // namespace
} // namespace ruvello
