/*
 * Runs stereo audio through a fixed chain of effects, in pieces of at most maxEffectRunFrames
 * frames. setParameters only moves the targets of linear ramps for each effect's amount and mix, a
 * dozen detail controls and a tail gain. processPiece then cleans the phases and samples, steps
 * those ramps with rampControls, lets Follow bend some of them with followControls, and hands the
 * resulting tracks to each effect in turn before a final soft clip. The ramps, controlRampFrames,
 * areControlsSteady and flushCountdown carry over from piece to piece, and prepare must run before
 * any processing because it sets the ramp lengths and resets every effect.
 */
#include "engine/EffectChain.h"

#include "engine/DenormalFlush.h"
#include "engine/FollowModulator.h"
#include "engine/SafeMaths.h"
#include "engine/SoftClip.h"

#include <algorithm>
#include <cmath>

namespace ruvello
{
using namespace effectMaths;

namespace
{
    /** A phase in 0..1 as it is; anything else wrapped there (0 when not finite). */
    inline double phaseOf (double x) noexcept
    {
        // A NaN fails both comparisons, so it goes to wrapPhase as well.
        return x >= 0.0 && x < 1.0 ? x : wrapPhase (x);
    }

    /** The targets whose value Follow may move inside the chain. */
    constexpr bool chainFollowTarget (int target) noexcept
    {
        // Relies on the effect targets from loFi through reverb being numbered contiguously in
        // followTarget.
        return target == followTarget::phone || target == followTarget::distort
            || (target >= followTarget::loFi && target <= followTarget::reverb);
    }

    /** Where a read delaySamples behind writeIndex falls on a line of n > 2
        samples: the two neighbouring indices and the fraction between them.
        writeIndex lies in 0..n-1 and the delay is finite. */
    struct LineTap
    {
        int i, j;
        float fraction;
    };

    inline LineTap tapFor (int n, int writeIndex, double delaySamples) noexcept
    {
        // Holding the delay to 1..n-2 keeps the read off the write index. With n = 100 and
        // writeIndex 10, a delay of 0.5 reads at 9, and a delay of 200 is held to 98, so p = -88,
        // which wraps to 12.
        const auto d = limit (delaySamples, 1.0, (double) (n - 2));
        // writeIndex is at most n-1 and d is at least 1, so p is at most n-2 before wrapping. A
        // negative p is at least -(n-2), so adding n once is enough.
        auto p = (double) writeIndex - d;

        if (p < 0.0)
            p += n;

        // p lies in 0..n here, so truncation is its floor.
        const auto i = std::min ((int) p, n - 1);
        // The upper neighbour wraps to 0 at the end of the line: with n = 100 and p = 99.3, this
        // gives i = 99, j = 0 and fraction 0.3.
        return { i, i + 1 < n ? i + 1 : 0, (float) (p - i) };
    }

    struct RampSetup
    {
        float milliseconds;
        float initial;
    };

    // Ramp time in milliseconds and starting value for each effect's amount, in effect index
    // order; only the last two entries start away from 0.
    constexpr std::array<RampSetup, numEffects> amountSetup { {
        { 18.0f, 0.0f }, { 18.0f, 0.0f }, { 18.0f, 0.0f }, { 18.0f, 0.0f }, { 18.0f, 0.0f }, { 18.0f, 0.0f },
        { 30.0f, 0.0f }, { 18.0f, 0.0f }, { 30.0f, 0.0f }, { 30.0f, 0.0f }, { 40.0f, 250.0f }, { 40.0f, 45.0f },
    } };

    // Mix ramp times per effect; every mix starts at 0, as set by the constructor and prepare.
    constexpr std::array<float, numEffects> mixMilliseconds { 15.0f, 15.0f, 15.0f, 15.0f, 15.0f, 15.0f,
                                                              15.0f, 15.0f, 15.0f, 15.0f, 30.0f, 30.0f };

