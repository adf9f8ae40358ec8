#pragma once

#include "engine/EffectRun.h"

namespace ruvello
{

/** The fade: shapes each slice with a fade-in over its first 2.5 % and a
    fade-out whose length grows with the depth, through a 1 ms ramp. */
class FadeEffect final
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** amount is the depth in percent, curve the shape -100..100. [audio thread] */
    void process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                  const ControlTrack& curve) noexcept;

private:
    void updatePower (float curve) noexcept;

    /** The gain a frame heads for at a slice phase, with the curve's power. */
    static float targetGain (float depth, double phase, float power) noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gainRamp { 1.0f };
    float cachedCurve = 0.0f, power = 1.0f;
    std::array<float, maxEffectRunFrames> targets {};
};

} // namespace ruvello
