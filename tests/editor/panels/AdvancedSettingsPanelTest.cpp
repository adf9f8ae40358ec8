/*
 * Checks the panel that lays out one knob per effect detail, each knob bound to a parameter in the
 * processor's tree. The tests cover its size and slots for different knob counts, the side-by-side
 * follow range form, syncing with parameters, and choice names and typed input. They also cover
 * the suggestion list, committing when a press lands elsewhere, the display-only ping-pong value,
 * descriptions and follow targets, missing parameters, and the painted card. Details carries the
 * editor's parallel lists and builds a fresh panel from them. ShownPanel places that panel in a
 * window-sized overlay, as the tests that type values or use the suggestion list need.
 */
#include "editor/panels/AdvancedSettingsPanel.h"

#include "core/ParameterIds.h"
#include "editor/panels/AdvancedSettingsOverlay.h"
#include "editor/PanelTestSupport.h"
#include "look/ComponentProperties.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

using ruvello::editor::AdvancedSettingsOverlay;
using ruvello::editor::AdvancedSettingsPanel;
using ruvello::editor::ParameterKnob;
using namespace ruvello::test;
namespace ids = ruvello::ids;

namespace
{
/** One effect's details as the editor describes them. */
struct Details
{
    juce::String title;
    juce::StringArray ids, labels, suffixes;
    juce::Array<double> defaults;
    juce::Array<int> decimals;
    // There is one list per knob. An empty list, or no entry at all, leaves that knob numeric; a
    // filled list makes the knob show and accept names in place of indexes.
    std::vector<juce::StringArray> choices;

    std::unique_ptr<AdvancedSettingsPanel> make (juce::AudioProcessorValueTreeState& tree) const
    {
        return std::make_unique<AdvancedSettingsPanel> (tree, title, ids, labels, suffixes, defaults, decimals, choices);
    }
};

// These are indexes 0 to 3 of both slope knobs, and the typed-input cases below rely on this
// order.
const juce::StringArray slopes { "6 dB", "12 dB", "18 dB", "24 dB" };

const Details gateDetails { "GATE", { "gateAttack", "gateRelease" }, { "ATTACK", "RELEASE" }, { " ms", " ms" }, { 0, 0 }, { 1, 1 }, {} };

const Details filterDetails { "FILTER",
                              { "lowPassResonance", "lowPassSlope", "highPassResonance", "highPassSlope" },
                              { "LP RESO", "LP SLOPE", "HP RESO", "HP SLOPE" },
                              { "%", "", "%", "" },
                              { 0, 0, 0, 0 },
                              { 1, 0, 1, 0 },
                              { {}, slopes, {}, slopes } };

const Details flangerDetails { "FLANGER", { "flangerRate", "flangerFeedback" }, { "RATE", "FEEDBACK" }, { "%", "%" }, { 100, 100 }, { 1, 1 }, {} };

const Details vibratoDetails { "VIBRATO", { "vibrato", "vibratoDepth" }, { "RATE", "DEPTH" }, { " Hz", "%" }, { 4, 100 }, { 1, 1 }, {} };

// Stages are a choice whose names are the digits 2, 4, 6 and 8, so index 1 reads "4".
const Details phaserDetails { "PHASER", { "phaserRate", "phaserStages" }, { "RATE", "STAGES" }, { "%", "" }, { 100, 1 }, { 1, 0 }, { {}, { "2", "4", "6", "8" } } };

// Ping-pong reads OFF or ON, and the tests below find its value label display only.
const Details delayDetails { "DELAY", { "delayFeedback", "delayPingPong" }, { "FEEDBACK", "PING-PONG" }, { "%", "" }, { 33, 0 }, { 1, 0 }, { {}, { "OFF", "ON" } } };

/** A panel shown in an overlay the size of a window, as the editor shows it. */
struct ShownPanel
{
    // The raw pointer is taken before the unique_ptr is moved into the overlay, which then owns
    // the panel. The pointer stays valid only as long as overlay lives. The panel keeps its own
    // size and is placed at (200, 200) in a 950 x 630 area.
    ShownPanel (juce::AudioProcessorValueTreeState& tree, const Details& details)
    {
        auto made = details.make (tree);
        panel = made.get();
        overlay = std::make_unique<AdvancedSettingsOverlay> (std::move (made), panel->getBounds().withPosition (200, 200),
                                                             juce::Rectangle<int> (0, 0, 950, 630));
    }