    // fadeCurve, distortTone, vibratoDepth, tremoloDepth, flangerRate, flangerFeedback,
    // phaserRate, phaserStageCount, delayFeedback, delayPingPong, reverbPreDelay, reverbDiffusion
    constexpr std::array<RampSetup, 12> detailSetup { {
        { 25.0f, 0.0f }, { 25.0f, 50.0f }, { 35.0f, 100.0f }, { 35.0f, 100.0f }, { 35.0f, 100.0f }, { 35.0f, 100.0f },
        { 35.0f, 100.0f }, { 25.0f, 4.0f }, { 40.0f, 33.0f }, { 30.0f, 0.0f }, { 40.0f, 0.0f }, { 40.0f, 50.0f },
    } };

    // Ramp time of the gain on the input to the delay and reverb.
    constexpr float tailMilliseconds = 12.0f;

    /** Sets a ramp's target only when it moved and is a number at all;
        true when it did. */
    inline bool retarget (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& ramp, float target) noexcept
    {
        // A non-finite target is dropped, so the ramp keeps heading for its old target. A target
        // equal to the current one is skipped so that its step count does not restart.
        if (! std::isfinite (target) || juce::approximatelyEqual (target, ramp.getTargetValue()))
            return false;

        ramp.setTargetValue (target);
        return true;
    }

    /** A ramp's value on each of numFrames frames, stepping it on the first
        steppedFrames: one constant where it rests. */
    inline ControlTrack rampTrack (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& ramp,
                                   int steppedFrames, int numFrames, float* values) noexcept
    {
        // A resting ramp, or a piece with no steps left, yields a steady track and leaves values
        // unwritten.
        if (steppedFrames <= 0 || ! ramp.isSmoothing())
            return { nullptr, ramp.getCurrentValue() };

        // Only the first steppedFrames frames advance the ramp; the rest hold where it stopped, so
        // steppedFrames must not exceed numFrames.
        for (int k = 0; k < steppedFrames; ++k)
            values[k] = ramp.getNextValue();

        std::fill (values + steppedFrames, values + numFrames, ramp.getCurrentValue());
        return { values, 0.0f };
    }

