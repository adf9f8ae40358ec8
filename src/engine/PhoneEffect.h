#pragma once

#include "engine/EffectRun.h"

namespace ruvello
{

/** The phone: a band pass whose corners close in with the amount, the
    stereo image narrowed towards mono, then a tanh drive. */
class PhoneEffect final
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** amount in percent, Follow included. [audio thread] */
    void process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls) noexcept;

private:
    struct Coefficients
    {
        float t, low, high, drive, normaliser;
    };

    Coefficients coefficientsFor (float amount) const noexcept;

    // Two high-pass then two low-pass one-pole memories, each for both channels.
    std::array<std::array<float, 2>, 4> state {};
    float rate = 44100.0f;

    // The coefficients of each frame of a run whose amount moves.
    std::array<float, maxEffectRunFrames> ts {}, lows {}, highs {}, drives {}, normalisers {};
};

} // namespace ruvello
