#include "engine/SweepFilter.h"

#include "engine/DenormalFlush.h"
#include "engine/SafeMaths.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ruvello
{

namespace
{
    constexpr int coefficientInterval = 16;
    constexpr float resonanceScale = 1.35f;
    constexpr float outputLimit = 2.0f;

    /** Blends between the taps of a four-stage cascade: h = 0 is the first
        stage, 3 the last. */
    float blendTaps (float t1, float t2, float t3, float t4, float h) noexcept
    {
        const float taps[] { t1, t2, t3, t4 };
        const auto i = std::clamp ((int) h, 0, 3);   // h is never negative: truncation is the floor
        const auto next = std::min (i + 1, 3);
        return taps[i] + (taps[next] - taps[i]) * (h - (float) i);
    }
} // namespace

void SweepFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = std::max (1.0, finiteOr (newSampleRate, 44100.0));

    initialiseRamp (positionRamp, 35.0, sampleRate, 0.0f);
    initialiseRamp (lowResonanceRamp, 25.0, sampleRate, 0.0f);
    initialiseRamp (highResonanceRamp, 25.0, sampleRate, 0.0f);
    initialiseRamp (lowSlopeRamp, 40.0, sampleRate, 0.0f);
    initialiseRamp (highSlopeRamp, 40.0, sampleRate, 0.0f);

    for (auto* side : { &lowState, &highState })
        for (auto& stage : *side)
            stage.fill (0.0f);

    position = 0.0f;
    coefficientCountdown = 0;
    updateCoefficients();
}

void SweepFilter::reset() noexcept
{
    for (auto* side : { &lowState, &highState })
        for (auto& stage : *side)
            stage.fill (0.0f);

    position = positionRamp.getCurrentValue();
    coefficientCountdown = 0;
}

void SweepFilter::setParameters (float filter, float lowPassResonance, int lowPassSlope,
                                 float highPassResonance, int highPassSlope) noexcept
{
    positionRamp.setTargetValue (std::clamp (finiteOr (filter, 0.0f), -1.0f, 1.0f));
    lowResonanceRamp.setTargetValue (std::clamp (finiteOr (lowPassResonance, 0.0f), 0.0f, 1.0f));
    highResonanceRamp.setTargetValue (std::clamp (finiteOr (highPassResonance, 0.0f), 0.0f, 1.0f));
    lowSlopeRamp.setTargetValue ((float) std::clamp (lowPassSlope, 0, 3));
    highSlopeRamp.setTargetValue ((float) std::clamp (highPassSlope, 0, 3));
}

void SweepFilter::updateCoefficients() noexcept
{
    const auto p = (double) std::clamp (position, -1.0f, 1.0f);
    const auto lowCutoffHz = 20000.0 * std::pow (0.02, std::max (0.0, -p));
    const auto highCutoffHz = 20.0 * std::pow (200.0, std::max (0.0, p));
    const auto twoPi = juce::MathConstants<double>::twoPi;

    lowCoefficient = (float) std::exp (-twoPi * lowCutoffHz / sampleRate);
    highCoefficient = (float) std::exp (-twoPi * highCutoffHz / sampleRate);
}

float SweepFilter::processChannel (float x, int channel) noexcept
{
    const auto c = (std::size_t) std::clamp (channel, 0, 1);
    const auto a = lowCoefficient;
    const auto b = highCoefficient;

    auto& s1 = lowState[0][c];
    auto& s2 = lowState[1][c];
    auto& s3 = lowState[2][c];
    auto& s4 = lowState[3][c];
    s1 = flushTiny ((1.0f - a) * x + a * s1);
    s2 = flushTiny ((1.0f - a) * s1 + a * s2);
    s3 = flushTiny ((1.0f - a) * s2 + a * s3);
    s4 = flushTiny ((1.0f - a) * s3 + a * s4);

    const auto lowDepth = std::max (0.0f, -position);
    const auto h = std::clamp (lowDepth * lowSlopeRamp.getCurrentValue(), 0.0f, 3.0f);
    auto low = blendTaps (s1, s2, s3, s4, h);
    low += (s1 - s2) * lowResonanceRamp.getCurrentValue() * lowDepth * resonanceScale;

    auto& m1 = highState[0][c];
    auto& m2 = highState[1][c];
    auto& m3 = highState[2][c];
    auto& m4 = highState[3][c];
    m1 = flushTiny ((1.0f - b) * low + b * m1);
    const auto h1 = low - m1;
    m2 = flushTiny ((1.0f - b) * h1 + b * m2);
    const auto h2 = h1 - m2;
    m3 = flushTiny ((1.0f - b) * h2 + b * m3);
    const auto h3 = h2 - m3;
    m4 = flushTiny ((1.0f - b) * h3 + b * m4);
    const auto h4 = h3 - m4;

    const auto highDepth = std::max (0.0f, position);
    const auto g = std::clamp (highDepth * highSlopeRamp.getCurrentValue(), 0.0f, 3.0f);
    auto y = blendTaps (h1, h2, h3, h4, g);
    y += (h1 - h2) * highResonanceRamp.getCurrentValue() * highDepth * resonanceScale;

    // A non-finite input would poison the memories for good: drop it and
    // start this channel afresh.
    if (! std::isfinite (y))
    {
        for (auto* side : { &lowState, &highState })
            for (auto& stage : *side)
                stage[c] = 0.0f;

        return 0.0f;
    }

    return std::clamp (y, -outputLimit, outputLimit);
}

void SweepFilter::processFrame (float& left, float& right, float followPosition, float followWeight) noexcept
{
    const auto rampPosition = positionRamp.getNextValue();
    const auto followsPosition = followPosition >= -1.0f && followPosition <= 1.0f;   // false for NaN too
    const auto weight = std::clamp (finiteOr (followWeight, 0.0f), 0.0f, 1.0f);

    position = followsPosition ? rampPosition + (followPosition - rampPosition) * weight
                               : rampPosition;

    lowResonanceRamp.getNextValue();
    highResonanceRamp.getNextValue();
    lowSlopeRamp.getNextValue();
    highSlopeRamp.getNextValue();

    if (--coefficientCountdown <= 0)
    {
        updateCoefficients();
        coefficientCountdown = coefficientInterval;
    }

    left = processChannel (left, 0);
    right = processChannel (right, 1);
}

} // namespace ruvello
