/*
 * Drives an editor::ParameterKnob with simulated mouse input and checks where a wheel event over
 * each child ends up, how a double-click or Alt-click returns a slider to its default, and how a
 * drag moves the main slider and its label. It also checks how a follow value is stored as a
 * slider property, clamped, drawn, and held back while the user presses the knob or types into it.
 * RoutedKnob puts a knob inside a WheelCatcher so that any wheel event leaving the knob is
 * counted. The other tests use the fixture's KnobInWindow. Table-driven tests build a fresh knob
 * for each case, so no state carries from one case to the next.
 */
#include "editor/KnobTestFixture.h"

#include "look/ComponentProperties.h"
#include "look/LookTestSupport.h"

#include <cmath>
#include <limits>

namespace ruvello::test
{
namespace
{

/** Holds a knob and counts the wheel events that reach it from the knob. */
class WheelCatcher final : public juce::Component
{
public:
    // Any wheel event the knob hands up to its parent lands here. The test expects exactly 0 or 1,
    // so a second arrival would show an event going round the parent and child.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override
    {
        ++received;
    }

    int received = 0;
};

/** An effect knob inside a wheel catcher, in a window. */
struct RoutedKnob
{
    // Builds a DELAY knob with the value at 250 in 0..2000 and the mix at 50 in 0..100, both with
    // a 0.1 step. Giving it a settings action and a visible follow button makes every part that
    // partNamed can return a laid-out child.
    RoutedKnob()
        : knob ("DELAY", " ms", 250.0, true, true, 0.0)
    {
        catcher.setBounds (0, 0, 220, 200);
        catcher.addAndMakeVisible (knob);
        knob.setBounds (10, 10, 160, 130);
        knob.mainSlider.setRange (0.0, 2000.0, 0.1);
        knob.mainSlider.setValue (250.0, juce::dontSendNotification);
        // With this step, the single wheel event in the tests moves the main value by 0.1, which
        // is the 0.1 mainChange in the table.
        knob.mainSlider.wheelStep = 0.1;
        knob.localMixSlider.setRange (0.0, 100.0, 0.1);
        knob.localMixSlider.setValue (50.0, juce::dontSendNotification);
        knob.setAdvancedSettingsAction ([] {}, "settings");
        knob.followButton.setVisible (true);
        // Called again because the settings and follow buttons became visible after the knob was
        // sized, and the layout must place them.
        knob.resized();
        window = std::make_unique<TestWindow> (catcher, 220, 200, &lookAndFeel);
    }

    // Destroys the window before the catcher, knob and look and feel that it shows.
    ~RoutedKnob()
    {
        window.reset();
    }

