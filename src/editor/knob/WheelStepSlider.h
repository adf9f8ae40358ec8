#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::editor
{

/** The slider of every knob: one wheel notch moves the value by exactly
    wheelStep, however far the wheel turned, and a knob drawn as an effect
    knob answers clicks only on its disc. [message thread] */
class WheelStepSlider final : public juce::Slider
{
public:
    WheelStepSlider();
    ~WheelStepSlider() override;

    /** Value change of one wheel notch; 0 or less keeps JUCE's own wheel behaviour. */
    double wheelStep = 0.0;

    /** A wheel event over the slider itself: turns it by one step, or passes
        the event on to the nearest enabled ancestor when the slider cannot
        take it (disabled, or its wheel switched off). */
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    /** A wheel event that an owner routes here from another component. It is
        never passed on: an owner that forwarded it would receive it back and
        loop. Returns true when the slider used it. */
    bool applyRoutedWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel);

    /** A press with the popup-menu button (the right one) and the drag,
        release and double click that follow it change no value: no menu
        opens there, and JUCE would take the press for a left one. */
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    /** With "effectControlKnob" only the knob's disc takes clicks. */
    bool hitTest (int x, int y) override;

    /** Lands a wheel step exactly on its target instead of a rounding error
        away from it. */
    double snapValue (double attemptedValue, DragMode dragMode) override;

private:
    enum class WheelOutcome
    {
        used,
        refused
    };

    /** Steps the value as one notch of wheel asks; refused when the slider
        cannot take the event. The details that a refused event should carry
        on are written to passOn. */
    WheelOutcome stepByWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel,
                              juce::MouseWheelDetails& passOn);

    /** JUCE's own wheel handling applies: enabled with its parents, wheel on. */
    bool canTakeWheel() const;

    bool isPopupMenuPress = false;   // the last press, until the next one
    bool hasPendingWheelTarget = false;
    double pendingWheelTarget = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WheelStepSlider)
};

} // namespace ruvello::editor
