#pragma once

#include "editor/knob/ParameterKnob.h"
#include "editor/EditorTestSupport.h"
#include "look/RuvelloLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>

namespace ruvello::test
{

/** The knobs the editor builds, by their constructor arguments. */
struct KnobRecipe
{
    const char* title;
    const char* suffix;
    double defaultValue;
    bool showValue;
    bool hasLocalMix;
    double mixDefault;
};

inline constexpr KnobRecipe stutterRecipe { "STUTTER", "", 3.0, false, false, 100.0 };
inline constexpr KnobRecipe gateRecipe { "GATE", "%", 100.0, true, true, 100.0 };
inline constexpr KnobRecipe smoothRecipe { "SMOOTH", " ms", 10.0, true, true, 100.0 };
inline constexpr KnobRecipe delayRecipe { "DELAY", " ms", 250.0, true, true, 0.0 };
inline constexpr KnobRecipe inputRecipe { "INPUT", " dB", 0.0, true, false, 100.0 };
inline constexpr KnobRecipe mixRecipe { "MIX", "%", 50.0, true, false, 100.0 };
inline constexpr KnobRecipe detailRecipe { "ATTACK", " ms", 0.0, true, false, 100.0 };

/** One knob shown in a window of its own, drawn with the program's look. */
class KnobInWindow
{
public:
    KnobInWindow (const KnobRecipe& recipe, int width, int height)
        : knob (recipe.title, recipe.suffix, recipe.defaultValue, recipe.showValue, recipe.hasLocalMix, recipe.mixDefault)
    {
        knob.setBounds (0, 0, width, height);
        window = std::make_unique<TestWindow> (knob, width + 200, height + 200, &lookAndFeel);
    }

    ~KnobInWindow()
    {
        // Leave no label editor, modal state or pressed button to the next test.
        knob.valueLabel.hideEditor (true);
        knob.mixValueLabel.hideEditor (true);
        window.reset();
    }

    /** Ranges as the editor's parameters give them. */
    void setRanges (double start, double end, double interval, double value)
    {
        knob.mainSlider.setRange (start, end, interval);
        knob.mainSlider.setValue (value, juce::dontSendNotification);
        knob.localMixSlider.setRange (0.0, 100.0, 0.1);
        knob.updateValueText();
    }

    RuvelloLookAndFeel lookAndFeel;
    editor::ParameterKnob knob;
    std::unique_ptr<TestWindow> window;
};

/** Counts a slider's value-change notifications. */
struct ChangeCounter
{
    explicit ChangeCounter (juce::Slider& slider)
    {
        auto previous = slider.onValueChange;
        slider.onValueChange = [this, previous]
        {
            ++count;

            if (previous != nullptr)
                previous();
        };
    }

    int count = 0;
};

} // namespace ruvello::test
