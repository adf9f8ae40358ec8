#pragma once

#include <cmath>

namespace ruvello
{

/** x when it is finite, else the fallback: settings and host values that
    turn into lengths or phases must never carry NaN or infinity. */
template <typename T>
constexpr T finiteOr (T x, T fallback) noexcept
{
    return std::isfinite (x) ? x : fallback;
}

/** The fractional part of x in 0 <= result < 1; 0 for a non-finite x. The
    result never reaches 1, even where x - floor (x) rounds up to it. */
inline double wrapPhase (double x) noexcept
{
    if (! std::isfinite (x))
        return 0.0;

    const auto phase = x - std::floor (x);
    return phase < 1.0 ? phase : 0.0;
}

/** Moves a phase 0..1 on by an increment of at most 1, wrapping at 1. */
inline void advancePhase (double& phase, double increment) noexcept
{
    phase += increment;

    if (phase >= 1.0)
        phase -= 1.0;

    if (! (phase >= 0.0 && phase < 1.0))
        phase = wrapPhase (phase);
}

} // namespace ruvello
