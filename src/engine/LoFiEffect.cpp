#include "engine/LoFiEffect.h"

#include "engine/Rounding.h"

namespace ruvello
{
using namespace effectMaths;

void LoFiEffect::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    cachedA = -1.0f;
    cachedSpan = -1.0;
    reset();
}

void LoFiEffect::reset() noexcept
{
    held.fill (0.0f);
    lowPass.fill (0.0f);
    lastHold = -1;
}

void LoFiEffect::process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls) noexcept
{
    if (controls.isSilentThroughout())
    {
        if (run.flushesInRun())
            flushAll (lowPass);

        return;
    }

    // The hold grid is aligned to the LFO span, so it repeats with the bar.
    if (run.lfoSpanSeconds != cachedSpan)
    {
        spanSamples = roundHalfAway (run.lfoSpanSeconds * sampleRate);
        cachedSpan = run.lfoSpanSeconds;
    }

    const auto rate = (float) sampleRate;
    const auto positions = (double) std::max (1, spanSamples);
    const auto lastPosition = (double) std::max (0, spanSamples - 1);
    // The memories live in locals over the run: the output's stores cannot
    // touch them, so they stay in registers.
    auto lows = lowPass;
    auto holds = held;
    auto nextFlush = run.firstFlush;

    // An amount that moves (Follow) gives a low-pass coefficient per frame:
    // one pass works them all out before the loop.
    const auto isAmountSteady = controls.amount.isSteady();

    if (! isAmountSteady)
        for (int k = 0; k < run.numFrames; ++k)
            coefficients[(size_t) k] = onePoleCoefficient (limit (12000.0f - 10000.0f * limit (controls.amount.values[k] * 0.01f, 0.0f, 1.0f),
                                                                  10.0f, 0.45f * rate), rate);

    for (int k = 0; k < run.numFrames; ++k)
    {
        if (k == nextFlush)
        {
            flushAll (lows);
            nextFlush += effectMemoryFlushInterval;
        }

        const auto mix = controls.mix.at (k);

        if (mix <= silentEffectMix)
            continue;

        const auto a = limit (controls.amount.at (k) * 0.01f, 0.0f, 1.0f);

        // The phase is 0..1, so truncation is the floor.
        const auto position = (int) limit (positions * run.lfoPhases[k], 0.0, lastPosition);
        const auto hold = position / (1 + (int) (31.0f * a));

        if (hold != lastHold)
        {
            holds = { left[k], right[k] };
            lastHold = hold;
        }

        if (isAmountSteady && a != cachedA)
        {
            coefficient = onePoleCoefficient (limit (12000.0f - 10000.0f * a, 10.0f, 0.45f * rate), rate);
            cachedA = a;
        }

        for (size_t c = 0; c < 2; ++c)
            lows[c] += (holds[c] - lows[c]) * (isAmountSteady ? coefficient : coefficients[(size_t) k]);

        left[k] = blend (left[k], lows[0], mix);
        right[k] = blend (right[k], lows[1], mix);
    }

    lowPass = lows;
    held = holds;
}

} // namespace ruvello
