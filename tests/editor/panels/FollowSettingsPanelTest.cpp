/*
 * Tests for FollowSettingsPanel, which is built for one follow target index and binds to that
 * target's row of followParameterIds. They cover the texts and source choice for each target, the
 * component IDs and choice styling, the fixed 360 x 294 layout, and the enable button tracking its
 * parameter. They also check that the choices and the two range knobs write to and read from the
 * parameters, that the background is cached per size and scale, the pixels drawn by the static
 * paintBackground, and where the range suggestion popup lands inside an AdvancedSettingsOverlay.
 */
#include "editor/panels/FollowSettingsPanel.h"

#include "core/ParameterIds.h"
#include "editor/panels/AdvancedSettingsOverlay.h"
#include "editor/PanelTestSupport.h"
#include "editor/panels/SettingsChoiceLookAndFeel.h"
#include "look/ComponentProperties.h"
#include "look/LookTestSupport.h"
#include "look/UiStyle.h"

#include <gtest/gtest.h>

using ruvello::editor::AdvancedSettingsOverlay;
using ruvello::editor::FollowSettingsPanel;
using namespace ruvello::test;

namespace
{
// Indexes followParameterIds by target row and followColumn value. Nothing checks the bounds here,
// so k and column must lie within the table.
const char* followId (int k, int column)
{
    return ruvello::followParameterIds[static_cast<size_t> (k)][static_cast<size_t> (column)];
}
} // namespace

TEST (FollowSettingsPanel, TextsAndSourceChoiceDependOnTheTarget)
{
    struct Case
    {
        int target;
        const char* title;
        bool sourceEnabled;
        const char* sourceTooltip;
        const char* hint;
        const char* rangeTitle;
    };

    // Every target in the table except the gate (target 0) shares this tooltip.
    const char* const either = "Repeat the movement once per Stutter or Refresh cycle.";

    const Case cases[] = {
        { 0, "GATE / FOLLOW", false, "Refresh only: Gate is held at the start of each repeat.",
          "Value is held for each repeat. Manual value returns when off.", "GATE RANGE" },
        { 1, "FILTER / FOLLOW", true, either, "Controls filter. Keep the effect Mix above 0%.", "FILTER RANGE" },
        { 5, "DISTORT / FOLLOW", true, either, "Controls drive. Keep the effect Mix above 0%.", "DRIVE RANGE" },
        { 9, "VIBRATO / FOLLOW", true, either, "Controls depth. Keep the effect Mix above 0%.", "DEPTH RANGE" },
        { 11, "FLANGER / FOLLOW", true, either, "Controls Mix only. Manual Mix returns when off.", "MIX RANGE" },
        { 14, "REVERB / FOLLOW", true, either, "Controls Mix only. Manual Mix returns when off.", "MIX RANGE" },
    };

    // A single processor is enough because this test reads only texts and enabled states.
    PanelProcessor p;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        FollowSettingsPanel panel (p.tree, c.target);

        EXPECT_EQ (panel.titleLabel.getText(), c.title);
        EXPECT_FLOAT_EQ (panel.titleLabel.getFont().getHeight(), 20.4f);
        EXPECT_TRUE (panel.titleLabel.getFont().isBold());
        EXPECT_EQ (panel.hintLabel.getText(), c.hint);
        EXPECT_EQ (panel.hintLabel.findColour (juce::Label::textColourId), juce::Colour (0xff6f6a64));
        EXPECT_EQ (panel.rangePanel->titleLabel.getText(), c.rangeTitle);

        // For the gate, STUTTER can be neither seen as choosable nor picked.
        EXPECT_EQ (panel.sourceChoice.isEnabled(), c.sourceEnabled);
        // isItemEnabled takes an item id: id 1 is STUTTER, at item index 0, and id 2 is REFRESH,
        // which stays enabled for every target.
        EXPECT_EQ (panel.sourceChoice.isItemEnabled (1), c.sourceEnabled);
        EXPECT_TRUE (panel.sourceChoice.isItemEnabled (2));
        EXPECT_EQ (panel.sourceChoice.getTooltip(), c.sourceTooltip);

        // ASSERT rather than EXPECT, so the knobs[0] and knobs[1] lookups below never run on a
        // shorter vector.
        ASSERT_EQ (panel.rangePanel->knobs.size(), 2u);
        EXPECT_EQ (panel.rangePanel->knobs[0]->titleLabel.getText(), "FROM");
        EXPECT_EQ (panel.rangePanel->knobs[1]->titleLabel.getText(), "TO");
    }
}

