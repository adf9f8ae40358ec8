#pragma once

#include "engine/EffectDescriptor.h"
#include "engine/RelaxedAtomic.h"

#include <array>

namespace ruvello
{

/** Number of columns of the slice and processed-wave overviews. */
inline constexpr int displayColumns = 128;

/** Fifteen quiet NaNs: no Follow value for any target. */
std::array<float, numFollowTargets> emptyFollowValues() noexcept;

/** Values for display, written by the audio thread and polled by the editor.
    Every field is an independent relaxed atomic. */
struct StutterDisplayState
{
    std::array<RelaxedAtomic<float>, numFollowTargets> followValues;    // NaN: not modulated
    RelaxedAtomic<float> inputLevel { 0.0f };       // linear peak, decaying
    RelaxedAtomic<float> outputLevel { 0.0f };      // linear peak, decaying
    RelaxedAtomic<float> playPosition { 0.0f };     // 0..1 within the active slice
    RelaxedAtomic<float> gateLevel { 1.0f };        // the gate setting as drawn
    RelaxedAtomic<double> sliceLengthMs { 0.0 };
    RelaxedAtomic<bool> reverse { false };
    RelaxedAtomic<bool> sliceReady { false };
    RelaxedAtomic<bool> processedWaveValid { false };
    std::array<RelaxedAtomic<float>, displayColumns> slicePeaks;
    std::array<RelaxedAtomic<float>, displayColumns> processedMin;
    std::array<RelaxedAtomic<float>, displayColumns> processedMax;

    StutterDisplayState() noexcept;

    /** Sets every Follow display value to NaN. [while no block is processed] */
    void resetFollowValues() noexcept;
};

} // namespace ruvello
