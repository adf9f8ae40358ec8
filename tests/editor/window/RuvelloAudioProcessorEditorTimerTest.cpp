/*
 * Tests RuvelloAudioProcessorEditor's periodic update by calling timerCallback directly after
 * changing parameters, processor display fields or the preset library's selection, so each check
 * reflects exactly one tick. The checks cover the stutter knob's caption properties, timing button
 * states and tooltips, free-time knob visibility and layout, preset selector and favourite star,
 * live follow values, and removal of closed call-outs and finished dialogs. One fixture and one
 * editor often serve all cases in a loop, so each case must set every input it depends on.
 */
#include "editor/EditorTestFixture.h"

#include "core/ParameterIds.h"
#include "editor/window/EditorTables.h"
#include "look/ComponentProperties.h"

namespace ruvello
{
namespace
{

using test::EditorFixture;
using namespace editor;

// Holds the three display properties the timer writes onto the stutter slider.
struct StutterCaption
{
    int rate;
    juce::String suffix, caption;
};

StutterCaption captionOf (RuvelloAudioProcessorEditor& e)
{
    const auto& slider = e.stutterKnob.mainSlider;
    // The rate reads as -1 when the property is absent, which is how an idle or disabled Auto
    // shows.
    return { static_cast<int> (slider.getProperties().getWithDefault (propertyKeys::autoStutterDisplayRate, -1)),
             getTextProperty (slider, propertyKeys::timingModeSuffix), getTextProperty (slider, propertyKeys::divisionCaption) };
}

TEST (EditorTimer, StutterKnobShowsTheAutoStutterStepWhileItPlays)
{
    struct Case
    {
        const char* what;
        bool autoOn;
        int step;
        float mode;
        StutterCaption expected;
    };

    // As these cases show, a step of rate plus 12 is dotted and rate plus 6 is triplet, so 15
    // gives rate 3 with D. A step of -1 is idle, and the suffix then follows the mode: 0 gives
    // none, 1 gives T, 2 gives D.
    const Case cases[] = {
        { "dotted 1/16 step", true, 3 + 12, 0.0f, { 3, "D", "AUTO" } },
        { "triplet 1/2 step", true, 0 + 6, 2.0f, { 0, "T", "AUTO" } },
        { "straight step", true, 5, 1.0f, { 5, "", "AUTO" } },
        { "Auto on but idle: the mode's suffix", true, -1, 1.0f, { -1, "T", "LENGTH" } },
        { "Auto off: the step is ignored", false, 15, 2.0f, { -1, "D", "LENGTH" } },
        { "Auto off, straight", false, -1, 0.0f, { -1, "", "LENGTH" } },
    };

    EditorFixture f;
    auto& e = f.openEditor();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        f.setValue (ids::autoStutterEnabled, c.autoOn ? 1.0f : 0.0f);
        f.setValue (ids::mode, c.mode);
        // The display step is a plain processor field, written here as the audio side would write
        // it, and read on the next tick.
        f.processor->autoStutterDisplayStep = c.step;
        e.timerCallback();

        const auto shown = captionOf (e);
        EXPECT_EQ (shown.rate, c.expected.rate);
        EXPECT_EQ (shown.suffix, c.expected.suffix);
        EXPECT_EQ (shown.caption, c.expected.caption);
        EXPECT_EQ (e.stutterKnob.settingsButton.getToggleState(), c.autoOn) << "the Auto settings button is lit while Auto is on";
    }
}

TEST (EditorTimer, TimingButtonsShowTheAutoTimingAndItsTooltipsWhileAutoIsOn)
{
    EditorFixture f;
    auto& e = f.openEditor();
    f.setValue (ids::mode, 1.0f);
    f.setValue (ids::autoStutterEnabled, 1.0f);
    f.setValue (ids::autoStutterDotted, 1.0f);
    e.timerCallback();

    // While Auto is on, the buttons show Auto's timing choice rather than the mode parameter.
    EXPECT_FALSE (e.tripletButton.getToggleState()) << "the host's mode is Triplet, but Auto plays Dotted";
    EXPECT_TRUE (e.dottedButton.getToggleState());
    EXPECT_EQ (e.tripletButton.getTooltip(), "Auto: use Triplet for every step. Click again for Straight.");
    EXPECT_EQ (e.dottedButton.getTooltip(), "Auto: use Dotted for every step. Click again for Straight.");

    f.setValue (ids::autoStutterEnabled, 0.0f);
    e.timerCallback();

    EXPECT_TRUE (e.tripletButton.getToggleState());
    EXPECT_FALSE (e.dottedButton.getToggleState());
    EXPECT_EQ (e.tripletButton.getTooltip(), "Select triplet timing");
    EXPECT_EQ (e.dottedButton.getTooltip(), "Select dotted timing");
}

TEST (EditorTimer, FreeTimeKnobAppearsOnlyInFreeModeAndTheWindowIsLaidOutAgain)
{
    EditorFixture f;
    auto& e = f.openEditor();
    ASSERT_FALSE (e.freeTimeKnob.isVisible());
    EXPECT_TRUE (e.freeTimeKnob.getBounds().isEmpty());

    f.setValue (ids::mode, 3.0f);
    e.timerCallback();
    EXPECT_TRUE (e.freeMsButton.getToggleState());
    EXPECT_TRUE (e.freeTimeKnob.isVisible());
    // At the default 950 by 630 size, the knob fills this rectangle once free mode lays the window
    // out again.
    EXPECT_EQ (e.freeTimeKnob.getBounds(), (juce::Rectangle<int> { 681, 135, 165, 39 }));

    f.setValue (ids::mode, 2.0f);
    e.timerCallback();
    EXPECT_FALSE (e.freeMsButton.getToggleState());
    EXPECT_FALSE (e.freeTimeKnob.isVisible());
    EXPECT_TRUE (e.freeTimeKnob.getBounds().isEmpty());
}

TEST (EditorTimer, FreeModeStoredBeforeOpeningShowsTheFreeTimeKnobAtOnce)
{
    EditorFixture f;
    f.setValue (ids::mode, 3.0f);
    auto& e = f.openEditor();
    EXPECT_TRUE (e.freeTimeKnob.isVisible());
    EXPECT_FALSE (e.freeTimeKnob.getBounds().isEmpty());
}

TEST (EditorTimer, ARestoredPresetSelectionMovesTheSelectorWithoutApplyingIt)
{
    EditorFixture f;
    auto& e = f.openEditor();
    // Applying factory preset 12 and ticking once sets both the selector and the editor's
    // remembered index to 12.
    f.processor->presetLibrary.applyFactoryPreset (12);
    e.timerCallback();
    ASSERT_EQ (e.presetSelector.getSelectedItemIndex(), 12);
    ASSERT_EQ (e.lastFactoryPresetIndex, 12);

    // The whole state is captured as XML so that any change to a value, not only to the selection,
    // would show.
    const auto before = f.processor->parameters.copyState().createXml()->toString();
    // What a host's state restore leaves behind: a new selection, values untouched.
    f.processor->parameters.state.setProperty ("selectedPreset", 7, nullptr);
    e.timerCallback();

    EXPECT_EQ (e.presetSelector.getSelectedItemIndex(), 7);
    // Selector item ids are the preset index plus one.
    EXPECT_EQ (e.presetSelector.getSelectedId(), 8);
    EXPECT_EQ (e.lastFactoryPresetIndex, 7);
    auto after = f.processor->parameters.copyState();
    // The selection is put back to 12 before comparing, so the only remaining difference could
    // come from applied values.
    after.setProperty ("selectedPreset", 12, nullptr);
    EXPECT_EQ (after.createXml()->toString(), before) << "no preset was applied";
}

TEST (EditorTimer, AChoiceInTheSelectorIsAppliedOnce)
{
    EditorFixture f;
    auto& e = f.openEditor();
    e.presetSelector.setSelectedItemIndex (30, juce::sendNotificationSync);
    EXPECT_EQ (f.processor->presetLibrary.getSelectedFactoryPreset(), 30);

    // A selector choice that slipped past its handler is applied by the next tick.
    e.presetSelector.setSelectedItemIndex (31, juce::dontSendNotification);
    // The tick sees the selector index differ from lastFactoryPresetIndex, applies that preset
    // once and records it.
    e.timerCallback();
    EXPECT_EQ (f.processor->presetLibrary.getSelectedFactoryPreset(), 31);
    EXPECT_EQ (e.lastFactoryPresetIndex, 31);
}

TEST (EditorTimer, FavouriteStarIsDisabledWithCleanOrNothingSelected)
{
    struct Case
    {
        const char* what;
        int factory;
        bool favourite;
        bool enabled, on;
    };

    // Preset 50 is the one this case labels Clean. A factory value of -1 means the selection is
    // cleared, and the selector then shows index -1.
    const Case cases[] = {
        { "Clean", 50, false, false, false },
        { "nothing", -1, false, false, false },
        { "a favourite factory preset", 20, true, true, true },
        { "a plain factory preset", 21, false, true, false },
    };

    EditorFixture f;
    auto& e = f.openEditor();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& library = f.processor->presetLibrary;

        if (c.factory >= 0)
        {
            library.setFactoryPresetFavourite (c.factory, c.favourite);
            library.applyFactoryPreset (c.factory);
        }
        else
        {
            library.clearPresetSelection();
        }

        e.timerCallback();
        EXPECT_EQ (e.favouriteButton.isEnabled(), c.enabled);
        EXPECT_EQ (e.favouriteButton.getToggleState(), c.on);
        EXPECT_EQ (e.presetSelector.getSelectedItemIndex(), c.factory);
    }
}