    ParameterKnob& knob (int i) { return *panel->knobs[static_cast<size_t> (i)]; }

    AdvancedSettingsPanel* panel = nullptr;
    std::unique_ptr<AdvancedSettingsOverlay> overlay;
};
} // namespace

TEST (AdvancedSettingsPanel, SizeFollowsTheNumberOfKnobsAndTheirUnits)
{
    Details one { "DISTORT", { "distortTone" }, { "TONE" }, { "%" }, { 50 }, { 1 }, {} };
    Details six { "SIX", {}, {}, {}, {}, {}, {} };

    // six repeats a single parameter id six times, which is enough to reach the width cap.
    for (int i = 0; i < 6; ++i)
    {
        six.ids.add ("fadeCurve");
        six.labels.add ("CURVE");
        six.suffixes.add ("%");
        six.defaults.add (0);
        six.decimals.add (1);
    }

    struct Case
    {
        const Details& details;
        int width, height;
        bool compact;
    };

    // Widths are 144 for one knob, 310 for two and 520 for six, where the width is capped. The
    // four-knob filter panel uses the compact knob layout, is 510 wide and stands 12 pixels
    // taller, at 154.
    const Case cases[] = {
        { gateDetails, 310, 142, false },    // two knobs widened for millisecond values
        { filterDetails, 510, 154, true },
        { flangerDetails, 310, 142, false }, // 144 a knob
        { one, 144, 142, false },
        { six, 520, 142, false },            // capped
    };

    PanelProcessor p;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.details.title);
        const auto panel = c.details.make (p.tree);
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
        EXPECT_EQ (panel->getComponentID(), "advanced-settings-panel");
        EXPECT_EQ (panel->titleLabel.getText(), c.details.title);
        ASSERT_EQ (panel->knobs.size(), static_cast<size_t> (c.details.ids.size()));

        for (auto& knob : panel->knobs)
        {
            EXPECT_EQ (knob->compactLayout, c.compact);
            EXPECT_TRUE (ruvello::getBoolProperty (knob->mainSlider, ruvello::propertyKeys::effectControlKnob));
        }
    }
}

TEST (AdvancedSettingsPanel, FilterPanelPlacesTitleAndFourSlots)
{
    PanelProcessor p;
    const auto panel = filterDetails.make (p.tree);

    EXPECT_EQ (panel->titleLabel.getBounds(), juce::Rectangle<int> (10, 7, 490, 22));

    // Slots step by 122 from x 14 and are 114 wide. The last slot takes the remainder, 116, so it
    // ends at 496, which is 510 less the 14-pixel margin. The title spans 510 less 10 on each
    // side.
    const juce::Rectangle<int> expected[] = { { 14, 32, 114, 115 }, { 136, 32, 114, 115 }, { 258, 32, 114, 115 }, { 380, 32, 116, 115 } };

    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (panel->knobs[i]->getBounds(), expected[i]) << "knob " << i;
}

TEST (AdvancedSettingsPanel, FollowRangeFormSitsSideBySideWithoutPaper)
{
    PanelProcessor p;
    Details range { "GATE RANGE", { "gateFollowFrom", "gateFollowTo" }, { "FROM", "TO" }, { "%", "%" }, { 100, 50 }, { 1, 1 }, {} };
    const auto panel = range.make (p.tree);
    panel->useFollowRangeLayout();
    panel->setSize (318, 118);

    // The title takes the full 318 width. The knobs are 131 wide at x 16 and x 175, leaving a
    // 28-pixel gap between them.
    EXPECT_EQ (panel->titleLabel.getBounds(), juce::Rectangle<int> (0, 0, 318, 20));
    EXPECT_EQ (panel->knobs[0]->getBounds(), juce::Rectangle<int> (16, 24, 131, 94));
    EXPECT_EQ (panel->knobs[1]->getBounds(), juce::Rectangle<int> (175, 24, 131, 94));

    for (auto& knob : panel->knobs)
        EXPECT_TRUE (ruvello::getBoolProperty (*knob, ruvello::propertyKeys::followRangeControl));

    // No paper of its own: a spot without controls stays clear.
    panel->titleLabel.setVisible (false);
    const auto image = renderComponent (*panel);
    // The point (158, 10) lies in the hidden title's strip above the gap between the knobs.
    EXPECT_EQ (image.getPixelAt (158, 10).getAlpha(), 0);
}

