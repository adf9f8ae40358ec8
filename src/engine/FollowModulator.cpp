#include "engine/FollowModulator.h"

#include "engine/DenormalFlush.h"
#include "engine/FadeCurves.h"
#include "engine/SafeMaths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>

namespace ruvello
{

namespace
{
    /** The value held to the descriptor's range; NaN becomes the minimum.
        Written as max (minimum, min (value, maximum)), which compiles to two
        branch-free instructions and turns NaN into the minimum on its own. */
    float clampToDescriptor (float value, const EffectDescriptor& d) noexcept
    {
        return std::max (d.minimum, std::min (value, d.maximum));
    }
} // namespace

namespace
{
    /** The phase of a Follow curve: the fraction of the slice or refresh
        phase (0 when not finite), folded into a triangle for motion 1. */
    float curvePhase (float phase, int motion) noexcept
    {
        auto p = finiteOr (phase, 0.0f);

        // The phases arrive in 0..1: only others need the (library) floor.
        if (! (p >= 0.0f && p < 1.0f))
            p -= std::floor (p);

        if (motion == 1)
            p = 2.0f * (p < 0.5f ? p : 1.0f - p);

        return p;
    }

    /** Calls step once for each of the ten targets whose value the
        modulator moves, the target as a compile-time constant: each slot's
        ranges and offsets become constants instead of table look-ups. */
    template <typename Step>
    forcedinline void forEachModulatedTarget (Step&& step) noexcept
    {
        const auto each = [&step] (auto... target) { (step (target), ...); };
        each (std::integral_constant<int, followTarget::filter>(), std::integral_constant<int, followTarget::phone>(),
              std::integral_constant<int, followTarget::distort>(), std::integral_constant<int, followTarget::loFi>(),
              std::integral_constant<int, followTarget::vibrato>(), std::integral_constant<int, followTarget::tremolo>(),
              std::integral_constant<int, followTarget::flanger>(), std::integral_constant<int, followTarget::phaser>(),
              std::integral_constant<int, followTarget::delay>(), std::integral_constant<int, followTarget::reverb>());
    }
} // namespace

float followCurve (float from, float to, int motion, float phase) noexcept
{
    return from + (to - from) * smoothstep (curvePhase (phase, motion));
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

void FollowModulator::planSlots (const std::array<FollowSettings, numFollowTargets>& settings) noexcept
{
    forEachModulatedTarget ([&] (auto target)
    {
        constexpr auto t = (std::size_t) target.value;
        constexpr auto& d = effectDescriptors[t];
        const auto& f = settings[t];
        slotPlans[t] = { clampToDescriptor (f.from, d), clampToDescriptor (f.to, d),
                         (f.source == 1 ? 2u : 0u) + (f.motion == 1 ? 1u : 0u), f.enabled };
    });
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

    planSlots (settings);
    runSlots (out, stutterPhase, refreshPhase, baseValues);
}

void FollowModulator::processBlockSample (FollowOutput& out, float stutterPhase, float refreshPhase,
                                          const std::array<float, numFollowTargets>& baseValues) noexcept
{
    if (blockIsIdle)
    {
        out = idleOutput;
        return;
    }

    runSlots (out, stutterPhase, refreshPhase, baseValues);
}

forcedinline void FollowModulator::runSlots (FollowOutput& out, float stutterPhase, float refreshPhase,
                                             const std::array<float, numFollowTargets>& baseValues) noexcept
{
    // Every slot's curve is one of four shapes, by source and motion: each is
    // worked out once per sample, not once per slot.
    const std::array<float, 4> shapes { smoothstep (curvePhase (stutterPhase, 0)), smoothstep (curvePhase (stutterPhase, 1)),
                                        smoothstep (curvePhase (refreshPhase, 0)), smoothstep (curvePhase (refreshPhase, 1)) };

    // Built locally and handed over once: writes through out could otherwise
    // alias the slots and make every slot reload its state.
    FollowOutput result;
    const auto k = coefficient;

    forEachModulatedTarget ([&] (auto target)
    {
        static_assert (isModulatedFollowTarget (target));
        constexpr auto t = (std::size_t) target.value;
        const auto& plan = slotPlans[t];
        auto& slot = followSlots[t];

        const auto from = plan.from;
        const auto to = plan.to;

        // A settled slot would come out of the steps below unchanged: skip them.
        if (! plan.enabled && isSettled (slot, from, to))
        {
            result.values[t] = from;
            return;
        }

        const auto v = from + (to - from) * shapes[plan.shape];
        auto smoothed = slot.initialized ? slot.smoothedValue : finiteOr (baseValues[t], v);
        smoothed = flushTiny (smoothed + (v - smoothed) * k);
        slot.smoothedValue = smoothed;
        result.values[t] = smoothed;

        // The weight's target is only ever exactly 0 or 1, so a plain
        // comparison is the approximate one.
        const auto wantedWeight = plan.enabled ? 1.0f : 0.0f;

        if (slot.weight.getTargetValue() != wantedWeight)
            slot.weight.setTargetValue (wantedWeight);

        result.weights[t] = slot.weight.getNextValue();
        slot.initialized = true;
    });

    out = result;
}

bool FollowModulator::isSettled (const FollowSlot& slot, float from, float to) noexcept
{
    return slot.initialized && from == to && slot.smoothedValue == from && ! slot.weight.isSmoothing()
        && slot.weight.getCurrentValue() == 0.0f && slot.weight.getTargetValue() == 0.0f;
}

void FollowModulator::beginBlock (const std::array<FollowSettings, numFollowTargets>& settings) noexcept
{
    planSlots (settings);
    blockIsIdle = true;
    idleOutput = {};

    for (int target = 0; target < numFollowTargets; ++target)
    {
        if (! isModulatedFollowTarget (target))
            continue;

        const auto t = (std::size_t) target;
        const auto& f = settings[t];
        const auto& d = effectDescriptors[t];

        if (f.enabled || ! isSettled (followSlots[t], clampToDescriptor (f.from, d), clampToDescriptor (f.to, d)))
        {
            blockIsIdle = false;
            return;
        }

        idleOutput.values[(std::size_t) target] = clampToDescriptor (settings[(std::size_t) target].from,
                                                                     effectDescriptors[(std::size_t) target]);
    }
}

} // namespace ruvello
