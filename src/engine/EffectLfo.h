#pragma once

#include "engine/EffectRun.h"
#include "engine/Rounding.h"

#include <cstdint>
#include <limits>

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

    /** For a rate steady over the run: works out every frame's sine before
        the ramp in one pass, for nextPrepared. [audio thread] */
    void prepareRun (float rateHz, const EffectRunContext& run) noexcept
    {
        setRate (rateHz, run.lfoSpanSeconds);
        const auto c = cycles;

        // Phases lie in 0..1, so below 2^31 cycles x phase fits an int and
        // its truncation is the floor.
        if (c < 2147483647.0)
        {
            for (int k = 0; k < run.numFrames; ++k)
            {
                const auto x = c * run.lfoPhases[k];
                sines[(size_t) k] = fastMaths::sinTurns ((float) (x - (double) (int) x));
            }
        }
        else
        {
            for (int k = 0; k < run.numFrames; ++k)
            {
                const auto x = c * run.lfoPhases[k];
                sines[(size_t) k] = fastMaths::sinTurns ((float) (x - (double) (std::int64_t) x));
            }
        }
    }

    /** For a rate that moves over the run: rateOf (k) is frame k's rate in
        Hz. Works out every frame's sine before the ramp in one branch-free
        pass, for nextPrepared. [audio thread] */
    template <typename RateOf>
    void prepareRun (RateOf rateOf, const EffectRunContext& run) noexcept
    {
        const auto span = run.lfoSpanSeconds;

        for (int k = 0; k < run.numFrames; ++k)
        {
            // The cycles per span rounded half away from zero and held to
            // 1..2^31 - 1 as setRate does, without a library call: x - whole
            // is exact, and x is below 2^31, so truncation is the floor.
            auto x = (double) rateOf (k) * span;
            x = x >= 0.0 && x <= std::numeric_limits<double>::max() ? std::min (x, 2147483647.0) : 0.0;
            const auto whole = (double) (int) x;
            const auto c = std::max (1.0, x - whole >= 0.5 ? whole + 1.0 : whole);

            // Phases lie in 0..1, so c x phase lies below 2^31 as well.
            const auto turns = c * run.lfoPhases[k];
            sines[(size_t) k] = fastMaths::sinTurns ((float) (turns - (double) (int) turns));
        }
    }

    /** prepareRun for a rate in Hz that a track gives, held to lowest..highest. */
    void prepareRateRun (const ControlTrack& rate, float lowest, float highest, const EffectRunContext& run) noexcept
    {
        using effectMaths::limit;

        if (rate.isSteady())
            prepareRun (limit (rate.constant, lowest, highest), run);
        else
            prepareRun ([rates = rate.values, lowest, highest] (int k) { return limit (rates[k], lowest, highest); }, run);
    }

    /** prepareRun for a rate of (slope x amount + offset) x scale, the amount
        (0..100 %) held to 0..1 and the scale (%) to 0.25..4. */
    void prepareScaledRun (const ControlTrack& amount, const ControlTrack& scale, float slope, float offset,
                           const EffectRunContext& run) noexcept
    {
        using effectMaths::limit;
        const auto rateOf = [slope, offset] (float a, float s)
        {
            return (slope * limit (a * 0.01f, 0.0f, 1.0f) + offset) * limit (s * 0.01f, 0.25f, 4.0f);
        };

        if (amount.isSteady() && scale.isSteady())
        {
            prepareRun (rateOf (amount.constant, scale.constant), run);
            return;
        }

        withTrackReader (amount, [&] (auto amountAt)
        {
            withTrackReader (scale, [&] (auto scaleAt)
            {
                prepareRun ([&] (int k) { return rateOf (amountAt (k), scaleAt (k)); }, run);
            });
        });
    }

    /** The value -1..1 for frame k of a run given to prepareRun. */
    forcedinline float nextPrepared (int k) noexcept
    {
        ramp.setTargetValue (sines[(size_t) k]);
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
    forcedinline void setRate (float rateHz, double spanSeconds) noexcept
    {
        if (rateHz != cachedRate || spanSeconds != cachedSpan)
        {
            cycles = (double) std::max (1, roundHalfAway ((double) rateHz * spanSeconds));
            cachedRate = rateHz;
            cachedSpan = spanSeconds;
        }
    }

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> ramp;
    float cachedRate = -1.0f;
    double cachedSpan = 0.0;
    double cycles = 1.0;
    std::array<float, maxEffectRunFrames> sines {};
};

} // namespace ruvello
