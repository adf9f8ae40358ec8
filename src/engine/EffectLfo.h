#pragma once

#include "engine/EffectRun.h"
#include "engine/Rounding.h"

#include <cstdint>

namespace ruvello
{

/** An effect's LFO: a sine of a whole number of cycles per LFO span, read
    at the span's phase, through a 5 ms ramp so a jump of rate or phase never
    steps. */
class EffectLfo final
{
public:
    void prepare (double sampleRate) noexcept
    {
        ramp.reset (effectMaths::stepsFor (5.0f, sampleRate));
        reset();
    }

    void reset() noexcept { ramp.setCurrentAndTargetValue (0.0f); }

    /** The value -1..1 for this frame. [audio thread] */
    forcedinline float next (float rateHz, double phase, double spanSeconds) noexcept
    {
        if (rateHz != cachedRate || spanSeconds != cachedSpan)
        {
            cycles = (double) std::max (1, roundHalfAway ((double) rateHz * spanSeconds));
            cachedRate = rateHz;
            cachedSpan = spanSeconds;
        }

        // cycles x phase is at least 0, and far below 2^63: truncation is the floor.
        const auto x = cycles * phase;
        const auto turn = x - (double) (std::int64_t) x;

        ramp.setTargetValue (fastMaths::sinTurns ((float) turn));
        return ramp.getNextValue();
    }

    /** A frame where the effect is silent: the ramp moves on towards its last target. */
    forcedinline void skip() noexcept { ramp.getNextValue(); }

    /** skip() numFrames times. */
    void skip (int numFrames) noexcept
    {
        for (int k = 0; k < numFrames && ramp.isSmoothing(); ++k)
            ramp.getNextValue();
    }

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> ramp;
    float cachedRate = -1.0f;
    double cachedSpan = 0.0;
    double cycles = 1.0;
};

} // namespace ruvello