    // Declared first so that it is destroyed last, after every component that draws with it.
    RuvelloLookAndFeel lookAndFeel;
    WheelCatcher catcher;
    editor::ParameterKnob knob;
    std::unique_ptr<TestWindow> window;
};

// Names the change each wheel case makes to the knob before the event. The switch in the test maps
// each name to calls.
enum class Disable
{
    nothing,
    mainSlider,
    mixSlider,
    mainWheelOff,
    mainSliderWithoutStep,
    displayOnly,
};

// over is a name that partNamed resolves. mainChange and mixChange are the expected moves away
// from 250 and 50. reachesParent is the exact catcher count expected.
struct WheelRouteCase
{
    const char* name;
    const char* over;
    Disable disable;
    double mainChange, mixChange;
    int reachesParent;
};

// Any name not matched falls through to the settings button, which is how the "settings button"
// cases resolve.
juce::Component& partNamed (editor::ParameterKnob& knob, const juce::String& name)
{
    if (name == "main slider") return knob.mainSlider;
    if (name == "value label") return knob.valueLabel;
    if (name == "mix slider") return knob.localMixSlider;
    if (name == "mix value label") return knob.mixValueLabel;
    if (name == "mix caption") return knob.mixCaptionLabel;
    if (name == "title") return knob.titleLabel;
    if (name == "follow button") return knob.followButton;
    return knob.settingsButton;
}

// Every child of a knob, with the sliders disabled or their wheel switched off
// inside an enabled knob: each event ends, none loops back and forth.
constexpr WheelRouteCase wheelRouteCases[] {
    { "main slider", "main slider", Disable::nothing, 0.1, 0.0, 0 },
    { "value label turns the main slider", "value label", Disable::nothing, 0.1, 0.0, 0 },
    { "mix slider", "mix slider", Disable::nothing, 0.0, 0.1, 0 },
    { "mix value label turns the mix", "mix value label", Disable::nothing, 0.0, 0.1, 0 },
    { "title goes to the parent", "title", Disable::nothing, 0.0, 0.0, 1 },
    { "mix caption goes to the parent", "mix caption", Disable::nothing, 0.0, 0.0, 1 },
    { "follow button goes to the parent", "follow button", Disable::nothing, 0.0, 0.0, 1 },
    { "settings button goes to the parent", "settings button", Disable::nothing, 0.0, 0.0, 1 },
    { "value label over a disabled main slider", "value label", Disable::mainSlider, 0.0, 0.0, 0 },
    { "disabled main slider passes to the parent", "main slider", Disable::mainSlider, 0.0, 0.0, 1 },
    { "mix value label over a disabled mix slider", "mix value label", Disable::mixSlider, 0.0, 0.0, 0 },
    { "disabled mix slider passes to the parent", "mix slider", Disable::mixSlider, 0.0, 0.0, 1 },
    { "value label with the main wheel off", "value label", Disable::mainWheelOff, 0.0, 0.0, 0 },
    { "main slider with its wheel off", "main slider", Disable::mainWheelOff, 0.0, 0.0, 1 },
    { "value label over a disabled slider without a step", "value label", Disable::mainSliderWithoutStep, 0.0, 0.0, 0 },
    { "display-only value label swallows", "value label", Disable::displayOnly, 0.0, 0.0, 0 },
    { "main slider of a display-only knob still turns", "main slider", Disable::displayOnly, 0.1, 0.0, 0 },
};

TEST (ParameterKnob, WheelOverEachChildEndsWithoutLooping)
{
    for (const auto& c : wheelRouteCases)
    {
        SCOPED_TRACE (c.name);
        // A new knob for each case, so a disabled slider or a moved value from one case cannot
        // affect the next.
        RoutedKnob r;
        auto& knob = r.knob;

        switch (c.disable)
        {
            case Disable::nothing: break;
            case Disable::mainSlider: knob.mainSlider.setEnabled (false); break;
            case Disable::mixSlider: knob.localMixSlider.setEnabled (false); break;
            case Disable::mainWheelOff: knob.mainSlider.setScrollWheelEnabled (false); break;
            case Disable::mainSliderWithoutStep:
                knob.mainSlider.wheelStep = 0.0;
                knob.mainSlider.setEnabled (false);
                break;
            case Disable::displayOnly: knob.makeValueDisplayOnly(); break;
        }

        auto& target = partNamed (knob, c.over);
        // A part with no width would put the wheel point outside it and test a different child.
        ASSERT_GT (target.getWidth(), 0);
        // The knob itself stays enabled, so whether the event reaches the parent depends only on
        // the child under the pointer.
        ASSERT_TRUE (knob.isEnabled());

        UserInput::wheel (target, target.getLocalBounds().toFloat().getCentre(), 1.0f);

        EXPECT_NEAR (knob.mainSlider.getValue(), 250.0 + c.mainChange, 1.0e-9);
        EXPECT_NEAR (knob.localMixSlider.getValue(), 50.0 + c.mixChange, 1.0e-9);
        // Parts that forward must deliver exactly one event; the sliders and value labels must
        // deliver none.
        EXPECT_EQ (r.catcher.received, c.reachesParent);
    }
}

// While a value label's text editor is open, a wheel over that editor must not move either slider
// and must not reach the parent.
TEST (ParameterKnob, WheelOverALabelBeingTypedIntoIsDropped)
{
    for (const auto* label : { "value label", "mix value label" })
    {
        SCOPED_TRACE (label);
        RoutedKnob r;
        // Both names map to juce::Label members, so the reference dynamic_cast succeeds.
        auto& target = dynamic_cast<juce::Label&> (partNamed (r.knob, label));
        target.showEditor();
        ASSERT_TRUE (target.isBeingEdited());

        UserInput::wheel (*target.getCurrentTextEditor(), { 5.0f, 5.0f }, 1.0f);

        EXPECT_EQ (r.knob.mainSlider.getValue(), 250.0);
        EXPECT_EQ (r.knob.localMixSlider.getValue(), 50.0);
        EXPECT_EQ (r.catcher.received, 0);
        // true discards the typed text, so nothing is committed when the editor closes.
        target.hideEditor (true);
    }
}

// onMix picks the local mix slider instead of the main one, altClick picks Alt-click over
// double-click, and expected is the value the slider must land on.
struct DefaultCase
{
    const char* name;
    KnobRecipe recipe;
    bool onMix;
    bool altClick;
    double expected;
};

constexpr DefaultCase defaultCases[] {
    { "GATE double-click", gateRecipe, false, false, 100.0 },
    { "GATE Alt-click", gateRecipe, false, true, 100.0 },
    { "SMOOTH double-click", smoothRecipe, false, false, 10.0 },
    { "GATE mix double-click", gateRecipe, true, false, 100.0 },
    { "DELAY mix Alt-click", delayRecipe, true, true, 0.0 },
    { "DELAY mix double-click", delayRecipe, true, false, 0.0 },
    { "STUTTER double-click", stutterRecipe, false, false, 3.0 },
    { "STUTTER Alt-click", stutterRecipe, false, true, 3.0 },
};

TEST (ParameterKnob, DoubleClickOrAltClickReturnsToTheDefault)
{
    for (const auto& c : defaultCases)
    {
        SCOPED_TRACE (c.name);
        // Knobs that show a value are built at 160 x 130; the others are built at 120 x 180.
        const auto hasValue = c.recipe.showValue;
        KnobInWindow k (c.recipe, hasValue ? 160 : 120, hasValue ? 130 : 180);
        // Both sliders start at 42, which differs from every expected value in the table, so a
        // reset is visible and a stray change to the other slider is caught.
        k.knob.mainSlider.setRange (0.0, 300.0, 0.1);
        k.knob.mainSlider.setValue (42.0, juce::dontSendNotification);
        k.knob.localMixSlider.setRange (0.0, 100.0, 0.1);
        k.knob.localMixSlider.setValue (42.0, juce::dontSendNotification);
        k.knob.mainSlider.getProperties().set (propertyKeys::effectControlKnob, hasValue);

        auto& slider = c.onMix ? k.knob.localMixSlider : k.knob.mainSlider;
        auto& other = c.onMix ? k.knob.mainSlider : k.knob.localMixSlider;
        const auto centre = slider.getLocalBounds().toFloat().getCentre();
        // The pauses space the gestures apart so this click is not joined to an earlier one.
        UserInput::pause (1000);

        if (c.altClick)
            UserInput::click (slider, centre, juce::ModifierKeys (juce::ModifierKeys::altModifier));
        else
            UserInput::doubleClick (slider, centre);

        EXPECT_NEAR (slider.getValue(), c.expected, 1.0e-9);
        // Resetting one slider must leave the other at 42.
        EXPECT_EQ (other.getValue(), 42.0);
        UserInput::pause (1000);
    }
}

TEST (ParameterKnob, APlainClickLeavesTheValue)
{
    KnobInWindow k (gateRecipe, 160, 130);
    k.setRanges (0.0, 100.0, 0.1, 42.0);
    UserInput::pause (1000);
    // A single click on the main slider starts no reset, so the value stays at 42.
    UserInput::click (k.knob.mainSlider);
    EXPECT_EQ (k.knob.mainSlider.getValue(), 42.0);
}

TEST (ParameterKnob, DraggingTurnsTheKnobAndUpdatesItsText)
{
    KnobInWindow k (gateRecipe, 160, 130);
    k.setRanges (0.0, 100.0, 0.1, 50.0);
    const auto centre = k.knob.mainSlider.getLocalBounds().toFloat().getCentre();

    // 240 pixels of upward drag span the full range.
    UserInput::pause (1000);
    // A 24-pixel upward drag is 24 / 240 of the 0..100 range, so the value goes from 50 + 10 = 60.
    // The 0.51 tolerance allows for the 0.1 step and pixel rounding.
    UserInput::drag (k.knob.mainSlider, centre, centre.translated (0.0f, -24.0f));

    EXPECT_NEAR (k.knob.mainSlider.getValue(), 60.0, 0.51);
    // The value label must be refreshed during the drag, using the knob's own formatting.
    EXPECT_EQ (k.knob.valueLabel.getText(), k.knob.formatValue (k.knob.mainSlider.getValue()));
}

//==============================================================================
const auto nan = std::numeric_limits<double>::quiet_NaN();

// A follow value counts as shown only while the property exists on the slider; removing the value
// deletes the property.
bool hasFollow (const juce::Slider& slider)
{
    return hasProperty (slider, propertyKeys::followDisplayValue);
}

double followValue (const juce::Slider& slider)
{
    return static_cast<double> (slider.getProperties()[propertyKeys::followDisplayValue]);
}

// The cases run in order on one knob, so the NaN and infinity cases remove a follow value that is
// already present. For example, 150 is clamped to 100 and shown as "100.0%". Removal shows the
// slider's own 12.0%, and the slider value itself never moves.
TEST (ParameterKnob, FollowValueIsShownClampedToTheRangeAndRemovedByNaN)
{
    struct FollowCase
    {
        double value;
        bool shown;
        double expected;
        const char* text;
    };

    const FollowCase cases[] {
        { 42.0, true, 42.0, "42.0%" },
        { 150.0, true, 100.0, "100.0%" },
        { -5.0, true, 0.0, "0.0%" },
        { nan, false, 0.0, "12.0%" },
        { std::numeric_limits<double>::infinity(), false, 0.0, "12.0%" },
    };

    KnobInWindow k (gateRecipe, 160, 130);
    k.setRanges (0.0, 100.0, 0.1, 12.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        // false sends the follow value to the main slider; true, as in the mix test, sends it to
        // the local mix slider.
        k.knob.setFollowValue (c.value, false);
        EXPECT_EQ (hasFollow (k.knob.mainSlider), c.shown);

        if (c.shown)
        {
            EXPECT_EQ (followValue (k.knob.mainSlider), c.expected);
        }

        EXPECT_EQ (k.knob.valueLabel.getText(), c.text);
        EXPECT_EQ (k.knob.mainSlider.getValue(), 12.0);
    }
}

TEST (ParameterKnob, FollowValueOnTheMixShowsInTheMixLabel)
{
    KnobInWindow k (delayRecipe, 160, 130);
    k.setRanges (0.0, 2000.0, 0.1, 250.0);
    k.knob.localMixSlider.setValue (20.0, juce::dontSendNotification);

    // A follow value on the mix changes only the mix property and the mix label. The main slider
    // keeps no follow property and its label keeps "250.0 ms".
    k.knob.setFollowValue (35.5, true);
    EXPECT_EQ (followValue (k.knob.localMixSlider), 35.5);
    EXPECT_EQ (k.knob.mixValueLabel.getText(), "35.5%");
    EXPECT_FALSE (hasFollow (k.knob.mainSlider));
    EXPECT_EQ (k.knob.valueLabel.getText(), "250.0 ms");

    // NaN removes the mix follow value, and the label falls back to the mix slider's own 20%.
    k.knob.setFollowValue (nan, true);
    EXPECT_FALSE (hasFollow (k.knob.localMixSlider));
    EXPECT_EQ (k.knob.mixValueLabel.getText(), "20.0%");
}

TEST (ParameterKnob, FollowValueIsDrawnWhereTheKnobWouldStandAtThatValue)
{
    KnobInWindow k (gateRecipe, 160, 130);
    k.setRanges (0.0, 100.0, 0.1, 10.0);
    k.knob.mainSlider.getProperties().set (propertyKeys::effectControlKnob, true);

    const auto atTen = snapshot (k.knob);
    k.knob.setFollowValue (90.0, false);
    const auto followedToNinety = snapshot (k.knob);

    k.knob.setFollowValue (nan, false);
    const auto followRemoved = snapshot (k.knob);
    // A synchronous notification refreshes the value label before the snapshot, so the whole knob
    // image can be compared with the followed one.
    k.knob.mainSlider.setValue (90.0, juce::sendNotificationSync);
    const auto atNinety = snapshot (k.knob);

    const auto sliderArea = k.knob.mainSlider.getBounds();
    EXPECT_FALSE (imagesMatch (atTen.getClippedImage (sliderArea), followedToNinety.getClippedImage (sliderArea)));
    // The whole knob is compared, so the label text and the arc drawn for the followed 90 must
    // match a real value of 90 within a tolerance of 2.
    EXPECT_TRUE (imagesMatch (followedToNinety, atNinety, 2));
    EXPECT_TRUE (imagesMatch (followRemoved, atTen, 2));
}

TEST (ParameterKnob, FollowValueIsHiddenWhileTheSliderIsHeld)
{
    KnobInWindow k (gateRecipe, 160, 130);
    k.setRanges (0.0, 100.0, 0.1, 10.0);
    k.knob.setFollowValue (60.0, false);
    ASSERT_TRUE (hasFollow (k.knob.mainSlider));

    // Pressing the knob starts a drag: the live value goes at once.
    const auto centre = k.knob.mainSlider.getLocalBounds().toFloat().getCentre();
    UserInput::pause (1000);
    // Pressing the knob removes the follow value at once, and the label goes back to the slider's
    // 10.0%.
    UserInput::mouseDown (k.knob.mainSlider, centre);
    EXPECT_FALSE (hasFollow (k.knob.mainSlider));
    EXPECT_EQ (k.knob.valueLabel.getText(), "10.0%");

    // While the mouse is held, new follow values are ignored.
    k.knob.setFollowValue (70.0, false);
    EXPECT_FALSE (hasFollow (k.knob.mainSlider));
    EXPECT_EQ (k.knob.valueLabel.getText(), "10.0%");

    UserInput::mouseUp (k.knob.mainSlider, centre);
    // After release, a new follow value is shown again.
    k.knob.setFollowValue (70.0, false);
    EXPECT_TRUE (hasFollow (k.knob.mainSlider));
    EXPECT_EQ (k.knob.valueLabel.getText(), "70.0%");
}

TEST (ParameterKnob, FollowValueIsHiddenWhileTheValueIsTyped)
{
    for (const auto onMix : { false, true })
    {
        SCOPED_TRACE (onMix);
        KnobInWindow k (gateRecipe, 160, 130);
        k.setRanges (0.0, 100.0, 0.1, 10.0);
        // The mix is set to 30 so that its editor text differs from the main slider's 10.
        k.knob.localMixSlider.setValue (30.0, juce::dontSendNotification);
        auto& slider = onMix ? k.knob.localMixSlider : k.knob.mainSlider;
        auto& label = onMix ? k.knob.mixValueLabel : k.knob.valueLabel;

        k.knob.setFollowValue (60.0, onMix);
        ASSERT_TRUE (hasFollow (slider));

        UserInput::pause (1000);
        // Clicking the label opens its editor, which removes the follow value from that label's
        // slider.
        UserInput::click (label);
        ASSERT_TRUE (label.isBeingEdited());
        EXPECT_FALSE (hasFollow (slider));

        // The editor holds the slider's own value, not the live one.
        EXPECT_EQ (label.getCurrentTextEditor()->getText(), onMix ? "30.0%" : "10.0%");

        // Follow updates that arrive while the editor is open change neither the property nor the
        // text being edited.
        k.knob.setFollowValue (65.0, onMix);
        EXPECT_FALSE (hasFollow (slider));
        EXPECT_EQ (label.getCurrentTextEditor()->getText(), onMix ? "30.0%" : "10.0%");
        label.hideEditor (true);
    }
}

} // namespace
} // namespace ruvello::test
