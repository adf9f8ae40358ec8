#pragma once

#include "engine/EffectLfo.h"
#include "engine/EffectLine.h"

namespace ruvello
{

/** The flanger: a 0.5..5.5 ms line swept by its LFO, fed back by the
    feedback detail scaled with the amount, so amount 0 has no feedback. */
class FlangerEffect final
{
public:
    /** Sizes the line. [not the audio thread] */
    void prepare (double sampleRate);
    void reset() noexcept;

    /** amount in percent; rateScale and feedback are the details in percent. [audio thread] */
    void process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                  const ControlTrack& rateScale, const ControlTrack& feedback) noexcept;

private:
    EffectLine line;
    EffectLfo lfo;
    float rate = 44100.0f;
};

} // namespace ruvello
