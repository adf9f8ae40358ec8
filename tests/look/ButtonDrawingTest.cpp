/*
 * Tests how RuvelloLookAndFeel paints text buttons: face colours by toggle state, hover, press and
 * the headerControl property, faded outline and text when disabled, the outer shadow, arrow and
 * save-icon glyphs, the icon square, and the cache keys that let one rendered face serve repeated
 * paints. Buttons are set up only through their own state and properties keyed by propertyKeys.
 * They are then painted by calling drawButtonBackground and drawButtonText directly, the same two
 * calls a JUCE TextButton makes when it paints.
 */
#include "look/ButtonDrawing.h"
#include "look/ComponentProperties.h"
#include "look/RuvelloLookAndFeel.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

namespace ruvello
{
namespace
{

// Owns the look-and-feel and every button a test creates, so the references it hands out stay
// valid for the whole test.
class ButtonDrawingTest : public ::testing::Test
{
protected:
    // Declared before buttons, so it is destroyed after them, once no button points at it any
    // more.
    RuvelloLookAndFeel lookAndFeel;

    juce::TextButton& button (const juce::String& text, int width, int height, std::initializer_list<std::pair<const char*, juce::var>> properties = {})
    {
        // Each button sits in its own unique_ptr, so growing the vector never moves a button a
        // test still holds by reference.
        auto& b = *buttons.emplace_back (std::make_unique<juce::TextButton> (text));
        b.setLookAndFeel (&lookAndFeel);
        b.setSize (width, height);

        // Each pair becomes a property the look-and-feel reads while drawing, such as
        // headerControl or navigationArrow.
        for (const auto& [key, v] : properties)
            b.getProperties().set (key, v);

        return b;
    }

    /** The face and the text as JUCE paints a button in the given state. */
    juce::Image render (juce::TextButton& b, bool highlighted = false, bool down = false)
    {
        return test::renderToImage (b.getWidth(), b.getHeight(), 1.0f, [&] (juce::Graphics& g)
        {
            // The background goes first so the glyphs land on the face; the colour argument is
            // left default because the colours under test come from state and properties.
            lookAndFeel.drawButtonBackground (g, b, {}, highlighted, down);
            lookAndFeel.drawButtonText (g, b, highlighted, down);
        });
    }

