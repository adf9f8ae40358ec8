/*
 * A stereo flanger whose two channels share one LFO-swept tap on a delay line, with feedback from
 * the tap written back into the line. Frames are skipped wherever the mix is silent. On skipped
 * frames the LFO still advances so its phase stays continuous, but the line neither advances nor
 * is written. Each frame reads the tap, writes the clamped input plus feedback, advances the line
 * and blends the result with the dry signal by the mix.
 */
#include "engine/FlangerEffect.h"

namespace ruvello
{
using namespace effectMaths;

void FlangerEffect::prepare (double sampleRate)
{
    // Kept as a float so that the delay in seconds turns into samples directly.
    rate = (float) sampleRate;
    // 12 ms leaves room for the longest sweep, 5.5 ms at full amount.
    line.prepare (0.012, sampleRate);
    lfo.prepare (sampleRate);
}

void FlangerEffect::reset() noexcept
{
    line.clearWritten();
    lfo.reset();
}

void FlangerEffect::process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                             const ControlTrack& rateScale, const ControlTrack& feedback) noexcept
{
    // The LFO still moves through a silent run, so the sweep resumes in phase.
    if (controls.isSilentThroughout())
    {
        lfo.skip (run.numFrames);
        return;
    }

    lfo.prepareScaledRun (controls.amount, rateScale, 0.8f, 0.08f, run);

    const std::array<float*, 2> x { line.samples[0], line.samples[1] };

    for (int k = 0; k < run.numFrames; ++k)
    {
        const auto mix = controls.mix.at (k);

        if (mix <= silentEffectMix)
        {
            lfo.skip();
            continue;
        }

        const auto m = limit (controls.amount.at (k) * 0.01f, 0.0f, 1.0f);
        const auto amountFedBack = limit (feedback.at (k) * 0.01f, 0.0f, 1.5f);

        const auto v = lfo.nextPrepared (k);
        // The LFO value is mapped from -1..1 onto 0..1 and scales a depth of 1..5 ms plus a 0.5 ms
        // floor. At m = 1 and v = 1 this gives 5.5 ms, or 264 samples at 48 kHz. At m = 0 and v =
        // -1 it gives 0.5 ms.
        const auto delay = ((v * 0.5f + 0.5f) * (0.004f * m + 0.001f) + 0.0005f) * rate;

        const auto index = line.writeIndex;
        // The largest value is 1 × 0.62 × 1.5 = 0.93, so the loop gain stays below 1.
        const auto feedbackGain = m * 0.62f * amountFedBack;
        const std::array<float, 2> input { left[k], right[k] };
        std::array<float, 2> flanged {};
        const auto tap = nearTap (line.length, index, delay);

        for (size_t c = 0; c < 2; ++c)
        {
            const auto w = readTap (x[c], tap);
            // The written sample is clamped to ±1.5 and has tiny values flushed, which keeps the
            // feedback bounded and free of denormals.
            x[c][index] = flushTiny (limit (input[c] + w * feedbackGain, -1.5f, 1.5f));
            flanged[c] = (w + input[c]) * 0.65f;
        }

        line.advance();

        left[k] = blend (left[k], flanged[0], mix);
        right[k] = blend (right[k], flanged[1], mix);
    }
}

} // namespace ruvello