TEST (EditorTimer, LiveFollowValuesReachTheKnobsOnlyWhileFollowAndPowerAreOn)
{
    struct Case
    {
        const char* what;
        bool followOn, powerOn;
        bool shown;
    };

    // With power off the follow values are withheld whatever the follow switches say, while the
    // follow button still reflects followOn.
    const Case cases[] = {
        { "Follow and power on", true, true, true },
        { "power off: NaN whatever Follow says", true, false, false },
        { "Follow off", false, true, false },
    };

    EditorFixture f;
    auto& e = f.openEditor();
    f.processor->displayState.followValues[0] = 42.0f;   // gate
    f.processor->displayState.followValues[1] = -30.0f;  // filter

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        f.setValue ("gateFollowEnabled", c.followOn ? 1.0f : 0.0f);
        f.setValue ("filterFollowEnabled", c.followOn ? 1.0f : 0.0f);
        f.setValue (ids::power, c.powerOn ? 1.0f : 0.0f);
        e.timerCallback();

        // The follow property exists on the slider only while a live value is shown, and is
        // removed otherwise.
        EXPECT_EQ (hasProperty (e.gateKnob.mainSlider, propertyKeys::followDisplayValue), c.shown);
        EXPECT_EQ (hasProperty (e.filterKnob.mainSlider, propertyKeys::followDisplayValue), c.shown);
        EXPECT_EQ (e.gateKnob.followButton.getToggleState(), c.followOn);

        if (c.shown)
        {
            EXPECT_NEAR (static_cast<double> (e.gateKnob.mainSlider.getProperties()[propertyKeys::followDisplayValue]), 42.0, 1.0e-6);
        }
    }
}

