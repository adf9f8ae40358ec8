#pragma once

#include "engine/EffectLfo.h"

namespace ruvello
{

/** The tremolo: a gain moved by its LFO between 0.2 and 1 at depth 100. */
class TremoloEffect final
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** amount is the rate in Hz; depth in percent, Follow included. [audio thread] */
    void process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                  const ControlTrack& depth) noexcept;

private:
    EffectLfo lfo;
};

} // namespace ruvello
