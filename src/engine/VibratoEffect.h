#pragma once

#include "engine/EffectLfo.h"
#include "engine/EffectLine.h"

namespace ruvello
{

/** The vibrato: a short line read 4.5 ms behind, moved by its LFO up to
    2.5 ms either way at depth 100. */
class VibratoEffect final
{
public:
    /** Sizes the line. [not the audio thread] */
    void prepare (double sampleRate);
    void reset() noexcept;

    /** amount is the rate in Hz; depth in percent, Follow included. [audio thread] */
    void process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                  const ControlTrack& depth) noexcept;

private:
    EffectLine line;
    EffectLfo lfo;
    float rate = 44100.0f;
};

} // namespace ruvello
