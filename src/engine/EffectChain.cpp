#include "engine/EffectChain.h"

#include "engine/DenormalFlush.h"
#include "engine/FastMaths.h"
#include "engine/FollowModulator.h"
#include "engine/Rounding.h"
#include "engine/SafeMaths.h"
#include "engine/SoftClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace ruvello
{
namespace
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    constexpr float silentMix = 1.0e-5f;

    /** The level matcher's powers are squares of samples: below this they
        are silence, kept out of denormal numbers like every other memory. */
    constexpr double tinyPower = 1.0e-30;

    inline double flushTinyPower (double x) noexcept { return std::abs (x) < tinyPower ? 0.0 : x; }

    /** Clamp that tolerates lo > hi (a tiny sample rate) by returning hi. */
    template <typename T>
    inline T limit (T x, T lo, T hi) noexcept { return std::min (std::max (x, lo), hi); }

    inline float smoothstep (float x) noexcept { return x * x * (3.0f - 2.0f * x); }
    inline double smoothstep (double x) noexcept { return x * x * (3.0 - 2.0 * x); }

    forcedinline float blend (float dry, float wet, float mix) noexcept
    {
        return dry + (wet - dry) * limit (mix, 0.0f, 1.0f);
    }

    /** One-pole coefficient 1 - e^(-2 pi f / rate). */
    inline float onePoleCoefficient (double hz, double rate) noexcept
    {
        return (float) (1.0 - std::exp (-juce::MathConstants<double>::twoPi * hz / rate));
    }

    /** The same in single precision, for coefficients that follow a value every frame. */
    inline float onePoleCoefficient (float hz, float rate) noexcept
    {
        return 1.0f - fastMaths::exp (-twoPi * hz / rate);
    }

    /** A phase in 0..1 as it is; anything else wrapped there (0 when not finite). */
    inline double phaseOf (double x) noexcept
    {
        return x >= 0.0 && x < 1.0 ? x : wrapPhase (x);
    }

    /** Identity up to unit magnitude, then bending smoothly away with the
        same value and slope at 1: a loud line never jumps back down. */
    inline float saturateAboveUnity (float x) noexcept
    {
        const auto magnitude = std::abs (x);

        if (magnitude <= 1.0f)
            return x;

        return std::copysign (1.0f + std::tanh (magnitude - 1.0f), x);
    }

    /** The targets whose value Follow may move inside the chain. */
    inline bool chainFollowTarget (int target) noexcept
    {
        return target == followTarget::phone || target == followTarget::distort
            || (target >= followTarget::loFi && target <= followTarget::reverb);
    }

    /** The distort's shaper: a cubic soft clip that hardens towards a straight
        line with the knee, and +-1 beyond unit input. */
    inline double distortShaper (double x, double knee) noexcept
    {
        if (std::abs (x) >= 1.0)
            return x > 0.0 ? 1.0 : -1.0;

        const auto cubic = 1.5 * x - 0.5 * x * x * x;
        return cubic + knee * (x - cubic);
    }

    /** First-order antiderivative anti-aliasing of the shaper between two inputs. */
    inline double antiAliasedShaper (double x1, double x0, double knee) noexcept
    {
        const auto difference = x1 - x0;

        if (std::abs (difference) < 1.0e-5 * std::max ({ 1.0, std::abs (x1), std::abs (x0) }))
            return distortShaper (limit ((x0 + x1) * 0.5, -1.0, 1.0), knee);

        return (softClipAntiderivative (x1, knee) - softClipAntiderivative (x0, knee)) / difference;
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
        const auto d = limit (delaySamples, 1.0, (double) (n - 2));
        auto p = (double) writeIndex - d;

        if (p < 0.0)
            p += n;

        // p lies in 0..n here, so truncation is its floor.
        const auto i = std::min ((int) p, n - 1);
        return { i, i + 1 < n ? i + 1 : 0, (float) (p - i) };
    }

    /** The chain's own reads: a delay d >= 1 behind the write index lies
        between the sample `newer` = writeIndex - floor (d) and the one before
        it, `part` = d - floor (d) of the way back. Integer indices and an
        exact fraction: no double arithmetic, and a whole delay reads its
        sample exactly. */
    struct NearTap
    {
        int newer, older;
        float part;
    };

    inline NearTap nearTap (int n, int writeIndex, float delaySamples) noexcept
    {
        const auto d = std::max (1.0f, std::min (delaySamples, (float) (n - 2)));
        const auto whole = (int) d;   // d >= 1: truncation is the floor

        auto newer = writeIndex - whole;

        if (newer < 0)
            newer += n;

        return { newer, newer > 0 ? newer - 1 : n - 1, d - (float) whole };
    }

    inline float readTap (const float* x, NearTap tap) noexcept
    {
        return x[tap.newer] + (x[tap.older] - x[tap.newer]) * tap.part;
    }

    inline float readTap (const float* x, LineTap tap) noexcept
    {
        return x[tap.i] + (x[tap.j] - x[tap.i]) * tap.fraction;
    }

    struct RampSetup
    {
        float milliseconds;
        float initial;
    };

    constexpr std::array<RampSetup, numEffects> amountSetup { {
        { 18.0f, 0.0f }, { 18.0f, 0.0f }, { 18.0f, 0.0f }, { 18.0f, 0.0f }, { 18.0f, 0.0f }, { 18.0f, 0.0f },
        { 30.0f, 0.0f }, { 18.0f, 0.0f }, { 30.0f, 0.0f }, { 30.0f, 0.0f }, { 40.0f, 250.0f }, { 40.0f, 45.0f },
    } };

    constexpr std::array<float, numEffects> mixMilliseconds { 15.0f, 15.0f, 15.0f, 15.0f, 15.0f, 15.0f,
                                                              15.0f, 15.0f, 15.0f, 15.0f, 30.0f, 30.0f };

    // fadeCurve, distortTone, vibratoDepth, tremoloDepth, flangerRate, flangerFeedback,
    // phaserRate, phaserStageCount, delayFeedback, delayPingPong, reverbPreDelay, reverbDiffusion
    constexpr std::array<RampSetup, 12> detailSetup { {
        { 25.0f, 0.0f }, { 25.0f, 50.0f }, { 35.0f, 100.0f }, { 35.0f, 100.0f }, { 35.0f, 100.0f }, { 35.0f, 100.0f },
        { 35.0f, 100.0f }, { 25.0f, 4.0f }, { 40.0f, 33.0f }, { 30.0f, 0.0f }, { 40.0f, 0.0f }, { 40.0f, 50.0f },
    } };

    constexpr std::array<double, 6> lineSeconds { 0.02, 0.012, 1.05, 0.125, 0.19, 0.255 };

    constexpr float lfoMilliseconds = 5.0f;
    constexpr float tailMilliseconds = 12.0f;
    constexpr float fadeMilliseconds = 1.0f;

    inline int stepsFor (float milliseconds, double rate) noexcept
    {
        return (int) std::floor (milliseconds * 0.001 * rate);
    }

    /** Sets a ramp's target only when it moved and is a number at all;
        true when it did. */
    inline bool retarget (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& ramp, float target) noexcept
    {
        if (! std::isfinite (target) || juce::approximatelyEqual (target, ramp.getTargetValue()))
            return false;

        ramp.setTargetValue (target);
        return true;
    }
}

