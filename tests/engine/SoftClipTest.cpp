/*
 * Tests softClip: identity up to a knee at 0.92, a bounded rise towards 1 above it, odd symmetry,
 * and 0 for NaN or infinite input.
 */
#include "engine/SoftClip.h"

#include <gtest/gtest.h>

#include <limits>

namespace ruvello
{
namespace
{
    TEST (SoftClip, LeavesQuietSamplesAloneAndApproachesOne)
    {
        constexpr float infinity = std::numeric_limits<float>::infinity();

        struct Case { float in; float out; float tolerance; };
        // Above the knee the expected output is 0.92 + e / (e / 0.08 + 1), where e = |x| - 0.92.
        // For x = 1, e = 0.08 gives 0.92 + 0.04 = 0.96, and the output tends to 1 as e grows.
        const Case cases[] = {
            { 0.0f, 0.0f, 0.0f },
            { 0.5f, 0.5f, 0.0f },
            { 0.92f, 0.92f, 0.0f },
            { -0.92f, -0.92f, 0.0f },
            { 1.0f, 0.96f, 1e-6f },
            { -1.0f, -0.96f, 1e-6f },
            { 10.0f, 0.92f + 9.08f / (9.08f / 0.08f + 1.0f), 1e-6f },
            { 3.0e38f, 1.0f, 1e-6f },
            { std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f },
            { infinity, 0.0f, 0.0f },
            { -infinity, 0.0f, 0.0f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.in);
            EXPECT_NEAR (softClip (c.in), c.out, c.tolerance);
        }
    }

    TEST (SoftClip, RisesMonotonicallyWithoutEverReachingBeyondOne)
    {
        auto previous = softClip (0.9f);

        // Steps by 0.1 % from just below the knee up to 1000, checking that the output never
        // falls, never exceeds 1 and is mirrored for negative input.
        for (auto x = 0.9f; x < 1000.0f; x *= 1.001f)
        {
            const auto y = softClip (x);
            ASSERT_GE (y, previous) << x;
            ASSERT_LE (y, 1.0f) << x;
            ASSERT_EQ (softClip (-x), -y) << x;
            previous = y;
        }

        // Slope 1 where the curve leaves the straight line.
        EXPECT_NEAR ((softClip (0.9201f) - softClip (0.92f)) / 0.0001f, 1.0f, 0.01f);
    }
}
} // namespace ruvello
