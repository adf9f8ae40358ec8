/*
 * Measures slices held in audio slots to shape the transitions between them. sliceCorrelation
 * samples two slices at the same 256 relative positions on up to two channels and returns their
 * zero-lag normalised correlation and RMS levels. crossfadeGains turns those figures into a gain
 * for each side at a fade position. hasEdgeTransient compares a short opening window against
 * sampled points from the rest of a slice to detect a leading burst. Reads clamp their indices
 * into the slot, so out-of-range starts or lengths read edge samples.
 */
#include "engine/SliceAnalysis.h"

#include "engine/Rounding.h"
#include "engine/SafeMaths.h"

#include <algorithm>
#include <cmath>

namespace ruvello
{

EdgeStats sliceCorrelation (const juce::AudioBuffer<float>& slotA, int startA, int lengthA,
                            const juce::AudioBuffer<float>& slotB, int startB, int lengthB) noexcept
{
    const auto sizeA = slotA.getNumSamples();
    const auto sizeB = slotB.getNumSamples();

    // Slices that are too short or empty give the default stats {1, 0, 0}.
    if (lengthA <= 1 || lengthB <= 1 || slotA.getNumChannels() <= 0 || slotB.getNumChannels() <= 0 || sizeA <= 0 || sizeB <= 0)
        return {};

    constexpr int points = 256;
    const auto channels = std::min ({ 2, slotA.getNumChannels(), slotB.getNumChannels() });

    double saa = 0.0, sbb = 0.0, sab = 0.0;

    for (int c = 0; c < channels; ++c)
    {
        const auto* a = slotA.getReadPointer (c);
        const auto* b = slotB.getReadPointer (c);

        for (int i = 0; i < points; ++i)
        {
            // The midpoints of 256 equal cells: i 0 gives v = 0.5 / 256, and i 255 gives 255.5 /
            // 256.
            const auto v = (i + 0.5) / points;
            const auto x = (double) a[std::clamp (startA + (int) (lengthA * v), 0, sizeA - 1)];
            const auto y = (double) b[std::clamp (startB + (int) (lengthB * v), 0, sizeB - 1)];
            saa += x * x;
            sbb += y * y;
            sab += x * y;
        }
    }

    const auto count = (double) (channels * points);
    EdgeStats stats;
    stats.rmsA = (float) std::sqrt (saa / count);
    stats.rmsB = (float) std::sqrt (sbb / count);

    const auto norm = std::sqrt (saa * sbb);

    // If either side is near silent, the correlation stays at its default of 1. Otherwise it is
    // floored at -0.95.
    if (norm > 1e-12)
        stats.correlation = (float) std::clamp (sab / norm, -0.95, 1.0);

    return stats;
}

CrossfadeGains crossfadeGains (float t, float correlation, float rmsOld, float rmsNew) noexcept
{
    // A NaN or negative t keeps the whole of the old slice.
    if (! (t >= 0.0f))
        return { 1.0f, 0.0f };

    const auto a = std::min (t, 1.0f);
    const auto r = 1.0f - a;

    // At the exact ends no correction applies, so the gains are plainly 1 and 0.
    if (a == 0.0f || a == 1.0f)
        return { r, a };

    // Two partly uncorrelated signals summed at linear gains dip in power.
    const auto c = std::clamp (finiteOr (correlation, 1.0f), -0.95f, 1.0f);
    // The power of the linear sum for correlation c. Example: at a 0.5 with c 0 the power is 0.5,
    // and k = 1.414 is clamped to 1.12202; with c 1 the power is 1 and k is 1.
    const auto power = std::max (a * a + r * r + 2.0f * c * r * a, 1e-4f);
    const auto k = std::clamp (1.0f / std::sqrt (power), 1.0f, 1.12202f);

    const auto mean = std::sqrt ((rmsOld * rmsOld + rmsNew * rmsNew) * 0.5f);
    const auto match = [mean] (float rms) { return rms > 1e-5f ? std::clamp (mean / rms, 0.89125f, 1.12202f) : 1.0f; };
    // w is 0 at the ends and 1 at a 0.5, so the pull towards the mean RMS is full only in the
    // middle of the fade. Sides quieter than 1e-5 are left unmatched.
    const auto w = 4.0f * r * a;

    return { ((match (rmsOld) - 1.0f) * w + 1.0f) * r * k,
             ((match (rmsNew) - 1.0f) * w + 1.0f) * a * k };
}

bool hasEdgeTransient (const juce::AudioBuffer<float>& slot, int start, int length, bool reversed, double sampleRate) noexcept
{
    const auto size = slot.getNumSamples();

    if (length < 8 || slot.getNumChannels() <= 0 || size <= 0)
        return false;

    auto w = roundHalfAway (0.008 * finiteOr (sampleRate, 1.0));
    // The window is 8 ms, at least 2 samples and no more than a quarter of the slice.
    w = w < 2 ? 2 : std::min (w, length / 4);

    const auto rest = length - w;
    // The rest is sampled at up to 512 points spread evenly over it.
    const auto m = std::min (512, rest);
    const auto at = [size] (int index) { return std::clamp (index, 0, size - 1); };

    double windowEnergy = 0.0, restEnergy = 0.0;
    float windowPeak = 0.0f, restPeak = 0.0f;

    for (int c = 0; c < std::min (2, slot.getNumChannels()); ++c)
    {
        const auto* x = slot.getReadPointer (c);

        for (int i = 0; i < w; ++i)
        {
            const auto v = x[at (reversed ? length - 1 - i : start + i)];
            windowEnergy += (double) v * v;
            windowPeak = std::max (windowPeak, std::abs (v));
        }

        for (int i = 0; i < m; ++i)
        {
            // Steps run from 0 to rest - 1. The long long product keeps i x (rest - 1) from
            // overflowing.
            const auto step = (int) ((long long) i * (rest - 1) / std::max (1, m - 1));
            const auto v = x[at (reversed ? length - w - 1 - step : start + w + step)];
            restEnergy += (double) v * v;
            restPeak = std::max (restPeak, std::abs (v));
        }
    }

    // rest / m scales the sampled rest energy up to the rest's full length. A burst needs a window
    // peak above 0.02, a rest peak under 15 % of it, and more than 20 times the rest's energy.
    return windowPeak > 0.02f
        && restPeak < 0.15f * windowPeak
        && windowEnergy > (double) rest / m * restEnergy * 20.0;
}

} // namespace ruvello
