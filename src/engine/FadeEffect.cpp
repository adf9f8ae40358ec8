/*
 * Shapes each slice's loudness with a short fade in over the first 2.5 % of the slice phase and a
 * fade out that starts earlier as the amount grows, bent by the curve detail and blended by Mix.
 * process first writes every frame's target gain into targets, then passes those targets through a
 * 1 ms gain ramp so a jump of target never clicks. prepare must run before process to give the
 * ramp its length, and updatePower keeps the cached curve and its power in step.
 */
#include "engine/FadeEffect.h"

namespace ruvello
{
using namespace effectMaths;

void FadeEffect::prepare (double sampleRate) noexcept
{
    gainRamp.reset (stepsFor (1.0f, sampleRate));
    cachedCurve = 0.0f;
    power = 1.0f;
    reset();
}

void FadeEffect::reset() noexcept
{
    gainRamp.setCurrentAndTargetValue (1.0f);
}

// Curve c (-1..1) becomes the exponent 4^-c (0.25..4); pow runs only when c changes, and prepare's
// cachedCurve of 0 matches power 1.
void FadeEffect::updatePower (float c) noexcept
{
    if (c != cachedCurve)
    {
        power = std::pow (4.0f, -c);
        cachedCurve = c;
    }
}

forcedinline float FadeEffect::targetGain (float depth, double phase, float p) noexcept
{
    const auto shape = [p] (double x)
    {
        auto u = (float) limit (x, 0.0, 1.0);

        // pow is skipped at the exact ends, so 0 and 1 stay exact, and for a straight curve.
        if (p != 1.0f && u > 0.0f && u < 1.0f)
            u = std::pow (u, p);

        return limit (u, 0.0f, 1.0f);
    };

    // Outside its two windows each fade is 1, and at depth 0 the gain is 1
    // throughout.
    const auto fadeIn = phase < 0.025 ? smoothstep (shape (phase / 0.025)) : 1.0f;
    // Example: depth 0.5 gives outStart 0.5; at phase 0.75 x is 0.5, smoothstep gives 0.5, and the
    // target is 1 - 0.5 x 0.5 = 0.75. At depth 1 the fade out starts at 0.05.
    const auto outStart = 0.95f - 0.9f * depth;
    const auto fadeOut = phase > outStart
                           ? 1.0f - smoothstep (shape ((phase - outStart) / std::max (1.0f - outStart, 0.001f)))
                           : 1.0f;
    const auto target = 1.0f - (1.0f - std::min (fadeIn, fadeOut)) * depth;
    return depth > 0.0f ? target : 1.0f;
}

void FadeEffect::process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                          const ControlTrack& curve) noexcept
{
    // At depth 0 with the gain settled at 1, every frame passes unchanged.
    if (controls.amount.isSteady() && ! (controls.amount.constant * 0.01f > 0.0f)
        && ! gainRamp.isSmoothing() && gainRamp.getTargetValue() == 1.0f)
        return;

    // Each frame's target gain first; with a straight curve (power 1) that
    // pass has no call and vectorises.
    const auto n = run.numFrames;
    // A moving curve counts as bent, so it takes the per-frame pass that calls updatePower on each
    // frame.
    auto isStraight = curve.isSteady();

    if (isStraight)
    {
        updatePower (limit (curve.constant * 0.01f, -1.0f, 1.0f));
        isStraight = power == 1.0f;
    }

    if (isStraight && controls.amount.isSteady())
    {
        const auto depth = limit (controls.amount.constant * 0.01f, 0.0f, 1.0f);

        for (int k = 0; k < n; ++k)
            targets[(size_t) k] = targetGain (depth, run.slicePhases[k], 1.0f);
    }
    else if (isStraight)
    {
        for (int k = 0; k < n; ++k)
            targets[(size_t) k] = targetGain (limit (controls.amount.values[k] * 0.01f, 0.0f, 1.0f), run.slicePhases[k], 1.0f);
    }
    else
    {
        for (int k = 0; k < n; ++k)
        {
            updatePower (limit (curve.at (k) * 0.01f, -1.0f, 1.0f));
            targets[(size_t) k] = targetGain (limit (controls.amount.at (k) * 0.01f, 0.0f, 1.0f), run.slicePhases[k], power);
        }
    }

    for (int k = 0; k < n; ++k)
    {
        gainRamp.setTargetValue (targets[(size_t) k]);
        // The ramp advances on every frame, even when Mix is silent, so its timing stays tied to
        // the frames.
        const auto gain = gainRamp.getNextValue();
        const auto mix = controls.mix.at (k);

        if (mix > silentEffectMix)
        {
            left[k] = blend (left[k], left[k] * gain, mix);
            right[k] = blend (right[k], right[k] * gain, mix);
        }
    }
}

} // namespace ruvello