TEST (EditorTimer, FollowButtonsAndLiveValuesGoWhereTheTargetsHaveThem)
{
    EditorFixture f;
    auto& e = f.openEditor();

    struct Case
    {
        int knobCode;
        int followIndex;
        bool followButtonShown;
    };

    // A follow index of -1 means no live value reaches the knob. Vibrato and tremolo still show a
    // working follow button despite that.
    const Case cases[] = {
        { fixedKnobCode (FixedKnob::gate), 0, true },
        { fixedKnobCode (FixedKnob::filter), 1, true },
        { fixedKnobCode (FixedKnob::width), -1, false },
        { effectKnobCode (effect::fade), -1, false },
        { effectKnobCode (effect::phone), 4, true },
        { effectKnobCode (effect::vibrato), -1, true },
        { effectKnobCode (effect::tremolo), -1, true },
        { effectKnobCode (effect::reverb), 14, true },
    };

    for (const auto& c : cases)
    {
        auto* knob = e.getKnob (c.knobCode);
        ASSERT_NE (knob, nullptr);
        SCOPED_TRACE (knob->titleLabel.getText());
        EXPECT_EQ (knob->followIndex, c.followIndex);
        EXPECT_EQ (knob->followButton.isVisible(), c.followButtonShown);
        // A click handler is set exactly when the follow button is shown.
        EXPECT_EQ (static_cast<bool> (knob->followButton.onClick), c.followButtonShown);
    }
}

TEST (EditorTimer, ClosedCallOutsAreDeletedOnTheNextTick)
{
    EditorFixture f;
    auto& e = f.openEditor();
    f.showOnDesktop();

    auto content = std::make_unique<juce::Component>();
    content->setSize (50, 50);
    // The editor keeps the returned box in callOuts until a tick finds it closed.
    auto* box = e.launchCallOut (std::move (content), { 10, 10, 20, 20 });
    ASSERT_NE (box, nullptr);

    e.timerCallback();
    EXPECT_EQ (e.callOuts.size(), 1u) << "still open";

    // Leaving the modal state and hiding the box marks it closed, and the next tick deletes it.
    box->exitModalState (0);
    box->setVisible (false);
    e.timerCallback();
    EXPECT_TRUE (e.callOuts.empty());
}

TEST (EditorTimer, FinishedDialogsAreDeletedAndOthersStay)
{
    EditorFixture f;
    auto& e = f.openEditor();
    e.presetDialogs.push_back (std::make_unique<juce::Component>());
    e.presetDialogs.push_back (std::make_unique<juce::Component>());
    auto* staying = e.presetDialogs[1].get();
    // This property marks a dialog as finished. The tick erases those dialogs and keeps the rest
    // in their order.
    e.presetDialogs[0]->getProperties().set (propertyKeys::presetDialogComplete, true);

    e.timerCallback();
    ASSERT_EQ (e.presetDialogs.size(), 1u);
    EXPECT_EQ (e.presetDialogs[0].get(), staying);
}

} // namespace
} // namespace ruvello
