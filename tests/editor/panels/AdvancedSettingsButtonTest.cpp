/*
 * Checks the advanced settings button. A click only runs onClick and never flips the toggle state,
 * which its owner sets. The face tint, the outline and the icon key follow hover, press and toggle
 * state. The icon is rendered again only when its look, size or scale changes. paintState calls
 * paintButton straight into an image at scale 1, so any hover or press state can be painted
 * without real mouse input.
 */
#include "editor/EditorTestSupport.h"

#include "editor/panels/AdvancedSettingsButton.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

namespace ruvello::test
{
namespace
{

using editor::AdvancedSettingsButton;

const juce::Colour paper { 0xfff7f4ef };
const juce::Colour accent { 0xffed7540 };

juce::Image paintState (AdvancedSettingsButton& button, bool over, bool down)
{
    return renderToImage (button.getWidth(), button.getHeight(), 1.0f,
                          [&] (juce::Graphics& g) { button.paintButton (g, over, down); });
}

TEST (AdvancedSettingsButton, ClickRunsTheActionWithoutToggling)
{
    AdvancedSettingsButton button ("Advanced settings");
    button.setBounds (0, 0, 24, 24);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    TestWindow window (button, 24, 24);

    UserInput::pause (1000);
    UserInput::click (button);
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (button.getToggleState());

    // The owner lights it (Auto Stutter on); a click leaves that alone.
    button.setToggleState (true, juce::dontSendNotification);
    UserInput::pause (1000);
    UserInput::click (button);
    EXPECT_EQ (clicks, 2);
    EXPECT_TRUE (button.getToggleState());
}

TEST (AdvancedSettingsButton, FaceAndOutlineShowHoverPressAndToggle)
{
    struct FaceCase
    {
        bool over, down, on;
        const char* key;
        float tint;
        juce::Colour outline;
    };

    // Keys read settings:over:down:on. The face is paper mixed toward accent by the tint: 0 when
    // idle, 0.04 on hover, and 0.12 when pressed or on. The outline turns accent only when the
    // button is on.
    const FaceCase cases[] {
        { false, false, false, "settings:0:0:0", 0.0f, juce::Colour (0xffd5cfc6) },
        { true, false, false, "settings:1:0:0", 0.04f, juce::Colour (0xffd5cfc6) },
        { true, true, false, "settings:1:1:0", 0.12f, juce::Colour (0xffd5cfc6) },
        { false, false, true, "settings:0:0:1", 0.12f, accent },
        { true, false, true, "settings:1:0:1", 0.12f, accent },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        AdvancedSettingsButton button ("Advanced settings");
        button.setBounds (0, 0, 48, 48);
        button.setToggleState (c.on, juce::dontSendNotification);
        EXPECT_EQ (button.getIconKey (c.over, c.down), c.key);

        const auto image = paintState (button, c.over, c.down);
        EXPECT_TRUE (isNear (averageColour (image, { 4, 20, 4, 8 }), paper.interpolatedWith (accent, c.tint), 3));
        // The bottom row of the 48-pixel square holds the outline. Alpha is forced to 255 so that
        // a partly covered edge pixel is compared by colour alone, with a tolerance of 40.
        EXPECT_TRUE (isNear (averageColour (image, { 20, 47, 8, 1 }).withAlpha (juce::uint8 (255)), c.outline, 40));

        // Three dark slider lines cross the middle of the face.
        EXPECT_GE (countPixels (image, { 14, 0, 1, 48 }, isInk), 3);
    }
}

TEST (AdvancedSettingsButton, RendersTheIconOnlyWhenItsLookChanges)
{
    AdvancedSettingsButton button ("Advanced settings");
    button.setBounds (0, 0, 24, 24);

    paintState (button, false, false);
    paintState (button, false, false);
    EXPECT_EQ (button.getNumIconRenders(), 1u);

    paintState (button, true, false);
    paintState (button, false, false);
    // Hover costs a second render, but going back to the idle look costs none, so the earlier idle
    // render is kept and reused rather than made again.
    EXPECT_EQ (button.getNumIconRenders(), 2u);

    button.setToggleState (true, juce::dontSendNotification);
    paintState (button, false, false);
    EXPECT_EQ (button.getNumIconRenders(), 3u);

    button.setSize (30, 30);
    paintState (button, false, false);
    EXPECT_EQ (button.getNumIconRenders(), 4u);

    // The same size and look painted at scale 2 still counts as a new render.
    renderToImage (30, 30, 2.0f, [&] (juce::Graphics& g) { button.paintButton (g, false, false); });
    EXPECT_EQ (button.getNumIconRenders(), 5u);
}

} // namespace
} // namespace ruvello::test
