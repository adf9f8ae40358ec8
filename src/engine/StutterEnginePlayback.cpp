// Everything that turns the captured slices into the wet frame: reading a
// slice with its loop splice and reverse, the crossfades between slices and
// directions, the duck around a refresh, the pre-rendered transition that
// hides a change of timing, and the output declick.

#include "engine/StutterEngine.h"

#include "engine/FadeCurves.h"
#include "engine/NoteDivisions.h"
#include "engine/Rounding.h"
#include "engine/SafeMaths.h"
#include "engine/SliceFades.h"

#include <algorithm>
#include <cmath>

namespace ruvello
{
namespace
{
    // Used by spliceTap: sin² over a quarter cycle turns a 0..1 ramp into a smooth 0..1 blend
    // weight.
    constexpr double halfPi = 1.57079632679489661923;
}

//==============================================================================
namespace
{
    /** The slot index read for a slice index: reversed reading mirrors the whole slot. */
    int mirroredIndex (int index, bool reversed, int total) noexcept
    {
        // The index is clamped before mirroring, so a reversed read always lands inside
        // 0..total-1, while a forward read passes through as is and readTap clamps it later. For
        // example, total 10 and index 3 give 6 when reversed.
        return reversed ? std::max (0, total - 1 - std::clamp (index, 0, std::max (0, total - 1))) : index;
    }
}

// The tap is written through a reference: returned by value, the small
// struct came back through registers and a stalled store-to-load forward.
forcedinline void StutterEngine::spliceTap (int position, int length, int preRoll, bool reversed, int splice, SpliceTap& tap) noexcept
{
    // The slot holds the pre-roll followed by the slice, so slice sample `position` sits at pre +
    // position, and a reversed read mirrors pre-roll and slice together.
    const auto pre = std::max (0, preRoll);
    const auto total = pre + length;
    tap.main = mirroredIndex (pre + position, reversed, total);
    tap.before = 0;
    tap.blend = 0.0f;

    // A splice of 0 or 1 samples means no blend: only the main sample is read.
    if (splice <= 1)
        return;

    // The spliced tail can be no longer than the slice, and it is at least one sample long.
    const auto l = std::min (std::max (length, 1), splice);

    if (position < length - l)
        return;

    // The tail crossfades into the audio that preceded the slice start, so
    // that the wrap from the end back to the start continues it seamlessly.
    const auto m = std::clamp ((double) (position - (length - l) + 1) / l, 0.0, 1.0);
    const auto s = std::sin (m * halfPi);

    tap.blend = (float) (s * s);
    // The sample one slice length earlier lies in the pre-roll just before the slice start. With
    // pre 20, position 99 and length 100 this is slot index 19, right before the slice's first
    // sample at 20. It is clamped to 0 when the pre-roll is shorter than that.
    tap.before = mirroredIndex (std::max (0, pre + position - length), reversed, total);
}

// The slot is clamped to 0..1, the channel to the buffer's channels, and each tap index to the
// buffer size, so out-of-range taps read edge samples. An empty slot reads silence.
float StutterEngine::readTap (int slot, int channel, const SpliceTap& tap) const noexcept
{
    const auto& buffer = sliceSlots[(size_t) std::clamp (slot, 0, 1)];
    const auto size = buffer.getNumSamples();

    if (size <= 0)
        return 0.0f;

    const auto* x = buffer.getReadPointer (std::clamp (channel, 0, buffer.getNumChannels() - 1));
    const auto main = x[std::clamp (tap.main, 0, size - 1)];

    if (tap.blend <= 0.0f)
        return main;

    return main * (1.0f - tap.blend) + x[std::clamp (tap.before, 0, size - 1)] * tap.blend;
}

forcedinline void StutterEngine::interpolationTaps (double position, int length, int preRoll, bool reversed, int splice,
                                       SpliceTap& a, SpliceTap& b, float& fraction) noexcept
{
    // A slice of zero or one sample is held at its first sample: both taps are the same and
    // nothing is interpolated.
    if (length <= 1)
    {
        spliceTap (0, 1, preRoll, reversed, splice, a);
        b = a;
        fraction = 0.0f;
        return;
    }

    // Positions come from phases within 0..1 and so are mostly inside already.
    auto p = position;

    // Any position outside 0..length, including NaN, where both comparisons fail, is folded back
    // through wrapPhase.
    if (! (p >= 0.0 && p < length))
        p = wrapPhase (position / length) * length;

    // The min keeps i a valid sample index even if the wrapped position comes out exactly at
    // length.
    const auto i = std::min ((int) p, length - 1);
    const auto next = i + 1 < length ? i + 1 : 0;    // the loop wraps to the slice's first sample

    spliceTap (i, length, preRoll, reversed, splice, a);
    spliceTap (next, length, preRoll, reversed, splice, b);
    // The linear interpolation weight between tap a (sample i) and tap b (the next sample), in
    // 0..1.
    fraction = (float) (p - i);
}

// Builds everything needed to read one voice sample at a phase: the two interpolation taps with
// their splice blends, and one gain that combines the gate, the splice-edge fade and the slice
// fades.
forcedinline StutterEngine::VoicePoint StutterEngine::voicePoint (double phase, int length, int preRoll, int splice, bool reversed,
                                                     float gateLevel, int voiceDeclickLength, int fadeIn, int fadeOut) noexcept
{
    VoicePoint point;
    const auto x = length * phase;
    interpolationTaps (x, length, preRoll, reversed, splice, point.a, point.b, point.fraction);

    auto g = gateLevel;

    // Without enough pre-roll to splice into, the slice edges get an
    // equal-power fade instead.
    if (preRoll < voiceDeclickLength)
        g *= spliceFadeGain (x, length, voiceDeclickLength);

    // A fade of 0 or 1 samples is none.
    if (fadeIn >= 2 || fadeOut >= 2)
    {
        // The phase is clamped first, so phase 1.0 gives index `length`, which is then clamped to
        // the last sample.
        const auto index = std::clamp ((int) std::floor (length * std::clamp (phase, 0.0, 1.0)), 0, std::max (0, length - 1));
        g *= sliceFadeGain (index, length, fadeIn, fadeOut);
    }

    point.gain = g;
    return point;
}

// Interpolates linearly between the two splice-blended taps and then applies the point's gain.
float StutterEngine::voiceValue (int slot, int channel, const VoicePoint& point) const noexcept
{
    const auto first = readTap (slot, channel, point.a);
    return point.gain * (first + (readTap (slot, channel, point.b) - first) * point.fraction);
}

// Does the same arithmetic as voiceValue for both channels at once, looking up the slot only once.
// A mono slot copies its left value to the right.
forcedinline void StutterEngine::voiceFrame (int slot, const VoicePoint& point, float& left, float& right) const noexcept
{
    const auto& buffer = sliceSlots[(size_t) std::clamp (slot, 0, 1)];
    const auto size = buffer.getNumSamples();

    if (size <= 0)
    {
        left = right = 0.0f;
        return;
    }

    const auto read = [size] (const float* x, const SpliceTap& tap)
    {
        const auto main = x[std::clamp (tap.main, 0, size - 1)];
        return tap.blend <= 0.0f ? main : main * (1.0f - tap.blend) + x[std::clamp (tap.before, 0, size - 1)] * tap.blend;
    };

    const auto value = [&] (const float* x)
    {
        const auto first = read (x, point.a);
        return point.gain * (first + (read (x, point.b) - first) * point.fraction);
    };

    left = value (buffer.getReadPointer (0));
    right = buffer.getNumChannels() > 1 ? value (buffer.getReadPointer (1)) : left;
}

float StutterEngine::voiceSampleAt (int slot, int channel, double phase, int length, int preRoll, int splice, bool reversed,
                                    float gateLevel, int voiceDeclickLength, int fadeIn, int fadeOut) const noexcept
{
    return voiceValue (slot, channel, voicePoint (phase, length, preRoll, splice, reversed, gateLevel, voiceDeclickLength, fadeIn, fadeOut));
}

//==============================================================================
bool StutterEngine::isGridRefreshWaiting() const noexcept
{
    // A grid refresh is waiting when one is due and neither a newest-capture nor an extend is
    // running to provide the new slice.
    return refreshDue && ! captureNewest && ! extendActive;
}

bool StutterEngine::hasVoice() const noexcept
{
    // While a refresh waits the voice is normally silent, but a kind-1 duck (wet fading to dry in
    // applyDuckAndTransition) still needs the voice until its countdown ends.
    return sliceValid && sliceLength > 0 && (! isGridRefreshWaiting() || (duckKind == 1 && duckCountdown > 0));
}

forcedinline void StutterEngine::sliceVoiceFrame (const BlockContext& ctx, const SampleContext& x, int slot, double phase,
                                                  int length, int preRoll, int splice, float reverseBlend,
                                                  float& left, float& right) const noexcept
{
    const auto gate = x.gateLevels[(size_t) slot];
    voiceFrame (slot, voicePoint (phase, length, preRoll, splice, reverseNow, gate, ctx.voiceDeclickLength,
                                  x.fadeInSamples, x.fadeOutSamples),
                left, right);

    // During a reverse fade the slice is read in both directions and mixed: reverseBlend weights
    // the new direction and the remainder goes to the previous one.
    if (reverseFadeCountdown > 0)
    {
        float oldLeft = 0.0f, oldRight = 0.0f;
        voiceFrame (slot, voicePoint (phase, length, preRoll, splice, reversePrevious, gate, ctx.voiceDeclickLength,
                                      x.fadeInSamples, x.fadeOutSamples),
                    oldLeft, oldRight);
        left = oldLeft + (left - oldLeft) * reverseBlend;
        right = oldRight + (right - oldRight) * reverseBlend;
    }
}

void StutterEngine::renderVoice (const BlockContext& ctx, SampleContext& x) noexcept
{
    if (! hasVoice())
    {
        // With no voice the wet frame is the dry input.
        x.left = x.inL;
        x.right = x.inR;

        // Nobody hears an old-to-new crossfade while the dry input plays;
        // left running it would hold back the capture that ends the wait.
        if (swapCountdown > 0)
        {
            swapCountdown = 0;
            previousLength = 0;
        }

        return;
    }

    // The countdown runs from reverseFadeLength down to 1, so the blend rises from 1/L to exactly
    // 1. With L = 4: countdown 4 gives 0.25 and countdown 1 gives 1.0.
    const auto reverseBlend = reverseFadeCountdown > 0
                                ? (float) (reverseFadeLength - reverseFadeCountdown + 1) / (float) reverseFadeLength
                                : 1.0f;

    sliceVoiceFrame (ctx, x, activeSlot, x.slicePhase, sliceLength, slicePreRoll, x.splice, reverseBlend, x.left, x.right);

    // While a slice swap is fading, the previous slice is rendered too and crossfaded against the
    // new one.
    if (swapCountdown > 0 && previousLength > 0)
    {
        float oldLeft = 0.0f, oldRight = 0.0f;
        sliceVoiceFrame (ctx, x, previousSlot, x.previousPhase, previousLength, previousPreRoll, x.previousSplice, reverseBlend,
                         oldLeft, oldRight);

        // t is 0 on the first swap sample (countdown = swapLength) and 1 on the last (countdown
        // 1). With swapLength 5, countdowns 5..1 give 0, 0.25, 0.5, 0.75, 1.
        const auto t = std::clamp ((float) (swapLength - swapCountdown) / (float) std::max (1, swapLength - 1), 0.0f, 1.0f);
        const auto gains = crossfadeGains (smootherstep (t), swapStats.correlation, swapStats.rmsA, swapStats.rmsB);

        x.left = oldLeft * gains.oldGain + x.left * gains.newGain;
        x.right = oldRight * gains.oldGain + x.right * gains.newGain;

        // The previous slice keeps its own play rate. One subtraction handles the usual single
        // wrap, and the check below folds back larger jumps or NaN.
        previousPlayPosition += divisions.previousRatio;

        if (previousPlayPosition >= previousLength)
            previousPlayPosition -= previousLength;

        if (! (previousPlayPosition >= 0.0 && previousPlayPosition < previousLength))
            previousPlayPosition = wrapPhase (previousPlayPosition / previousLength) * previousLength;

        // When the crossfade ends, previousLength 0 marks that no previous slice is heard any
        // more.
        if (--swapCountdown == 0)
            previousLength = 0;
    }

    // The reverse fade steps only after both voices used this sample's blend.
    if (reverseFadeCountdown > 0)
        --reverseFadeCountdown;
}

void StutterEngine::applyDuckAndTransition (SampleContext& x) noexcept
{
    // The first sample after a duck is armed passes unchanged and does not use up the countdown.
    if (duckSkipFirst)
    {
        duckSkipFirst = false;
    }
    else if (duckCountdown > 0 && duckKind != 0)
    {
        const auto t = std::clamp ((float) (duckLength - duckCountdown) / (float) std::max (1, duckLength - 1), 0.0f, 1.0f);
        const auto s = smootherstep (t);

        // Kind 1 moves the output from wet towards the dry input as s rises; any other non-zero
        // kind moves it from dry back to wet.
        if (duckKind == 1)
        {
            x.left += (x.inL - x.left) * s;
            x.right += (x.inR - x.right) * s;
        }
        else
        {
            x.left = x.inL + (x.left - x.inL) * s;
            x.right = x.inR + (x.right - x.inR) * s;
        }

        // Clearing the kind at the end also stops hasVoice from keeping the voice alive for a
        // kind-1 duck.
        if (--duckCountdown == 0)
            duckKind = 0;
    }

    if (transitionCountdown > 0)
    {
        // i counts from 0 on the first sample of the rendered transition. It is clamped so that a
        // buffer smaller than the rendered length is never overrun.
        const auto i = std::clamp (transitionRenderLength - transitionCountdown, 0, transitionBuffer.getNumSamples() - 1);
        const auto t = std::clamp ((float) i / (float) std::max (1, transitionRenderLength - 1), 0.0f, 1.0f);
        const auto s = smootherstep (t);

        // Row 2 holds the dry gain and rows 0 and 1 the wet part, already scaled, so the old
        // output is rebuilt from the live input. The live frame then fades in over it.
        const auto dry = transitionBuffer.getSample (2, i);
        const auto oldLeft = x.inL * dry + transitionBuffer.getSample (0, i);
        const auto oldRight = x.inR * dry + transitionBuffer.getSample (1, i);

        x.left = oldLeft + (x.left - oldLeft) * s;
        x.right = oldRight + (x.right - oldRight) * s;
        --transitionCountdown;
    }
}

void StutterEngine::startOutputDeclick (float left, float right, float milliseconds) noexcept
{
    declickStart = { left, right };
    declickOffset = {};
    declickArmed = false;
    // The length is taken in milliseconds, with 12 ms used when the value is not positive, and is
    // never under 2 samples. At 48 kHz, 12 ms gives 576 samples.
    declickLength = std::max (2, roundHalfAway ((milliseconds > 0.0f ? milliseconds : 12.0f) * 0.001 * sampleRate));
    declickCountdown = declickLength;
}

//==============================================================================
int StutterEngine::transitionLength (const EngineSettings& s, const TransportState& t) const noexcept
{
    // The transition is a quarter of the shorter of the stutter and refresh divisions, also capped
    // by the current slice. It is at least 2 samples and at most 24 ms. At 48 kHz a 2400-sample
    // division gives 600, and a 9600-sample one is capped at 1152.
    const auto stutter = divisionSamples (t.bpm, sampleRate, s.rate, s.mode, s.freeTime, maxSliceSamples);
    const auto refresh = divisionSamples (t.bpm, sampleRate, s.refresh, s.mode, s.freeTime, maxSliceSamples);
    auto l = std::min (stutter, refresh);

    if (sliceValid && sliceLength > 0 && sliceLength < l)
        l = sliceLength;

    return std::min (std::max (2, l / 4), std::max (2, roundHalfAway (0.024 * sampleRate)));
}

double StutterEngine::transitionSlicePhase (const BlockContext& ctx, int i, const SliceTiming& timing,
                                            double position, int length, bool fromOnset) const noexcept
{
    const auto tempo = ctx.transport.bpm;
    // The division length in samples is at least 1, so the divisions below are never by zero.
    const auto samples = std::max (1.0, divisionSeconds (tempo, timing.rate, timing.mode, timing.freeTime) * sampleRate);

    // When host-synced and not playing from the onset, the phase is the host position at future
    // sample i divided by the division's length in beats.
    if (ctx.hostSynced && ! fromOnset)
        return wrapPhase ((i * ctx.beatsPerSample + ctx.transport.ppqPosition) / (samples * ctx.beatsPerSample));

    // Otherwise the phase starts from the current play position as a fraction of the slice and
    // advances by i/samples.
    return wrapPhase (i / samples + (length > 0 ? position / length : 0.0));
}

float StutterEngine::transitionVoiceSample (int slot, int channel, double phase, int length, int preRoll, int splice,
                                            bool reversed, float gateLevel, const SampleContext& x, int voiceDeclickLength) const noexcept
{
    return voiceSampleAt (slot, channel, phase, length, preRoll, splice, reversed, gateLevel,
                          voiceDeclickLength, x.fadeInSamples, x.fadeOutSamples);
}

float StutterEngine::transitionBlendedVoiceSample (int i, int slot, int channel, double phase, int length, int preRoll, int splice,
                                                   float gateLevel, const SampleContext& x, int voiceDeclickLength) const noexcept
{
    // This predicts renderVoice's reverse fade at future sample i. The fade is still running while
    // i < countdown, and at i = 0 the weight matches renderVoice's formula. With L = 8 and
    // countdown 3, i = 0 gives 6/8 and i = 2 gives 8/8.
    const auto current = transitionVoiceSample (slot, channel, phase, length, preRoll, splice, reverseNow, gateLevel, x, voiceDeclickLength);

    if (i >= reverseFadeCountdown)
        return current;

    const auto f = (float) (reverseFadeLength + i - reverseFadeCountdown + 1) / (float) reverseFadeLength;
    const auto old = transitionVoiceSample (slot, channel, phase, length, preRoll, splice, reversePrevious, gateLevel, x, voiceDeclickLength);
    return old + (current - old) * f;
}

float StutterEngine::transitionGateValue (SliceGate& gateCopy, const BlockContext& ctx, double phase, double refreshPhase,
                                          int length, const SampleContext& x) const noexcept
{
    // process changes the gate it is given, so callers pass copies to keep the live gates where
    // they are.
    return gateCopy.process (ctx.settings, (float) phase, (float) refreshPhase, length,
                             x.attackSamples, x.releaseSamples, x.gateMix, ctx.gateSlew);
}

// Pre-renders the next n samples the current slices, gates, swap, reverse fade and duck would
// produce, into transitionBuffer: wet left and right in rows 0 and 1, dry gain in row 2. Apart
// from the transition buffer and its two counters, it leaves the playback state unchanged.
// applyDuckAndTransition then fades from this rendering to the live output.
void StutterEngine::renderTransition (const BlockContext& ctx) noexcept
{
    const auto n = std::min (transitionLength (ctx.settings, ctx.transport), transitionBuffer.getNumSamples());

    if (n < 2 || ! sliceValid || sliceLength <= 0)
        return;

    // What the old settings would have played, from the ramps as they are now.
    SampleContext x;
    // The ramps are read once and held for the whole rendering; they are not advanced.
    x.smoothSamples = std::max (1, roundHalfAway (smoothRamp.getCurrentValue()));
    x.fadeInSamples = std::max (0, roundHalfAway (fadeInRamp.getCurrentValue()));
    x.fadeOutSamples = std::max (0, roundHalfAway (fadeOutRamp.getCurrentValue()));

    const auto attack = roundHalfAway (gateAttackRamp.getCurrentValue());
    const auto release = roundHalfAway (gateReleaseRamp.getCurrentValue());
    // An attack or release of 0 falls back to the smoothing length.
    x.attackSamples = attack > 0 ? attack : x.smoothSamples;
    x.releaseSamples = release > 0 ? release : x.smoothSamples;
    x.gateMix = gateMixRamp.getCurrentValue();

    // The gates run on copies, so that the real ones carry on untouched.
    auto gates = sliceGates;

    const auto splice = readSplice (spliceLength, sliceLength, slicePreRoll, x.smoothSamples);
    const auto previousSplice = readSplice (previousSpliceLength, previousLength, previousPreRoll, x.smoothSamples);
    const auto rightChannel = channels > 1 ? 1 : 0;
    // While the grid waits, the live output is the dry input, so the rendering is fully dry too.
    const auto waitingDry = isGridRefreshWaiting() ? 1.0f : 0.0f;

    auto* rows = transitionBuffer.getArrayOfWritePointers();

    for (int i = 0; i < n; ++i)
    {
        // The refresh phase the gate would see at future sample i, from the host position or from
        // the free-running phase.
        const auto refreshPhase = ctx.hostSynced && ! ctx.freeMode
                                    ? divisionPhase (ctx.transport.ppqPosition + i * ctx.beatsPerSample, ctx.settings.refresh, ctx.settings.mode)
                                    : wrapPhase (i / ctx.refreshDivisionSamples + freePhase);

        const auto phase = transitionSlicePhase (ctx, i, sliceTiming, playPosition, sliceLength, sliceFromOnset);
        // The previous slice is heard only for the remaining samples of its swap, as in
        // renderVoice.
        const auto previousHeard = i < swapCountdown && previousLength > 0;
        const auto previousPhase = previousHeard ? transitionSlicePhase (ctx, i, previousTiming, previousPlayPosition, previousLength, previousFromOnset)
                                                 : 0.0;

        // A slot without a gate value this sample keeps a level of 1.
        std::array<float, 2> gateLevels { 1.0f, 1.0f };
        gateLevels[(size_t) activeSlot] = transitionGateValue (gates[(size_t) activeSlot], ctx, phase, refreshPhase, sliceLength, x);

        // When both slices share a slot they share one gate copy, which is stepped once per
        // sample.
        if (previousHeard && previousSlot != activeSlot)
            gateLevels[(size_t) previousSlot] = transitionGateValue (gates[(size_t) previousSlot], ctx, previousPhase, refreshPhase, previousLength, x);

        auto left = transitionBlendedVoiceSample (i, activeSlot, 0, phase, sliceLength, slicePreRoll, splice,
                                                  gateLevels[(size_t) activeSlot], x, ctx.voiceDeclickLength);
        auto right = transitionBlendedVoiceSample (i, activeSlot, rightChannel, phase, sliceLength, slicePreRoll, splice,
                                                   gateLevels[(size_t) activeSlot], x, ctx.voiceDeclickLength);

        if (previousHeard)
        {
            const auto oldLeft = transitionBlendedVoiceSample (i, previousSlot, 0, previousPhase, previousLength, previousPreRoll,
                                                               previousSplice, gateLevels[(size_t) previousSlot], x, ctx.voiceDeclickLength);
            const auto oldRight = transitionBlendedVoiceSample (i, previousSlot, rightChannel, previousPhase, previousLength, previousPreRoll,
                                                                previousSplice, gateLevels[(size_t) previousSlot], x, ctx.voiceDeclickLength);

            // This continues renderVoice's swap ramp: at i = 0 it equals the live t, and it rises
            // one step per sample.
            const auto t = std::clamp ((float) (swapLength + i - swapCountdown) / (float) std::max (1, swapLength - 1), 0.0f, 1.0f);
            const auto gains = crossfadeGains (smootherstep (t), swapStats.correlation, swapStats.rmsA, swapStats.rmsB);
            left = oldLeft * gains.oldGain + left * gains.newGain;
            right = oldRight * gains.oldGain + right * gains.newGain;
        }

        auto dry = waitingDry;

        if (duckKind != 0)
        {
            // j counts duck samples. The one sample applyDuckAndTransition will skip gets j = -1,
            // and since that sample is heard fully wet it gets a dry gain of 0.
            const auto j = i - (duckSkipFirst ? 1 : 0);

            if (j < 0)
            {
                dry = 0.0f;
            }
            else if (j < duckCountdown)
            {
                // This matches applyDuckAndTransition's ramp with the countdown moved ahead by j.
                // Kind 1 heads to dry (dry = s), any other kind heads back to wet.
                const auto s = smootherstep (std::clamp ((float) (duckLength + j - duckCountdown) / (float) std::max (1, duckLength - 1), 0.0f, 1.0f));
                dry = duckKind == 1 ? s : 1.0f - s;
            }
        }

        // The wet rows are stored already scaled by (1 - dry), so playback only has to add input ×
        // dry.
        left *= 1.0f - dry;
        right *= 1.0f - dry;

        if (i < transitionCountdown)
        {
            // An earlier transition is still playing: start from where it is.
            const auto j = std::clamp (i + (transitionRenderLength - transitionCountdown), 0, transitionBuffer.getNumSamples() - 1);
            const auto s = smootherstep (std::clamp ((float) j / (float) std::max (1, transitionRenderLength - 1), 0.0f, 1.0f));
            left = (1.0f - s) * rows[0][j] + s * left;
            right = (1.0f - s) * rows[1][j] + s * right;
            dry = (1.0f - s) * rows[2][j] + s * dry;
        }

        rows[0][i] = left;
        rows[1][i] = right;
        rows[2][i] = dry;
    }

    // Restarts playback of the rendering at its first sample.
    transitionRenderLength = n;
    transitionCountdown = n;
}

} // namespace ruvello
