/*
 * Applies the tremolo frame by frame. The LFO is set up for the run's rate from amount, then each
 * frame scales both channels by an LFO-driven gain, which mix blends in.
 */
#include "engine/TremoloEffect.h"

namespace ruvello
{
using namespace effectMaths;

void TremoloEffect::prepare (double sampleRate) noexcept
{
    lfo.prepare (sampleRate);
}

void TremoloEffect::reset() noexcept
{
    lfo.reset();
}

void TremoloEffect::process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                             const ControlTrack& depth) noexcept
{
    if (controls.isSilentThroughout())
    {
        // Keeps the LFO phase moving through the silent run.
        lfo.skip (run.numFrames);
        return;
    }

    lfo.prepareRateRun (controls.amount, 0.1f, 12.0f, run);

    for (int k = 0; k < run.numFrames; ++k)
    {
        const auto mix = controls.mix.at (k);

        if (mix <= silentEffectMix)
        {
            // A silent frame still steps the LFO, so the phase stays in time for the next audible
            // frame.
            lfo.skip();
            continue;
        }

        const auto v = lfo.nextPrepared (k);
        const auto d = limit (depth.at (k) * 0.01f, 0.0f, 1.0f);
        // At full depth, an LFO value of -1 gives a gain of 0.2 and +1 gives 1; at depth 0.5, -1
        // gives 0.6.
        const auto gain = ((v * 0.5f + 0.5f) * 0.8f + 0.2f - 1.0f) * d + 1.0f;

        left[k] = blend (left[k], left[k] * gain, mix);
        right[k] = blend (right[k], right[k] * gain, mix);
    }
}

} // namespace ruvello
