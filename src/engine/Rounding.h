#pragma once

#include <cmath>
#include <limits>

namespace ruvello
{

/** The nearest whole number with halves away from zero (juce::roundToInt
    rounds halves to even). Non-finite input gives 0 and the result saturates
    at the int range, so a bad value can never become undefined behaviour. */
inline int roundHalfAway (double x) noexcept
{
    if (! std::isfinite (x))
        return 0;

    const auto r = std::round (x);

    if (r >= (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();

    if (r <= (double) std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();

    return (int) r;
}

} // namespace ruvello
