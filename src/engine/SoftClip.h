#pragma once

#include <algorithm>
#include <cmath>

namespace ruvello
{

/** The one soft clip of the engine's output, the effect chain's output and
    the delay line's writes: unchanged up to 0.92, above it
    0.92 + e / (e / 0.08 + 1) for an excess e, leaving 0.92 with slope 1 and
    approaching 1.0. A non-finite value becomes 0, so one bad sample can
    neither leave the engine nor circulate in a feedback line. */
inline float softClip (float x) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;

    constexpr float threshold = 0.92f;
    constexpr float headroom = 1.0f - threshold;

    const auto magnitude = std::abs (x);

    if (magnitude <= threshold)
        return x;

    // e / (e / h + 1) written as h e / (e + h): the same curve, but a huge
    // excess can no longer overflow e / h to infinity.
    const auto excess = magnitude - threshold;
    const auto clipped = std::min (threshold + headroom * excess / (excess + headroom), 1.0f);

    return std::copysign (clipped, x);
}

} // namespace ruvello
