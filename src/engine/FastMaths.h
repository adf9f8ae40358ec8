#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ruvello
{

/** Single-precision functions for the per-frame work of the effects, inlined
    and branch-free, each within a few units in the last place of the float
    result (the tests hold them to their stated bounds). The library versions
    are accurate to the same order but cost several times more as calls. */
namespace fastMaths
{
    /** e^x for x in -87..88 (held there: the result stays a normal float).
        Relative error below 2e-7. A NaN gives e^-87. */
    inline float exp (float x) noexcept
    {
        constexpr float log2e = 1.44269504088896341f;
        constexpr float ln2High = 0.693359375f;            // exact in 9 bits, so n * ln2High is exact
        constexpr float ln2Low = -2.12194440054690583e-4f;

        x = std::max (-87.0f, std::min (x, 88.0f));

        // n = floor (x log2 e + 1/2); the sum is positive, so truncation is the floor.
        const auto n = (int) (x * log2e + 128.5f) - 128;
        const auto nf = (float) n;
        const auto r = (x - nf * ln2High) - nf * ln2Low;   // |r| <= ln2 / 2

        // e^r = 1 + r + r^2 P(r), P fitted on |r| <= ln2 / 2.
        const auto p = ((((1.9890981e-4f * r + 1.3933641e-3f) * r + 8.3333109e-3f) * r + 4.1666465e-2f) * r
                        + 1.6666667e-1f) * r + 0.5f;
        const auto mantissa = 1.0f + r + r * r * p;

        const auto bits = (std::uint32_t) (n + 127) << 23;
        float scale;
        std::memcpy (&scale, &bits, sizeof (scale));
        return mantissa * scale;
    }

    /** tanh (x) for any x: x P(x^2) / Q(x^2), a rational fit of degrees 13
        and 6 on |x| <= 9 (held there; tanh (9) is 1 to float precision).
        Relative error below 4e-7 (a few units in the last place) and no
        branch; exact in sign, tiny values pass unchanged. */
    inline float tanh (float x) noexcept
    {
        x = std::max (-9.0f, std::min (x, 9.0f));
        const auto t = x * x;
        const auto p = (((((-8.48688697e-14f * t + 5.27739178e-11f) * t - 2.02244127e-8f) * t + 1.11541842e-5f) * t
                          + 3.10394914e-3f) * t + 1.30840053e-1f) * t + 9.99999993e-1f;
        const auto q = ((2.54613201e-4f * t + 2.44951549e-2f) * t + 4.64173324e-1f) * t + 1.0f;
        return x * p / q;
    }

    /** sin (2 pi x) for x in 0..1 (one turn): folded onto the quarter wave,
        then an odd polynomial. Absolute error below 2e-7. */
    inline float sinTurns (float x) noexcept
    {
        // -0.5..0.5, then the quarter wave: sin (2 pi (0.5 - x)) = sin (2 pi x).
        x = x < 0.5f ? x : x - 1.0f;
        x = x > 0.25f ? 0.5f - x : (x < -0.25f ? -0.5f - x : x);

        const auto t = x * x;
        return x * ((((39.759827f * t - 76.581173f) * t + 81.602476f) * t - 41.341681f) * t + 6.2831853f);
    }

    /** tan (x) for |x| <= pi / 4 (held there). Relative error below 2e-7. */
    inline float tan (float x) noexcept
    {
        constexpr float quarterPi = 0.785398163397448310f;
        x = std::max (-quarterPi, std::min (x, quarterPi));

        const auto t = x * x;
        const auto p = ((((8.2546960e-3f * t + 5.0919277e-3f) * t + 2.3164855e-2f) * t + 5.3773828e-2f) * t
                        + 1.3334380e-1f) * t + 3.3333324e-1f;
        return x + x * t * p;
    }
}

} // namespace ruvello
