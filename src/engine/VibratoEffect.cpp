/*
 * Runs the vibrato frame by frame. Each frame is written into the line, read back at a delay the
 * LFO swings around 4.5 ms, and blended in by mix.
 */
#include "engine/VibratoEffect.h"

namespace ruvello
{
using namespace effectMaths;

void VibratoEffect::prepare (double sampleRate)
{
    // Kept so the delay, worked out in seconds, can be turned into samples.
    rate = (float) sampleRate;
    line.prepare (0.02, sampleRate);
    lfo.prepare (sampleRate);
}

void VibratoEffect::reset() noexcept
{
    line.clearWritten();
    lfo.reset();
}

void VibratoEffect::process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                             const ControlTrack& depth) noexcept
{
    if (controls.isSilentThroughout())
    {
        lfo.skip (run.numFrames);
        return;
    }

    lfo.prepareRateRun (controls.amount, 0.1f, 10.0f, run);

    auto* lineLeft = line.samples[0];
    auto* lineRight = line.samples[1];

    for (int k = 0; k < run.numFrames; ++k)
    {
        const auto mix = controls.mix.at (k);

        if (mix <= silentEffectMix)
        {
            lfo.skip();
            continue;
        }

        const auto v = lfo.nextPrepared (k);
        const auto d = limit (depth.at (k) * 0.01f, 0.0f, 2.0f);

        // The frame is stored before the tap is read, so the tap is measured back from the frame
        // just written.
        const auto index = line.writeIndex;
        lineLeft[index] = left[k];
        lineRight[index] = right[k];

        // Example at 44100 Hz, LFO value 1 and depth 100: (0.0025 + 0.0045) × 44100 = 308.7
        // samples back.
        const auto tap = nearTap (line.length, index, (v * 0.0025f * d + 0.0045f) * rate);
        const auto wetLeft = readTap (lineLeft, tap);
        const auto wetRight = readTap (lineRight, tap);
        // Advanced only after both reads, so the next frame writes the next slot.
        line.advance();

        left[k] = blend (left[k], wetLeft, mix);
        right[k] = blend (right[k], wetRight, mix);
    }
}

} // namespace ruvello
