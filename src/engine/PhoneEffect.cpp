/*
 * Band-limits a stereo pair, pulls it towards mono and drives it through a normalised tanh,
 * blended with the dry signal by the Mix. prepare stores the rate and voids the one-entry
 * coefficient cache. process takes its coefficients from that cache when the amount is steady, or
 * from per-frame arrays filled in one pass when it moves. It then runs two high-pass and two
 * low-pass one-pole stages per channel on a local copy of the memories, which is written back at
 * the end of the run.
 */
#include "engine/PhoneEffect.h"

namespace ruvello
{
using namespace effectMaths;

void PhoneEffect::prepare (double sampleRate) noexcept
{
    rate = (float) sampleRate;
    // The cached corners depend on the rate that was just set, so the cache key is set to -1 and
    // the next steady amount that differs from it recomputes the coefficients.
    cachedAmount = -1.0f;
    reset();
}

void PhoneEffect::reset() noexcept
{
    for (auto& stage : state)
        stage.fill (0.0f);
}

inline PhoneEffect::Coefficients PhoneEffect::coefficientsFor (float amount) const noexcept
{
    // Example: amount 50 gives t 0.5 and drive 1.7 + 2.15 = 3.85; amounts outside 0..100 are
    // clamped.
    const auto t = limit (amount * 0.01f, 0.0f, 1.0f);
    const auto drive = 1.7f + 4.3f * t;

    // 1 / tanh (k) = (1 + e^-2k) / (1 - e^-2k); k >= 1.7 keeps the difference well away from 0.
    const auto e = fastMaths::exp (-2.0f * drive);

    // As t goes 0 to 1, the high-pass corner (low) rises from 260 to 540 Hz and the low-pass
    // corner (high) falls from 4200 to 2500 Hz, both held to 10 Hz..0.45 x rate. The normaliser is
    // 1 / tanh (drive), so tanh (drive x) x normaliser is 1 at x = 1; process scales the drive by
    // a further 1.35.
    return { t,
             onePoleCoefficient (limit (260.0f + 280.0f * t, 10.0f, 0.45f * rate), rate),
             onePoleCoefficient (limit (4200.0f - 1700.0f * t, 10.0f, 0.45f * rate), rate),
             drive,
             (1.0f + e) / (1.0f - e) };
}

void PhoneEffect::process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls) noexcept
{
    const auto n = run.numFrames;

    // The buffers are left untouched, and the memories are neither advanced nor fed, only flushed
    // when a flush falls in the run.
    if (controls.isSilentThroughout())
    {
        if (run.flushesInRun())
            for (auto& stage : state)
                flushAll (stage);

        return;
    }

    // Coefficients once for a steady amount, else one pass over the run.
    const auto steady = controls.amount.isSteady();
    // Exact float comparison: any change in the steady amount, however small, recomputes the
    // coefficients.
    if (steady && controls.amount.constant != cachedAmount)
    {
        cachedCoefficients = coefficientsFor (controls.amount.constant);
        cachedAmount = controls.amount.constant;
    }

    const auto fixed = cachedCoefficients;

    // Filled per frame, indexed by k, so n must not exceed maxEffectRunFrames, the size of these
    // arrays.
    if (! steady)
    {
        for (int k = 0; k < n; ++k)
        {
            const auto c = coefficientsFor (controls.amount.values[k]);
            ts[(size_t) k] = c.t;
            lows[(size_t) k] = c.low;
            highs[(size_t) k] = c.high;
            drives[(size_t) k] = c.drive;
            normalisers[(size_t) k] = c.normaliser;
        }
    }

    // The memories live in locals over the run: the output's stores cannot
    // touch them, so they stay in registers.
    auto memories = state;
    auto nextFlush = run.firstFlush;

    for (int k = 0; k < n; ++k)
    {
        // Flushes fall at run.firstFlush and then every effectMemoryFlushInterval frames.
        if (k == nextFlush)
        {
            for (auto& stage : memories)
                flushAll (stage);

            nextFlush += effectMemoryFlushInterval;
        }

        const auto mix = controls.mix.at (k);

        // A silent frame keeps the dry sample and leaves the memories where they were, so the
        // filters resume from their last values after the gap.
        if (mix <= silentEffectMix)
            continue;

        const auto i = (size_t) k;
        const auto t = steady ? fixed.t : ts[i];
        const auto kl = steady ? fixed.low : lows[i];
        const auto kh = steady ? fixed.high : highs[i];
        const auto phoneDrive = steady ? fixed.drive : drives[i];
        const auto normaliser = steady ? fixed.normaliser : normalisers[i];

        std::array<float, 2> band { left[k], right[k] };

        for (size_t c = 0; c < 2; ++c)
        {
            auto& highState1 = memories[0][c];
            auto& highState2 = memories[1][c];
            auto& lowState1 = memories[2][c];
            auto& lowState2 = memories[3][c];

            // A one-pole low-pass memory subtracted from its input gives a high-pass. Two such
            // stages with kl set the low corner, then two plain low-passes with kh set the high
            // corner, and the second low-pass memory is the band output.
            highState1 += (band[c] - highState1) * kl;
            const auto high1 = band[c] - highState1;
            highState2 += (high1 - highState2) * kl;
            const auto high2 = high1 - highState2;
            lowState1 += (high2 - lowState1) * kh;
            lowState2 += (lowState1 - lowState2) * kh;
            band[c] = lowState2;
        }

        const auto mid = (band[0] + band[1]) * 0.5f;
        // The side signal kept falls from 0.16 at t 0 to 0 at t 1, where both channels get the
        // mid. Example: band 0.4 and 0.2 give mid 0.3; at t 0 the left becomes 0.3 + 0.1 x 0.16 =
        // 0.316.
        const auto sideScale = (1.0f - t) * 0.16f;
        const auto drive = phoneDrive * 1.35f;
        const auto shapedLeft = fastMaths::tanh ((mid + (band[0] - mid) * sideScale) * drive) * normaliser;
        const auto shapedRight = fastMaths::tanh ((mid + (band[1] - mid) * sideScale) * drive) * normaliser;

        left[k] = blend (left[k], shapedLeft, mix);
        right[k] = blend (right[k], shapedRight, mix);
    }

    // The memories are written back once the whole run has been processed.
    state = memories;
}

} // namespace ruvello
