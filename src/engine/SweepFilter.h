#pragma once

#include "engine/Ramp.h"

#include <array>
#include <cstddef>

namespace ruvello
{

/** The bipolar filter behind the Filter control: one position -1..+1 sweeps
    a low-pass from fully open at 0 down to 400 Hz at -1 and a high-pass from
    20 Hz at 0 up to 4 kHz at +1. Each side is four one-pole stages per
    channel blended between their taps, so the slope and the sweep depth both
    set how many poles act; resonance adds the difference of the first two
    stages. Runs per stereo frame on the audio thread. */
class SweepFilter final
{
public:
    SweepFilter() = default;

    /** Sizes the ramps for the rate and clears everything. [not while processing] */
    void prepare (double newSampleRate) noexcept;

    /** Clears the memories and takes the position ramp's value; the
        coefficients follow on the next frame. [audio thread] */
    void reset() noexcept;

    /** Ramp targets of the block: position -1..1, resonances 0..1, slope
        indices 0..3 (6 to 24 dB per octave). [audio thread] */
    void setParameters (float filter, float lowPassResonance, int lowPassSlope,
                        float highPassResonance, int highPassSlope) noexcept;

    /** Cutoff coefficients of both sides from the current position. */
    void updateCoefficients() noexcept;

    /** Filters one frame in place. A Follow position outside -1..1 (or a
        weight of 0) leaves the position ramp in charge; otherwise the
        position moves towards it by the weight. [audio thread] */
    void processFrame (float& left, float& right, float followPosition, float followWeight) noexcept;

    /** Filters numFrames frames without Follow from the input arrays into
        the output arrays (which may be the same). While every ramp rests the
        taps and coefficients are worked out once for the whole run.
        [audio thread] */
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numFrames) noexcept;

    /** As process, with a Follow position and weight per frame, as processFrame
        takes them (null: no Follow). [audio thread] */
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numFrames,
                  const float* followPositions, const float* followWeights) noexcept;

    /** The position of the last frame, -1..1. */
    float getPosition() const noexcept { return position; }

    /** Follow position that means "no Follow". */
    static constexpr float noFollow = -2.0f;

private:
    /** One channel's memories: the low-pass cascade, then the high-pass one. */
    struct ChannelState
    {
        std::array<float, 4> low {};
        std::array<float, 4> high {};
    };

    /** What the position and the resonance and slope ramps give a frame. */
    struct Shape
    {
        std::array<float, 4> lowTaps {}, highTaps {};
        float lowResonance = 0.0f, highResonance = 0.0f;
        bool lowFirstOnly = false, highFirstOnly = false;   // a side's output is its first stage alone
    };

    Shape shapeAt (float atPosition) const noexcept;

    /** Steps every ramp once and sets the position, moved by Follow. */
    void advancePosition (float followPosition, float followWeight) noexcept;

    /** Counts the frame for the coefficient update and the flush, and does them when due. */
    void stepCountdowns (std::array<ChannelState, 2>& channels) noexcept;

    template <bool lowFirstOnly, bool highFirstOnly>
    static float filterSample (float x, ChannelState& state, const Shape& shape, float a, float b) noexcept;

    /** One channel through the shape's variant of filterSample. */
    static float filterChannel (float x, ChannelState& state, const Shape& shape, float a, float b) noexcept;

    /** Frames after the last countdown step that will step nothing. */
    int quietFramesAfterCountdown() const noexcept;

    /** Filters a run of frames that share one shape, the countdowns running as frame by frame. */
    template <bool lowFirstOnly, bool highFirstOnly>
    void filterSteadyRun (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numFrames,
                          std::array<ChannelState, 2>& channels, const Shape& shape) noexcept;
    static void flushState (ChannelState& state) noexcept;

    std::array<ChannelState, 2> states {};
    Ramp positionRamp, lowResonanceRamp, highResonanceRamp, lowSlopeRamp, highSlopeRamp;
    double sampleRate = 44100.0;
    float lowCoefficient = 0.0f;
    float highCoefficient = 0.0f;
    int coefficientCountdown = 0;
    float coefficientPosition = 0.0f;   // the position the coefficients were worked out for
    float position = 0.0f;
};

} // namespace ruvello