    // Draws only the glyphs on a clear image, so glyph checks never pick up face pixels.
    juce::Image renderText (juce::TextButton& b, bool highlighted = false, bool down = false)
    {
        return test::renderToImage (b.getWidth(), b.getHeight(), 1.0f, [&] (juce::Graphics& g) { lookAndFeel.drawButtonText (g, b, highlighted, down); });
    }

private:
    std::vector<std::unique_ptr<juce::TextButton>> buttons;
};

// Expected mid-height face colour: the top and bottom colours are each pulled toward the accent by
// tint and then averaged; at tint 0 this is just the midpoint of the two.
juce::Colour mix (juce::Colour top, juce::Colour bottom, float tint)
{
    const juce::Colour accent (0xffed7540);
    return top.interpolatedWith (accent, tint).interpolatedWith (bottom.interpolatedWith (accent, tint), 0.5f);
}

TEST_F (ButtonDrawingTest, FaceColoursFollowStateAndProperties)
{
    const juce::Colour plainTop (0xfff7f4ef), plainBottom (0xffeeeae4);
    const juce::Colour onTop (0xffffe6d5), onBottom (0xfff7d7bf);
    const juce::Colour headerTop (0xff303537), headerBottom (0xff232729);

    struct Case
    {
        const char* name;
        bool on, highlighted, down, header;
        juce::Colour middle;
        bool accentOutline;
    };

    // Hover tints by 0.05 and press by 0.14. A header that is on keeps the dark header colours and
    // gets no accent outline unless hovered.
    const Case cases[] = {
        { "plain", false, false, false, false, mix (plainTop, plainBottom, 0.0f), false },
        { "plain, hovered", false, true, false, false, mix (plainTop, plainBottom, 0.05f), true },
        { "plain, pressed", false, false, true, false, mix (plainTop, plainBottom, 0.14f), false },
        { "on", true, false, false, false, mix (onTop, onBottom, 0.0f), true },
        { "on, hovered", true, true, false, false, mix (onTop, onBottom, 0.05f), true },
        { "header", false, false, false, true, mix (headerTop, headerBottom, 0.0f), false },
        { "header, on", true, false, false, true, mix (headerTop, headerBottom, 0.0f), false },
        { "header, on, hovered", true, true, false, true, mix (headerTop, headerBottom, 0.05f), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& b = button ({}, 80, 31, { { propertyKeys::headerControl, c.header } });
        b.setToggleState (c.on, juce::dontSendNotification);
        const auto image = render (b, c.highlighted, c.down);

        // (40, 15) is the centre of the 80 × 31 face, where the averaged colour applies within 3
        // per channel.
        EXPECT_TRUE (test::isNear (image.getPixelAt (40, 15), c.middle, 3)) << image.getPixelAt (40, 15).toDisplayString (true);

        // The outline (row 1) leans to the accent only when on (not a header) or hovered.
        const auto outline = image.getPixelAt (40, 1);
        // Accent-leaning here means red exceeds blue by more than 60, green is under 200 and
        // brightness is above 0.35.
        EXPECT_EQ (outline.getRed() - outline.getBlue() > 60 && outline.getGreen() < 200 && outline.getPerceivedBrightness() > 0.35f, c.accentOutline)
            << outline.toDisplayString (true);
    }
}

TEST_F (ButtonDrawingTest, DisabledButtonsKeepTheirFaceAndFadeOutlineAndText)
{
    auto& enabled = button ("DOTTED", 96, 32);
    auto& disabled = button ("DOTTED", 96, 32);
    disabled.setEnabled (false);

    const auto on = render (enabled);
    const auto off = render (disabled);

    // (6, 16) is face to the left of the text, so disabling must leave it unchanged.
    EXPECT_EQ (on.getPixelAt (6, 16), off.getPixelAt (6, 16));   // face, away from the text
    // The faded outline lets the paper body show through: row 1 is lighter.
    EXPECT_GT (off.getPixelAt (48, 1).getPerceivedBrightness(), on.getPixelAt (48, 1).getPerceivedBrightness() + 0.01f);

    // Darkest perceived brightness over the text region (x 20–75, y 8–23) of the 96 × 32 button.
    const auto darkest = [] (const juce::Image& image)
    {
        auto value = 1.0f;
        for (int y = 8; y < 24; ++y)
            for (int x = 20; x < 76; ++x)
                value = juce::jmin (value, image.getPixelAt (x, y).getPerceivedBrightness());
        return value;
    };

    EXPECT_LT (darkest (on), 0.2f);
    EXPECT_GT (darkest (off), 0.45f);
}

TEST_F (ButtonDrawingTest, ShadowsOnlyWhereAllowed)
{
    // Column 0 is reached only by the outer shadow and the outline's edge.
    const auto edgeAlpha = [this] (std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        // Each call builds a fresh 80 × 30 button and reads the alpha at the middle of its left
        // edge.
        return render (button ({}, 80, 30, properties)).getPixelAt (0, 15).getAlpha();
    };

    const auto plain = edgeAlpha ({});
    const auto noShadow = edgeAlpha ({ { propertyKeys::noButtonShadow, true } });
    const auto header = edgeAlpha ({ { propertyKeys::headerControl, true } });

    // noButtonShadow removes edge alpha, and a header button draws no shadow either, so the two
    // match exactly.
    EXPECT_GT (plain, noShadow);
    EXPECT_EQ (noShadow, header);
}

TEST_F (ButtonDrawingTest, NavigationArrowsAreMirrorImages)
{
    auto& left = button ("<", 35, 35, { { propertyKeys::navigationArrow, -1 } });
    auto& right = button (">", 35, 35, { { propertyKeys::navigationArrow, 1 } });
    auto& farRight = button ("x", 35, 35, { { propertyKeys::navigationArrow, 2 } });

    const auto leftImage = renderText (left);
    const auto rightImage = renderText (right);

    const auto mirrored = test::renderToImage (35, 35, 1.0f, [&] (juce::Graphics& g)
    {
        // Scaling x by −1 maps 0..35 to −35..0, and the translation by 35 brings the flipped arrow
        // back into the image.
        g.drawImageTransformed (leftImage, juce::AffineTransform::scale (-1.0f, 1.0f).translated (35.0f, 0.0f));
    });

    // Mirror and right arrow may differ by 8 per channel for anti-aliasing; left and right must
    // differ by more, so the glyph is not symmetric.
    EXPECT_TRUE (test::imagesMatch (mirrored, rightImage, 8));
    EXPECT_FALSE (test::imagesMatch (leftImage, rightImage, 8));
    // A navigationArrow of 2 draws exactly like 1, and the button texts "x" and ">" themselves are
    // not drawn.
    EXPECT_TRUE (test::imagesMatch (renderText (farRight), rightImage));

    // Ink when idle, accent when hovered, grey when disabled; never the button's text.
    EXPECT_GT (test::countPixels (rightImage, rightImage.getBounds(), test::isInk), 10);
    const auto hovered = renderText (right, true);
    EXPECT_GT (test::countPixels (hovered, hovered.getBounds(), test::isAccent), 10);
    right.setEnabled (false);
    const auto disabled = renderText (right);
    EXPECT_GT (test::countPixels (disabled, disabled.getBounds(), [] (juce::Colour c) { return test::isNear (c, juce::Colour (0xffaaa59d), 4); }), 10);
}

TEST_F (ButtonDrawingTest, SaveIconIsPressedOnePixelLower)
{
    auto& save = button ("Save", 40, 36, { { propertyKeys::savePresetButton, true } });

    const auto up = renderText (save);
    const auto down = renderText (save, false, true);

    EXPECT_GT (test::countPixels (up, up.getBounds(), test::isInk), 20);
    EXPECT_FALSE (test::imagesMatch (up, down));
    // Rows 0–33 of the raised icon equal rows 1–34 of the pressed one, so pressing moves the whole
    // glyph down by exactly one pixel.
    EXPECT_TRUE (test::imagesMatch (up.getClippedImage ({ 0, 0, 40, 34 }), down.getClippedImage ({ 0, 1, 40, 34 })));

    // A save button smaller than 16 pixels still gets a 16-pixel icon, centred.
    auto& tiny = button ({}, 10, 10, { { propertyKeys::savePresetButton, true } });
    // Centring a 16-pixel icon on a 10 × 10 button gives an offset of (10 − 16) / 2 = −3.
    EXPECT_EQ (getIconBounds (tiny), juce::Rectangle<float> (-3.0f, -3.0f, 16.0f, 16.0f));

    // Keys: the header property, enabled, down and the layout scale.
    save.getProperties().set (propertyKeys::headerControl, true);
    EXPECT_EQ (makeSaveIconCacheKey (save, true), "save-icon:1:1:1:1.000000000");
}

TEST_F (ButtonDrawingTest, IconSquareIsLimitedByTheLayoutScale)
{
    struct Case
    {
        int width, height;
        double layoutScale;
        float side;
    };

    // At scale 1 the expected sides stay between 16 and 22. At 1.5 the 40 × 40 and 100 × 100 cases
    // expect 16 × 1.5 = 24 and 22 × 1.5 = 33.
    const Case cases[] = { { 40, 36, 1.0, 18.9f }, { 100, 100, 1.0, 22.0f }, { 20, 20, 1.0, 16.0f }, { 40, 40, 1.5, 24.0f }, { 100, 100, 1.5, 33.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.side);
        auto& b = button ({}, c.width, c.height, { { propertyKeys::ruvelloLayoutScale, c.layoutScale } });
        const auto icon = getIconBounds (b);
        EXPECT_NEAR (icon.getWidth(), c.side, 1.0e-4f);
        // Whatever its size, the icon stays centred horizontally in the button.
        EXPECT_FLOAT_EQ (icon.getCentreX(), static_cast<float> (c.width) / 2.0f);
    }
}

TEST_F (ButtonDrawingTest, TextIsDrawnInTheButtonsColours)
{
    auto& timing = button ("TRIPLET", 96, 32, { { propertyKeys::timingModeButton, true } });
    timing.setToggleState (true, juce::dontSendNotification);
    const auto on = renderText (timing);
    EXPECT_GT (test::countPixels (on, on.getBounds(), test::isAccent), 20);

    auto& plain = button ("FREE MS", 96, 32);
    const auto off = renderText (plain);
    EXPECT_GT (test::countPixels (off, off.getBounds(), test::isInk), 20);

    // Text too long for one line is fitted on at most two lines, never squeezed or dropped.
    auto& follow = button ("FOLLOW", 70, 22, { { propertyKeys::followButton, true } });
    // A narrow 70 × 22 follow button with smooth glyphs must still draw some ink.
    follow.getProperties().set (propertyKeys::ruvelloSmoothFollowGlyphs, true);
    const auto followImage = renderText (follow);
    EXPECT_GT (test::countPixels (followImage, followImage.getBounds(), test::isInk), 15);
}

TEST_F (ButtonDrawingTest, KeysAndCacheEntriesFollowTheFlags)
{
    auto& b = button ("A", 60, 30, { { propertyKeys::headerControl, true }, { propertyKeys::presetDialogAction, false } });
    b.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (makeButtonCacheKey (b, true, false), "button:1:0:1:1:1::0");

    auto& cache = lookAndFeel.getImageCache();
    const auto before = cache.getNumRenders();

    for (int i = 0; i < 3; ++i)
    {
        render (b);
        render (b, true);
        render (b, false, true);
    }

    // Nine paints in three states add only three renders: the first pass renders each face once,
    // and the next two passes reuse the cached images.
    EXPECT_EQ (cache.getNumRenders(), before + 3);   // one face per combination of flags
}

} // namespace
} // namespace ruvello