TEST (FollowSettingsPanel, ChoicesAreFollowCardsWithArrows)
{
    PanelProcessor p;
    FollowSettingsPanel panel (p.tree, 5);
    // Builds the rightwards arrow character, so the expected texts below differ from the plain
    // "->" used in the Auto Stutter boxes.
    const auto arrow = juce::String::charToString (static_cast<juce::juce_wchar> (0x2192));

    EXPECT_EQ (panel.getComponentID(), "follow-settings-panel");
    EXPECT_EQ (panel.sourceChoice.getComponentID(), "follow-source-choice");
    EXPECT_EQ (panel.movementChoice.getComponentID(), "follow-movement-choice");
    EXPECT_EQ (panel.sourceChoice.getItemText (0), "STUTTER");
    EXPECT_EQ (panel.sourceChoice.getItemText (1), "REFRESH");
    EXPECT_EQ (panel.movementChoice.getItemText (0), "FROM " + arrow + " TO");
    EXPECT_EQ (panel.movementChoice.getItemText (1), "FROM " + arrow + " TO " + arrow + " FROM");

    for (auto* box : { &panel.sourceChoice, &panel.movementChoice })
    {
        EXPECT_TRUE (ruvello::getBoolProperty (*box, ruvello::propertyKeys::followChoice));
        EXPECT_EQ (&box->getLookAndFeel(), &ruvello::editor::getSettingsChoiceLookAndFeel());
    }

    EXPECT_TRUE (ruvello::usesSmoothFollowGlyphs (&panel.enableButton));
    EXPECT_TRUE (ruvello::getBoolProperty (panel.enableButton, ruvello::propertyKeys::timingModeButton));
    // The property holds a double, so the expected value is 1.1f widened to double; a literal 1.1
    // would not compare equal to a float that was stored widened.
    EXPECT_EQ (static_cast<double> (panel.enableButton.getProperties()[ruvello::propertyKeys::ruvelloLayoutScale]),
               static_cast<double> (1.1f));
}

TEST (FollowSettingsPanel, PartsSitAtTheirFixedPlaces)
{
    PanelProcessor p;
    FollowSettingsPanel panel (p.tree, 1);

    // Bounds are in the panel's own coordinates at its default 360 x 294 size, with target 1
    // chosen.
    const std::pair<juce::Component*, juce::Rectangle<int>> parts[] = {
        { &panel.titleLabel, { 21, 12, 256, 28 } },
        { &panel.enableButton, { 279, 12, 65, 26 } },
        { &panel.sourceCaption, { 21, 58, 149, 16 } },
        { &panel.movementCaption, { 188, 58, 151, 16 } },
        { &panel.sourceChoice, { 21, 77, 149, 26 } },
        { &panel.movementChoice, { 188, 77, 151, 26 } },
        { panel.rangePanel.get(), { 21, 128, 318, 118 } },
        { &panel.hintLabel, { 28, 257, 304, 25 } },
    };

    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 360, 294));

    // On failure, the streamed name and component ID show which part was misplaced.
    for (const auto& [part, bounds] : parts)
        EXPECT_EQ (part->getBounds(), bounds) << part->getName() << " " << part->getComponentID();
}