TEST (AdvancedSettingsPanel, KnobsFollowTheParametersAndHoldNothingOfTheirOwn)
{
    struct Case
    {
        const Details& details;
        int knob;
        float hostValue;
        double userValue;
    };

    const Case cases[] = {
        { gateDetails, 1, 40.0f, 12.5 },
        { filterDetails, 1, 3.0f, 1.0 },     // a choice index
        { vibratoDetails, 1, 150.0f, 20.0 },
        { delayDetails, 1, 1.0f, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.details.title);
        PanelProcessor p;
        const auto& id = c.details.ids[c.knob];
        const auto panel = c.details.make (p.tree);
        auto& slider = panel->knobs[static_cast<size_t> (c.knob)]->mainSlider;

        // Choice knobs are checked in index units: the filter slope goes to 3 from the host and
        // then to 1 from the slider, and ping-pong goes to 1 and then to 0.
        setPlainValue (p.tree, id, c.hostValue);
        EXPECT_NEAR (slider.getValue(), c.hostValue, 1.0e-3);

        slider.setValue (c.userValue, juce::sendNotificationSync);
        EXPECT_NEAR (getPlainValue (p.tree, id), c.userValue, 1.0e-3);

        const auto reopened = c.details.make (p.tree);
        EXPECT_NEAR (reopened->knobs[static_cast<size_t> (c.knob)]->mainSlider.getValue(), c.userValue, 1.0e-3);
    }
}

TEST (AdvancedSettingsPanel, ChoiceDetailsReadAsTheirNames)
{
    struct Case
    {
        const Details& details;
        int knob;
        float index;
        const char* shown;
        const char* typed;
        float indexAfterTyping;
    };

    const Case cases[] = {
        { filterDetails, 1, 2.0f, "18 dB", "24 dB", 3.0f },  // only the digits get in: they lead "24 dB"
        { filterDetails, 3, 1.0f, "12 dB", "6", 0.0f },
        { phaserDetails, 1, 1.0f, "4", "8", 3.0f },
        { phaserDetails, 1, 3.0f, "8", "5", 3.0f },      // no such choice: unchanged
        { delayDetails, 1, 1.0f, "ON", "0", 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.details.title) + " " + c.shown);
        PanelProcessor p;
        const auto& id = c.details.ids[c.knob];
        setPlainValue (p.tree, id, c.index);
        ShownPanel shown (p.tree, c.details);
        auto& knob = shown.knob (c.knob);

        EXPECT_EQ (knob.valueLabel.getText(), c.shown);
        EXPECT_EQ (knob.mainSlider.wheelStep, 1.0);
        EXPECT_TRUE (ruvello::getBoolProperty (knob.mainSlider, ruvello::propertyKeys::choiceValueDisplay));

        // The ping-pong value is not editable, so its row checks only the shown name, the wheel
        // step and the property.
        if (! knob.valueEditable)
            continue;

        typeInto (knob.valueLabel, c.typed);
        // Passing false keeps the typed text instead of discarding it, so the text is committed to
        // the parameter.
        knob.valueLabel.hideEditor (false);
        EXPECT_FLOAT_EQ (getPlainValue (p.tree, id), c.indexAfterTyping);
    }
}

