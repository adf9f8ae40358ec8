/*
 * A stereo sweep filter driven by one position from −1 to 1: below zero a low-pass cutoff falls
 * from 20 kHz to 400 Hz, above zero a high-pass cutoff rises from 20 Hz to 4 kHz, and both sides
 * run at every position. Each side is a cascade of four one-pole stages. A slope setting picks
 * which stage is tapped, blending between neighbours, and resonance adds a stage-difference term;
 * both scale with how far the position sits on that side. setParameters only sets ramp targets.
 * Each frame steps the ramps, refreshes the coefficients every 16 frames if the position moved,
 * and flushes the stage memories every 8 frames. When no ramp is moving, process runs both
 * channels through SIMD lanes.
 */
#include "engine/SweepFilter.h"

#include "engine/DenormalFlush.h"
#include "engine/SafeMaths.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ruvello
{

namespace
{
    // Coefficients are checked every 16 frames and memories flushed every 8; 16 is a multiple of
    // 8, which quietFramesAfterCountdown relies on.
    constexpr int coefficientInterval = 16;
    constexpr int flushInterval = 8;
    constexpr float resonanceScale = 1.35f;
    // The clamp on every output sample, so a resonant peak cannot exceed ±2.
    constexpr float outputLimit = 2.0f;

    /** Weights that blend between the taps of a four-stage cascade: h = 0 is
        the first stage, 3 the last, fractions mix two neighbours. */
    std::array<float, 4> tapWeights (float h) noexcept
    {
        const auto i = std::clamp ((int) h, 0, 3);   // h is never negative: truncation is the floor
        const auto fraction = h - (float) i;
        std::array<float, 4> w {};
        w[(std::size_t) i] = 1.0f - fraction;
        // Example: h = 1.25 gives w[1] = 0.75 and w[2] = 0.25. At h = 3 the fraction is 0, so the
        // min adds nothing beyond the last tap.
        w[(std::size_t) std::min (i + 1, 3)] += fraction;
        return w;
    }

    /** True when a side's output is its first stage alone: weight 1 there,
        0 on the other taps and no resonance. */
    bool firstStageOnly (const std::array<float, 4>& taps, float resonance) noexcept
    {
        // The comparisons are exact, so this holds only for h = 0 (a depth of 0 or a slope of 0)
        // together with a resonance of exactly 0.
        return taps[0] == 1.0f && taps[1] == 0.0f && taps[2] == 0.0f && taps[3] == 0.0f && resonance == 0.0f;
    }
} // namespace

void SweepFilter::prepare (double newSampleRate) noexcept
{
    // A non-finite rate falls back to 44100, and the max keeps the coefficient divisions away from
    // zero.
    sampleRate = std::max (1.0, finiteOr (newSampleRate, 44100.0));

    // Every ramp starts at 0: centre position, no resonance, first-stage slope.
    initialiseRamp (positionRamp, 35.0, sampleRate, 0.0f);
    initialiseRamp (lowResonanceRamp, 25.0, sampleRate, 0.0f);
    initialiseRamp (highResonanceRamp, 25.0, sampleRate, 0.0f);
    initialiseRamp (lowSlopeRamp, 40.0, sampleRate, 0.0f);
    initialiseRamp (highSlopeRamp, 40.0, sampleRate, 0.0f);

    states = {};
    position = 0.0f;
    coefficientCountdown = 0;
    // The coefficients are valid before the first frame. A countdown of 0 makes the first
    // stepCountdowns check the position at once.
    updateCoefficients();
}

void SweepFilter::reset() noexcept
{
    states = {};
    // The ramps are kept: the position resumes at the ramp's current value with cleared memories.
    position = positionRamp.getCurrentValue();
    coefficientCountdown = 0;
}

void SweepFilter::setParameters (float filter, float lowPassResonance, int lowPassSlope,
                                 float highPassResonance, int highPassSlope) noexcept
{
    // Non-finite inputs become 0, and the values are then clamped to their ranges.
    positionRamp.setTargetValue (std::clamp (finiteOr (filter, 0.0f), -1.0f, 1.0f));
    lowResonanceRamp.setTargetValue (std::clamp (finiteOr (lowPassResonance, 0.0f), 0.0f, 1.0f));
    highResonanceRamp.setTargetValue (std::clamp (finiteOr (highPassResonance, 0.0f), 0.0f, 1.0f));
    // Slopes ramp as floats, so a slope change glides between tap indexes instead of jumping.
    lowSlopeRamp.setTargetValue ((float) std::clamp (lowPassSlope, 0, 3));
    highSlopeRamp.setTargetValue ((float) std::clamp (highPassSlope, 0, 3));
}

void SweepFilter::updateCoefficients() noexcept
{
    const auto p = (double) std::clamp (position, -1.0f, 1.0f);
    // Example: p = -0.5 gives 20000 × 0.02^0.5 ≈ 2828 Hz, and p = 1 puts the high-pass at 20 × 200
    // = 4000 Hz. At p = 0 the cutoffs are 20 kHz and 20 Hz.
    const auto lowCutoffHz = 20000.0 * std::pow (0.02, std::max (0.0, -p));
    const auto highCutoffHz = 20.0 * std::pow (200.0, std::max (0.0, p));
    const auto twoPi = juce::MathConstants<double>::twoPi;

    // The one-pole coefficient is exp(-2π·fc/fs). A 20 kHz cutoff at 48 kHz gives about 0.073, and
    // lower cutoffs approach 1.
    lowCoefficient = (float) std::exp (-twoPi * lowCutoffHz / sampleRate);
    highCoefficient = (float) std::exp (-twoPi * highCutoffHz / sampleRate);
    // This records the position the coefficients belong to, so stepCountdowns can skip recomputing
    // while the position is unchanged.
    coefficientPosition = position;
}

forcedinline void SweepFilter::flushState (ChannelState& state) noexcept
{
    // A memory decaying towards zero would end in the denormal range, slow
    // unless the caller flushes denormals. Within eight frames no stage can
    // fall from this threshold to a denormal at any supported rate.
    for (auto& value : state.low)
        value = flushTiny (value);

    for (auto& value : state.high)
        value = flushTiny (value);
}

forcedinline SweepFilter::Shape SweepFilter::shapeAt (float atPosition) const noexcept
{
    // Everything that depends on the position alone is worked out once for both channels.
    const auto lowDepth = std::max (0.0f, -atPosition);
    const auto highDepth = std::max (0.0f, atPosition);

    Shape shape;
    // The tap index is depth × slope. For example, position -0.5 with low slope 3 gives h = 1.5,
    // an even mix of the second and third low stages. At the centre both sides use their first
    // stage.
    shape.lowTaps = tapWeights (std::clamp (lowDepth * lowSlopeRamp.getCurrentValue(), 0.0f, 3.0f));
    shape.highTaps = tapWeights (std::clamp (highDepth * highSlopeRamp.getCurrentValue(), 0.0f, 3.0f));
    // Resonance is scaled by depth too, so it fades out towards the centre.
    shape.lowResonance = lowResonanceRamp.getCurrentValue() * lowDepth * resonanceScale;
    shape.highResonance = highResonanceRamp.getCurrentValue() * highDepth * resonanceScale;
    shape.lowFirstOnly = firstStageOnly (shape.lowTaps, shape.lowResonance);
    shape.highFirstOnly = firstStageOnly (shape.highTaps, shape.highResonance);
    return shape;
}

// The low side is four chained one-pole smoothers with coefficient a. The high side subtracts a
// one-pole smoother with coefficient b from each stage's input, four times in series, so each h is
// one more high-pass stage.
template <bool lowFirstOnly, bool highFirstOnly>
forcedinline float SweepFilter::filterSample (float x, ChannelState& state, const Shape& shape, float a, float b) noexcept
{
    auto& s1 = state.low[0];
    auto& s2 = state.low[1];
    auto& s3 = state.low[2];
    auto& s4 = state.low[3];
    s1 = (1.0f - a) * x + a * s1;
    s2 = (1.0f - a) * s1 + a * s2;
    s3 = (1.0f - a) * s2 + a * s3;
    s4 = (1.0f - a) * s3 + a * s4;

    // With the first stage alone the sum below is s1 plus zeros: taking s1
    // directly gives the same value without waiting for the later stages,
    // which keep running for when the taps move. A non-finite later stage
    // would have made the sum NaN; it reaches the last stage, checked below.
    const auto& lowTaps = shape.lowTaps;
    const auto& highTaps = shape.highTaps;

    const auto low = lowFirstOnly ? s1
                                  : lowTaps[0] * s1 + lowTaps[1] * s2 + lowTaps[2] * s3 + lowTaps[3] * s4
                                        + (s1 - s2) * shape.lowResonance;

    auto& m1 = state.high[0];
    auto& m2 = state.high[1];
    auto& m3 = state.high[2];
    auto& m4 = state.high[3];
    m1 = (1.0f - b) * low + b * m1;
    const auto h1 = low - m1;
    m2 = (1.0f - b) * h1 + b * m2;
    const auto h2 = h1 - m2;
    m3 = (1.0f - b) * h2 + b * m3;
    const auto h3 = h2 - m3;
    m4 = (1.0f - b) * h3 + b * m4;
    const auto h4 = h3 - m4;

    const auto y = highFirstOnly ? h1
                                 : highTaps[0] * h1 + highTaps[1] * h2 + highTaps[2] * h3 + highTaps[3] * h4
                                       + (h1 - h2) * shape.highResonance;

    // A non-finite input would poison the memories for good: drop it and
    // start this channel afresh.
    if (! std::isfinite (y) || ((lowFirstOnly || highFirstOnly) && ! (std::isfinite (s4) && std::isfinite (h4))))
    {
        state = {};
        return 0.0f;
    }

    // The clamp applies to normal output only; a restarted channel returns 0.
    return std::clamp (y, -outputLimit, outputLimit);
}

forcedinline void SweepFilter::advancePosition (float followPosition, float followWeight) noexcept
{
    // Every ramp steps once per call, even those not read here, so all five stay in step per
    // frame.
    const auto rampPosition = positionRamp.getNextValue();
    const auto followsPosition = followPosition >= -1.0f && followPosition <= 1.0f;   // false for NaN too
    const auto weight = std::clamp (finiteOr (followWeight, 0.0f), 0.0f, 1.0f);

    // A follow position inside −1..1 pulls the ramped position towards it by the weight. For
    // example, a ramp at 0, follow 1 and weight 0.5 give 0.5.
    position = followsPosition ? rampPosition + (followPosition - rampPosition) * weight
                               : rampPosition;

    lowResonanceRamp.getNextValue();
    highResonanceRamp.getNextValue();
    lowSlopeRamp.getNextValue();
    highSlopeRamp.getNextValue();
}

forcedinline void SweepFilter::stepCountdowns (std::array<ChannelState, 2>& channels) noexcept
{
    // A position at rest keeps its coefficients: two powers and two
    // exponentials saved whenever neither the ramp nor Follow moves it.
    if (--coefficientCountdown <= 0)
    {
        // When the countdown runs out, coefficients are recomputed only if the position moved, and
        // the countdown restarts at 16.
        if (position != coefficientPosition)
            updateCoefficients();

        coefficientCountdown = coefficientInterval;
    }

    // The flush check comes after the reset, so it runs on countdowns 16 and 8, which is every
    // eighth frame.
    if ((coefficientCountdown % flushInterval) == 0)
    {
        flushState (channels[0]);
        flushState (channels[1]);
    }
}

forcedinline float SweepFilter::filterChannel (float x, ChannelState& state, const Shape& shape, float a, float b) noexcept
{
    // This picks the compiled variant so that the per-sample code has no branches on the shape.
    if (shape.lowFirstOnly && shape.highFirstOnly)
        return filterSample<true, true> (x, state, shape, a, b);

    if (shape.lowFirstOnly)
        return filterSample<true, false> (x, state, shape, a, b);

    if (shape.highFirstOnly)
        return filterSample<false, true> (x, state, shape, a, b);

    return filterSample<false, false> (x, state, shape, a, b);
}

void SweepFilter::processFrame (float& left, float& right, float followPosition, float followWeight) noexcept
{
    // The order matters: the position moves, then the countdowns may refresh coefficients for it,
    // then the frame is filtered with the shape at that position.
    advancePosition (followPosition, followWeight);
    stepCountdowns (states);

    const auto shape = shapeAt (position);
    left = filterChannel (left, states[0], shape, lowCoefficient, highCoefficient);
    right = filterChannel (right, states[1], shape, lowCoefficient, highCoefficient);
}

namespace
{
    using Lanes = juce::dsp::SIMDRegister<float>;
    // Only the first two lanes carry audio. The others stay 0, which is finite, so they never trip
    // the non-finite probe.
    constexpr size_t numLanes = Lanes::SIMDNumElements;

    /** Left and right in the first two lanes, the others 0. */
    struct alignas (sizeof (Lanes)) LaneArray
    {
        float values[numLanes] {};
    };

    forcedinline Lanes stereoLanes (float left, float right) noexcept
    {
        LaneArray a;
        a.values[0] = left;
        a.values[1] = right;
        return Lanes::fromRawArray (a.values);
    }

    forcedinline LaneArray lanesOf (Lanes v) noexcept
    {
        LaneArray a;
        v.copyToRawArray (a.values);
        return a;
    }

    /** Both channels' memories, left and right side by side. */
    struct LaneMemories
    {
        std::array<Lanes, 4> low, high;
    };

    /** A shape with every number in all lanes. */
    struct LaneShape
    {
        std::array<Lanes, 4> lowTaps, highTaps;
        Lanes lowResonance, highResonance;
    };

    struct LaneCoefficients
    {
        Lanes a, oneMinusA, b, oneMinusB;
    };

    template <typename Channels>
    forcedinline LaneMemories loadMemories (const Channels& channels) noexcept
    {
        LaneMemories m;

        for (size_t i = 0; i < 4; ++i)
        {
            m.low[i] = stereoLanes (channels[0].low[i], channels[1].low[i]);
            m.high[i] = stereoLanes (channels[0].high[i], channels[1].high[i]);
        }

        return m;
    }

    template <typename Channels>
    forcedinline void storeMemories (const LaneMemories& m, Channels& channels) noexcept
    {
        for (size_t i = 0; i < 4; ++i)
        {
            const auto low = lanesOf (m.low[i]), high = lanesOf (m.high[i]);
            channels[0].low[i] = low.values[0];
            channels[1].low[i] = low.values[1];
            channels[0].high[i] = high.values[0];
            channels[1].high[i] = high.values[1];
        }
    }

    template <typename Shape>
    forcedinline LaneShape laneShapeOf (const Shape& shape) noexcept
    {
        LaneShape lanes;

        for (size_t i = 0; i < 4; ++i)
        {
            lanes.lowTaps[i] = Lanes::expand (shape.lowTaps[i]);
            lanes.highTaps[i] = Lanes::expand (shape.highTaps[i]);
        }

        lanes.lowResonance = Lanes::expand (shape.lowResonance);
        lanes.highResonance = Lanes::expand (shape.highResonance);
        return lanes;
    }

    forcedinline LaneCoefficients laneCoefficientsOf (float a, float b) noexcept
    {
        return { Lanes::expand (a), Lanes::expand (1.0f - a), Lanes::expand (b), Lanes::expand (1.0f - b) };
    }

    /** filterSample for both channels at once: lane by lane the same
        multiplications and additions, in the same order, and the same
        restart of a channel that turns non-finite. */
    template <bool lowFirstOnly, bool highFirstOnly>
    forcedinline Lanes filterLanes (Lanes x, LaneMemories& m, const LaneShape& shape, const LaneCoefficients& k) noexcept
    {
        // The bindings are references, so these updates change the memories in place.
        auto& [s1, s2, s3, s4] = m.low;
        auto& [m1, m2, m3, m4] = m.high;
        s1 = k.oneMinusA * x + k.a * s1;
        s2 = k.oneMinusA * s1 + k.a * s2;
        s3 = k.oneMinusA * s2 + k.a * s3;
        s4 = k.oneMinusA * s3 + k.a * s4;

        const auto& lowTaps = shape.lowTaps;
        const auto& highTaps = shape.highTaps;
        const auto low = lowFirstOnly ? s1
                                      : lowTaps[0] * s1 + lowTaps[1] * s2 + lowTaps[2] * s3 + lowTaps[3] * s4
                                            + (s1 - s2) * shape.lowResonance;

        m1 = k.oneMinusB * low + k.b * m1;
        const auto h1 = low - m1;
        m2 = k.oneMinusB * h1 + k.b * m2;
        const auto h2 = h1 - m2;
        m3 = k.oneMinusB * h2 + k.b * m3;
        const auto h3 = h2 - m3;
        m4 = k.oneMinusB * h3 + k.b * m4;
        const auto h4 = h3 - m4;

        auto y = highFirstOnly ? h1
                               : highTaps[0] * h1 + highTaps[1] * h2 + highTaps[2] * h3 + highTaps[3] * h4
                                     + (h1 - h2) * shape.highResonance;

        // Times zero, anything non-finite becomes NaN and the rest 0.
        const auto zero = Lanes::expand (0.0f);
        // A plain NaN comparison would not catch ±infinity, but multiplying by zero turns it into
        // NaN; summing then spreads any NaN into the probe.
        const auto probe = lowFirstOnly || highFirstOnly ? y * zero + s4 * zero + h4 * zero : y * zero;

        // SIMDRegister's operator== is true only when every lane matches, so any non-finite lane
        // takes the slow path.
        if (! (probe == zero))
        {
            auto yLanes = lanesOf (y);
            const auto s4Lanes = lanesOf (s4), h4Lanes = lanesOf (h4);
            std::array<LaneArray, 8> memories { lanesOf (s1), lanesOf (s2), lanesOf (s3), lanesOf (s4),
                                                lanesOf (m1), lanesOf (m2), lanesOf (m3), lanesOf (m4) };

            // Each channel is checked on its own: only a bad one is zeroed, and the other keeps
            // its memories and output.
            for (size_t c = 0; c < 2; ++c)
            {
                const auto bad = ! std::isfinite (yLanes.values[c])
                              || ((lowFirstOnly || highFirstOnly)
                                  && ! (std::isfinite (s4Lanes.values[c]) && std::isfinite (h4Lanes.values[c])));

                if (! bad)
                    continue;

                yLanes.values[c] = 0.0f;

                for (auto& memory : memories)
                    memory.values[c] = 0.0f;
            }

            y = Lanes::fromRawArray (yLanes.values);

            for (size_t i = 0; i < 4; ++i)
            {
                m.low[i] = Lanes::fromRawArray (memories[i].values);
                m.high[i] = Lanes::fromRawArray (memories[i + 4].values);
            }
        }

        // The clamp is built from min and max, giving the same ±2 limit as filterSample.
        return Lanes::max (Lanes::min (y, Lanes::expand (outputLimit)), Lanes::expand (-outputLimit));
    }

    /** filterLanes for the shape's variant. */
    forcedinline Lanes filterLanesFor (bool lowFirstOnly, bool highFirstOnly, Lanes x, LaneMemories& m,
                                       const LaneShape& shape, const LaneCoefficients& k) noexcept
    {
        if (lowFirstOnly && highFirstOnly)
            return filterLanes<true, true> (x, m, shape, k);

        if (lowFirstOnly)
            return filterLanes<true, false> (x, m, shape, k);

        if (highFirstOnly)
            return filterLanes<false, true> (x, m, shape, k);

        return filterLanes<false, false> (x, m, shape, k);
    }
} // namespace

// Example: a countdown of 16 gives 7 quiet frames, after which 9 remains and the next step lands
// on 8 and flushes. The quiet run is limited so that no update or flush frame is skipped.
int SweepFilter::quietFramesAfterCountdown() const noexcept
{
    // The frames after this one whose countdown steps do nothing: neither
    // an update check nor a flush falls on them.
    return (coefficientCountdown - 1) % flushInterval;
}

// This is the steady path. Memories are loaded into lanes once per quiet run and stored back
// before the next countdown step, so flushes and coefficient checks fall on the same frames as
// with frame-by-frame stepping.
template <bool lowFirstOnly, bool highFirstOnly>
void SweepFilter::filterSteadyRun (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numFrames,
                                   std::array<ChannelState, 2>& channels, const Shape& shape) noexcept
{
    const auto laneShape = laneShapeOf (shape);

    for (int j = 0; j < numFrames;)
    {
        stepCountdowns (channels);

        // The run is also limited to the frames left in the block.
        const auto quiet = std::min (quietFramesAfterCountdown(), numFrames - j - 1);
        const auto end = j + 1 + quiet;
        const auto k = laneCoefficientsOf (lowCoefficient, highCoefficient);
        auto memories = loadMemories (channels);

        for (; j < end; ++j)
        {
            const auto y = lanesOf (filterLanes<lowFirstOnly, highFirstOnly> (stereoLanes (inLeft[j], inRight[j]), memories, laneShape, k));
            outLeft[j] = y.values[0];
            outRight[j] = y.values[1];
        }

        storeMemories (memories, channels);
        // The countdown is moved forward by the frames run, as if each had stepped it.
        coefficientCountdown -= quiet;
    }
}

void SweepFilter::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numFrames,
                           const float* followPositions, const float* followWeights) noexcept
{
    // Without arrays there is no follow, and the weight is 1.
    const auto positionAt = [=] (int j) { return followPositions != nullptr ? followPositions[j] : noFollow; };
    const auto weightAt = [=] (int j) { return followWeights != nullptr ? followWeights[j] : 1.0f; };

    for (int j = 0; j < numFrames;)
    {
        // Frame by frame as processFrame: the position moves first, then the
        // countdowns step, then the frame is filtered with this position's shape.
        advancePosition (positionAt (j), weightAt (j));
        stepCountdowns (states);

        const auto quiet = std::min (quietFramesAfterCountdown(), numFrames - j - 1);
        const auto end = j + 1 + quiet;
        const auto k = laneCoefficientsOf (lowCoefficient, highCoefficient);
        auto memories = loadMemories (states);

        // Within a run the position and shape move each frame. The coefficients stay those from
        // the run's start, as frame-by-frame stepping changes them only on check frames.
        for (;;)
        {
            const auto shape = shapeAt (position);
            const auto y = lanesOf (filterLanesFor (shape.lowFirstOnly, shape.highFirstOnly, stereoLanes (inLeft[j], inRight[j]),
                                                    memories, laneShapeOf (shape), k));
            outLeft[j] = y.values[0];
            outRight[j] = y.values[1];

            if (++j >= end)
                break;

            advancePosition (positionAt (j), weightAt (j));
        }

        storeMemories (memories, states);
        coefficientCountdown -= quiet;
    }
}

