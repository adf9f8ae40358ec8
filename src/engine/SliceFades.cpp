/*
 * Gain curves for slice edges and splices. sliceFadeGain multiplies raised-cosine fade-in and
 * fade-out ramps, each capped at a quarter of the slice. spliceFadeGain gives a ramp that is
 * symmetric over a span, a sine quarter with a quintic toe near zero. spliceLength picks a splice
 * length from how abruptly a slice's last and first samples meet.
 */
#include "engine/SliceFades.h"

#include "engine/Rounding.h"
#include "engine/SafeMaths.h"

#include <algorithm>
#include <cmath>

namespace ruvello
{
namespace
{
    constexpr double pi = 3.14159265358979323846;

    /** Rises from 0 to 1 over index 0..length - 1 along half a cosine. */
    double raisedCosine (int index, int length) noexcept
    {
        // Needs length >= 2, since it divides by length - 1; index 0 gives 0 and index length - 1
        // gives 1.
        return 0.5 - 0.5 * std::cos (pi * index / (length - 1));
    }
}

float sliceFadeGain (int index, int sliceLength, int fadeInSamples, int fadeOutSamples) noexcept
{
    if (sliceLength <= 1)
        return 1.0f;

    const auto i = std::clamp (index, 0, sliceLength - 1);
    // Each fade is capped at a quarter of the slice: a 100-sample slice allows fades of at most
    // 25.
    const auto quarter = std::max (1, sliceLength / 4);
    const auto fadeIn = std::clamp (fadeInSamples, 0, quarter);
    const auto fadeOut = std::clamp (fadeOutSamples, 0, quarter);

    auto gain = 1.0;

    // Fades shorter than 2 samples are skipped because raisedCosine needs at least 2.
    if (fadeIn >= 2 && i < fadeIn)
        gain = raisedCosine (i, fadeIn);

    const auto fromEnd = sliceLength - 1 - i;

    // The fade-out is mirrored from the end, so the last sample gets a gain of 0.
    if (fadeOut >= 2 && fromEnd < fadeOut)
        gain *= raisedCosine (fromEnd, fadeOut);

    return (float) std::clamp (gain, 0.0, 1.0);
}

float spliceFadeGain (double position, int spanLength, int fadeSamples) noexcept
{
    if (spanLength <= 2 || fadeSamples <= 1)
        return 1.0f;

    const auto last = (double) (spanLength - 1);
    const auto p = std::clamp (finiteOr (position, 0.0), 0.0, last);
    // e is the fade length in steps, capped at half the span. Example: span 100 with fade 80 gives
    // min (80, 50) - 1 = 49.
    const auto e = (double) (std::min (fadeSamples, std::max (2, spanLength / 2)) - 1);

    const auto rising = p < e ? p / e : 1.0;
    const auto falling = last - p < e ? (last - p) / e : 1.0;
    // x is the distance to the nearer end of the span, in fade units.
    const auto x = std::clamp (std::min (rising, falling), 0.0, 1.0);

    // Example: x 0.5 gives sin (pi / 4) ≈ 0.707.
    if (x >= 0.25)
        return (float) std::sin (x * pi * 0.5);

    // Quintic Hermite toe: zero value, slope and curvature at 0; value,
    // slope and curvature of sin (x pi / 2) at x = 0.25.
    const auto u = 4.0 * x;
    // The toe maps x 0..0.25 onto u 0..1.
    const auto u3 = u * u * u;
    const auto u4 = u3 * u;
    const auto u5 = u4 * u;
    const auto s = std::sin (pi / 8.0);
    const auto k = std::cos (pi / 8.0);

    // Quintic Hermite basis terms weighted by the join's value, its slope and its curvature. The
    // slope is chain-ruled by 1/4 and the curvature by 1/16, since u = 4x.
    const auto slopeTerm = (pi / 2.0) * k * 0.25 * (-4.0 * u3 + 7.0 * u4 - 3.0 * u5);
    const auto valueTerm = s * (10.0 * u3 - 15.0 * u4 + 6.0 * u5);
    const auto curvatureTerm = (-(pi * pi) / 4.0) * s * (1.0 / 32.0) * (u3 - 2.0 * u4 + u5);

    return (float) std::clamp (slopeTerm + valueTerm + curvatureTerm, 0.0, 1.0);
}

int spliceLength (const juce::AudioBuffer<float>& slot, int sliceStart, int sliceLength, double sampleRate) noexcept
{
    const auto slotLength = slot.getNumSamples();

    if (slot.getNumChannels() <= 0 || slotLength <= 0 || sliceLength <= 2)
        return 1;

    const auto first = std::clamp (sliceStart, 0, slotLength - 1);
    const auto last = std::clamp (sliceStart + sliceLength - 1, 0, slotLength - 1);
    const auto within = [first, last] (int index) { return std::clamp (index, first, last); };

    auto jump = 0.0f;
    auto slope = 0.0f;

    for (int channel = 0; channel < std::min (2, slot.getNumChannels()); ++channel)
    {
        const auto* x = slot.getReadPointer (channel);

        // The gap between the slice's last and first samples, and the steeper of its two end
        // slopes, taken over up to two channels.
        jump = std::max (jump, std::abs (x[last] - x[first]));
        slope = std::max ({ slope,
                            std::abs (x[last] - x[within (last - 1)]),
                            std::abs (x[within (first + 1)] - x[first]) });
    }

    // Hardness 0..1 comes from whichever edge measure is harder: the jump scaled over 0.02..0.6,
    // or the slope over 0.015..0.365.
    const auto hardness = std::max (std::clamp ((jump - 0.02) / 0.58, 0.0, 1.0),
                                    std::clamp ((slope - 0.015) / 0.35, 0.0, 1.0));

    // Runs from 2 ms at hardness 0 to 12 ms at 1. Example: hardness 0.25 gives 7 ms, which is 336
    // samples at 48 kHz.
    const auto samples = roundHalfAway ((2.0 + 10.0 * std::sqrt (hardness)) * 0.001 * std::max (finiteOr (sampleRate, 1.0), 1.0));

    // Kept to at least 1 sample and at most a quarter of the slice.
    return samples < 1 ? 1 : std::min (samples, std::max (1, sliceLength / 4));
}

} // namespace ruvello