    /** x moved towards Follow's value by its weight on every frame whose
        weight passes isMoved, in Follow's unit (x times toFollow, the result
        times fromFollow). Branch-free passes, so they vectorise. */
    template <typename IsMoved>
    inline void followTrack (const ControlTrack& x, const float* followValues, const float* weights, int numFrames,
                             float toFollow, float fromFollow, float* out, IsMoved isMoved) noexcept
    {
        // Blends in Follow's unit. For a mix of 0.4 with toFollow 100, follow value 80 and weight
        // 0.5: scaled = 40, moved = (40 + 40 × 0.5) × 0.01 = 0.6.
        const auto move = [&] (float value, int k)
        {
            const auto w = weights[k];
            const auto scaled = value * toFollow;
            const auto moved = ((followValues[k] - scaled) * w + scaled) * fromFollow;
            // The moved value is worked out for every frame and only selected afterwards, which
            // keeps the loop free of branches.
            return isMoved (w) ? moved : value;
        };

        // A run of one frame (the engine's frame by frame calls) needs no loop.
        if (numFrames == 1)
            out[0] = move (x.at (0), 0);
        else if (x.isSteady())
        {
            // A steady input still gives a per-frame output, because the weights and follow values
            // change from frame to frame.
            for (int k = 0; k < numFrames; ++k)
                out[k] = move (x.constant, k);
        }
        else
        {
            for (int k = 0; k < numFrames; ++k)
                out[k] = move (x.values[k], k);
        }
    }
}

//==============================================================================
float readDelayInterpolated (const juce::AudioBuffer<float>& line, int channel, int writeIndex, float delaySamples) noexcept
{
    const auto n = line.getNumSamples();

    if (n <= 1 || line.getNumChannels() <= 0)
        return 0.0f;

    // Brings any writeIndex into 0..n-1: with n = 100, -3 % 100 is -3, which becomes 97.
    auto index = writeIndex % n;

    if (index < 0)
        index += n;

    // A non-finite delay reads one sample back, and the channel is held to one the buffer has.
    const auto tap = tapFor (n, index, finiteOr ((double) delaySamples, 1.0));
    const auto* x = line.getReadPointer (limit (channel, 0, line.getNumChannels() - 1));
    return x[tap.i] + (x[tap.j] - x[tap.i]) * tap.fraction;
}

//==============================================================================
EffectChain::EffectChain()
{
    // Gives the ramps their starting values before prepare; their step counts are set only in
    // prepare.
    for (size_t e = 0; e < amountRamps.size(); ++e)
    {
        amountRamps[e].setCurrentAndTargetValue (amountSetup[e].initial);
        mixRamps[e].setCurrentAndTargetValue (0.0f);
    }

    for (size_t d = 0; d < detailRamps.size(); ++d)
        detailRamps[d].setCurrentAndTargetValue (detailSetup[d].initial);

    tailRamp.setCurrentAndTargetValue (1.0f);
}

void EffectChain::prepare (double newSampleRate)
{
    // A non-finite rate falls back to 44100, and any rate is held to at least 1.
    sampleRate = std::max (1.0, finiteOr (newSampleRate, 44100.0));

    longestControlRamp = 0;

    for (size_t e = 0; e < amountRamps.size(); ++e)
    {
        amountRamps[e].reset (stepsFor (amountSetup[e].milliseconds, sampleRate));
        // Snaps the ramp back to its starting value, discarding any target set before this
        // prepare.
        amountRamps[e].setCurrentAndTargetValue (amountSetup[e].initial);
        mixRamps[e].reset (stepsFor (mixMilliseconds[e], sampleRate));
        mixRamps[e].setCurrentAndTargetValue (0.0f);
        // longestControlRamp is the longest step count of any control ramp; setParameters uses it
        // to bound how long any ramp can still move.
        longestControlRamp = std::max ({ longestControlRamp, stepsFor (amountSetup[e].milliseconds, sampleRate),
                                         stepsFor (mixMilliseconds[e], sampleRate) });
    }

    for (size_t d = 0; d < detailRamps.size(); ++d)
    {
        detailRamps[d].reset (stepsFor (detailSetup[d].milliseconds, sampleRate));
        detailRamps[d].setCurrentAndTargetValue (detailSetup[d].initial);
        longestControlRamp = std::max (longestControlRamp, stepsFor (detailSetup[d].milliseconds, sampleRate));
    }

    // With no frames left and the controls not yet steady, the next rampControls builds the
    // constant tracks once from the ramps' current values.
    controlRampFrames = 0;
    areControlsSteady = false;
    tailRamp.reset (stepsFor (tailMilliseconds, sampleRate));

    fade.prepare (sampleRate);
    phone.prepare (sampleRate);
    distort.prepare (sampleRate);
    loFi.prepare (sampleRate);
    vibrato.prepare (sampleRate);
    tremolo.prepare (sampleRate);
    flanger.prepare (sampleRate);
    phaser.prepare (sampleRate);
    delay.prepare (sampleRate);
    reverb.prepare (sampleRate);

    // Clears every effect's memories and starts the tail fade-in at the new rate.
    reset();
}

void EffectChain::reset() noexcept
{
    fade.reset();
    phone.reset();
    distort.reset();
    loFi.reset();
    vibrato.reset();
    tremolo.reset();
    flanger.reset();
    phaser.reset();
    // The delay and reverb take the current amount, so their times jump there rather than glide.
    delay.reset (amountRamps[effect::delay].getCurrentValue());
    reverb.reset (amountRamps[effect::reverb].getCurrentValue());

    // The input to the delay and reverb starts silent and ramps to full gain over tailMilliseconds
    // after every reset.
    tailRamp.setCurrentAndTargetValue (0.0f);
    tailRamp.setTargetValue (1.0f);
}

void EffectChain::setParameters (const EngineSettings& settings, bool keepRunning) noexcept
{
    auto moved = false;

    for (int e = 0; e < numEffects; ++e)
    {
        const auto index = (size_t) e;
        // Retired effects are driven to 0 amount and mix whatever the settings hold.
        const auto isRetired = isLegacyEffect (e);
        moved |= retarget (amountRamps[index], isRetired ? 0.0f : settings.effectAmounts[index]);
        // Only the mix is clamped here; the amount goes to the ramp as it comes, apart from
        // non-finite values.
        moved |= retarget (mixRamps[index], isRetired ? 0.0f : limit (settings.effectMixes[index], 0.0f, 1.0f));
    }

    moved |= retarget (detailRamps[fadeCurve], settings.fadeCurve);
    moved |= retarget (detailRamps[distortTone], settings.distortTone);
    moved |= retarget (detailRamps[vibratoDepth], settings.vibratoDepth);
    moved |= retarget (detailRamps[tremoloDepth], settings.tremoloDepth);
    moved |= retarget (detailRamps[flangerRate], settings.flangerRate);
    moved |= retarget (detailRamps[flangerFeedback], settings.flangerFeedback);
    moved |= retarget (detailRamps[phaserRate], settings.phaserRate);
    moved |= retarget (detailRamps[phaserStageCount], (float) settings.phaserStageCount);
    moved |= retarget (detailRamps[delayFeedback], settings.delayFeedback);
    // The ping-pong switch becomes a 0/1 value that glides over its ramp time.
    moved |= retarget (detailRamps[delayPingPong], settings.delayPingPong ? 1.0f : 0.0f);
    moved |= retarget (detailRamps[reverbPreDelay], settings.reverbPreDelay);
    moved |= retarget (detailRamps[reverbDiffusion], settings.reverbDiffusion);

    // A new target restarts that ramp's count, so none runs longer than this.
    if (moved)
    {
        controlRampFrames = longestControlRamp;
        areControlsSteady = false;
    }

    // Uses the raw mix settings rather than the ramped ones. When neither the delay nor the reverb
    // can be heard and keepRunning is false, their input fades to 0 so their tails die out.
    const auto tailsAudible = settings.effectMixes[effect::delay] > 1.0e-4f
                           || settings.effectMixes[effect::reverb] > 1.0e-4f
                           || keepRunning;
    // Not counted in moved, because processPiece steps the tail ramp on every frame of every piece
    // anyway.
    retarget (tailRamp, tailsAudible ? 1.0f : 0.0f);
}

// Steps the amount and mix ramps by one frame outside rampControls. Clearing areControlsSteady
// makes the next piece rebuild its tracks from the moved ramps, though controlRampFrames is left
// alone.
EffectParameter EffectChain::effectParameter (int effectIndex, const FollowOutput* follow, float* display) noexcept
{
    const auto e = (size_t) limit (effectIndex, 0, numEffects - 1);
    const auto target = (int) e + followTargetEffectOffset;
    areControlsSteady = false;
    EffectParameter result { amountRamps[e].getNextValue(), mixRamps[e].getNextValue() };

    if (! chainFollowTarget (target))
        return result;

    // Kind 0 lets Follow move the amount and kind 2 the mix (in percent); other kinds pass through
    // unchanged.
    const auto kind = effectDescriptors[(size_t) target].kind;

    if (follow != nullptr && follow->weights[(size_t) target] > 0.0f)
    {
        if (kind == 0)
            result.amount = applyFollow (*follow, target, result.amount);
        else if (kind == 2)
            result.mix = applyFollow (*follow, target, result.mix * 100.0f) * 0.01f;
    }

    if (display != nullptr)
    {
        if (kind == 0)
            display[target] = result.amount;
        else if (kind == 2)
            display[target] = result.mix * 100.0f;
    }

    return result;
}

float EffectChain::matchLevel (float inLeft, float inRight, float outLeft, float outRight,
                               float drive, float knee, float makeUp) noexcept
{
    return distort.matchLevel (inLeft, inRight, outLeft, outRight, drive, knee, makeUp);
}

//==============================================================================
void EffectChain::processFrame (float& left, float& right, double slicePhase, double lfoPhase, double lfoSpanSeconds,
                                const FollowOutput* follow, float* display) noexcept
{
    // Wraps one frame as a run of length 1. The phase pointers point at the parameters, so they
    // stay valid for the call.
    EffectChainRun run;
    run.slicePhases = &slicePhase;
    run.lfoPhases = &lfoPhase;
    run.lfoSpanSeconds = lfoSpanSeconds;
    run.display = display;

    // A weight of 0 moves nothing: such a target is left out of the run.
    if (follow != nullptr)
    {
        // A null pointer marks a target Follow leaves alone, and followControls skips it.
        for (size_t t = 0; t < (size_t) numFollowTargets; ++t)
        {
            if (follow->weights[t] != 0.0f)
            {
                run.followValues[t] = &follow->values[t];
                run.followWeights[t] = &follow->weights[t];
            }
        }
    }

    process (&left, &right, 1, run);
}

void EffectChain::process (float* left, float* right, int numFrames, const EffectChainRun& run) noexcept
{
    // Without buffers or phases the audio is left untouched.
    if (left == nullptr || right == nullptr || run.slicePhases == nullptr || run.lfoPhases == nullptr)
        return;

    // Pieces are needed because the per-frame scratch arrays hold maxEffectRunFrames frames. Only
    // the last piece writes display, so it shows the block's final values.
    for (int offset = 0; offset < numFrames; offset += maxEffectRunFrames)
    {
        const auto n = std::min (maxEffectRunFrames, numFrames - offset);
        processPiece (left + offset, right + offset, n, run, offset, offset + n == numFrames ? run.display : nullptr);
    }
}

void EffectChain::rampControls (int numFrames) noexcept
{
    // Every ramp steps together while any may still move; retired effects
    // have no sound, but their ramps move with the others.
    const auto stepped = std::min (numFrames, controlRampFrames);
    // Once this reaches 0 every ramp has reached its target, because each retarget resets it to
    // the longest ramp.
    controlRampFrames -= stepped;

    // Every ramp at rest, as on the last piece: the constants stand.
    if (stepped == 0 && areControlsSteady)
        return;

    // After a stepped piece the values arrays hold moving data, so the following resting piece
    // must replace them with constants once.
    areControlsSteady = stepped == 0;

    for (size_t e = 0; e < (size_t) numEffects; ++e)
    {
        rampedControls[e].amount = rampTrack (amountRamps[e], stepped, numFrames, rampedAmounts[e].data());
        rampedControls[e].mix = rampTrack (mixRamps[e], stepped, numFrames, rampedMixes[e].data());
    }

    for (size_t d = 0; d < (size_t) numDetails; ++d)
        rampedDetails[d] = rampTrack (detailRamps[d], stepped, numFrames, rampedDetailValues[d].data());
}

void EffectChain::followControls (int numFrames, const EffectChainRun& run, int offset, float* display) noexcept
{
    // Works on a copy so that Follow's changes never stay in rampedControls, which resting pieces
    // reuse unchanged.
    controls = rampedControls;
    const auto last = numFrames - 1;
    const auto isPositive = [] (float w) { return w > 0.0f; };
    const auto isNonZero = [] (float w) { return w != 0.0f; };

    const auto followValuesOf = [this, &run, offset] (size_t t) -> const float*
    {
        return run.followValues[t] != nullptr ? run.followValues[t] + offset : noFollowValues.data();
    };

    for (int e = 0; e < numEffects; ++e)
    {
        const auto target = e + followTargetEffectOffset;

        if (! chainFollowTarget (target))
            continue;

        const auto t = (size_t) target;
        const auto kind = effectDescriptors[t].kind;
        // The run's arrays span the whole block, while this piece starts offset frames in.
        const auto* weights = run.followWeights[t] != nullptr ? run.followWeights[t] + offset : nullptr;
        auto& c = controls[(size_t) e];

        if (weights != nullptr)
        {
            if (kind == 0)
            {
                auto* out = followedAmounts[(size_t) e].data();
                // Amounts and mixes move only on positive weights; the depths below use isNonZero,
                // so a negative weight pushes them away from Follow's value.
                followTrack (c.amount, followValuesOf (t), weights, numFrames, 1.0f, 1.0f, out, isPositive);
                c.amount = { out, 0.0f };
            }
            else if (kind == 2)
            {
                auto* out = followedMixes[(size_t) e].data();
                followTrack (c.mix, followValuesOf (t), weights, numFrames, 100.0f, 0.01f, out, isPositive);
                c.mix = { out, 0.0f };
            }
        }

        if (display != nullptr)
        {
            // The display shows the piece's last frame.
            if (kind == 0)
                display[t] = c.amount.at (last);
            else if (kind == 2)
                display[t] = c.mix.at (last) * 100.0f;
        }
    }

    // The depths Follow moves are shown only while it moves them.
    const auto followDepth = [&] (int target, const ControlTrack& depth, float* out) -> ControlTrack
    {
        const auto t = (size_t) target;
        const auto* weights = run.followWeights[t] != nullptr ? run.followWeights[t] + offset : nullptr;

        if (weights == nullptr)
            return depth;

        followTrack (depth, followValuesOf (t), weights, numFrames, 1.0f, 1.0f, out, isNonZero);

        if (display != nullptr && weights[last] > 0.0f)
            display[t] = out[last];

        return { out, 0.0f };
    };

    // The vibrato and tremolo depths are detail controls rather than amounts, so Follow reaches
    // them here.
    vibratoDepthFollowed = followDepth (followTarget::vibrato, rampedDetails[vibratoDepth], vibratoDepths.data());
    tremoloDepthFollowed = followDepth (followTarget::tremolo, rampedDetails[tremoloDepth], tremoloDepths.data());
}

void EffectChain::processPiece (float* left, float* right, int numFrames, const EffectChainRun& run, int offset,
                                float* display) noexcept
{
    const auto n = numFrames;

    for (int k = 0; k < n; ++k)
    {
        // An LFO phase that is not finite or is negative falls back to the slice phase.
        const auto s = phaseOf (run.slicePhases[offset + k]);
        auto l = run.lfoPhases[offset + k];

        if (! std::isfinite (l) || l < 0.0)
            l = s;

        slicePhases[(size_t) k] = s;
        lfoPhases[(size_t) k] = phaseOf (l);
    }

    // The tail ramp steps on every frame, independent of the control ramp count.
    tail = rampTrack (tailRamp, n, n, tailValues.data());
    rampControls (n);
    followControls (n, run, offset, display);

    EffectRunContext context;
    context.numFrames = n;
    context.slicePhases = slicePhases.data();
    context.lfoPhases = lfoPhases.data();
    context.lfoSpanSeconds = std::max (0.001, finiteOr (run.lfoSpanSeconds, 0.001));
    // firstFlush is the first flush frame within this piece. With the countdown at 3, n = 10 and
    // an interval of 8, frame 2 flushes and the new countdown is 8 - (9 - 2) % 8 = 1, so the next
    // piece flushes at its frame 0, eight frames later.
    context.firstFlush = flushCountdown - 1;

    // The memories are flushed at the start of every eighth frame, counted
    // across runs.
    if (context.firstFlush < n)
        flushCountdown = effectMemoryFlushInterval - (n - 1 - context.firstFlush) % effectMemoryFlushInterval;
    else
        flushCountdown -= n;

    for (int k = 0; k < n; ++k)
    {
        // Non-finite samples become 0 and tiny ones are flushed before any effect memory sees
        // them.
        left[k] = flushTiny (finiteOr (left[k], 0.0f));
        right[k] = flushTiny (finiteOr (right[k], 0.0f));
    }

    // Each effect works in place, so every later effect hears the output of those before it; only
    // the delay and reverb also get the tail gain.
    fade.process (left, right, context, controls[effect::fade], rampedDetails[fadeCurve]);
    phone.process (left, right, context, controls[effect::phone]);
    distort.process (left, right, context, controls[effect::distort], rampedDetails[distortTone]);
    loFi.process (left, right, context, controls[effect::loFi]);
    vibrato.process (left, right, context, controls[effect::vibrato], vibratoDepthFollowed);
    tremolo.process (left, right, context, controls[effect::tremolo], tremoloDepthFollowed);
    flanger.process (left, right, context, controls[effect::flanger], rampedDetails[flangerRate], rampedDetails[flangerFeedback]);
    phaser.process (left, right, context, controls[effect::phaser], rampedDetails[phaserRate], rampedDetails[phaserStageCount]);
    delay.process (left, right, context, controls[effect::delay], tail, rampedDetails[delayFeedback], rampedDetails[delayPingPong]);
    reverb.process (left, right, context, controls[effect::reverb], tail, rampedDetails[reverbPreDelay], rampedDetails[reverbDiffusion]);

    for (int k = 0; k < n; ++k)
    {
        // The final stage, applied to every sample of the piece whether or not any effect is
        // active.
        left[k] = softClip (left[k]);
        right[k] = softClip (right[k]);
    }
}

} // namespace ruvello
