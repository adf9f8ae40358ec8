#pragma once

#include "engine/EffectDescriptor.h"

#include <array>

namespace ruvello
{

/** One sample's Follow result: a value (in the target's display unit) and a
    weight 0..1 per target, both 0 where a target has no Follow. Passed from
    the Follow modulator to the sweep filter and the effect chain. */
struct FollowOutput
{
    std::array<float, numFollowTargets> values {};
    std::array<float, numFollowTargets> weights {};
};

} // namespace ruvello
