#pragma once

#include "engine/EffectRun.h"

namespace ruvello
{

/** Antiderivative of the distort's cubic soft clip with the given knee
    (0 = pure cubic, towards 1 = harder); continuous at |x| = 1. */
double softClipAntiderivative (double x, double knee) noexcept;

/** The distort: an anti-aliased cubic soft clip driven up to 10^2.4, a tone
    tilt, and a loudness match that brings the result back to the input's
    level. It runs whenever its amount is positive, heard or not, so its
    level match is settled when its Mix comes up. */
class DistortEffect final
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** amount in percent, Follow included; tone is the tilt detail 0..100. [audio thread] */
    void process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                  const ControlTrack& tone) noexcept;

    /** The loudness match: a gain (1e-4..4) that brings the processed
        frame's level back to the input's. [audio thread] */
    float matchLevel (float inLeft, float inRight, float outLeft, float outRight,
                      float drive, float knee, float makeUp) noexcept;

private:
    struct Shape
    {
        double drive = 1.0, knee = 0.0, makeUp = 1.0, blendIn = 0.0;
    };

    static Shape shapeFor (float c) noexcept;

    /** matchLevel, inlined into the frame loop. */
    float levelMatchGain (float inLeft, float inRight, float outLeft, float outRight,
                          float drive, float knee, float makeUp) noexcept;

    std::array<float, 2> toneState {};
    std::array<float, 2> previousInput {};
    double matchInputPower = 0.0;
    double matchOutputPower = 0.0;
    float matchGain = 1.0f;
    float matchInputCoefficient = 0.0f, matchFallCoefficient = 0.0f, matchRiseCoefficient = 0.0f;
    bool matchPrimed = false;
    bool matchPowersTaken = false;   // since the last reset
    float toneCoefficient = 0.0f;

    // The shape of a steady amount, worked out again only when it changes.
    float cachedC = -1.0f;
    Shape cachedShape {};

    // Each channel's antiderivative at the last frame's x1, and that frame's
    // drive and knee: with the same again, it is this frame's at x0.
    std::array<double, 2> lastAntiderivative {};
    std::array<bool, 2> hasLastAntiderivative {};
    double lastDrive = 0.0, lastKnee = 0.0;

    // Each frame's shape for a run whose amount moves, one array per value
    // so that the pass working them out vectorises.
    std::array<float, maxEffectRunFrames> cs {};
    std::array<double, maxEffectRunFrames> drives {}, knees {}, makeUps {}, blendIns {};
};

} // namespace ruvello