TEST (FollowSettingsPanel, EnableButtonFollowsTheParameterWhileOpen)
{
    for (const auto startsOn : { false, true })
    {
        SCOPED_TRACE (startsOn ? "opened on" : "opened off");
        PanelProcessor p;
        // Target 11's enabled column is the only parameter this test touches.
        const auto* enabledId = followId (11, ruvello::followColumn::enabled);
        setPlainValue (p.tree, enabledId, startsOn ? 1.0f : 0.0f);

        FollowSettingsPanel panel (p.tree, 11);
        EXPECT_EQ (panel.enableButton.getButtonText(), startsOn ? "ON" : "OFF");

        // The host flips the value while the panel is open, and the button text must follow with
        // no user action.
        setPlainValue (p.tree, enabledId, startsOn ? 0.0f : 1.0f);
        EXPECT_EQ (panel.enableButton.getButtonText(), startsOn ? "OFF" : "ON");

        // The click flips the value back, so the parameter ends on startsOn again.
        clickButton (panel.enableButton);
        EXPECT_EQ (getPlainValue (p.tree, enabledId) >= 0.5f, startsOn);
        EXPECT_EQ (panel.enableButton.getButtonText(), startsOn ? "ON" : "OFF");
    }
}

TEST (FollowSettingsPanel, ControlsAreBoundToTheTargetsParameters)
{
    struct Case
    {
        int target;
        int column;
        float hostValue;
        double userValue;
    };

    // For choice columns, userValue is an item id: 2.0 on source picks REFRESH and stores 1. For
    // the from and to columns, it is a plain value in the parameter's own units and is compared
    // as-is.
    const Case cases[] = {
        { 1, ruvello::followColumn::source, 0.0f, 2.0 },   // item id for choices
        { 1, ruvello::followColumn::motion, 1.0f, 1.0 },
        { 13, ruvello::followColumn::motion, 0.0f, 2.0 },
        { 1, ruvello::followColumn::from, -40.0f, 25.0 },
        { 9, ruvello::followColumn::to, 180.0f, 20.0 },
    };

    for (const auto& c : cases)
    {
        const auto* id = followId (c.target, c.column);
        SCOPED_TRACE (id);
        PanelProcessor p;
        setPlainValue (p.tree, id, c.hostValue);
        FollowSettingsPanel panel (p.tree, c.target);

        const auto isChoice = c.column == ruvello::followColumn::source || c.column == ruvello::followColumn::motion;
        // Both the box and the slider are looked up for every case, but only the one matching
        // isChoice is used. The knob index is 0 for the from column and 1 for anything else.
        auto& box = c.column == ruvello::followColumn::source ? panel.sourceChoice : panel.movementChoice;
        auto& slider = panel.rangePanel->knobs[c.column == ruvello::followColumn::from ? 0 : 1]->mainSlider;

        if (isChoice)
        {
            EXPECT_EQ (box.getSelectedItemIndex(), static_cast<int> (c.hostValue));
            // The double user value is truncated to an int item id.
            box.setSelectedId (static_cast<int> (c.userValue), juce::sendNotificationSync);
            EXPECT_FLOAT_EQ (getPlainValue (p.tree, id), static_cast<float> (c.userValue - 1.0));
        }
        else
        {
            // A 1e-3 tolerance absorbs rounding when the plain value passes through the slider's
            // double and back to the parameter's float.
            EXPECT_NEAR (slider.getValue(), c.hostValue, 1.0e-3);
            slider.setValue (c.userValue, juce::sendNotificationSync);
            EXPECT_NEAR (getPlainValue (p.tree, id), c.userValue, 1.0e-3);
        }

        // Reopened, it shows the parameter.
        FollowSettingsPanel reopened (p.tree, c.target);
        if (isChoice)
            EXPECT_EQ ((c.column == ruvello::followColumn::source ? reopened.sourceChoice : reopened.movementChoice).getSelectedId(),
                       static_cast<int> (c.userValue));
        else
            EXPECT_NEAR (reopened.rangePanel->knobs[c.column == ruvello::followColumn::from ? 0 : 1]->mainSlider.getValue(),
                         c.userValue, 1.0e-3);
    }
}

