#pragma once

#include "engine/EffectDescriptor.h"
#include "engine/EngineSettings.h"
#include "engine/FollowOutput.h"

#include "engine/Ramp.h"

#include <array>
#include <cstddef>

namespace ruvello
{

/** True for the ten targets whose value the Follow modulator moves: filter,
    phone, distort, loFi, vibrato, tremolo, flanger, phaser, delay and reverb.
    The gate follows through the slice gates; width, fade, tapeSim and
    bitcrush have no Follow. */
constexpr bool isModulatedFollowTarget (int target) noexcept
{
    return target > followTarget::gate && target < numFollowTargets && ! isLegacyFollowTarget (target);
}

/** The Follow curve of one slot at a phase: FROM to TO along a smoothstep
    (there and back for motion 1). A non-finite phase counts as 0. */
float followCurve (float from, float to, int motion, float phase) noexcept;

/** Moves each Follow target from its FROM to its TO value once per stutter or
    refresh cycle. Per sample it yields a value (smoothed over 2 ms) and a
    weight (faded over 10 ms when Follow is switched on or off) per target,
    which the sweep filter and the effect chain blend into their settings. */
class FollowModulator final
{
public:
    FollowModulator();

    /** Sets the smoothing for the rate and resets every slot. [not while processing] */
    void prepare (double sampleRate) noexcept;

    /** Clears every slot: weight 0 at once, smoothing restarts from the base value. */
    void reset() noexcept;

    /** Looks at a block's settings once: while every slot is switched off
        and has settled, each sample's result is the same and is not worked
        out again. [audio thread] */
    void beginBlock (const std::array<FollowSettings, numFollowTargets>& settings) noexcept;

    /** True when this block's every result has all weights 0: no slot is
        on or still fading. [audio thread, after beginBlock] */
    bool isBlockIdle() const noexcept { return blockIsIdle; }

    /** One sample's Follow values and weights. Phases are 0..1 within the
        playing slice and the refresh cycle; base values are the controls'
        own values in display units. [audio thread] */
    void process (FollowOutput& out, const std::array<FollowSettings, numFollowTargets>& settings,
                  float stutterPhase, float refreshPhase,
                  const std::array<float, numFollowTargets>& baseValues) noexcept;

    /** process with the settings last given to beginBlock, read once there
        instead of every sample. [audio thread] */
    void processBlockSample (FollowOutput& out, float stutterPhase, float refreshPhase,
                             const std::array<float, numFollowTargets>& baseValues) noexcept;

private:
    struct FollowSlot
    {
        Ramp weight;
        float smoothedValue = 0.0f;
        bool initialized = false;
    };

    /** What a slot takes from its settings: FROM and TO held to the
        target's range, its curve (source and motion) and whether it is on. */
    struct SlotPlan
    {
        float from = 0.0f, to = 0.0f;
        unsigned shape = 0;
        bool enabled = false;
    };

    void planSlots (const std::array<FollowSettings, numFollowTargets>& settings) noexcept;
    void runSlots (FollowOutput& out, float stutterPhase, float refreshPhase,
                   const std::array<float, numFollowTargets>& baseValues) noexcept;

    /** A slot (switched off) that has faded out and rests on its constant
        value, FROM and TO being the same. */
    static bool isSettled (const FollowSlot& slot, float from, float to) noexcept;

    std::array<FollowSlot, numFollowTargets> followSlots;
    std::array<SlotPlan, numFollowTargets> slotPlans {};
    float coefficient = 0.01f;
    bool blockIsIdle = false;
    FollowOutput idleOutput;
};

/** True for the targets whose Follow value blends into a setting: the gate
    and the ten modulated targets. */
constexpr bool hasFollowBlend (int target) noexcept
{
    return target == followTarget::gate || isModulatedFollowTarget (target);
}

/** x moved towards the target's Follow value by its weight; x itself where
    the target has no Follow or its weight is 0. Inline: the effect chain
    calls it several times a sample. */
inline float applyFollow (const FollowOutput& out, int target, float x) noexcept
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
