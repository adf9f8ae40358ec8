/*
 * Gives a JUCE slider a fixed wheel step, ignores popup-menu presses and can limit an effect
 * knob's hits to a circle. With a positive wheelStep, stepByWheel turns each wheel event into
 * exactly one step, clamps it to the range and rewrites the event so that JUCE's own wheel
 * handling lands on that target. While that target is pending, snapValue absorbs the float
 * rounding error. mouseWheelMove hands a refused event to juce::Component, which passes it to the
 * parent, while applyRoutedWheel only reports whether the slider used it.
 */
#include "editor/knob/WheelStepSlider.h"

#include "look/ComponentProperties.h"

#include <cmath>

namespace ruvello::editor
{

namespace
{
    /** JUCE's slider moves one wheel unit by this proportion of its length. */
    constexpr double juceWheelProportion = 0.15;
} // namespace

WheelStepSlider::WheelStepSlider() = default;
WheelStepSlider::~WheelStepSlider() = default;

bool WheelStepSlider::canTakeWheel() const
{
    const auto style = getSliderStyle();
    // Two-value styles never take the wheel.
    return isEnabled() && isScrollWheelEnabled()
        && style != TwoValueHorizontal && style != TwoValueVertical;
}

WheelStepSlider::WheelOutcome WheelStepSlider::stepByWheel (const juce::MouseEvent& event,
                                                            const juce::MouseWheelDetails& wheel,
                                                            juce::MouseWheelDetails& passOn)
{
    passOn = wheel;

    if (wheelStep <= 0.0)
    {
        if (! canTakeWheel())
            return WheelOutcome::refused;

        // Without a step, the event gets JUCE's ordinary proportional wheel handling.
        juce::Slider::mouseWheelMove (event, wheel);
        return WheelOutcome::used;
    }

    // The dominant axis decides, with horizontal negated: deltaX 0.3 and deltaY 0.1 give -0.3, one
    // step down.
    auto amount = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;

    if (wheel.isReversed)
        amount = -amount;

    // A zero movement still counts as used, so it is not passed on.
    if (amount == 0.0f)
        return WheelOutcome::used;

    const auto current = getValue();
    // Only the sign counts, one step per event: at 3.0 with step 0.5 and maximum 3.2, the target
    // is 3.2.
    const auto target = juce::jlimit (getMinimum(), getMaximum(), current + wheelStep * (amount > 0.0f ? 1.0 : -1.0));

    // At a limit the event is consumed without moving.
    if (target == current)
        return WheelOutcome::used;

    // JUCE moves a notch by deltaY x 0.15 of the length: this copy lands on the
    // target and still goes through JUCE's duplicate filter, snapping and
    // synchronous notification.
    passOn.deltaX = 0.0f;
    passOn.isReversed = false;
    // For a linear 0..10 slider going from 2 to 3, the proportions 0.2 and 0.3 give deltaY = 0.1 /
    // 0.15 ≈ 0.667.
    passOn.deltaY = static_cast<float> ((valueToProportionOfLength (target) - valueToProportionOfLength (current))
                                        / juceWheelProportion);

    if (! canTakeWheel())
        return WheelOutcome::refused;

    // The flag is set only for this call, so snapValue redirects nothing outside a wheel step.
    hasPendingWheelTarget = true;
    pendingWheelTarget = target;
    juce::Slider::mouseWheelMove (event, passOn);
    hasPendingWheelTarget = false;
    return WheelOutcome::used;
}

void WheelStepSlider::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    juce::MouseWheelDetails passOn;

    if (stepByWheel (event, wheel, passOn) == WheelOutcome::refused)
        juce::Component::mouseWheelMove (event, passOn);
}

bool WheelStepSlider::applyRoutedWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    juce::MouseWheelDetails unused;
    return stepByWheel (event, wheel, unused) == WheelOutcome::used;
}

double WheelStepSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    // The float delta JUCE carries can miss the target by a rounding error.
    if (hasPendingWheelTarget && std::abs (attemptedValue - pendingWheelTarget) <= 1.0e-6 * juce::jmax (1.0, std::abs (wheelStep)))
        return pendingWheelTarget;

    return juce::Slider::snapValue (attemptedValue, dragMode);
}

void WheelStepSlider::mouseDown (const juce::MouseEvent& event)
{
    // The press kind is remembered so that the drag, release and double-click of a popup-menu
    // press also bypass the slider, leaving its value untouched.
    isPopupMenuPress = event.mods.isPopupMenu();

    if (! isPopupMenuPress)
        juce::Slider::mouseDown (event);
}

void WheelStepSlider::mouseDrag (const juce::MouseEvent& event)
{
    if (! isPopupMenuPress)
        juce::Slider::mouseDrag (event);
}

void WheelStepSlider::mouseUp (const juce::MouseEvent& event)
{
    if (! isPopupMenuPress)
        juce::Slider::mouseUp (event);
}

void WheelStepSlider::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (! isPopupMenuPress)
        juce::Slider::mouseDoubleClick (event);
}

bool WheelStepSlider::hitTest (int x, int y)
{
    if (! getBoolProperty (*this, propertyKeys::effectControlKnob))
        return juce::Component::hitTest (x, y);

    // A 40 by 50 knob gets a radius of 20 - 2.5 = 17.5 pixels, measured between pixel centres.
    const auto radius = static_cast<double> (juce::jmin (getWidth(), getHeight())) * 0.5 - 2.5;

    if (radius <= 0.0)
        return false;

    const auto cx = std::floor (getWidth() * 0.5) + 0.5;
    const auto cy = std::floor (getHeight() * 0.5) + 0.5;
    const auto dx = cx - (x + 0.5);
    const auto dy = cy - (y + 0.5);
    return radius * radius >= dx * dx + dy * dy;
}

} // namespace ruvello::editor
