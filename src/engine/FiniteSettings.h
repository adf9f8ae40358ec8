#pragma once

#include "engine/EngineSettings.h"

namespace ruvello
{

/** A copy of the settings in which every non-finite number is replaced by
    its field's initial value, so that no NaN or infinity from a caller can
    reach a ramp, a length or a phase. */
EngineSettings withFiniteValues (const EngineSettings& settings) noexcept;

} // namespace ruvello
