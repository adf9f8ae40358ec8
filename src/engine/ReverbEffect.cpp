/*
 * Builds a stereo reverb: the input, scaled by the tail track, feeds a pre-delay and then two
 * feedback lines per channel whose reads are saturated, one-pole damped and cross-coupled into
 * each other's writes. prepare sizes the lines and sets restLength; reset clears them and sets the
 * line times straight to the size. In process, a size change that moves either line time by more
 * than 8 samples starts a glide. During a glide each read crossfades from the old tap to the new
 * one, and the times take their targets when it ends. zeroWrites counts trailing all-zero frames,
 * so isAtRest can prove the lines silent and let whole runs or single frames skip the work.
 */
#include "engine/ReverbEffect.h"

#include "engine/EffectRun.h"
#include "engine/Rounding.h"
#include "engine/SafeMaths.h"

#include <utility>

namespace ruvello
{
using namespace effectMaths;

namespace
{
    /** Identity up to unit magnitude, then bending smoothly away with the
        same value and slope at 1: a loud line never jumps back down. */
    inline float saturateAboveUnity (float x) noexcept
    {
        // Example: 1.5 gives 1 + tanh (0.5) ≈ 1.462; the magnitude of the result stays below 2.
        const auto magnitude = std::abs (x);

        if (magnitude <= 1.0f)
            return x;

        return std::copysign (1.0f + std::tanh (magnitude - 1.0f), x);
    }

