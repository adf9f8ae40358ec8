#pragma once

#include <cmath>

namespace ruvello
{

/** Values below this magnitude are taken as silence by feedback memories. */
inline constexpr float tinyMagnitude = 1.0e-15f;

/** A memory that decays towards zero would end in the denormal range, where
    every operation on it is slow unless the caller flushes denormals; this
    keeps it out of there whoever drives the engine. */
inline float flushTiny (float value) noexcept
{
    return std::abs (value) < tinyMagnitude ? 0.0f : value;
}

} // namespace ruvello