TEST (AdvancedSettingsPanel, ChoiceSuggestionsOfferTheNames)
{
    PanelProcessor p;
    ShownPanel shown (p.tree, phaserDetails);
    auto& stages = shown.knob (1);
    auto& popup = shown.panel->suggestionPopup;

    typeInto (stages.valueLabel, "4");
    ASSERT_TRUE (popup.isVisible());
    // The values are indexes 0 to 3, while the buttons show the choice names.
    EXPECT_EQ (popup.getValues(), (std::vector<double> { 0, 1, 2, 3 }));

    juce::StringArray texts;
    for (int i = 0; i < popup.getShownCount(); ++i)
        texts.add (popup.getButton (i).getButtonText());

    EXPECT_EQ (texts, juce::StringArray ({ "2", "4", "6", "8" }));

    // Choosing entry 2 writes stage index 2 to the parameter and closes the list.
    popup.chooseValue (2);
    EXPECT_FLOAT_EQ (getPlainValue (p.tree, ids::phaserStages), 2.0f);
    EXPECT_FALSE (popup.isVisible());

    // Numeric knobs offer numbers with their unit, beside all the labels.
    auto& rate = shown.knob (0);
    typeInto (rate.valueLabel, "50");
    ASSERT_TRUE (popup.isVisible());
    EXPECT_EQ (popup.getButton (0).getButtonText().getLastCharacters (1), "%");

    for (auto& knob : shown.panel->knobs)
        for (auto* label : std::initializer_list<juce::Label*> { &knob->titleLabel, &knob->valueLabel })
            EXPECT_FALSE (popup.getBounds().intersects (shown.overlay->getLocalArea (knob.get(), label->getBounds())));

    EXPECT_FALSE (popup.getBounds().intersects (shown.overlay->getLocalArea (shown.panel, shown.panel->titleLabel.getBounds())));
}

TEST (AdvancedSettingsPanel, PressElsewhereCommitsTypingAndHidesSuggestions)
{
    struct Case
    {
        const char* name;
        int pressedKnob;     // -1: the suggestion list
        bool onValueLabel;
        bool expectCommitted;
        bool expectSuggestions;
    };

    const Case cases[] = {
        { "another knob's slider", 1, false, true, false },
        { "the panel's own title", -2, false, true, false },
        { "the label being typed into", 0, true, false, false },
        { "the suggestion list", -1, false, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PanelProcessor p;
        ShownPanel shown (p.tree, gateDetails);
        auto& typed = shown.knob (0);
        auto& popup = shown.panel->suggestionPopup;

        ASSERT_NE (typeInto (typed.valueLabel, "7.5"), nullptr);
        ASSERT_TRUE (popup.isVisible());

        // Any pressedKnob below -1 leaves the panel's own title as the target.
        juce::Component* target = &shown.panel->titleLabel;

        if (c.pressedKnob == -1)
            target = &popup;
        else if (c.pressedKnob >= 0)
            target = c.onValueLabel ? static_cast<juce::Component*> (&shown.knob (c.pressedKnob).valueLabel)
                                    : static_cast<juce::Component*> (&shown.knob (c.pressedKnob).mainSlider);

        // The panel hears presses on its children as their mouse listener.
        const auto point = c.pressedKnob == -1 ? juce::Point<int> (2, 2) : target->getLocalBounds().getCentre();
        // A press on another knob's slider or on the title commits 7.5 and hides the list. A press
        // on the label being typed into keeps the editor open and leaves the parameter at 0. A
        // press on the list keeps the list showing and the value uncommitted.
        shown.panel->mouseDown (makeMouseEvent (*target, point));

        EXPECT_EQ (typed.valueLabel.getCurrentTextEditor() == nullptr, c.expectCommitted);
        EXPECT_EQ (popup.isVisible(), c.expectSuggestions);
        EXPECT_NEAR (getPlainValue (p.tree, ids::gateAttack), c.expectCommitted ? 7.5 : 0.0, 1.0e-3);
    }
}

TEST (AdvancedSettingsPanel, PingPongValueIsDisplayOnly)
{
    PanelProcessor p;
    ShownPanel shown (p.tree, delayDetails);
    auto& pingPong = shown.knob (1);

    EXPECT_FALSE (pingPong.valueEditable);
    EXPECT_FALSE (pingPong.valueLabel.isEditableOnSingleClick());
    EXPECT_FALSE (pingPong.valueLabel.isEditableOnDoubleClick());
    // requestSuggestions is empty here, so no suggestion list can open for this knob.
    EXPECT_FALSE (static_cast<bool> (pingPong.requestSuggestions));
    EXPECT_TRUE (pingPong.valueLabel.getTooltip().endsWith ("\nDisplay only. Adjust this value with the rotary control."));

    // The wheel over the label neither turns the knob nor opens anything.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    // The event is aimed at the value label but sent through the knob's own wheel handler.
    pingPong.mouseWheelMove (makeMouseEvent (pingPong.valueLabel, { 2, 2 }), wheel);
    EXPECT_FLOAT_EQ (getPlainValue (p.tree, ids::delayPingPong), 0.0f);

    // The feedback knob beside it still offers suggestions.
    EXPECT_TRUE (static_cast<bool> (shown.knob (0).requestSuggestions));
}

TEST (AdvancedSettingsPanel, DetailKnobsShowTheirDescriptionsAndFollowTargets)
{
    struct Case
    {
        const Details& details;
        int knob;
        int followIndex;
        const char* descriptionStart;
    };

    const Case cases[] = {
        { vibratoDetails, 0, -1, "Set the speed of the Vibrato pitch modulation in Hz." },
        { vibratoDetails, 1, 9, "Set how far Vibrato bends the pitch." },
        { gateDetails, 0, -1, "Fade-in time at the start of each gated repeat." },
        { filterDetails, 1, -1, "Low-pass cutoff steepness" },
    };

    PanelProcessor p;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.details.ids[c.knob]);
        const auto panel = c.details.make (p.tree);
        auto& knob = *panel->knobs[static_cast<size_t> (c.knob)];
        // Only vibrato depth has a follow target, index 9, and followOnMix is false for all four
        // knobs.
        EXPECT_EQ (knob.followIndex, c.followIndex);
        EXPECT_FALSE (knob.followOnMix);
        EXPECT_TRUE (knob.mainSlider.getTooltip().startsWith (c.descriptionStart));
        EXPECT_EQ (knob.titleLabel.getTooltip(), knob.mainSlider.getTooltip());
    }

    // findFollowTargetMoving maps a parameter id to a follow index, or to -1 for none: for
    // example, gate gives 0, width gives 2 and tremolo gives -1.
    const std::pair<const char*, int> moved[] = {
        { "gate", 0 }, { "filter", 1 }, { "tremoloDepth", 10 }, { "flangerMix", 11 }, { "reverbMix", 14 },
        { "distort", 5 }, { "tremolo", -1 }, { "delayFeedback", -1 }, { "width", 2 },
    };

    for (const auto& [id, k] : moved)
        EXPECT_EQ (AdvancedSettingsPanel::findFollowTargetMoving (id), k) << id;

    // Targets without Follow show no live value.
    Details fade { "FADE", { "fade" }, { "AMOUNT" }, { "%" }, { 0 }, { 1 }, {} };
    EXPECT_EQ (fade.make (p.tree)->knobs[0]->followIndex, -1);
}

