#pragma once

#include "engine/DenormalFlush.h"
#include "engine/FastMaths.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace ruvello
{

/** The effect chain cuts every run into pieces of at most this many frames:
    the per-frame control arrays are sized for it. */
inline constexpr int maxEffectRunFrames = 256;

/** Frames between two flushes of the effects' filter memories. */
inline constexpr int effectMemoryFlushInterval = 8;

/** Below this Mix an effect is not heard and skips its work. */
inline constexpr float silentEffectMix = 1.0e-5f;

/** One control of an effect over a run: a value per frame, or one value for
    the whole run (values is null), as a ramp at rest gives. */
struct ControlTrack
{
    const float* values = nullptr;
    float constant = 0.0f;

    float at (int frame) const noexcept { return values != nullptr ? values[frame] : constant; }
    bool isSteady() const noexcept { return values == nullptr; }
};

/** Calls f with a reader of the track frame by frame (k -> value), its
    own kind for a steady track and for a moving one, so a pass in f has no
    branch per frame and vectorises. */
template <typename F>
inline void withTrackReader (const ControlTrack& track, F&& f) noexcept
{
    if (track.isSteady())
        f ([c = track.constant] (int) { return c; });
    else
        f ([v = track.values] (int k) { return v[k]; });
}

/** What every effect of a run shares: the frames' slice and LFO phases
    (0..1), the LFO span, and the first frame (from 0) at whose start the
    filter memories are flushed, then every effectMemoryFlushInterval frames;
    numFrames or more: none in this run. */
struct EffectRunContext
{
    int numFrames = 0;
    const double* slicePhases = nullptr;
    const double* lfoPhases = nullptr;
    double lfoSpanSeconds = 0.5;
    int firstFlush = 0;

    bool flushesInRun() const noexcept { return firstFlush < numFrames; }
};

/** An effect's amount (its own unit) and Mix (0..1) over a run, Follow included. */
struct EffectControls
{
    ControlTrack amount;
    ControlTrack mix;

    /** True when the effect is silent on every frame of the run. */
    bool isSilentThroughout() const noexcept { return mix.isSteady() && mix.constant <= silentEffectMix; }
};

/** The small arithmetic the effects share. */
namespace effectMaths
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    /** Clamp that tolerates lo > hi (a tiny sample rate) by returning hi. */
    template <typename T>
    inline T limit (T x, T lo, T hi) noexcept { return std::min (std::max (x, lo), hi); }

    inline float smoothstep (float x) noexcept { return x * x * (3.0f - 2.0f * x); }
    inline double smoothstep (double x) noexcept { return x * x * (3.0 - 2.0 * x); }

    forcedinline float blend (float dry, float wet, float mix) noexcept
    {
        return dry + (wet - dry) * limit (mix, 0.0f, 1.0f);
    }

    /** One-pole coefficient 1 - e^(-2 pi f / rate). */
    inline float onePoleCoefficient (double hz, double rate) noexcept
    {
        return (float) (1.0 - std::exp (-juce::MathConstants<double>::twoPi * hz / rate));
    }

    /** The same in single precision, for coefficients that follow a value every frame. */
    inline float onePoleCoefficient (float hz, float rate) noexcept
    {
        return 1.0f - fastMaths::exp (-twoPi * hz / rate);
    }

    /** Step count of a ramp of the given length. */
    inline int stepsFor (float milliseconds, double rate) noexcept
    {
        return (int) std::floor (milliseconds * 0.001 * rate);
    }

    /** Sets every memory below the denormal guard to 0. */
    template <typename Memories>
    inline void flushAll (Memories& memories) noexcept
    {
        for (auto& value : memories)
            value = flushTiny (value);
    }
}

} // namespace ruvello
