/*
 * Sets up the display state: all three overviews start at 0 and every Follow value at NaN, which
 * reads as no modulated target.
 */
#include "engine/StutterDisplayState.h"

#include <cstddef>
#include <limits>

namespace ruvello
{

std::array<float, numFollowTargets> emptyFollowValues() noexcept
{
    std::array<float, numFollowTargets> values;
    values.fill (std::numeric_limits<float>::quiet_NaN());
    return values;
}

StutterDisplayState::StutterDisplayState() noexcept
{
    // Each column is its own relaxed atomic, so each one is stored separately.
    for (auto* columns : { &slicePeaks, &processedMin, &processedMax })
        for (auto& column : *columns)
            column.store (0.0f);

    resetFollowValues();
}

void StutterDisplayState::resetFollowValues() noexcept
{
    const auto empty = emptyFollowValues();

    for (std::size_t i = 0; i < followValues.size(); ++i)
        followValues[i].store (empty[i]);
}

} // namespace ruvello
