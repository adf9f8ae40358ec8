#pragma once

#include "engine/EffectLine.h"
#include "engine/EffectRun.h"

namespace ruvello
{

/** The delay: a line up to 1 s with a DC blocker, an onset dip and a low
    pass in its echo, feedback and ping-pong. A change of time of more than
    8 samples glides over 20 ms. */
class DelayEffect final
{
public:
    /** Sizes the line. [not the audio thread] */
    void prepare (double sampleRate);

    /** Clears the line and the memories; the time jumps to amountMs. [audio thread] */
    void reset (float amountMs) noexcept;

    /** amount is the time in ms; tail the input's gain per frame; feedback in
        percent, pingPong 0..1. [audio thread] */
    void process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                  const ControlTrack& tail, const ControlTrack& feedback, const ControlTrack& pingPong) noexcept;

private:
    /** The line time for an amount in ms, held to the line. */
    float wantedTime (float amountMs) const noexcept;

    /** Silent lines, memories at 0 and the onset dip settled. */
    bool isAtRest() const noexcept;

    void flushMemories() noexcept;

    EffectLine line;
    float rate = 44100.0f;
    float time = 1.0f, target = 1.0f;
    int glideLength = 1, glideCountdown = 0;
    std::array<float, 2> lowPass {};
    std::array<float, 2> dcInput {}, dcOutput {};
    std::array<int, 2> quietCount {}, dipCountdown {};
    int quietLength = 1, dipLength = 1;
    float lowPassCoefficient = 0.0f, dcCoefficient = 0.0f;

    // Frames since a non-zero sample was last written, held at the line's
    // length, which proves the line holds only zeros.
    int zeroWrites = 0;
};

} // namespace ruvello
