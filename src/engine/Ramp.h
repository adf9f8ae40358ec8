#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace ruvello
{

/** Every control ramp of the engine: linear, with a step count fixed from a
    time in milliseconds. */
using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

/** floor (ms x 0.001 x sampleRate), the step count of a ramp of that length. */
inline int rampSteps (double milliseconds, double sampleRate) noexcept
{
    const auto steps = std::floor (milliseconds * 0.001 * sampleRate);
    return steps > 0.0 && steps < 1.0e9 ? (int) steps : 0;
}

/** Gives a ramp its length and puts it at rest on value. [prepare] */
inline void initialiseRamp (Ramp& ramp, double milliseconds, double sampleRate, float value) noexcept
{
    ramp.reset (rampSteps (milliseconds, sampleRate));
    ramp.setCurrentAndTargetValue (value);
}

/** Starts a new ramp of the given length from where the ramp is now.
    SmoothedValue::reset alone would snap to the old target. */
inline void restartRamp (Ramp& ramp, double milliseconds, double sampleRate, float target) noexcept
{
    const auto current = ramp.getCurrentValue();
    ramp.reset (rampSteps (milliseconds, sampleRate));
    ramp.setCurrentAndTargetValue (current);
    ramp.setTargetValue (target);
}

} // namespace ruvello
