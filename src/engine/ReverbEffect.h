#pragma once

#include "engine/EffectLine.h"
#include "engine/EffectRun.h"

namespace ruvello
{

/** The reverb: a pre-delay, then two cross-coupled damped lines per
    channel whose lengths and feedback grow with the size. A change of size
    that moves a line by more than 8 samples glides over 25 ms. */
class ReverbEffect final
{
public:
    /** Sizes the lines. [not the audio thread] */
    void prepare (double sampleRate);

    /** Clears the lines and the memories; the times jump to amount's size (percent). [audio thread] */
    void reset (float amount) noexcept;

    /** amount is the size in percent; tail the input's gain per frame;
        preDelay in ms and diffusion in percent. [audio thread] */
    void process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                  const ControlTrack& tail, const ControlTrack& preDelay, const ControlTrack& diffusion) noexcept;

private:
    /** Silent lines and the damping memories (lows) at 0. */
    bool isAtRest (const std::array<float, 4>& lows) const noexcept;

    EffectLine preDelayLine, lineA, lineB;
    float rate = 44100.0f;
    float timeA = 1.0f, targetA = 1.0f, timeB = 1.0f, targetB = 1.0f;
    int glideLength = 1, glideCountdown = 0;
    std::array<float, 4> lowPass {};   // A left, A right, B left, B right
    float cachedF = -1.0f, damping = 0.0f;

    // Frames since a non-zero sample was last written to any of the three
    // lines, held at the length that proves they hold only zeros.
    int zeroWrites = 0;
    int restLength = 1;
};

} // namespace ruvello
