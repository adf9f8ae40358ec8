#pragma once

namespace ruvello
{

/** x^2 (3 - 2x): the fade shape of a single gain, 0..1 for x in 0..1. */
template <typename T>
constexpr T smoothstep (T x) noexcept
{
    return x * x * ((T) 3 - (T) 2 * x);
}

/** x^3 (x (6x - 15) + 10): the shape of a crossfade between two sounds,
    flat in slope and curvature at both ends. */
template <typename T>
constexpr T smootherstep (T x) noexcept
{
    return x * x * x * (x * (x * (T) 6 - (T) 15) + (T) 10);
}

} // namespace ruvello
