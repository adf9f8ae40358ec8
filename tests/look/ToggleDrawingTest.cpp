/*
 * Tests toggle drawing: how getToggleStyle picks a style from component properties and then from
 * height, what each style draws, the favourite star's colours and path geometry, and the caching
 * of face and star images. The fixture owns its toggles in a vector and attaches each one to one
 * look-and-feel. It sets the state without notification, then the size, then the properties, so
 * style lookups and renders see a finished component. Most checks render the whole button; the
 * star test paints the icon alone through paintFavouriteStar.
 */
#include "look/ButtonDrawing.h"
#include "look/ComponentProperties.h"
#include "look/RuvelloLookAndFeel.h"
#include "look/ToggleDrawing.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

namespace ruvello
{
namespace
{

class ToggleDrawingTest : public ::testing::Test
{
protected:
    RuvelloLookAndFeel lookAndFeel;

    juce::ToggleButton& toggle (const juce::String& text, int width, int height, bool on,
                                std::initializer_list<std::pair<const char*, juce::var>> properties = {})
    {
        // emplace_back returns the new unique_ptr, so dereferencing it gives a reference that
        // stays valid as the vector grows.
        auto& t = *toggles.emplace_back (std::make_unique<juce::ToggleButton> (text));
        t.setLookAndFeel (&lookAndFeel);
        t.setToggleState (on, juce::dontSendNotification);
        t.setSize (width, height);

        for (const auto& [key, v] : properties)
            t.getProperties().set (key, v);

        return t;
    }

    static juce::Image render (juce::ToggleButton& t)
    {
        return test::renderComponent (t);
    }

private:
    // Declared after lookAndFeel, so the toggles are destroyed before the look-and-feel they use.
    std::vector<std::unique_ptr<juce::ToggleButton>> toggles;
};

TEST_F (ToggleDrawingTest, StyleFollowsPropertiesThenHeight)
{
    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<const char*, juce::var>> properties;
        int height;
        ToggleStyle style;
    };