void SweepFilter::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numFrames) noexcept
{
    // The block is steady only if no ramp is smoothing. Otherwise the general path runs, and it
    // does nothing for zero frames.
    const auto steady = ! (positionRamp.isSmoothing() || lowResonanceRamp.isSmoothing() || highResonanceRamp.isSmoothing()
                           || lowSlopeRamp.isSmoothing() || highSlopeRamp.isSmoothing());

    if (! steady)
    {
        process (inLeft, inRight, outLeft, outRight, numFrames, nullptr, nullptr);
        return;
    }

    if (numFrames <= 0)
        return;

    // Every ramp rests on its target: the position, taps and resonances are
    // the same at each frame, and the memories stay in registers.
    advancePosition (noFollow, 1.0f);
    const auto shape = shapeAt (position);

    if (shape.lowFirstOnly && shape.highFirstOnly)
        filterSteadyRun<true, true> (inLeft, inRight, outLeft, outRight, numFrames, states, shape);
    else if (shape.lowFirstOnly)
        filterSteadyRun<true, false> (inLeft, inRight, outLeft, outRight, numFrames, states, shape);
    else if (shape.highFirstOnly)
        filterSteadyRun<false, true> (inLeft, inRight, outLeft, outRight, numFrames, states, shape);
    else
        filterSteadyRun<false, false> (inLeft, inRight, outLeft, outRight, numFrames, states, shape);
}

} // namespace ruvello
