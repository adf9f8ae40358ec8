#include "engine/SliceGate.h"

#include "engine/FollowModulator.h"
#include "engine/Rounding.h"
#include "engine/SafeMaths.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ruvello
{

namespace
{
    constexpr float minimumGate = 0.05f;
    constexpr float settleTolerance = 1.0e-7f;

    /** Samples the gate stays open for; a non-finite gate opens fully. */
    int openSamples (int length, float gate) noexcept
    {
        const auto share = std::clamp (finiteOr (gate, 1.0f), minimumGate, 1.0f);
        return std::clamp (roundHalfAway ((double) length * (double) share), 1, length);
    }

    float sign (float x) noexcept
    {
        return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
    }
} // namespace

namespace
{
    /** gateWindow with the open length already worked out (1..length). */
    float windowAt (int index, int length, int open, int attack, int release) noexcept
    {
        if (index >= open)
            return 0.0f;

        if (open >= length)
            return 1.0f;

        const auto half = std::max (1, open / 2);
        const auto a = attack < 1 ? 1 : std::min (attack, half);
        const auto r = release < 1 ? 1 : std::min (release, half);

        return std::min (std::clamp ((float) (index + 1) / (float) a, 0.0f, 1.0f),
                         std::clamp ((float) (open - index) / (float) r, 0.0f, 1.0f));
    }
} // namespace

float gateWindow (int index, int length, float gate, int attack, int release) noexcept
{
    length = std::max (1, length);
    return windowAt (index, length, openSamples (length, gate), attack, release);
}

int SliceGate::openFor (int length, float gate) noexcept
{
    // The open length changes only with the slice or the gate; working it
    // out takes a rounding call, so it is kept between samples.
    if (length != cachedOpenLength || gate != cachedOpenGate)
    {
        cachedOpenLength = length;
        cachedOpenGate = gate;
        cachedOpen = openSamples (length, gate);
    }

    return cachedOpen;
}

float SliceGate::processShaped (const EngineSettings& settings, float phase, float refreshPhase, int sliceLength,
                                int attackSamples, int releaseSamples, float gateMix, float slew) noexcept
{
    const auto length = std::max (1, sliceLength);
    const auto mix = std::clamp (finiteOr (gateMix, 1.0f), 0.0f, 1.0f);
    slew = std::clamp (finiteOr (slew, 1.0f), 1.0e-6f, 1.0f);
    const auto wasFollowActive = followActive;

    if (! initialized || lastPhase > phase + 1.0e-6f)
    {
        const auto& f = settings.follow[(std::size_t) followTarget::gate];
        const auto from = std::clamp (finiteOr (f.from, 100.0f), 5.0f, 100.0f);
        const auto to = std::clamp (finiteOr (f.to, 100.0f), 5.0f, 100.0f);
        followActive = f.enabled;
        heldGate = followCurve (from, to, f.motion, refreshPhase) * 0.01f;
    }

    // The product is never negative, so truncation is the floor.
    const auto index = std::clamp ((int) ((float) length * std::clamp (phase, 0.0f, 1.0f)), 0, length - 1);
    const auto g = followActive ? heldGate : settings.gate;
    const auto openSamplesNow = openFor (length, g);
    const auto r = (windowAt (index, length, openSamplesNow, attackSamples, releaseSamples) - 1.0f) * mix + 1.0f;

    if (! initialized)
    {
        level = r;
        velocity = 0.0f;
        slewing = false;
    }
    else if (followActive || wasFollowActive || settling)
    {
        const auto diff = r - level;

        if (std::abs (diff) > slew + settleTolerance || std::abs (diff - velocity) > slew * 0.5f + settleTolerance)
            slewing = true;

        if (slewing)
        {
            auto ramp = std::min (std::max (1, openSamplesNow / 2), diff >= 0.0f ? attackSamples : releaseSamples);
            ramp = ramp < 1 ? 1 : std::min (ramp, std::max (1, length / 4));

            const auto c = std::max ((float) ramp, 1.0f / slew);
            const auto maxVelocity = std::min (1.25f / c, slew);
            const auto accel = maxVelocity / std::max (1.0f, c / 4.0f);

            // The velocity that still stops at the target under this deceleration.
            const auto wanted = sign (diff) * std::min (std::sqrt (2.0f * accel * std::abs (diff) + accel * accel / 4.0f)
                                                            - accel / 2.0f,
                                                        maxVelocity);
            const auto v = std::clamp (velocity, -slew, slew);
            const auto step = std::clamp (wanted, v - accel, v + accel);

            // Near the target the law above overshoots by about the remaining
            // distance and, in single precision, never dies out: land on the
            // target once this step reaches it and stopping is within the
            // acceleration limit.
            const auto reachesTarget = diff == 0.0f || (sign (step) == sign (diff) && std::abs (step) >= std::abs (diff));

            if (reachesTarget && std::abs (step) <= accel)
            {
                level = r;
                velocity = 0.0f;
                slewing = false;
            }
            else
            {
                const auto newLevel = std::clamp (level + step, 0.0f, 1.0f);
                velocity = newLevel - level;
                level = newLevel;

                if (std::abs (r - level) < settleTolerance && std::abs (velocity) < settleTolerance)
                {
                    level = r;
                    velocity = 0.0f;
                    slewing = false;
                }
            }
        }
        else
        {
            velocity = diff;
            level = r;
        }
    }
    else
    {
        velocity = r - level;
        level = r;
        slewing = false;
    }

    settling = ! followActive && level != r;
    lastPhase = phase;
    initialized = true;
    return level;
}

} // namespace ruvello