    // AUTO wins over star when both are set, and snowflake gives freeze even at 90 tall. Without
    // properties, a height of 60 or less is plain and 61 or more is round. An AUTO property set to
    // false counts as absent.
    const Case cases[] = {
        { "AUTO and star", { { propertyKeys::autoStutterButton, true }, { propertyKeys::favouriteStarButton, true } }, 30, ToggleStyle::autoStutter },
        { "star", { { propertyKeys::favouriteStarButton, true } }, 30, ToggleStyle::star },
        { "freeze, tall", { { propertyKeys::snowflakeButton, true } }, 90, ToggleStyle::freeze },
        { "60 high", {}, 60, ToggleStyle::plain },
        { "61 high", {}, 61, ToggleStyle::round },
        { "AUTO false", { { propertyKeys::autoStutterButton, false } }, 30, ToggleStyle::plain },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (getToggleStyle (toggle ("X", 100, c.height, false, c.properties)), c.style);
    }
}

TEST_F (ToggleDrawingTest, PlainAndRoundStylesSwitchBetweenSixtyAndSixtyOnePixels)
{
    const auto plain = render (toggle ("REVERSE", 100, 60, false));
    const auto round = render (toggle ("REVERSE", 100, 61, false));

    // The plain toggle is a light button with ink text; the round one a dark disc.
    EXPECT_GT (plain.getPixelAt (8, 30).getPerceivedBrightness(), 0.85f);
    EXPECT_GT (test::countPixels (plain, { 10, 10, 80, 40 }, test::isInk), 20);
    EXPECT_LT (round.getPixelAt (50, 40).getPerceivedBrightness(), 0.25f);
    EXPECT_EQ (round.getPixelAt (2, 2).getAlpha(), 0);
}

TEST_F (ToggleDrawingTest, RoundToggleShowsItsStateOnTheArcAndItsCaptionLines)
{
    const auto off = render (toggle ("FREEZE", 100, 100, false));
    const auto on = render (toggle ("FREEZE", 100, 100, true));
    const auto twoLines = render (toggle ("HOLD\r\nON", 100, 100, true));

    // Off: a short light stub at the start of the arc; on: the whole arc in the accent.
    EXPECT_EQ (test::countPixels (off, off.getBounds(), test::isAccent), 0);
    EXPECT_GT (test::countPixels (off, { 10, 50, 40, 45 }, test::isLight), 20);
    EXPECT_GT (test::countPixels (on, off.getBounds(), test::isAccent), 300);

    // D = 83: the caption rectangle is (28, 16, 45, 45), each line centred in
    // it, the second (bold) one in the same rectangle 22 pixels lower.
    const juce::Rectangle<int> firstLine (25, 31, 50, 14), secondLine (25, 51, 50, 20);
    EXPECT_GT (test::countPixels (on, firstLine, test::isLight), 10);
    // A one-line caption leaves the second line's rectangle empty, while "HOLD\r\nON" fills it, so
    // \r\n splits the caption.
    EXPECT_EQ (test::countPixels (on, secondLine, test::isLight), 0);
    EXPECT_GT (test::countPixels (twoLines, secondLine, test::isLight), 40);
}

TEST_F (ToggleDrawingTest, FavouriteStarColoursFollowStateHeaderAndEnabled)
{
    struct Case
    {
        const char* name;
        bool on, header, enabled;
        juce::uint32 colour;
        bool filled;
    };

    // On uses one colour with or without a header, and both disabled cases share one colour,
    // differing only in whether the centre is filled.
    const Case cases[] = {
        { "off", false, false, true, 0xff6f6a64, false },
        { "off, header", false, true, true, 0xfff7f4ef, false },
        { "on", true, false, true, 0xffed7540, true },
        { "on, header", true, true, true, 0xffed7540, true },
        { "disabled, off", false, false, false, 0xffaaa59d, false },
        { "disabled, on", true, false, false, 0xffaaa59d, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& star = toggle ({}, 40, 40, c.on, { { propertyKeys::favouriteStarButton, true }, { propertyKeys::headerControl, c.header } });
        star.setEnabled (c.enabled);

        // Only the star: the icon through the cache, without the button face.
        const auto image = test::renderToImage (40, 40, 1.0f, [&] (juce::Graphics& g) { paintFavouriteStar (g, star); });
        EXPECT_GT (test::countPixels (image, image.getBounds(), [&] (juce::Colour px) { return test::isColour (px, c.colour); }), 10);
        // The pixel at (20, 21) sits inside the star, so it takes the colour only when the star is
        // filled.
        EXPECT_EQ (test::isColour (image.getPixelAt (20, 21), c.colour), c.filled);
    }
}

TEST_F (ToggleDrawingTest, StarPathFillsItsSquare)
{
    // A 48-pixel square is twice a 24-unit box; the path spans 2 to 22 across and 2 to 21.02 down
    // in those units, so the left edge is 10 + 2·2 = 14 and the right is 10 + 22·2 = 54.
    const auto star = makeStarPath ({ 10.0f, 20.0f, 48.0f, 48.0f });
    const auto bounds = star.getBounds();

    EXPECT_FLOAT_EQ (bounds.getX(), 10.0f + 2.0f * 2.0f);
    EXPECT_FLOAT_EQ (bounds.getY(), 20.0f + 2.0f * 2.0f);
    EXPECT_FLOAT_EQ (bounds.getRight(), 10.0f + 22.0f * 2.0f);
    EXPECT_NEAR (bounds.getBottom(), 20.0f + 21.02f * 2.0f, 1.0e-4f);
    // (34, 44) is the square's centre, 10 + 24 and 20 + 24, which lies inside the star.
    EXPECT_TRUE (star.contains (34.0f, 44.0f));
}

TEST_F (ToggleDrawingTest, FreezeLabelKeepsStepWithTheSnowflake)
{
    auto& enabled = toggle ({}, 110, 34, false, { { propertyKeys::snowflakeButton, true } });
    auto& disabled = toggle ({}, 110, 34, false, { { propertyKeys::snowflakeButton, true } });
    disabled.setEnabled (false);

    const auto isGrey = [] (juce::Colour c) { return test::isColour (c, 0xffaaa59d); };
    // Separate regions for the snowflake icon and its text label.
    const juce::Rectangle<int> flake (6, 7, 20, 20), label (30, 8, 76, 18);

    const auto on = render (enabled);
    EXPECT_GT (test::countPixels (on, flake, test::isInk), 10);
    EXPECT_GT (test::countPixels (on, label, test::isInk), 20);

    const auto off = render (disabled);
    // Disabled: no ink anywhere, and both the flake and the label turn the same grey, so the text
    // dims together with the icon.
    EXPECT_EQ (test::countPixels (off, off.getBounds(), test::isInk), 0);
    EXPECT_GT (test::countPixels (off, flake, isGrey), 5);
    EXPECT_GT (test::countPixels (off, label, isGrey), 10);
}

TEST_F (ToggleDrawingTest, HeaderToggleHasAStatusLightAndLightText)
{
    const auto on = render (toggle ("POWER", 104, 34, true, { { propertyKeys::headerControl, true } }));
    const auto off = render (toggle ("POWER", 104, 34, false, { { propertyKeys::headerControl, true } }));

    // The light at (14, 13.5, 7, 7) and the text on the dark face.
    EXPECT_TRUE (test::isAccent (on.getPixelAt (17, 17)));
    // The status light is accent when on and a fixed grey when off.
    EXPECT_TRUE (test::isColour (off.getPixelAt (17, 17), 0xff6f6a64));
    EXPECT_GT (test::countPixels (on, { 30, 6, 66, 22 }, test::isLight), 20);
    // A point near the top edge is dark, so the header face itself is dark behind the light text.
    EXPECT_LT (on.getPixelAt (60, 3).getPerceivedBrightness(), 0.25f);
}

TEST_F (ToggleDrawingTest, AutoToggleUsesTheButtonFaceAndBoldInk)
{
    const auto on = render (toggle ("EXTEND LOOP", 110, 30, true, { { propertyKeys::autoStutterButton, true } }));

    EXPECT_TRUE (test::isColour (on.getPixelAt (6, 15), 0xfffbdfca));   // warm "on" face, midway down
    // Bold dark text must cover more than 40 pixels of the inner area.
    EXPECT_GT (test::countPixels (on, { 4, 4, 102, 22 }, test::isInk), 40);
}

TEST_F (ToggleDrawingTest, StarAndFaceAreRenderedOnceEach)
{
    auto& star = toggle ({}, 40, 40, true, { { propertyKeys::favouriteStarButton, true } });
    auto& cache = lookAndFeel.getImageCache();

    render (star);
    const auto renders = cache.getNumRenders();
    // The face and the star each render once on the first paint.
    EXPECT_EQ (renders, 2u);   // the face and the star

    for (int i = 0; i < 4; ++i)
        render (star);

    // Four more paints with the same state hit both cache entries.
    EXPECT_EQ (cache.getNumRenders(), renders);
    // For an unchanged state the star key stays the same, which is what lets repeat paints find
    // the entry.
    EXPECT_EQ (makeStarIconCacheKey (star), "star-icon::1:1:1.000000000");
}

} // namespace
} // namespace ruvello
