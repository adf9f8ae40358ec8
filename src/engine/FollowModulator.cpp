#include "engine/FollowModulator.h"

#include "engine/DenormalFlush.h"
#include "engine/FadeCurves.h"
#include "engine/SafeMaths.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ruvello
{

namespace
{
    float clampToDescriptor (float value, const EffectDescriptor& d) noexcept
    {
        return std::clamp (finiteOr (value, d.minimum), d.minimum, d.maximum);
    }

    bool hasFollowBlend (int target) noexcept
    {
        return target == followTarget::gate || target == followTarget::filter
            || target == followTarget::phone || target == followTarget::distort
            || (target >= followTarget::loFi && target <= followTarget::reverb);
    }
} // namespace

float followCurve (float from, float to, int motion, float phase) noexcept
{
    auto p = finiteOr (phase, 0.0f);
    p -= std::floor (p);

    if (motion == 1)
        p = 2.0f * (p < 0.5f ? p : 1.0f - p);

    return from + (to - from) * smoothstep (p);
}

FollowModulator::FollowModulator()
{
    reset();
}

void FollowModulator::prepare (double sampleRate) noexcept
{
    const auto rate = std::max (1.0, finiteOr (sampleRate, 44100.0));
    coefficient = (float) (1.0 - std::exp (-1.0 / (rate * 0.002)));

    for (auto& slot : followSlots)
        slot.weight.reset (rampSteps (10.0, rate));

    reset();
}

void FollowModulator::reset() noexcept
{
    blockIsIdle = false;

    for (auto& slot : followSlots)
    {
        slot.weight.setCurrentAndTargetValue (0.0f);
        slot.smoothedValue = 0.0f;
        slot.initialized = false;
    }
}

void FollowModulator::process (FollowOutput& out, const std::array<FollowSettings, numFollowTargets>& settings,
                               float stutterPhase, float refreshPhase,
                               const std::array<float, numFollowTargets>& baseValues) noexcept
{
    if (blockIsIdle)
    {
        out = idleOutput;
        return;
    }

    out.values.fill (0.0f);
    out.weights.fill (0.0f);

    for (int target = 0; target < numFollowTargets; ++target)
    {
        if (! isModulatedFollowTarget (target))
            continue;

        const auto t = (std::size_t) target;
        const auto& d = effectDescriptors[t];
        const auto& f = settings[t];
        auto& slot = followSlots[t];

        const auto from = clampToDescriptor (f.from, d);
        const auto to = clampToDescriptor (f.to, d);

        // A settled slot would come out of the steps below unchanged: skip them.
        if (isSettled (f, target))
        {
            out.values[t] = from;
            continue;
        }

        const auto v = followCurve (from, to, f.motion, f.source == 1 ? refreshPhase : stutterPhase);

        if (! slot.initialized)
            slot.smoothedValue = finiteOr (baseValues[t], v);

        slot.smoothedValue = flushTiny (slot.smoothedValue + (v - slot.smoothedValue) * coefficient);
        out.values[t] = slot.smoothedValue;

        const auto wantedWeight = f.enabled ? 1.0f : 0.0f;

        if (! juce::approximatelyEqual (slot.weight.getTargetValue(), wantedWeight))
            slot.weight.setTargetValue (wantedWeight);

        out.weights[t] = slot.weight.getNextValue();
        slot.initialized = true;
    }
}

bool FollowModulator::isSettled (const FollowSettings& f, int target) const noexcept
{
    const auto& d = effectDescriptors[(std::size_t) target];
    const auto& slot = followSlots[(std::size_t) target];
    const auto from = clampToDescriptor (f.from, d);

    return ! f.enabled && slot.initialized && from == clampToDescriptor (f.to, d) && slot.smoothedValue == from
        && ! slot.weight.isSmoothing() && slot.weight.getCurrentValue() == 0.0f && slot.weight.getTargetValue() == 0.0f;
}

void FollowModulator::beginBlock (const std::array<FollowSettings, numFollowTargets>& settings) noexcept
{
    blockIsIdle = true;
    idleOutput = {};

    for (int target = 0; target < numFollowTargets; ++target)
    {
        if (! isModulatedFollowTarget (target))
            continue;

        if (! isSettled (settings[(std::size_t) target], target))
        {
            blockIsIdle = false;
            return;
        }

        idleOutput.values[(std::size_t) target] = clampToDescriptor (settings[(std::size_t) target].from,
                                                                     effectDescriptors[(std::size_t) target]);
    }
}

float applyFollow (const FollowOutput& out, int target, float x) noexcept
{
    if (! hasFollowBlend (target))
        return x;

    const auto t = (std::size_t) target;
    const auto w = out.weights[t];

    if (w == 0.0f)
        return x;

    return (out.values[t] - x) * w + x;
}

} // namespace ruvello
