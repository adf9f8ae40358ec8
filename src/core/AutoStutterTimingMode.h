#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace ruvello
{

/** Keeps "autoStutterTriplet" and "autoStutterDotted" mutually exclusive and
    tells which of them is in force: the one switched on last. Switching is
    noted at once on any thread; the loser is switched off through the host on
    the message thread within one timer tick. */
class AutoStutterTimingMode final : public juce::AudioProcessorValueTreeState::Listener,
                                    public juce::Timer
{
public:
    /** Reads the current switches (triplet first), listens to both and starts
        the 40 ms timer. [message thread] */
    explicit AutoStutterTimingMode (juce::AudioProcessorValueTreeState& parameterTree);

    /** Stops the timer and stops listening. [message thread] */
    ~AutoStutterTimingMode() override;

    /** Notes a switch-on at once; a switch-off hands the mode to the other
        switch when it is on, and never overwrites a mode the other switch has
        just set. [any thread] */
    void parameterChanged (const juce::String& parameterId, float newValue) override;

    /** Switches off, through the host, the switch that is not the mode when
        both are on. [message thread] */
    void timerCallback() override;

    static constexpr int neither = 0, triplet = 1, dotted = 2;

    /** 0 neither, 1 triplet, 2 dotted. Read by the audio thread and the editor. */
    std::atomic<int> mode { neither };

private:
    juce::AudioProcessorValueTreeState& parameters;
    std::atomic<float>* tripletValue = nullptr;
    std::atomic<float>* dottedValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoStutterTimingMode)
};

/** The same rule on a stored parameter tree: when both timing switches are on,
    switches off dotted, or triplet when mode is 2. [message thread] */
void resolveTimingModeConflict (juce::ValueTree& state, int mode);

} // namespace ruvello