//==============================================================================
float readDelayInterpolated (const juce::AudioBuffer<float>& line, int channel, int writeIndex, float delaySamples) noexcept
{
    const auto n = line.getNumSamples();

    if (n <= 1 || line.getNumChannels() <= 0)
        return 0.0f;

    auto index = writeIndex % n;

    if (index < 0)
        index += n;

    const auto tap = tapFor (n, index, finiteOr ((double) delaySamples, 1.0));
    return readTap (line.getReadPointer (limit (channel, 0, line.getNumChannels() - 1)), tap);
}

double softClipAntiderivative (double x, double knee) noexcept
{
    const auto magnitude = std::abs (x);

    if (magnitude >= 1.0)
        return magnitude - (0.125 * knee + 0.375);

    const auto square = x * x;
    const auto cubicPart = square * (0.75 - 0.125 * square);
    return cubicPart + knee * (square * 0.5 - cubicPart);
}

//==============================================================================
EffectChain::EffectChain()
{
    for (size_t e = 0; e < amountRamps.size(); ++e)
    {
        amountRamps[e].setCurrentAndTargetValue (amountSetup[e].initial);
        mixRamps[e].setCurrentAndTargetValue (0.0f);
    }

    for (size_t d = 0; d < detailRamps.size(); ++d)
        detailRamps[d].setCurrentAndTargetValue (detailSetup[d].initial);

    tailRamp.setCurrentAndTargetValue (1.0f);
    fadeRamp.setCurrentAndTargetValue (1.0f);
}

void EffectChain::prepare (double newSampleRate)
{
    sampleRate = std::max (1.0, finiteOr (newSampleRate, 44100.0));

    for (size_t l = 0; l < delayLines.size(); ++l)
    {
        auto& line = delayLines[l];
        const auto length = std::max (8, (int) std::ceil (lineSeconds[l] * sampleRate) + 4);

        if (line.getNumChannels() != 2 || line.getNumSamples() != length)
            line.setSize (2, length);

        // Every sample written once here, so that no page is first touched
        // on the audio thread and the lines start silent.
        for (int c = 0; c < 2; ++c)
        {
            lineSamples[l][(size_t) c] = line.getWritePointer (c);
            juce::FloatVectorOperations::clear (lineSamples[l][(size_t) c], length);
        }

        lineLengths[l] = length;
    }

    writeIndices.fill (0);
    lineWrapped.fill (false);
    reverbRestLength = std::max ({ lineLengths[preDelayLine], lineLengths[reverbLineA], lineLengths[reverbLineB] });

    longestControlRamp = 0;

    for (size_t e = 0; e < amountRamps.size(); ++e)
    {
        amountRamps[e].reset (stepsFor (amountSetup[e].milliseconds, sampleRate));
        amountRamps[e].setCurrentAndTargetValue (amountSetup[e].initial);
        mixRamps[e].reset (stepsFor (mixMilliseconds[e], sampleRate));
        mixRamps[e].setCurrentAndTargetValue (0.0f);
        longestControlRamp = std::max ({ longestControlRamp, stepsFor (amountSetup[e].milliseconds, sampleRate),
                                         stepsFor (mixMilliseconds[e], sampleRate) });
    }

    for (size_t d = 0; d < detailRamps.size(); ++d)
    {
        detailRamps[d].reset (stepsFor (detailSetup[d].milliseconds, sampleRate));
        detailRamps[d].setCurrentAndTargetValue (detailSetup[d].initial);
        longestControlRamp = std::max (longestControlRamp, stepsFor (detailSetup[d].milliseconds, sampleRate));
    }

    controlRampFrames = 0;

    for (auto& ramp : lfoRamps)
        ramp.reset (stepsFor (lfoMilliseconds, sampleRate));

    tailRamp.reset (stepsFor (tailMilliseconds, sampleRate));
    fadeRamp.reset (stepsFor (fadeMilliseconds, sampleRate));

    matchInputCoefficient = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.025)));
    matchFallCoefficient = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.005)));
    matchRiseCoefficient = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.025)));

    distortToneCoefficient = onePoleCoefficient (std::min (0.45 * sampleRate, 3200.0), sampleRate);
    delayLowPassCoefficient = onePoleCoefficient (std::min (0.45 * sampleRate, 7500.0), sampleRate);
    delayDcCoefficient = (float) std::exp (-juce::MathConstants<double>::twoPi * 45.0 / sampleRate);
    delayGlideLength = std::max (1, roundHalfAway (0.02 * sampleRate));
    reverbGlideLength = std::max (1, roundHalfAway (0.025 * sampleRate));
    delayQuietLength = std::max (1, roundHalfAway (0.002 * sampleRate));
    delayDipLength = std::max (1, roundHalfAway (0.0008 * sampleRate));

    // Values derived from a ramp are recomputed on the next frame.
    phoneCachedT = distortCachedC = loFiCachedA = reverbCachedF = phaserCachedStageCount = -1.0f;
    fadeCachedCurve = 0.0f;
    fadePower = 1.0f;

    reset();
}

void EffectChain::clearWrittenLines() noexcept
{
    for (size_t l = 0; l < lineSamples.size(); ++l)
    {
        const auto written = lineWrapped[l] ? lineLengths[l] : writeIndices[l];

        for (auto* samples : lineSamples[l])
            if (samples != nullptr)
                juce::FloatVectorOperations::clear (samples, written);

        writeIndices[l] = 0;
        lineWrapped[l] = false;
    }

    // Every line holds zeros again.
    delayZeroWrites = lineLengths[delayLine];
    reverbZeroWrites = reverbRestLength;
}