TEST (AdvancedSettingsPanel, MissingParametersAndShortListsStillMakeWorkingKnobs)
{
    PanelProcessor p;
    // Three ids but only two labels give two knobs, so the third id is dropped. The first id names
    // no parameter in the tree.
    Details odd { "ODD", { "noSuchParameter", "gateRelease", "extra" }, { "GHOST", "RELEASE" }, { "%", " ms", "%" }, { 5, 0, 0 }, { 1, 1, 1 }, {} };
    const auto panel = odd.make (p.tree);

    ASSERT_EQ (panel->knobs.size(), 2u);
    auto& ghost = panel->knobs[0]->mainSlider;
    // With no parameter behind it, the slider still keeps the value and formats it with one
    // decimal and its suffix, as 3.0%.
    ghost.setValue (3.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (ghost.getValue(), 3.0);
    EXPECT_EQ (panel->knobs[0]->valueLabel.getText(), "3.0%");

    panel->knobs[1]->mainSlider.setValue (20.0, juce::sendNotificationSync);
    EXPECT_NEAR (getPlainValue (p.tree, ids::gateRelease), 20.0, 1.0e-3);
}

TEST (AdvancedSettingsPanel, PaintsItsPaperCardUnderTheKnobs)
{
    PanelProcessor p;
    const auto panel = gateDetails.make (p.tree);
    const auto image = renderComponent (*panel);

    // The top-left pixel is clear, so the card does not fill the panel's corner.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_TRUE (isNear (image.getPixelAt (4, 70), juce::Colour (0xfff4f0e8)));
    // More than 20 ink pixels inside the title bounds show that the title text is painted.
    EXPECT_GT (countPixels (image, panel->titleLabel.getBounds(), isInk), 20);
}
