#include "look/ComponentProperties.h"
#include "look/RotaryKnob.h"
#include "look/RuvelloLookAndFeel.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

namespace ruvello
{
namespace
{

/** A knob as the editor builds one: a rotary slider over the six division
    choices, without a text box, drawn by the program's look. */
class RotaryKnobTest : public ::testing::Test
{
protected:
    // Declared first, so it outlives every knob that uses it.
    RuvelloLookAndFeel lookAndFeel;

    juce::Slider& knob (int size, double value, std::initializer_list<std::pair<const char*, juce::var>> properties = {})
    {
        auto& slider = *knobs.emplace_back (std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox));
        slider.setLookAndFeel (&lookAndFeel);
        slider.setRange (0.0, 5.0, 1.0);
        slider.textFromValueFunction = [] (double v) { return juce::StringArray { "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" }[static_cast<int> (v)]; };
        slider.setValue (value, juce::dontSendNotification);
        slider.setSize (size, size);

        for (const auto& [key, v] : properties)
            slider.getProperties().set (key, v);

        return slider;
    }

    static juce::Image render (juce::Slider& slider)
    {
        return test::renderComponent (slider);
    }

private:
    std::vector<std::unique_ptr<juce::Slider>> knobs;
};

TEST_F (RotaryKnobTest, ValueArcAndPointerTurnWithTheValue)
{
    auto& atStart = knob (90, 0, { { propertyKeys::effectControlKnob, true } });
    auto& atMiddle = knob (90, 2.5, { { propertyKeys::effectControlKnob, true } });
    auto& atEnd = knob (90, 5, { { propertyKeys::effectControlKnob, true } });
    atMiddle.setRange (0.0, 5.0, 0.0);
    atMiddle.setValue (2.5, juce::dontSendNotification);

    const auto start = render (atStart);
    const auto middle = render (atMiddle);
    const auto end = render (atEnd);

    const juce::Rectangle<int> topHalf (0, 0, 90, 40);
    const juce::Rectangle<int> rightHalf (50, 0, 40, 90);

    // The accent arc grows from the lower left through the top to the lower right.
    EXPECT_EQ (test::countPixels (start, topHalf, test::isAccent), 0);
    EXPECT_GT (test::countPixels (middle, topHalf, test::isAccent), 20);
    EXPECT_EQ (test::countPixels (middle, { 55, 45, 35, 45 }, test::isAccent), 0);
    EXPECT_GT (test::countPixels (end, { 55, 45, 35, 45 }, test::isAccent), 20);

    // The light pointer sits near the rim where the value points: straight up at the middle.
    EXPECT_GT (test::countPixels (middle, { 40, 12, 10, 14 }, test::isLight), 6);
    EXPECT_EQ (test::countPixels (start, { 40, 12, 10, 14 }, test::isLight), 0);
    EXPECT_EQ (test::countPixels (start, rightHalf, test::isLight), 0);
}

TEST_F (RotaryKnobTest, FollowDisplayValueTurnsTheKnobWhateverItsOwnValue)
{
    auto& followed = knob (90, 0, { { propertyKeys::effectControlKnob, true }, { propertyKeys::followDisplayValue, 5.0 } });
    auto& atEnd = knob (90, 5, { { propertyKeys::effectControlKnob, true } });
    auto& notANumber = knob (90, 0, { { propertyKeys::effectControlKnob, true }, { propertyKeys::followDisplayValue, std::nan ("") } });
    auto& atStart = knob (90, 0, { { propertyKeys::effectControlKnob, true } });

    EXPECT_TRUE (test::imagesMatch (render (followed), render (atEnd)));
    EXPECT_TRUE (test::imagesMatch (render (notANumber), render (atStart)));

    // The main knob's text follows the value shown too: compared with its own value.
    auto& mainFollowed = knob (130, 0, { { propertyKeys::followDisplayValue, 5.0 } });
    auto& mainAtEnd = knob (130, 5);
    const auto followedImage = render (mainFollowed);
    EXPECT_TRUE (test::imagesMatch (followedImage.getClippedImage ({ 0, 0, 130, 50 }), render (mainAtEnd).getClippedImage ({ 0, 0, 130, 50 })));
}

TEST_F (RotaryKnobTest, StylesFollowTheirPropertiesInOrder)
{
    EXPECT_EQ (getKnobStyle (knob (60, 0)), KnobStyle::main);
    EXPECT_EQ (getKnobStyle (knob (60, 0, { { propertyKeys::effectControlKnob, true } })), KnobStyle::effect);
    EXPECT_EQ (getKnobStyle (knob (60, 0, { { propertyKeys::localMixKnob, true } })), KnobStyle::localMix);
    EXPECT_EQ (getKnobStyle (knob (60, 0, { { propertyKeys::localMixKnob, true }, { propertyKeys::effectControlKnob, true } })), KnobStyle::localMix);
    EXPECT_EQ (getKnobStyle (knob (60, 0, { { propertyKeys::effectControlKnob, false } })), KnobStyle::main);

    // Both properties draw exactly as a local-mix knob.
    auto& both = knob (40, 3, { { propertyKeys::localMixKnob, true }, { propertyKeys::effectControlKnob, true } });
    auto& localMix = knob (40, 3, { { propertyKeys::localMixKnob, true } });
    EXPECT_TRUE (test::imagesMatch (render (both), render (localMix)));

    // Margins differ: of a 41-pixel slider the effect disc is 37 wide, the local-mix disc 35.
    auto& effect41 = knob (41, 3, { { propertyKeys::effectControlKnob, true } });
    auto& localMix41 = knob (41, 3, { { propertyKeys::localMixKnob, true } });
    const auto discWidth = [] (const juce::Image& image)
    {
        return test::countPixels (image, { 0, 20, 41, 1 }, [] (juce::Colour c) { return c.getAlpha() > 128; });
    };
    EXPECT_EQ (discWidth (render (effect41)), 37);
    EXPECT_EQ (discWidth (render (localMix41)), 35);
}

TEST_F (RotaryKnobTest, LocalMixKnobHasNoTrackArc)
{
    auto& localMix = knob (60, 0, { { propertyKeys::localMixKnob, true } });
    auto& effect = knob (60, 0, { { propertyKeys::effectControlKnob, true } });

    // Where the track would end (lower right), the effect knob shows its faint
    // track and the local-mix knob only its dark disc.
    const juce::Rectangle<int> trackEnd (40, 38, 8, 8);
    const auto brightness = [&] (juce::Slider& s) { return test::averageColour (render (s), trackEnd).getPerceivedBrightness(); };
    EXPECT_GT (brightness (effect), brightness (localMix) + 0.005f);

    // At zero the value arc has no length: only its round-capped dot and the
    // pointer show.
    const auto image = render (localMix);
    EXPECT_LT (test::countPixels (image, image.getBounds(), test::isAccent), 12);
    EXPECT_GT (test::countPixels (image, { 8, 30, 22, 22 }, test::isLight), 2);
}

TEST_F (RotaryKnobTest, ValueArcAtZeroIsARoundDotInEveryStyle)
{
    // Accent laid over the dark disc, also where it covers a pixel only in part.
    const auto isReddish = [] (juce::Colour c) { return c.getRed() > c.getBlue() + 50 && c.getRed() > c.getGreen() + 30; };

    const struct { const char* what; const char* property; } cases[] = {
        { "local-mix knob", propertyKeys::localMixKnob },
        { "effect knob", propertyKeys::effectControlKnob },
        { "main knob", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& slider = c.property != nullptr ? knob (90, 0, { { c.property, true } }) : knob (90, 0);
        slider.getProperties().set (propertyKeys::externalValueLabel, true);    // no value text in the way
        const auto image = render (slider);

        // The arc starts at the lower left: there, and only there, the dot shows.
        EXPECT_GE (test::countPixels (image, { 0, 45, 45, 45 }, isReddish), 2);
        EXPECT_EQ (test::countPixels (image, { 0, 0, 90, 45 }, isReddish), 0);
        EXPECT_EQ (test::countPixels (image, { 45, 45, 45, 45 }, isReddish), 0);
    }
}

TEST_F (RotaryKnobTest, MainKnobShowsItsValueAndCaptionInsideTheDisc)
{
    auto& captioned = knob (130, 3, { { propertyKeys::divisionCaption, "LENGTH" }, { propertyKeys::timingModeSuffix, "T" } });
    auto& plain = knob (130, 3);
    auto& external = knob (130, 3, { { propertyKeys::externalValueLabel, true } });
    auto& emptySuffix = knob (130, 3, { { propertyKeys::timingModeSuffix, "" } });

    const juce::Rectangle<int> above (30, 42, 70, 24);    // the captioned value, moved up
    const juce::Rectangle<int> centre (30, 56, 70, 18);   // the fitted one-line value
    const juce::Rectangle<int> below (30, 74, 70, 16);    // the caption, moved down

    const auto captionedImage = render (captioned);
    const auto plainImage = render (plain);

    EXPECT_GT (test::countPixels (captionedImage, above, test::isLight), 40);
    EXPECT_GT (test::countPixels (captionedImage, below, [] (juce::Colour c) { return c.getPerceivedBrightness() > 0.45f; }), 15);
    EXPECT_GT (test::countPixels (plainImage, centre, test::isLight), 20);
    EXPECT_EQ (test::countPixels (plainImage, below, test::isLight), 0);

    // No text inside the disc when the value is shown by a label of its own.
    EXPECT_EQ (test::countPixels (render (external), { 35, 40, 60, 50 }, test::isLight), 0);

    // An empty suffix adds nothing, not even a space.
    EXPECT_TRUE (test::imagesMatch (render (emptySuffix), plainImage));
}

TEST_F (RotaryKnobTest, AutoStutterRateTurnsOnlyTheMainKnobWithinItsRange)
{
    struct Case
    {
        const char* name;
        juce::var rate;
        double shownValue;
    };

    const Case cases[] = {
        { "3 within 0..5", 3, 3 },
        { "5 at the end of the range", 5, 5 },
        { "-1", -1, 1 },
        { "9, outside the range", 9, 1 },
        { "not an integer", 3.0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& shown = knob (130, 1, { { propertyKeys::autoStutterDisplayRate, c.rate } });
        auto& expected = knob (130, c.shownValue);
        EXPECT_TRUE (test::imagesMatch (render (shown), render (expected)));
    }

    // On an effect knob the rate changes the key but not the drawing.
    auto& effectWithRate = knob (80, 1, { { propertyKeys::effectControlKnob, true }, { propertyKeys::autoStutterDisplayRate, 3 } });
    auto& effect = knob (80, 1, { { propertyKeys::effectControlKnob, true } });
    EXPECT_TRUE (test::imagesMatch (render (effectWithRate), render (effect)));
    EXPECT_NE (makeRotaryKnobCacheKey (0, 0, 80, 80, 0.2f, 1.0f, 2.0f, effectWithRate),
               makeRotaryKnobCacheKey (0, 0, 80, 80, 0.2f, 1.0f, 2.0f, effect));
}

TEST_F (RotaryKnobTest, DisabledKnobLightensOnlyItsCap)
{
    auto& enabled = knob (90, 2, { { propertyKeys::effectControlKnob, true } });
    auto& disabled = knob (90, 2, { { propertyKeys::effectControlKnob, true } });
    disabled.setEnabled (false);

    const auto on = render (enabled);
    const auto off = render (disabled);

    // The cap's lit upper left is lighter; arcs and pointer keep their colours
    // (only their anti-aliased edges blend with the lighter cap).
    EXPECT_GT (test::averageColour (off, { 36, 30, 8, 8 }).getPerceivedBrightness(),
               test::averageColour (on, { 36, 30, 8, 8 }).getPerceivedBrightness() + 0.05f);
    const auto accentOn = test::countPixels (on, on.getBounds(), test::isAccent);
    EXPECT_GT (accentOn, 100);
    EXPECT_NEAR (test::countPixels (off, off.getBounds(), test::isAccent), accentOn, accentOn / 10);
    EXPECT_GT (test::countPixels (off, { 24, 10, 16, 20 }, test::isLight), 4);   // the pointer, a little left of the top at 2 of 5
}

TEST_F (RotaryKnobTest, CacheKeyHoldsEveryValueTheDrawingDependsOn)
{
    auto& slider = knob (80, 2, { { propertyKeys::effectControlKnob, true }, { propertyKeys::autoStutterDisplayRate, 3 },
                                  { propertyKeys::ruvelloLayoutScale, 1.25 } });

    EXPECT_EQ (makeRotaryKnobCacheKey (2, 3, 80, 70, 0.25f, 1.0f, 2.0f, slider),
               "rotary:2:3:80:70:0.250000000:1.000000000:2.000000000:1:1.250000000::1:3");

    slider.setEnabled (false);
    slider.getProperties().set (propertyKeys::localMixKnob, false);
    EXPECT_EQ (makeRotaryKnobCacheKey (2, 3, 80, 70, 0.25f, 1.0f, 2.0f, slider),
               "rotary:2:3:80:70:0.250000000:1.000000000:2.000000000:0:1.250000000:0:1:3");
}

TEST_F (RotaryKnobTest, AnUnchangedKnobIsNeverRenderedAgain)
{
    auto& slider = knob (90, 2, { { propertyKeys::effectControlKnob, true } });
    auto& cache = lookAndFeel.getImageCache();

    render (slider);
    const auto renders = cache.getNumRenders();
    const auto entries = cache.getNumEntries();

    for (int i = 0; i < 5; ++i)
        render (slider);

    EXPECT_EQ (cache.getNumRenders(), renders);
    EXPECT_EQ (cache.getNumEntries(), entries);

    // Each value, display value and enabled state is its own drawing.
    slider.setValue (3, juce::dontSendNotification);
    render (slider);
    slider.getProperties().set (propertyKeys::followDisplayValue, 4.5);
    render (slider);
    slider.setEnabled (false);
    render (slider);
    EXPECT_EQ (cache.getNumRenders(), renders + 3);

    // The live text of a main knob is drawn on every paint but never cached.
    auto& main = knob (130, 3, { { propertyKeys::divisionCaption, "RATE" } });
    render (main);
    const auto mainRenders = cache.getNumRenders();
    main.getProperties().set (propertyKeys::divisionCaption, "AUTO");
    render (main);
    EXPECT_EQ (cache.getNumRenders(), mainRenders);
}

} // namespace
} // namespace ruvello