void EffectChain::reset() noexcept
{
    clearWrittenLines();

    for (auto& stage : phoneState)
        stage.fill (0.0f);

    distortToneState.fill (0.0f);
    distortPreviousInput.fill (0.0f);
    matchInputPower = 0.0;
    matchOutputPower = 0.0;
    matchGain = 1.0f;
    matchPrimed = false;
    matchPowersTaken = false;

    delayLowPass.fill (0.0f);
    delayDcInput.fill (0.0f);
    delayDcOutput.fill (0.0f);
    delayQuietCount.fill (0);
    delayDipCountdown.fill (0);
    reverbLowPass.fill (0.0f);
    resetTailTimes();

    loFiHeld.fill (0.0f);
    loFiLowPass.fill (0.0f);
    loFiLastHold = -1;

    for (auto& stage : phaserInput)
        stage.fill (0.0f);

    for (auto& stage : phaserOutput)
        stage.fill (0.0f);

    for (auto& ramp : lfoRamps)
        ramp.setCurrentAndTargetValue (0.0f);

    tailRamp.setCurrentAndTargetValue (0.0f);
    tailRamp.setTargetValue (1.0f);
    fadeRamp.setCurrentAndTargetValue (1.0f);
    tailsAsleep = false;
}

void EffectChain::resetTailTimes() noexcept
{
    const auto rate = (float) sampleRate;
    const auto delayMs = amountRamps[effect::delay].getCurrentValue();
    delayTime = delayTarget = limit (finiteOr (delayMs, 250.0f), 20.0f, 1000.0f) * 0.001f * rate;
    delayGlideCountdown = 0;

    const auto size = amountRamps[effect::reverb].getCurrentValue() * 0.01f;
    const auto f = limit (finiteOr (size, 0.45f), 0.0f, 1.0f);
    reverbTimeA = reverbTargetA = (0.07f * f + 0.035f) * rate;
    reverbTimeB = reverbTargetB = (0.11f * f + 0.061f) * rate;
    reverbGlideCountdown = 0;
}