    inline float sizeOf (float amount) noexcept
    {
        // A non-finite amount gives size 0, and 150 percent is clamped to 1.
        return limit (finiteOr (amount * 0.01f, 0.0f), 0.0f, 1.0f);
    }
}

void ReverbEffect::prepare (double sampleRate)
{
    rate = (float) sampleRate;
    lineA.prepare (0.125, sampleRate);
    lineB.prepare (0.19, sampleRate);
    preDelayLine.prepare (0.255, sampleRate);
    // After this many consecutive frames of zero writes, each slot of all three lines has been
    // overwritten with 0.
    restLength = std::max ({ preDelayLine.length, lineA.length, lineB.length });
    // 25 ms, for example 1200 frames at 48 kHz. It is at least 1, so progress never divides by
    // zero.
    glideLength = std::max (1, roundHalfAway (0.025 * sampleRate));
    // -1 lies outside sizeOf's 0..1 range, so the first frame computes damping.
    cachedF = -1.0f;
}

void ReverbEffect::reset (float amount) noexcept
{
    preDelayLine.clearWritten();
    lineA.clearWritten();
    lineB.clearWritten();
    // clearWritten has just emptied the lines, so they count as at rest at once.
    zeroWrites = restLength;
    lowPass.fill (0.0f);

    // A non-finite amount falls back to 0.45. At 48 kHz a size of 1 gives timeA 5040 and timeB
    // 8208 samples, and a size of 0 gives 1680 and 2928.
    const auto f = limit (finiteOr (amount * 0.01f, 0.45f), 0.0f, 1.0f);
    timeA = targetA = (0.07f * f + 0.035f) * rate;
    timeB = targetB = (0.11f * f + 0.061f) * rate;
    glideCountdown = 0;
}

bool ReverbEffect::isAtRest (const std::array<float, 4>& lows) const noexcept
{
    return zeroWrites >= restLength && lows[0] == 0.0f && lows[1] == 0.0f && lows[2] == 0.0f && lows[3] == 0.0f;
}

void ReverbEffect::process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                            const ControlTrack& tail, const ControlTrack& preDelay, const ControlTrack& diffusion) noexcept
{
    const auto n = run.numFrames;

    const auto wouldGlide = [this] (float f)
    {
        // Compared against the current times, not the targets: the 8-sample threshold decides
        // whether a glide starts.
        return std::abs ((0.07f * f + 0.035f) * rate - timeA) > 8.0f || std::abs ((0.11f * f + 0.061f) * rate - timeB) > 8.0f;
    };

    // At rest with a steady size and no glide, and silence coming in for the
    // whole run: only the indices move on and the dry signal is blended with
    // silence by the Mix.
    if (controls.amount.isSteady() && glideCountdown <= 0 && ! wouldGlide (sizeOf (controls.amount.constant)) && isAtRest (lowPass))
    {
        auto isSilent = true;

        for (int k = 0; k < n; ++k)
            isSilent = isSilent && tail.at (k) * left[k] == 0.0f && tail.at (k) * right[k] == 0.0f;

        if (isSilent)
        {
            // The indices still move, so later writes and taps stay aligned with the time that has
            // passed.
            preDelayLine.advance (n);
            lineA.advance (n);
            lineB.advance (n);

            for (int k = 0; k < n; ++k)
            {
                const auto mix = controls.mix.at (k);
                left[k] = blend (left[k], 0.0f, mix);
                right[k] = blend (right[k], 0.0f, mix);
            }

            return;
        }
    }

    // A steady size that would start no glide now starts none in the run.
    const auto mayGlide = ! (controls.amount.isSteady() && glideCountdown <= 0 && ! wouldGlide (sizeOf (controls.amount.constant)));

    // The damping memories live in locals over the run: the output's stores
    // cannot touch them.
    auto lows = lowPass;
    auto nextFlush = run.firstFlush;

    for (int k = 0; k < n; ++k)
    {
        // Only the damping memories are flushed here; the lines are not.
        if (k == nextFlush)
        {
            flushAll (lows);
            nextFlush += effectMemoryFlushInterval;
        }

        const auto mix = controls.mix.at (k);
        const auto f = sizeOf (controls.amount.at (k));

        // A new glide starts only when none is running. A size change made during a glide waits
        // until it ends and is then compared against the new times.
        if (mayGlide && glideCountdown <= 0 && wouldGlide (f))
        {
            targetA = (0.07f * f + 0.035f) * rate;
            targetB = (0.11f * f + 0.061f) * rate;
            glideCountdown = glideLength;
        }

        const auto isGliding = glideCountdown > 0;
        // Example: with glideLength 1200, countdown 1200 gives progress 1/1200 and countdown 1
        // gives 1, so the last gliding frame reads wholly from the new tap.
        const auto progress = isGliding ? (float) (glideLength - glideCountdown + 1) / (float) glideLength : 0.0f;

        if (f != cachedF)
        {
            // The damping cutoff falls from 9000 Hz at size 0 to 4500 Hz at size 1, and is
            // recomputed only when the size changes.
            damping = onePoleCoefficient (limit (9000.0f - 4500.0f * f, 10.0f, 0.45f * rate), rate);
            cachedF = f;
        }

        const auto inLeft = tail.at (k) * left[k];
        const auto inRight = tail.at (k) * right[k];

        // At rest (silent input, three lines of zeros, the damping memories
        // 0) a frame reads and writes only zeros: only the indices and the
        // glide move on.
        if (inLeft == 0.0f && inRight == 0.0f && isAtRest (lows))
        {
            lows = { 0.0f, 0.0f, 0.0f, 0.0f };
            preDelayLine.advance();
            lineA.advance();
            lineB.advance();

            // The glide keeps counting down on rest frames, so the times still reach their
            // targets.
            if (isGliding && --glideCountdown <= 0)
            {
                timeA = targetA;
                timeB = targetB;
            }

            left[k] = blend (left[k], 0.0f, mix);
            right[k] = blend (right[k], 0.0f, mix);
            continue;
        }

        // Feedback rises from 0.25 at size 0 to 0.73 at size 1.
        const auto feedback = 0.48f * f + 0.25f;

        // Pre-delay.
        const auto& pre = preDelayLine.samples;
        const auto preIndex = preDelayLine.writeIndex;
        // Held to length - 2 samples so the tap stays inside the pre-delay line. The input is
        // written before the read.
        const auto preSamples = limit (preDelay.at (k) * 0.001f * rate, 0.0f, (float) (preDelayLine.length - 2));

        pre[0][preIndex] = inLeft;
        pre[1][preIndex] = inRight;

        // Under half a sample of pre-delay, the input passes straight on without reading the line.
        const auto usesPreDelay = preSamples >= 0.5f;
        const auto preTap = nearTap (preDelayLine.length, preIndex, preSamples);
        const auto preLeft = usesPreDelay ? readTap (pre[0], preTap) : inLeft;
        const auto preRight = usesPreDelay ? readTap (pre[1], preTap) : inRight;
        preDelayLine.advance();

        // The two lines' taps: A left, A right, B left, B right.
        const auto indexA = lineA.writeIndex;
        const auto indexB = lineB.writeIndex;
        const auto tapA = nearTap (lineA.length, indexA, timeA);
        const auto tapB = nearTap (lineB.length, indexB, timeB);
        // During a glide, a second tap at the target time is read as well and crossfaded in by
        // progress.
        const auto tapsA = std::pair { tapA, isGliding ? nearTap (lineA.length, indexA, targetA) : tapA };
        const auto tapsB = std::pair { tapB, isGliding ? nearTap (lineB.length, indexB, targetB) : tapB };

        const auto read = [this, &lows, isGliding, progress] (const float* samples, std::pair<NearTap, NearTap> taps, size_t memory)
        {
            auto x = readTap (samples, taps.first);

            if (isGliding)
                x += (readTap (samples, taps.second) - x) * progress;

            // Saturating before the damping bounds the signal that recirculates through the
            // feedback.
            x = saturateAboveUnity (x);
            auto& memoryValue = lows[memory];
            memoryValue += (x - memoryValue) * damping;
            return memoryValue;
        };

        const auto aL = read (lineA.samples[0], tapsA, 0);
        const auto aR = read (lineA.samples[1], tapsA, 1);
        const auto bL = read (lineB.samples[0], tapsB, 2);
        const auto bR = read (lineB.samples[1], tapsB, 3);

        // Diffusion 0..100 percent gives coupling 0..2. At 100, B right feeds A left by 0.14 and A
        // right feeds B left by 0.18, and likewise across the other channel.
        const auto coupling = 2.0f * limit (diffusion.at (k) * 0.01f, 0.0f, 1.0f);
        // Every line write is clamped to ±1.5 before flushTiny.
        const auto write = [] (float x) { return flushTiny (limit (x, -1.5f, 1.5f)); };

        const auto writeAL = write (feedback * aL + preLeft + 0.07f * coupling * bR);
        const auto writeBL = write (feedback * bL + 0.55f * preLeft + 0.09f * coupling * aR);
        const auto writeAR = write (feedback * aR + preRight + 0.07f * coupling * bL);
        const auto writeBR = write (feedback * bR + 0.55f * preRight + 0.09f * coupling * aL);
        lineA.samples[0][indexA] = writeAL;
        lineB.samples[0][indexB] = writeBL;
        lineA.samples[1][indexA] = writeAR;
        lineB.samples[1][indexB] = writeBR;

        const auto wroteZeros = inLeft == 0.0f && inRight == 0.0f && writeAL == 0.0f && writeBL == 0.0f
                             && writeAR == 0.0f && writeBR == 0.0f;
        // Held at restLength; any non-zero input or write starts the count again from 0.
        zeroWrites = wroteZeros ? std::min (zeroWrites + 1, restLength) : 0;

        lineA.advance();
        lineB.advance();

        if (isGliding && --glideCountdown <= 0)
        {
            timeA = targetA;
            timeB = targetB;
        }

        // The wet signal is the sum of the two damped reads per channel, scaled by 0.58.
        left[k] = blend (left[k], 0.58f * (aL + bL), mix);
        right[k] = blend (right[k], 0.58f * (aR + bR), mix);
    }

    // The damping memories are written back once the whole run has been processed.
    lowPass = lows;
}

} // namespace ruvello
