#include "engine/PhaserEffect.h"

#include "engine/SafeMaths.h"

namespace ruvello
{
using namespace effectMaths;

namespace
{
    /** The ramped stage count's half rounded to nearest, ties to even, held to 1..4, doubled. */
    inline int stagesFor (float stageCount) noexcept
    {
        return 2 * (int) limit (std::nearbyint (finiteOr (stageCount * 0.5f, 2.0f)), 1.0f, 4.0f);
    }
}

void PhaserEffect::prepare (double sampleRate) noexcept
{
    rate = (float) sampleRate;
    lfo.prepare (sampleRate);
    reset();
}

void PhaserEffect::reset() noexcept
{
    for (auto& stage : previousIn)
        stage.fill (0.0f);

    for (auto& stage : previousOut)
        stage.fill (0.0f);

    lfo.reset();
}

void PhaserEffect::flushMemories() noexcept
{
    for (auto& stage : previousIn)
        flushAll (stage);

    for (auto& stage : previousOut)
        flushAll (stage);
}

void PhaserEffect::process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                            const ControlTrack& rateScale, const ControlTrack& stageCount) noexcept
{
    if (controls.isSilentThroughout())
    {
        if (run.flushesInRun())
            flushMemories();

        lfo.skip (run.numFrames);
        return;
    }

    // A stage count fixed for the run lets the stage loop unroll.
    switch (stageCount.isSteady() ? stagesFor (stageCount.constant) : 0)
    {
        case 2: processRun<2> (left, right, run, controls, rateScale, stageCount); break;
        case 4: processRun<4> (left, right, run, controls, rateScale, stageCount); break;
        case 6: processRun<6> (left, right, run, controls, rateScale, stageCount); break;
        case 8: processRun<8> (left, right, run, controls, rateScale, stageCount); break;
        default: processRun<0> (left, right, run, controls, rateScale, stageCount); break;
    }
}

template <int fixedStages>
void PhaserEffect::processRun (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                               const ControlTrack& rateScale, const ControlTrack& stageCount) noexcept
{
    lfo.prepareScaledRun (controls.amount, rateScale, 0.7f, 0.08f, run);

    auto nextFlush = run.firstFlush;

    for (int k = 0; k < run.numFrames; ++k)
    {
        if (k == nextFlush)
        {
            flushMemories();
            nextFlush += effectMemoryFlushInterval;
        }

        const auto mix = controls.mix.at (k);

        if (mix <= silentEffectMix)
        {
            lfo.skip();
            continue;
        }

        const auto a = limit (controls.amount.at (k) * 0.01f, 0.0f, 1.0f);
        const auto v = lfo.nextPrepared (k);

        // Held below Nyquist so the all-pass stays stable at any sample rate. The
        // coefficient (1 - T) / (1 + T) with T = tan (pi f / rate) is tan (pi / 4 - pi f / rate).
        const auto centre = std::min ((v * 0.5f + 0.5f) * (600.0f + 2600.0f * a) + 250.0f, 0.45f * rate);
        const auto coefficient = fastMaths::tan (juce::MathConstants<float>::pi * (0.25f - centre / rate));
        const auto stages = fixedStages > 0 ? fixedStages : stagesFor (stageCount.at (k));

        // Both channels stage by stage: two independent chains run side by
        // side. y = x1 - c x + c y1, summed as (x1 + c y1) - c x: only c x
        // waits for the stage before.
        auto x = std::array<float, 2> { left[k], right[k] };

        for (size_t stage = 0; stage < (size_t) stages; ++stage)
        {
            auto& in = previousIn[stage];
            auto& out = previousOut[stage];

            for (size_t c = 0; c < 2; ++c)
            {
                const auto y = (in[c] + coefficient * out[c]) - coefficient * x[c];
                in[c] = x[c];
                out[c] = y;
                x[c] = y;
            }
        }

        const std::array<float, 2> phased { 0.6f * (left[k] + x[0]), 0.6f * (right[k] + x[1]) };
        left[k] = blend (left[k], phased[0], mix);
        right[k] = blend (right[k], phased[1], mix);
    }
}

} // namespace ruvello