void EffectChain::setParameters (const EngineSettings& settings, bool keepRunning) noexcept
{
    auto moved = false;

    for (int e = 0; e < numEffects; ++e)
    {
        const auto index = (size_t) e;
        const auto isRetired = isLegacyEffect (e);
        moved |= retarget (amountRamps[index], isRetired ? 0.0f : settings.effectAmounts[index]);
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
    moved |= retarget (detailRamps[delayPingPong], settings.delayPingPong ? 1.0f : 0.0f);
    moved |= retarget (detailRamps[reverbPreDelay], settings.reverbPreDelay);
    moved |= retarget (detailRamps[reverbDiffusion], settings.reverbDiffusion);

    // A new target restarts that ramp's count, so none runs longer than this.
    if (moved)
        controlRampFrames = longestControlRamp;

    const auto tailsAudible = settings.effectMixes[effect::delay] > 1.0e-4f
                           || settings.effectMixes[effect::reverb] > 1.0e-4f
                           || keepRunning;
    // Anything that moved wakes the tails until a frame finds them at rest again.
    if (retarget (tailRamp, tailsAudible ? 1.0f : 0.0f) || moved)
        tailsAsleep = false;
}

forcedinline EffectParameter EffectChain::withFollow (int effectIndex, EffectParameter result,
                                                     const FollowOutput* follow, float* display) noexcept
{
    const auto target = effectIndex + followTargetEffectOffset;

    if (! chainFollowTarget (target))
        return result;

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

forcedinline EffectParameter EffectChain::nextParameter (int effectIndex, const FollowOutput* follow, float* display) noexcept
{
    const auto e = (size_t) effectIndex;
    return withFollow (effectIndex, { amountRamps[e].getNextValue(), mixRamps[e].getNextValue() }, follow, display);
}

forcedinline EffectParameter EffectChain::frameParameter (int effectIndex, const FollowOutput* follow, float* display) const noexcept
{
    const auto e = (size_t) effectIndex;
    return withFollow (effectIndex, { amountRamps[e].getCurrentValue(), mixRamps[e].getCurrentValue() }, follow, display);
}

EffectParameter EffectChain::effectParameter (int effectIndex, const FollowOutput* follow, float* display) noexcept
{
    return nextParameter (limit (effectIndex, 0, numEffects - 1), follow, display);
}

forcedinline void EffectChain::advanceControlRamps() noexcept
{
    if (controlRampFrames <= 0)
        return;

    --controlRampFrames;

    // Retired effects have no sound, but their ramps move with the others.
    for (auto& ramp : amountRamps)
        ramp.getNextValue();

    for (auto& ramp : mixRamps)
        ramp.getNextValue();

    for (auto& ramp : detailRamps)
        ramp.getNextValue();
}

//==============================================================================
void EffectChain::processFrame (float& left, float& right, double slicePhase, double lfoPhase, double lfoSpanSeconds,
                                const FollowOutput* follow, float* display) noexcept
{
    const auto s = phaseOf (slicePhase);

    if (! std::isfinite (lfoPhase) || lfoPhase < 0.0)
        lfoPhase = s;

    lfoPhase = phaseOf (lfoPhase);
    const auto span = std::max (0.001, finiteOr (lfoSpanSeconds, 0.001));

    const auto tail = tailRamp.getNextValue();
    advanceControlRamps();

    if (--flushCountdown <= 0)
        flushMemories();

    if (display != nullptr && follow != nullptr)
    {
        if (follow->weights[followTarget::vibrato] > 0.0f)
            display[followTarget::vibrato] = applyFollow (*follow, followTarget::vibrato, detailRamps[vibratoDepth].getCurrentValue());

        if (follow->weights[followTarget::tremolo] > 0.0f)
            display[followTarget::tremolo] = applyFollow (*follow, followTarget::tremolo, detailRamps[tremoloDepth].getCurrentValue());
    }

    left = flushTiny (finiteOr (left, 0.0f));
    right = flushTiny (finiteOr (right, 0.0f));

    processFade (left, right, s);
    processPhone (left, right, follow, display);
    processDistort (left, right, follow, display);
    processLoFi (left, right, lfoPhase, span, follow, display);
    processVibrato (left, right, lfoPhase, span, follow, display);
    processTremolo (left, right, lfoPhase, span, follow, display);
    processFlanger (left, right, lfoPhase, span, follow, display);
    processPhaser (left, right, lfoPhase, span, follow, display);
    // Delay and reverb asleep (silent lines and memories, their input faded
    // out, nothing gliding or moving): a frame only moves their indices on
    // and blends in their silence by Mix, as their own resting frames do.
    const auto tailsFollowed = follow != nullptr && (follow->weights[followTarget::delay] > 0.0f
                                                     || follow->weights[followTarget::reverb] > 0.0f);

    if (tailsAsleep && controlRampFrames <= 0 && display == nullptr && ! tailsFollowed
        && tail * left == 0.0f && tail * right == 0.0f)
    {
        advanceLine (delayLine);
        advanceLine (preDelayLine);
        advanceLine (reverbLineA);
        advanceLine (reverbLineB);

        const auto delayMix = mixRamps[effect::delay].getCurrentValue();
        left = blend (left, 0.0f, delayMix);
        right = blend (right, 0.0f, delayMix);

        const auto reverbMix = mixRamps[effect::reverb].getCurrentValue();
        left = blend (left, 0.0f, reverbMix);
        right = blend (right, 0.0f, reverbMix);
    }
    else
    {
        processDelay (left, right, tail, follow, display);
        processReverb (left, right, tail, follow, display);
        // Only with every amount at rest: a moving one could start a glide.
        tailsAsleep = delayRested && reverbRested && delayGlideCountdown <= 0 && reverbGlideCountdown <= 0
                   && controlRampFrames <= 0;
    }

    left = softClip (left);
    right = softClip (right);
}

void EffectChain::process (float* left, float* right, int numFrames, const EffectChainRun& run) noexcept
{
    FollowOutput follow;

    for (int k = 0; k < numFrames; ++k)
    {
        for (size_t t = 0; t < (size_t) numFollowTargets; ++t)
        {
            follow.values[t] = run.followValues[t] != nullptr ? run.followValues[t][k] : 0.0f;
            follow.weights[t] = run.followWeights[t] != nullptr ? run.followWeights[t][k] : 0.0f;
        }

        processFrame (left[k], right[k], run.slicePhases[k], run.lfoPhases[k], run.lfoSpanSeconds, &follow,
                      k == numFrames - 1 ? run.display : nullptr);
    }
}

forcedinline float EffectChain::lfoValue (int lfo, float rateHz, double lfoPhase, double spanSeconds) noexcept
{
    const auto which = (size_t) lfo;

    if (rateHz != lfoCachedRates[which] || spanSeconds != lfoCachedSpans[which])
    {
        lfoCycles[which] = (double) std::max (1, roundHalfAway ((double) rateHz * spanSeconds));
        lfoCachedRates[which] = rateHz;
        lfoCachedSpans[which] = spanSeconds;
    }

    // cycles x phase is at least 0, and far below 2^63: truncation is the floor.
    const auto x = lfoCycles[which] * lfoPhase;
    const auto turn = x - (double) (std::int64_t) x;

    auto& ramp = lfoRamps[which];
    ramp.setTargetValue (fastMaths::sinTurns ((float) turn));
    return ramp.getNextValue();
}

void EffectChain::flushMemories() noexcept
{
    // A filter memory fed silence decays towards zero and would end among
    // the denormal numbers, slow wherever the caller has not switched them
    // off. Flushing every few frames is enough: a one-pole memory keeps at
    // least 0.06 of itself per frame (cutoffs stay below 0.45 x rate) and a
    // phaser stage at least 0.3 from 22.05 kHz up, so from the threshold none
    // can reach the denormal range before the next flush. Line writes are
    // flushed as they are written.
    flushCountdown = memoryFlushInterval;

    const auto flushAll = [] (auto& memories)
    {
        for (auto& value : memories)
            value = flushTiny (value);
    };

    for (auto& stage : phoneState)
        flushAll (stage);

    for (auto& stage : phaserInput)
        flushAll (stage);

    for (auto& stage : phaserOutput)
        flushAll (stage);

    flushAll (distortToneState);
    flushAll (loFiLowPass);
    flushAll (delayDcInput);
    flushAll (delayDcOutput);
    flushAll (delayLowPass);
    flushAll (reverbLowPass);
}

forcedinline void EffectChain::advanceLine (int line) noexcept
{
    const auto l = (size_t) line;

    if (++writeIndices[l] >= lineLengths[l])
    {
        writeIndices[l] = 0;
        lineWrapped[l] = true;
    }
}

//==============================================================================
forcedinline void EffectChain::processFade (float& left, float& right, double slicePhase) noexcept
{
    const auto parameter = frameParameter (effect::fade, nullptr, nullptr);

    const auto depth = limit (parameter.amount * 0.01f, 0.0f, 1.0f);
    const auto curve = limit (detailRamps[fadeCurve].getCurrentValue() * 0.01f, -1.0f, 1.0f);

    if (curve != fadeCachedCurve)
    {
        fadePower = std::pow (4.0f, -curve);
        fadeCachedCurve = curve;
    }

    const auto power = fadePower;

    const auto shape = [power] (double x)
    {
        auto u = (float) limit (x, 0.0, 1.0);

        if (power != 1.0f && u > 0.0f && u < 1.0f)
            u = std::pow (u, power);

        return limit (u, 0.0f, 1.0f);
    };

    // Outside its two windows each fade is 1, and at depth 0 the gain is 1
    // throughout: the shapes are worked out only where they matter.
    auto target = 1.0f;

    if (depth > 0.0f)
    {
        const auto fadeIn = slicePhase < 0.025 ? smoothstep (shape (slicePhase / 0.025)) : 1.0f;
        const auto outStart = 0.95f - 0.9f * depth;
        const auto fadeOut = slicePhase > outStart
                               ? 1.0f - smoothstep (shape ((slicePhase - outStart) / std::max (1.0f - outStart, 0.001f)))
                               : 1.0f;
        target = 1.0f - (1.0f - std::min (fadeIn, fadeOut)) * depth;
    }

    fadeRamp.setTargetValue (target);
    const auto gain = fadeRamp.getNextValue();

    if (parameter.mix > silentMix)
    {
        left = blend (left, left * gain, parameter.mix);
        right = blend (right, right * gain, parameter.mix);
    }
}

forcedinline void EffectChain::processPhone (float& left, float& right, const FollowOutput* follow, float* display) noexcept
{
    const auto parameter = frameParameter (effect::phone, follow, display);

    if (parameter.mix <= silentMix)
        return;

    const auto t = limit (parameter.amount * 0.01f, 0.0f, 1.0f);

    if (t != phoneCachedT)
    {
        const auto rate = (float) sampleRate;
        phoneLowCoefficient = onePoleCoefficient (limit (260.0f + 280.0f * t, 10.0f, 0.45f * rate), rate);
        phoneHighCoefficient = onePoleCoefficient (limit (4200.0f - 1700.0f * t, 10.0f, 0.45f * rate), rate);
        phoneDrive = 1.7f + 4.3f * t;

        // 1 / tanh (k) = (1 + e^-2k) / (1 - e^-2k); k >= 1.7 keeps the difference well away from 0.
        const auto e = fastMaths::exp (-2.0f * phoneDrive);
        phoneDriveNormaliser = (1.0f + e) / (1.0f - e);
        phoneCachedT = t;
    }

    const auto kl = phoneLowCoefficient;
    const auto kh = phoneHighCoefficient;
    std::array<float, 2> band { left, right };

    for (size_t c = 0; c < 2; ++c)
    {
        auto& highState1 = phoneState[0][c];
        auto& highState2 = phoneState[1][c];
        auto& lowState1 = phoneState[2][c];
        auto& lowState2 = phoneState[3][c];

        highState1 += (band[c] - highState1) * kl;
        const auto high1 = band[c] - highState1;
        highState2 += (high1 - highState2) * kl;
        const auto high2 = high1 - highState2;
        lowState1 += (high2 - lowState1) * kh;
        lowState2 += (lowState1 - lowState2) * kh;
        band[c] = lowState2;
    }

    const auto mid = (band[0] + band[1]) * 0.5f;
    const auto sideScale = (1.0f - t) * 0.16f;
    const auto drive = phoneDrive * 1.35f;
    const auto shapedLeft = fastMaths::tanh ((mid + (band[0] - mid) * sideScale) * drive) * phoneDriveNormaliser;
    const auto shapedRight = fastMaths::tanh ((mid + (band[1] - mid) * sideScale) * drive) * phoneDriveNormaliser;

    left = blend (left, shapedLeft, parameter.mix);
    right = blend (right, shapedRight, parameter.mix);
}

forcedinline void EffectChain::processDistort (float& left, float& right, const FollowOutput* follow, float* display) noexcept
{
    const auto parameter = frameParameter (effect::distort, follow, display);
    const std::array<float, 2> input { left, right };

    // Amounts above 100 % cannot come from the controls; holding them keeps the drive finite.
    const auto c = std::min (parameter.amount * 0.01f, 1.0f);

    if (! (c > 0.0f))
    {
        distortToneState = input;
        levelMatchGain (input[0], input[1], input[0], input[1], 0.0f, 0.0f, 1.0f);
        distortPreviousInput = input;
        return;
    }

    if (c != distortCachedC)
    {
        // k = 10^(2.4 C) and k^-0.064, both from one exponent.
        const auto exponent = 2.4f * c * 2.302585093f;
        distortDrive = (double) fastMaths::exp (exponent);
        distortKnee = 0.85 * smoothstep ((double) c);
        distortMakeUp = (double) fastMaths::exp (-0.064f * exponent) / (1.5 - distortKnee * 0.5);
        distortBlendIn = smoothstep (limit (20.0 * (double) c, 0.0, 1.0));
        distortCachedC = c;
    }

    const auto tone = limit ((detailRamps[distortTone].getCurrentValue() - 50.0f) * 0.02f, -1.0f, 1.0f);
    std::array<float, 2> shaped {};

    for (size_t ch = 0; ch < 2; ++ch)
    {
        const auto x1 = (double) input[ch] * distortDrive;
        const auto x0 = (double) distortPreviousInput[ch] * distortDrive;
        const auto z = (float) (antiAliasedShaper (x1, x0, distortKnee) * distortMakeUp);

        auto& memory = distortToneState[ch];
        memory += (z - memory) * distortToneCoefficient;
        shaped[ch] = z + (z - memory) * tone * 0.72f;
    }

    const auto gain = levelMatchGain (input[0], input[1], shaped[0], shaped[1],
                                  (float) distortDrive, (float) distortKnee, (float) distortMakeUp);
    const auto blendIn = (float) distortBlendIn;

    const auto distortedLeft = input[0] + (shaped[0] * gain - input[0]) * blendIn;
    const auto distortedRight = input[1] + (shaped[1] * gain - input[1]) * blendIn;

    left = blend (input[0], distortedLeft, parameter.mix);
    right = blend (input[1], distortedRight, parameter.mix);
    distortPreviousInput = input;
}

float EffectChain::matchLevel (float inLeft, float inRight, float outLeft, float outRight,
                               float drive, float knee, float makeUp) noexcept
{
    return levelMatchGain (inLeft, inRight, outLeft, outRight, drive, knee, makeUp);
}

forcedinline float EffectChain::levelMatchGain (float inLeft, float inRight, float outLeft, float outRight,
                                                float drive, float knee, float makeUp) noexcept
{
    const auto inputEnergy = ((double) inLeft * inLeft + (double) inRight * inRight) * 0.5;
    const auto hasSignal = inputEnergy > 1.0e-16;

    // The powers start from the first sound after a reset. Flushed to 0
    // after a long silence they glide back up from there, as they would from
    // the tiny values the flush removed: taking them afresh would jump.
    const auto takePowers = ! matchPowersTaken && hasSignal;

    if (takePowers)
        matchInputPower = inputEnergy;
    else if (matchPowersTaken)
        matchInputPower = flushTinyPower (matchInputPower + (inputEnergy - matchInputPower) * matchInputCoefficient);

    // What the shaper alone does to a steady level: the tracker corrects only the rest.
    auto staticGain = 1.0;

    if (drive > 0.0f)
    {
        const auto level = std::sqrt (std::max (matchInputPower, 1.0e-16));
        const auto o = limit ((double) drive * level, -1.0, 1.0);
        const auto cubic = 1.5 * o - 0.5 * o * o * o;
        const auto response = ((o - cubic) * (double) knee + cubic) * (double) makeUp;
        staticGain = level / std::max (response, 1.0e-12);
    }

    const auto outputEnergy = ((double) outLeft * outLeft + (double) outRight * outRight) * 0.5 * staticGain * staticGain;

    if (takePowers)
        matchOutputPower = outputEnergy;
    else
        matchOutputPower = flushTinyPower (matchOutputPower + (outputEnergy - matchOutputPower) * matchInputCoefficient);

    matchPowersTaken = matchPowersTaken || hasSignal;

    if (matchInputPower > 1.0e-16 && matchOutputPower > 1.0e-16)
    {
        // Equal powers (always so while the distort is off) give exactly 1.
        const auto wanted = matchInputPower == matchOutputPower
                              ? 1.0f
                              : (float) limit (std::sqrt (matchInputPower / matchOutputPower), 0.25, 4.0);

        if (matchPrimed)
            matchGain += (wanted - matchGain) * (wanted < matchGain ? matchFallCoefficient : matchRiseCoefficient);
        else
            matchGain = wanted;

        matchPrimed = true;
    }

    return limit ((float) staticGain * matchGain, 1.0e-4f, 4.0f);
}

forcedinline void EffectChain::processLoFi (float& left, float& right, double lfoPhase, double span, const FollowOutput* follow, float* display) noexcept
{
    const auto parameter = frameParameter (effect::loFi, follow, display);

    if (parameter.mix <= silentMix)
        return;

    const auto a = limit (parameter.amount * 0.01f, 0.0f, 1.0f);

    // The hold grid is aligned to the LFO span, so it repeats with the bar.
    if (span != loFiCachedSpan)
    {
        loFiSpanSamples = roundHalfAway (span * sampleRate);
        loFiCachedSpan = span;
    }

    // The phase is 0..1, so truncation is the floor.
    const auto position = (int) limit ((double) std::max (1, loFiSpanSamples) * lfoPhase,
                                       0.0, (double) std::max (0, loFiSpanSamples - 1));
    const auto hold = position / (1 + (int) (31.0f * a));

    if (hold != loFiLastHold)
    {
        loFiHeld = { left, right };
        loFiLastHold = hold;
    }

    if (a != loFiCachedA)
    {
        const auto rate = (float) sampleRate;
        loFiCoefficient = onePoleCoefficient (limit (12000.0f - 10000.0f * a, 10.0f, 0.45f * rate), rate);
        loFiCachedA = a;
    }

    for (size_t c = 0; c < 2; ++c)
        loFiLowPass[c] += (loFiHeld[c] - loFiLowPass[c]) * loFiCoefficient;

    left = blend (left, loFiLowPass[0], parameter.mix);
    right = blend (right, loFiLowPass[1], parameter.mix);
}

forcedinline float EffectChain::followedDepth (int detail, int target, float maxDepth, const FollowOutput* follow) const noexcept
{
    auto depth = detailRamps[(size_t) detail].getCurrentValue();

    if (follow != nullptr)
        depth = applyFollow (*follow, target, depth);

    return limit (depth * 0.01f, 0.0f, maxDepth);
}

forcedinline void EffectChain::processVibrato (float& left, float& right, double lfoPhase, double span, const FollowOutput* follow, float* display) noexcept
{
    const auto parameter = frameParameter (effect::vibrato, follow, display);

    if (parameter.mix <= silentMix)
    {
        lfoRamps[vibratoLfo].getNextValue();
        return;
    }

    const auto v = lfoValue (vibratoLfo, limit (parameter.amount, 0.1f, 10.0f), lfoPhase, span);

    const auto depth = followedDepth (vibratoDepth, followTarget::vibrato, 2.0f, follow);

    const auto& line = lineSamples[vibratoLine];
    const auto index = writeIndices[vibratoLine];
    line[0][index] = left;
    line[1][index] = right;

    const auto tap = nearTap (lineLengths[vibratoLine], index, (v * 0.0025f * depth + 0.0045f) * (float) sampleRate);
    const auto wetLeft = readTap (line[0], tap);
    const auto wetRight = readTap (line[1], tap);
    advanceLine (vibratoLine);

    left = blend (left, wetLeft, parameter.mix);
    right = blend (right, wetRight, parameter.mix);
}

forcedinline void EffectChain::processTremolo (float& left, float& right, double lfoPhase, double span, const FollowOutput* follow, float* display) noexcept
{
    const auto parameter = frameParameter (effect::tremolo, follow, display);

    if (parameter.mix <= silentMix)
    {
        lfoRamps[tremoloLfo].getNextValue();
        return;
    }

    const auto v = lfoValue (tremoloLfo, limit (parameter.amount, 0.1f, 12.0f), lfoPhase, span);

    const auto depth = followedDepth (tremoloDepth, followTarget::tremolo, 1.0f, follow);

    const auto gain = ((v * 0.5f + 0.5f) * 0.8f + 0.2f - 1.0f) * depth + 1.0f;

    left = blend (left, left * gain, parameter.mix);
    right = blend (right, right * gain, parameter.mix);
}

forcedinline void EffectChain::processFlanger (float& left, float& right, double lfoPhase, double span, const FollowOutput* follow, float* display) noexcept
{
    const auto parameter = frameParameter (effect::flanger, follow, display);

    if (parameter.mix <= silentMix)
    {
        lfoRamps[flangerLfo].getNextValue();
        return;
    }

    const auto m = limit (parameter.amount * 0.01f, 0.0f, 1.0f);
    const auto rateScale = limit (detailRamps[flangerRate].getCurrentValue() * 0.01f, 0.25f, 4.0f);
    const auto feedback = limit (detailRamps[flangerFeedback].getCurrentValue() * 0.01f, 0.0f, 1.5f);

    const auto v = lfoValue (flangerLfo, (m * 0.8f + 0.08f) * rateScale, lfoPhase, span);
    const auto delay = ((v * 0.5f + 0.5f) * (0.004f * m + 0.001f) + 0.0005f) * (float) sampleRate;

    const auto& line = lineSamples[flangerLine];
    const auto index = writeIndices[flangerLine];
    const auto feedbackGain = m * 0.62f * feedback;
    const std::array<float, 2> input { left, right };
    std::array<float, 2> flanged {};
    const auto tap = nearTap (lineLengths[flangerLine], index, delay);

    for (size_t c = 0; c < 2; ++c)
    {
        auto* x = line[c];
        const auto w = readTap (x, tap);
        x[index] = flushTiny (limit (input[c] + w * feedbackGain, -1.5f, 1.5f));
        flanged[c] = (w + input[c]) * 0.65f;
    }

    advanceLine (flangerLine);

    left = blend (left, flanged[0], parameter.mix);
    right = blend (right, flanged[1], parameter.mix);
}

forcedinline void EffectChain::processPhaser (float& left, float& right, double lfoPhase, double span, const FollowOutput* follow, float* display) noexcept
{
    const auto parameter = frameParameter (effect::phaser, follow, display);

    if (parameter.mix <= silentMix)
    {
        lfoRamps[phaserLfo].getNextValue();
        return;
    }

    const auto a = limit (parameter.amount * 0.01f, 0.0f, 1.0f);
    const auto rateScale = limit (detailRamps[phaserRate].getCurrentValue() * 0.01f, 0.25f, 4.0f);
    const auto v = lfoValue (phaserLfo, (0.7f * a + 0.08f) * rateScale, lfoPhase, span);

    // Held below Nyquist so the all-pass stays stable at any sample rate. The
    // coefficient (1 - T) / (1 + T) with T = tan (pi f / rate) is tan (pi / 4 - pi f / rate).
    const auto rate = (float) sampleRate;
    const auto centre = std::min ((v * 0.5f + 0.5f) * (600.0f + 2600.0f * a) + 250.0f, 0.45f * rate);
    const auto coefficient = fastMaths::tan (juce::MathConstants<float>::pi * (0.25f - centre / rate));

    // The ramped stage count's half is rounded to nearest, ties to even.
    const auto stageCount = detailRamps[phaserStageCount].getCurrentValue();

    if (stageCount != phaserCachedStageCount)
    {
        phaserStages = 2 * (int) limit (std::nearbyint (finiteOr (stageCount * 0.5f, 2.0f)), 1.0f, 4.0f);
        phaserCachedStageCount = stageCount;
    }

    // Both channels stage by stage: two independent chains run side by side.
    // y = x1 - c x + c y1, summed as (x1 + c y1) - c x: only c x waits for
    // the stage before.
    auto x = std::array<float, 2> { left, right };

    for (size_t stage = 0; stage < (size_t) phaserStages; ++stage)
    {
        auto& previousIn = phaserInput[stage];
        auto& previousOut = phaserOutput[stage];

        for (size_t c = 0; c < 2; ++c)
        {
            const auto y = (previousIn[c] + coefficient * previousOut[c]) - coefficient * x[c];
            previousIn[c] = x[c];
            previousOut[c] = y;
            x[c] = y;
        }
    }

    const std::array<float, 2> phased { 0.6f * (left + x[0]), 0.6f * (right + x[1]) };
    left = blend (left, phased[0], parameter.mix);
    right = blend (right, phased[1], parameter.mix);
}

//==============================================================================
forcedinline void EffectChain::processDelay (float& left, float& right, float tailGain, const FollowOutput* follow, float* display) noexcept
{
    delayRested = false;
    const auto parameter = frameParameter (effect::delay, follow, display);
    const auto& line = lineSamples[delayLine];
    const auto n = lineLengths[delayLine];
    const auto index = writeIndices[delayLine];
    const auto rate = (float) sampleRate;

    auto wanted = parameter.amount * 0.001f * rate;
    wanted = ! std::isfinite (wanted) || wanted < 1.0f ? 1.0f : std::min (wanted, (float) (n - 2));

    if (delayGlideCountdown <= 0 && std::abs (wanted - delayTime) > 8.0f)
    {
        delayTarget = wanted;
        delayGlideCountdown = delayGlideLength;
    }

    const auto isGliding = delayGlideCountdown > 0;
    const auto progress = isGliding ? (float) (delayGlideLength - delayGlideCountdown + 1) / (float) delayGlideLength : 0.0f;

    const auto inLeft = tailGain * left;
    const auto inRight = tailGain * right;

    // At rest (silent input, a line of zeros, every memory 0 and the onset
    // dip settled) a frame reads zeros, writes zeros and leaves the memories
    // at 0: only the index and the glide move on.
    if (inLeft == 0.0f && inRight == 0.0f && delayZeroWrites >= n
        && delayLowPass[0] == 0.0f && delayLowPass[1] == 0.0f
        && delayDcInput[0] == 0.0f && delayDcInput[1] == 0.0f
        && delayDcOutput[0] == 0.0f && delayDcOutput[1] == 0.0f
        && delayQuietCount[0] >= delayQuietLength && delayQuietCount[1] >= delayQuietLength
        && delayDipCountdown[0] <= 0 && delayDipCountdown[1] <= 0)
    {
        delayLowPass = { 0.0f, 0.0f };
        delayRested = true;
        advanceLine (delayLine);

        if (isGliding && --delayGlideCountdown <= 0)
            delayTime = delayTarget;

        left = blend (left, 0.0f, parameter.mix);
        right = blend (right, 0.0f, parameter.mix);
        return;
    }

    std::array<float, 2> dcBlocked {}, wet {};
    const auto currentTap = nearTap (n, index, delayTime);
    const auto targetTap = isGliding ? nearTap (n, index, delayTarget) : currentTap;

    for (size_t c = 0; c < 2; ++c)
    {
        const auto* samples = line[c];
        const auto a = readTap (samples, currentTap);
        const auto b = isGliding ? readTap (samples, targetTap) : a;
        auto x = a + (b - a) * progress;

        if (std::abs (x) > 1.0f)
            x = std::tanh (x);

        const auto h = x - delayDcInput[c] + delayDcCoefficient * delayDcOutput[c];
        delayDcInput[c] = x;
        delayDcOutput[c] = h;
        dcBlocked[c] = h;

        // An echo that emerges from silence starts a little lower and rises in
        // under a millisecond, which keeps its front from clicking.
        auto dipped = h;

        if (std::abs (h) < 0.0015f)
        {
            delayQuietCount[c] = std::min (delayQuietCount[c] + 1, delayQuietLength);
        }
        else
        {
            if (delayQuietCount[c] >= delayQuietLength && delayDipCountdown[c] <= 0)
                delayDipCountdown[c] = delayDipLength;

            delayQuietCount[c] = 0;
        }

        if (delayDipCountdown[c] > 0)
        {
            const auto l = limit (1.0f - (float) delayDipCountdown[c] / (float) delayDipLength, 0.0f, 1.0f);
            --delayDipCountdown[c];
            dipped = h * (0.65f + 0.35f * smoothstep (l));
        }

        delayLowPass[c] += (dipped - delayLowPass[c]) * delayLowPassCoefficient;
        wet[c] = delayLowPass[c];
    }

    const auto feedback = limit (detailRamps[delayFeedback].getCurrentValue() * 0.01f, 0.0f, 0.9f);
    const auto pingPong = limit (detailRamps[delayPingPong].getCurrentValue(), 0.0f, 1.0f);
    const auto straight = 1.0f - pingPong;

    // Ping-pong: the mono input enters the left line, the left tap feeds the
    // right line at full level and the right echo returns with the feedback.
    const auto writeLeft = straight * inLeft + pingPong * (inLeft + inRight) * 0.5f
                         + straight * feedback * wet[0] + pingPong * feedback * wet[1];
    const auto writeRight = straight * inRight + straight * feedback * wet[1] + pingPong * dcBlocked[0];

    const auto writtenLeft = flushTiny (softClip (writeLeft));
    const auto writtenRight = flushTiny (softClip (writeRight));
    line[0][index] = writtenLeft;
    line[1][index] = writtenRight;
    delayZeroWrites = writtenLeft == 0.0f && writtenRight == 0.0f ? std::min (delayZeroWrites + 1, n) : 0;
    advanceLine (delayLine);

    if (isGliding && --delayGlideCountdown <= 0)
        delayTime = delayTarget;

    left = blend (left, wet[0], parameter.mix);
    right = blend (right, wet[1], parameter.mix);
}

forcedinline void EffectChain::processReverb (float& left, float& right, float tailGain, const FollowOutput* follow, float* display) noexcept
{
    reverbRested = false;
    const auto parameter = frameParameter (effect::reverb, follow, display);
    const auto rate = (float) sampleRate;
    const auto f = limit (finiteOr (parameter.amount * 0.01f, 0.0f), 0.0f, 1.0f);

    const auto wantedA = (0.07f * f + 0.035f) * rate;
    const auto wantedB = (0.11f * f + 0.061f) * rate;

    if (reverbGlideCountdown <= 0 && (std::abs (wantedA - reverbTimeA) > 8.0f || std::abs (wantedB - reverbTimeB) > 8.0f))
    {
        reverbTargetA = wantedA;
        reverbTargetB = wantedB;
        reverbGlideCountdown = reverbGlideLength;
    }

    const auto isGliding = reverbGlideCountdown > 0;
    const auto progress = isGliding ? (float) (reverbGlideLength - reverbGlideCountdown + 1) / (float) reverbGlideLength : 0.0f;

    if (f != reverbCachedF)
    {
        reverbDamping = onePoleCoefficient (limit (9000.0f - 4500.0f * f, 10.0f, 0.45f * rate), rate);
        reverbCachedF = f;
    }

    const auto inLeft = tailGain * left;
    const auto inRight = tailGain * right;

    // At rest (silent input, three lines of zeros, the damping memories 0)
    // a frame reads and writes only zeros: only the indices and the glide
    // move on.
    if (inLeft == 0.0f && inRight == 0.0f && reverbZeroWrites >= reverbRestLength
        && reverbLowPass[0] == 0.0f && reverbLowPass[1] == 0.0f
        && reverbLowPass[2] == 0.0f && reverbLowPass[3] == 0.0f)
    {
        reverbLowPass = { 0.0f, 0.0f, 0.0f, 0.0f };
        reverbRested = true;
        advanceLine (preDelayLine);
        advanceLine (reverbLineA);
        advanceLine (reverbLineB);

        if (isGliding && --reverbGlideCountdown <= 0)
        {
            reverbTimeA = reverbTargetA;
            reverbTimeB = reverbTargetB;
        }

        left = blend (left, 0.0f, parameter.mix);
        right = blend (right, 0.0f, parameter.mix);
        return;
    }

    const auto k = 0.48f * f + 0.25f;

    // Pre-delay.
    const auto& preLine = lineSamples[preDelayLine];
    const auto preLength = lineLengths[preDelayLine];
    const auto preIndex = writeIndices[preDelayLine];
    const auto preDelay = limit (detailRamps[reverbPreDelay].getCurrentValue() * 0.001f * rate,
                                 0.0f, (float) (preLength - 2));

    preLine[0][preIndex] = inLeft;
    preLine[1][preIndex] = inRight;

    const auto usesPreDelay = preDelay >= 0.5f;
    const auto preTap = nearTap (preLength, preIndex, preDelay);
    const auto preLeft = usesPreDelay ? readTap (preLine[0], preTap) : inLeft;
    const auto preRight = usesPreDelay ? readTap (preLine[1], preTap) : inRight;
    advanceLine (preDelayLine);

    // The two lines' taps: A left, A right, B left, B right.
    const auto& lineA = lineSamples[reverbLineA];
    const auto& lineB = lineSamples[reverbLineB];
    const auto lengthA = lineLengths[reverbLineA];
    const auto lengthB = lineLengths[reverbLineB];
    const auto indexA = writeIndices[reverbLineA];
    const auto indexB = writeIndices[reverbLineB];

    const auto tapA = nearTap (lengthA, indexA, reverbTimeA);
    const auto tapB = nearTap (lengthB, indexB, reverbTimeB);
    const auto tapsA = std::pair { tapA, isGliding ? nearTap (lengthA, indexA, reverbTargetA) : tapA };
    const auto tapsB = std::pair { tapB, isGliding ? nearTap (lengthB, indexB, reverbTargetB) : tapB };

    const auto read = [this, isGliding, progress] (const float* samples, std::pair<NearTap, NearTap> taps, size_t memory)
    {
        auto x = readTap (samples, taps.first);

        if (isGliding)
            x += (readTap (samples, taps.second) - x) * progress;

        x = saturateAboveUnity (x);
        auto& lowPass = reverbLowPass[memory];
        lowPass += (x - lowPass) * reverbDamping;
        return lowPass;
    };

    const auto aL = read (lineA[0], tapsA, 0);
    const auto aR = read (lineA[1], tapsA, 1);
    const auto bL = read (lineB[0], tapsB, 2);
    const auto bR = read (lineB[1], tapsB, 3);

    const auto coupling = 2.0f * limit (detailRamps[reverbDiffusion].getCurrentValue() * 0.01f, 0.0f, 1.0f);
    const auto write = [] (float x) { return flushTiny (limit (x, -1.5f, 1.5f)); };

    const auto writeAL = write (k * aL + preLeft + 0.07f * coupling * bR);
    const auto writeBL = write (k * bL + 0.55f * preLeft + 0.09f * coupling * aR);
    const auto writeAR = write (k * aR + preRight + 0.07f * coupling * bL);
    const auto writeBR = write (k * bR + 0.55f * preRight + 0.09f * coupling * aL);
    lineA[0][indexA] = writeAL;
    lineB[0][indexB] = writeBL;
    lineA[1][indexA] = writeAR;
    lineB[1][indexB] = writeBR;

    const auto wroteZeros = inLeft == 0.0f && inRight == 0.0f && writeAL == 0.0f && writeBL == 0.0f
                         && writeAR == 0.0f && writeBR == 0.0f;
    reverbZeroWrites = wroteZeros ? std::min (reverbZeroWrites + 1, reverbRestLength) : 0;

    advanceLine (reverbLineA);
    advanceLine (reverbLineB);

    if (isGliding && --reverbGlideCountdown <= 0)
    {
        reverbTimeA = reverbTargetA;
        reverbTimeB = reverbTargetB;
    }

    left = blend (left, 0.58f * (aL + bL), parameter.mix);
    right = blend (right, 0.58f * (aR + bR), parameter.mix);
}

} // namespace ruvello
