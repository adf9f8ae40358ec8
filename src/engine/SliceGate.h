#pragma once

#include "engine/EngineSettings.h"
#include "engine/SafeMaths.h"

namespace ruvello
{

/** The gate's shape over one repeat of a slice: 1 while open (the first
    gate share of the slice, at least 5 % and one sample), rising over
    `attack` samples and falling over `release` samples before the gate
    closes, 0 after. Index and lengths in samples, gate 0..1. */
float gateWindow (int index, int length, float gate, int attack, int release) noexcept;

/** Shapes each repeat of one slice slot with the gate window. When Follow
    moves the gate length it takes one length per stutter cycle and glides
    the level with limited velocity and acceleration, so a jump of the length
    does not click; without Follow the level is the window itself. */
class SliceGate final
{
public:
    SliceGate() = default;

    /** The gate level 0..1 of one sample. slicePhase 0..1 within the slice;
        refreshPhase 0..1 within the refresh cycle; attack and release in
        samples; gateMix 0..1; slew the largest level change per sample.
        [audio thread] */
    float process (const EngineSettings& settings, float slicePhase, float refreshPhase, int sliceLength,
                   int attackSamples, int releaseSamples, float gateMix, float slew) noexcept
    {
        const auto phase = finiteOr (slicePhase, 0.0f);

        // Open at 100 % without Follow and with nothing settling, in the same
        // slice: the window is 1 at every index, so the level stays at 1.
        // Inline, as the engine calls it every sample.
        if (initialized && ! followActive && ! settling && ! (lastPhase > phase + 1.0e-6f) && settings.gate >= 1.0f)
        {
            velocity = 1.0f - level;
            level = 1.0f;
            slewing = false;
            lastPhase = phase;
            return level;
        }

        return processShaped (settings, phase, refreshPhase, sliceLength, attackSamples, releaseSamples, gateMix, slew);
    }

    /** Back to the state of a fresh slot. */
    void reset() noexcept { *this = SliceGate(); }

    /** Whether the gate's Follow was on at the start of this cycle. */
    bool isFollowActive() const noexcept { return followActive; }

    /** The gate length 0..1 that Follow chose for this cycle. */
    float getHeldGate() const noexcept { return heldGate; }

    /** The level of the last sample. */
    float getLevel() const noexcept { return level; }

private:
    /** process for every case but the gate open at 100 %; phase is finite. */
    float processShaped (const EngineSettings& settings, float phase, float refreshPhase, int sliceLength,
                         int attackSamples, int releaseSamples, float gateMix, float slew) noexcept;

    /** openSamples for this length and gate, kept from the last sample. */
    int openFor (int length, float gate) noexcept;

    float lastPhase = 0.0f;
    float heldGate = 1.0f;
    float level = 1.0f;
    float velocity = 0.0f;
    bool slewing = false;
    bool initialized = false;
    bool followActive = false;
    bool settling = false;
    int cachedOpenLength = -1;
    float cachedOpenGate = 0.0f;
    int cachedOpen = 1;
};

} // namespace ruvello
