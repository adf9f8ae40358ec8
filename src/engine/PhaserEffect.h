#pragma once

#include "engine/EffectLfo.h"

namespace ruvello
{

/** The phaser: 2 to 8 first-order all-pass stages swept by its LFO, mixed
    with the input. */
class PhaserEffect final
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** amount in percent; rateScale in percent; stageCount the ramped stage count. [audio thread] */
    void process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                  const ControlTrack& rateScale, const ControlTrack& stageCount) noexcept;

private:
    static constexpr int maxStages = 8;

    /** The run with a stage count fixed for it (fixedStages > 0) or read per frame (0). */
    template <int fixedStages>
    void processRun (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                     const ControlTrack& rateScale, const ControlTrack& stageCount) noexcept;

    void flushMemories() noexcept;

    // Per stage, per channel, the previous input and output.
    std::array<std::array<float, 2>, maxStages> previousIn {}, previousOut {};
    EffectLfo lfo;
    float rate = 44100.0f;
};

} // namespace ruvello
