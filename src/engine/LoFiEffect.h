#pragma once

#include "engine/EffectRun.h"

namespace ruvello
{

/** The lo-fi: a sample hold on a grid aligned to the LFO span (longer holds
    with the amount) through a low pass that closes with it. */
class LoFiEffect final
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** amount in percent, Follow included. [audio thread] */
    void process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls) noexcept;

private:
    std::array<float, 2> held {};
    std::array<float, 2> lowPass {};
    int lastHold = -1;
    double cachedSpan = -1.0;
    int spanSamples = 1;
    float cachedA = -1.0f, coefficient = 0.0f;

    // Each frame's low-pass coefficient for a run whose amount moves.
    std::array<float, maxEffectRunFrames> coefficients {};
    double sampleRate = 44100.0;
};

} // namespace ruvello
