/*
 * Checks the fastMaths approximations of exp, tanh, sine in turns and tan against the
 * double-precision standard library, and checks how they behave at their edges. measure samples a
 * dense, evenly spaced grid of floats and keeps the worst error. Each case then compares either
 * the relative or the absolute error with its own bound. A second test checks single inputs: tanh
 * at large values, signed zero, huge and tiny exp arguments, and NaN.
 */
#include "engine/FastMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace ruvello
{
namespace
{
    // Worst errors seen over a grid; both fields start at zero and can only grow.
    struct Accuracy
    {
        double worstRelative = 0.0;
        double worstAbsolute = 0.0;
    };

    /** The worst errors of fast against exact (in double) over a dense grid of
        floats from lo to hi. */
    Accuracy measure (const std::function<float (float)>& fast, const std::function<double (double)>& exact,
                      double lo, double hi, int points = 2000003)
    {
        Accuracy accuracy;

        // The first point is lo and the last is exactly hi, because i / (points - 1) reaches 1.
        // About two million points make the spacing over -87..88 roughly 8.75e-5.
        for (int i = 0; i < points; ++i)
        {
            // The grid point is rounded to float first, so the exact reference is evaluated at the
            // very value the fast function receives, and the error of that rounding is not
            // counted.
            const auto x = (float) (lo + (hi - lo) * i / (points - 1));
            const auto want = exact ((double) x);
            const auto error = std::abs ((double) fast (x) - want);
            accuracy.worstAbsolute = std::max (accuracy.worstAbsolute, error);

            // Where the exact value is zero (tanh or sine at 0), relative error has no meaning and
            // would divide by zero, so only the absolute error is recorded there.
            if (want != 0.0)
                accuracy.worstRelative = std::max (accuracy.worstRelative, error / std::abs (want));
        }

        return accuracy;
    }
}

TEST (FastMaths, StaysWithinItsStatedErrorOfTheLibraryFunctions)
{
    struct Case
    {
        const char* name;
        std::function<float (float)> fast;
        std::function<double (double)> exact;
        double lo, hi;
        bool isRelative;   // else absolute: sin crosses zero, where only the absolute error means anything
        double bound;
    };

    // sinTurns takes its angle in turns, so the reference is sin (2π x) in double; x = 0.25 must
    // give 1.
    const auto twoPi = 2.0 * 3.14159265358979323846;
    const auto fastExp = [] (float x) { return fastMaths::exp (x); };
    const auto fastTanh = [] (float x) { return fastMaths::tanh (x); };
    const auto exactExp = [] (double x) { return std::exp (x); };
    const auto exactTanh = [] (double x) { return std::tanh (x); };

    // The -3..0 range repeats the exp check with denser points where one-pole coefficients are
    // computed. The tan range stays within about ±π/4.
    const Case cases[] = {
        { "exp", fastExp, exactExp, -87.0, 88.0, true, 2.0e-7 },
        { "exp of one-pole arguments", fastExp, exactExp, -3.0, 0.0, true, 2.0e-7 },
        { "tanh", fastTanh, exactTanh, -12.0, 12.0, true, 4.0e-7 },
        { "tanh near 0", fastTanh, exactTanh, -1.0e-3, 1.0e-3, true, 2.0e-7 },
        { "sin of turns", [] (float x) { return fastMaths::sinTurns (x); }, [=] (double x) { return std::sin (twoPi * x); }, 0.0, 1.0, false, 2.0e-7 },
        { "tan", [] (float x) { return fastMaths::tan (x); }, [] (double x) { return std::tan (x); }, -0.785398, 0.785398, true, 2.0e-7 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto accuracy = measure (c.fast, c.exact, c.lo, c.hi);
        EXPECT_LE (c.isRelative ? accuracy.worstRelative : accuracy.worstAbsolute, c.bound);
    }
}

TEST (FastMaths, HoldsItsEdges)
{
    // At 9, tanh must already be within float rounding of 1.
    EXPECT_NEAR (fastMaths::tanh (9.0f), 1.0f, 2.0e-7f);
    // A huge negative input must saturate to exactly the negation of the saturated positive value,
    // with no overflow on the way.
    EXPECT_EQ (fastMaths::tanh (-1.0e30f), -fastMaths::tanh (9.0f));
    EXPECT_LE (std::abs (fastMaths::tanh (100.0f)), 1.0f);
    EXPECT_EQ (fastMaths::tanh (0.0f), 0.0f);
    // The sign of negative zero must survive, as it does in std::tanh.
    EXPECT_TRUE (std::signbit (fastMaths::tanh (-0.0f)));
    EXPECT_EQ (fastMaths::sinTurns (0.0f), 0.0f);
    EXPECT_NEAR (fastMaths::sinTurns (0.25f), 1.0f, 2.0e-7f);
    EXPECT_NEAR (fastMaths::sinTurns (0.75f), -1.0f, 2.0e-7f);
    EXPECT_EQ (fastMaths::exp (0.0f), 1.0f);
    // exp of -1000 must stay a normal float, not zero or a denormal, and exp of 1000 must stay
    // finite.
    EXPECT_TRUE (std::isnormal (fastMaths::exp (-1000.0f)));
    EXPECT_TRUE (std::isfinite (fastMaths::exp (1000.0f)));
    // A NaN input must still give a finite tanh.
    EXPECT_TRUE (std::isfinite (fastMaths::tanh (std::numeric_limits<float>::quiet_NaN())));
}

} // namespace ruvello