TEST (FollowSettingsPanel, BackgroundIsRenderedOncePerSizeAndScale)
{
    PanelProcessor p;
    FollowSettingsPanel panel (p.tree, 1);

    renderComponent (panel);
    renderComponent (panel);
    // A second render at the same size and scale reuses the cached background, so the count stays
    // at 1.
    EXPECT_EQ (panel.getNumBackgroundRenders(), 1u);

    // A scale of 2 gives a different key, so the background is rendered again.
    renderComponent (panel, 2.0f);
    EXPECT_EQ (panel.getNumBackgroundRenders(), 2u);

    // Changing only the height to 300 also forces a new background.
    panel.setSize (360, 300);
    renderComponent (panel);
    EXPECT_EQ (panel.getNumBackgroundRenders(), 3u);
}

TEST (FollowSettingsPanel, BackgroundShowsThreeRulesAndOneUpright)
{
    // paintBackground is static, so the background can be drawn into an image without building a
    // panel.
    const auto image = renderToImage (360, 294, 1.0f, [] (juce::Graphics& g) { FollowSettingsPanel::paintBackground (g, 360, 294); });
    // True where a pixel is more than 0.03 darker than the one 3 pixels below it, which detects a
    // horizontal rule.
    const auto darkerThanBelow = [&image] (int x, int y)
    {
        return image.getPixelAt (x, y).getPerceivedBrightness() < image.getPixelAt (x, y + 3).getPerceivedBrightness() - 0.03f;
    };
    // Compares against the pixel 4 pixels to the left, which detects a vertical line.
    const auto darkerThanBeside = [&image] (int x, int y)
    {
        return image.getPixelAt (x, y).getPerceivedBrightness() < image.getPixelAt (x - 4, y).getPerceivedBrightness() - 0.03f;
    };

    // The two rules at y 48 and 116 reach from x 22 to at least x 337, but do not reach x 19.
    for (const auto y : { 48, 116 })
    {
        EXPECT_TRUE (darkerThanBelow (22, y)) << y;
        EXPECT_TRUE (darkerThanBelow (337, y)) << y;
        EXPECT_FALSE (darkerThanBelow (19, y)) << y;
    }

    // The rule at y 251 starts further in than the other two: between x 25 and x 29.
    EXPECT_TRUE (darkerThanBelow (29, 251));
    EXPECT_FALSE (darkerThanBelow (25, 251));

    // The upright runs at x 180, the middle of the 360 width. It covers y 152 to y 240 but has not
    // started at y 146.
    EXPECT_TRUE (darkerThanBeside (180, 152));
    EXPECT_TRUE (darkerThanBeside (180, 240));
    EXPECT_FALSE (darkerThanBeside (180, 146));

    // Rounded paper: the corners stay clear.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (359, 293).getAlpha(), 0);
    // Inside the card the paper is fully opaque.
    EXPECT_EQ (image.getPixelAt (180, 20).getAlpha(), 255);
}

TEST (FollowSettingsPanel, RangeSuggestionsLeaveTheUpperPartReadable)
{
    PanelProcessor p;
    // The overlay takes ownership of the panel, so the test keeps a raw pointer to reach it after
    // the move.
    auto panel = std::make_unique<FollowSettingsPanel> (p.tree, 1);
    auto* shown = panel.get();
    // The panel is placed at (300, 160) inside a 950 x 630 area. The rectangle checked below is
    // the panel's top 124 rows, everything above the range panel, which starts at panel y 128.
    AdvancedSettingsOverlay overlay (std::move (panel), { 300, 160, 360, 294 }, { 0, 0, 950, 630 });
    auto& popup = shown->rangePanel->suggestionPopup;
    // The popup is reparented to the overlay rather than left inside the panel, so it can extend
    // past the panel's edges.
    ASSERT_EQ (popup.getParentComponent(), &overlay);

    for (auto& knob : shown->rangePanel->knobs)
    {
        // Typing into a knob's value label is what brings the suggestion popup up.
        typeInto (knob->valueLabel, "10");
        ASSERT_TRUE (popup.isVisible());
        EXPECT_FALSE (popup.getBounds().intersects (juce::Rectangle<int> (300, 160, 360, 124))) << popup.getBounds().toString();
        // Hiding the editor with true discards the typed text, and the popup must close with it.
        knob->valueLabel.hideEditor (true);
        EXPECT_FALSE (popup.isVisible());
    }
}
