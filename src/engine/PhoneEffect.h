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
        float t = 0.0f, low = 0.0f, high = 0.0f, drive = 1.7f, normaliser = 1.0f;
    };

    Coefficients coefficientsFor (float amount) const noexcept;

    // Two high-pass then two low-pass one-pole memories, each for both channels.
    std::array<std::array<float, 2>, 4> state {};
    float rate = 44100.0f;

    // The coefficients of a steady amount, worked out again only when it changes.
    float cachedAmount = -1.0f;
    Coefficients cachedCoefficients {};

    // The coefficients of each frame of a run whose amount moves.
    std::array<float, maxEffectRunFrames> ts {}, lows {}, highs {}, drives {}, normalisers {};
};

} // namespace ruvello
