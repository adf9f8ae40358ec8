#pragma once

#include "engine/StutterDisplayState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::editor
{

/** The processed repeat over one slice cycle, as a glowing band in warm
    colours that pulses slowly; normalised so quiet material fills the view.
    Transparent to the mouse. [message thread] */
class ProcessedStutterWaveformView final : public juce::Component
{
public:
    /** display outlives the view. */
    explicit ProcessedStutterWaveformView (StutterDisplayState& display);
    ~ProcessedStutterWaveformView() override;

    void paint (juce::Graphics& g) override;

    /** The pulse phase u (0..1) for a time in seconds: a 3.2 s cycle. */
    static float pulseAt (double seconds) noexcept;

    /** Paints the band with a given pulse phase. */
    void paintWithPulse (juce::Graphics& g, float pulse);

private:
    StutterDisplayState* displayState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessedStutterWaveformView)
};

} // namespace ruvello::editor
