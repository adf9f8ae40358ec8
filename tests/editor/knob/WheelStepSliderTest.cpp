/*
 * Checks a slider that moves by exactly one wheelStep for each wheel event, whatever the size,
 * axis or direction of the turn. It also checks a hit test that limits knobs marked as
 * effect-control knobs to a round disc. Each table row builds a fresh slider, so no value or count
 * carries over between rows, and SCOPED_TRACE names the row that fails.
 */
#include "editor/KnobTestFixture.h"

#include "look/ComponentProperties.h"

namespace ruvello::test
{
namespace
{

// One wheel event on a fresh slider: the range and interval, the starting value, the step, the two
// wheel deltas and the reverse flag, then the value and the number of change notifications
// expected.
struct WheelCase
{
    const char* name;
    double start, end, interval, value, wheelStep;
    float deltaY, deltaX;
    bool reversed;
    double expected;
    int notifications;
};

// Large, tiny, sideways and reversed turns all move exactly one step; the
// ends of the range stop the value without a notification.
constexpr WheelCase wheelCases[] {
    { "small notch up", 0.0, 100.0, 0.1, 50.0, 0.1, 0.05f, 0.0f, false, 50.1, 1 },
    { "large turn up", 0.0, 100.0, 0.1, 50.0, 0.1, 3.0f, 0.0f, false, 50.1, 1 },
    { "large turn down", 0.0, 100.0, 0.1, 50.0, 0.1, -3.0f, 0.0f, false, 49.9, 1 },
    { "reversed wheel", 0.0, 100.0, 0.1, 50.0, 0.1, 0.5f, 0.0f, true, 49.9, 1 },
    { "sideways wheel goes by -deltaX", 0.0, 100.0, 0.1, 50.0, 0.1, 0.1f, 0.8f, false, 49.9, 1 },
    { "wide ms range", 0.0, 2000.0, 0.1, 250.0, 0.1, 1.0f, 0.0f, false, 250.1, 1 },
    { "continuous range", -24.0, 12.0, 0.0, 0.0, 0.1, 1.0f, 0.0f, false, 0.1, 1 },
    { "choice step", 0.0, 3.0, 1.0, 1.0, 1.0, -2.0f, 0.0f, false, 0.0, 1 },
    { "at the top end", 0.0, 100.0, 0.1, 100.0, 0.1, 1.0f, 0.0f, false, 100.0, 0 },
    { "at the bottom end", 0.0, 100.0, 0.1, 0.0, 0.1, -1.0f, 0.0f, false, 0.0, 0 },
    { "near the end clamps", 0.0, 100.0, 0.0, 99.95, 0.1, 1.0f, 0.0f, false, 100.0, 1 },
    { "no movement", 0.0, 100.0, 0.1, 50.0, 0.1, 0.0f, 0.0f, false, 50.0, 0 },
};

TEST (WheelStepSlider, OneNotchMovesExactlyOneStep)
{
    for (const auto& c : wheelCases)
    {
        SCOPED_TRACE (c.name);
        editor::WheelStepSlider slider;
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setRange (c.start, c.end, c.interval);
        slider.setValue (c.value, juce::dontSendNotification);
        slider.wheelStep = c.wheelStep;
        slider.setBounds (0, 0, 60, 60);
        // It is made after the silent setValue, so only the wheel event can add to its count.
        ChangeCounter changes (slider);

        UserInput::wheel (slider, { 30.0f, 30.0f }, c.deltaY, c.deltaX, c.reversed);

        // In "near the end clamps", 99.95 + 0.1 = 100.05 lies past the end, so the value stops at
        // 100.0 and still counts one change. In "at the top end" the value cannot move at all, so
        // no notification is counted.
        EXPECT_NEAR (slider.getValue(), c.expected, 1.0e-9);
        EXPECT_EQ (changes.count, c.notifications);
    }
}

TEST (WheelStepSlider, RepeatedNotchesAddUpWithoutDrift)
{
    editor::WheelStepSlider slider;
    slider.setRange (0.0, 2000.0, 0.0);
    slider.setValue (0.0, juce::dontSendNotification);
    slider.wheelStep = 0.1;
    slider.setBounds (0, 0, 60, 60);

    // Thirty notches of 0.1 from 0 on a continuous range (interval 0) must reach 3.0 to within
    // 1e-9.
    for (int i = 0; i < 30; ++i)
        UserInput::wheel (slider, 1.0f);

    EXPECT_NEAR (slider.getValue(), 3.0, 1.0e-9);
}

TEST (WheelStepSlider, WithoutAStepKeepsJuceWheelBehaviour)
{
    editor::WheelStepSlider slider;
    slider.setRange (0.0, 100.0, 0.0);
    slider.setValue (50.0, juce::dontSendNotification);
    slider.setBounds (0, 0, 60, 60);

    // wheelStep is left at its default, so the slider falls back to JUCE's wheel handling: 0.15 x
    // 100 = 15, which takes 50 to 65.
    UserInput::wheel (slider, 1.0f);

    // JUCE moves 0.15 of the length per wheel unit.
    EXPECT_NEAR (slider.getValue(), 65.0, 1.0e-6);
}

TEST (WheelStepSlider, EffectKnobTakesClicksOnlyOnItsDisc)
{
    struct HitCase
    {
        int width, height, x, y;
        bool effectKnob;
        bool expected;
    };

    // 60 x 60: radius 27.5 round (30.5, 30.5).
    constexpr HitCase cases[] {
        { 60, 60, 30, 30, true, true },
        { 60, 60, 1, 1, true, false },
        { 60, 60, 58, 58, true, false },
        { 60, 60, 3, 30, true, true },
        { 60, 60, 2, 30, true, false },
        { 60, 60, 57, 30, true, true },
        { 60, 60, 58, 30, true, false },
        { 60, 60, 1, 1, false, true },
        { 80, 40, 5, 20, true, false },
        { 80, 40, 30, 20, true, true },
        { 5, 5, 2, 2, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " at " + juce::String (c.x) + "," + juce::String (c.y));
        editor::WheelStepSlider slider;
        slider.setBounds (0, 0, c.width, c.height);

        if (c.effectKnob)
            slider.getProperties().set (propertyKeys::effectControlKnob, true);

        // The table pins the disc edge on the middle row: x 3 and 57 hit, x 2 and 58 miss, and the
        // corners (1,1) and (58,58) miss. A slider without the property takes the corner, an 80 x
        // 40 slider misses at x 5 but hits at x 30, and a 5 x 5 slider takes nothing.
        EXPECT_EQ (slider.hitTest (c.x, c.y), c.expected);
    }
}

} // namespace
} // namespace ruvello::test
