/*
 * Renders the stutter effect one host block at a time. Each block first builds a context of finite
 * settings and transport, then handles jumps, loop wraps, freeze, reverse and timing changes that
 * may reset or reschedule the playing slice. Each frame then reads the input, runs due captures,
 * advances ramps and phases, Follow and the gates, and renders the voice into the frame. Frames
 * are gathered into segments: finishSegment pushes their input into the capture ring, filters and
 * widens them, runs the effect chain and mixes them with the dry input into the block. prepare
 * sizes every buffer, and process does nothing until slot 0 has samples.
 */
#include "engine/StutterEngine.h"

#include "engine/FadeCurves.h"
#include "engine/FiniteSettings.h"
#include "engine/NoteDivisions.h"
#include "engine/Rounding.h"
#include "engine/SafeMaths.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ruvello
{
namespace
{
    constexpr double defaultSampleRate = 44100.0;
    constexpr double highestSampleRate = 1.0e6;
    constexpr float silenceDb = -100.0f;
    // The output level of a fresh engine; outputGainRamp starts at its linear gain.
    constexpr float initialOutputDb = -1.0f;

    /** dB to linear, 0 at -100 dB or below; the one conversion for the
        initial and every later target, so that -1 dB set on a fresh engine
        starts no ramp. */
    float outputGainOf (float db) noexcept
    {
        // -100 dB and below give exactly 0 rather than 1e-5; -6 dB gives 10^-0.3, about 0.501.
        return db > silenceDb ? std::pow (10.0f, db * 0.05f) : 0.0f;
    }

    /** The output's soft clip, with anything below 1e-30 set to 0. Written
        without branches, so that a loop of it vectorises; the same values
        as softClip, a non-finite one included (0). */
    inline float finishOutput (float value) noexcept
    {
        constexpr float threshold = 0.92f;
        constexpr float headroom = 1.0f - threshold;

        const auto magnitude = std::abs (value);
        const auto excess = magnitude - threshold;
        // Worked out for every sample, also below the threshold, where the select below discards
        // it; 1.0 gives excess 0.08 and 0.92 + 0.08 · 0.08 / 0.16 = 0.96.
        const auto clipped = std::copysign (std::min (threshold + headroom * excess / (excess + headroom), 1.0f), value);
        const auto shaped = magnitude <= threshold ? value : clipped;
        // A NaN fails this comparison and an infinity exceeds the largest float, so both become 0.
        const auto finite = magnitude <= std::numeric_limits<float>::max() ? shaped : 0.0f;
        // Values in the denormal range, such as a decaying tail, are flushed to an exact 0.
        return std::abs (finite) < 1.0e-30f ? 0.0f : finite;
    }

    // One call for every place that sets the filter, so each passes the same five settings.
    void setSweepFilterParameters (SweepFilter& filter, const EngineSettings& s) noexcept
    {
        filter.setParameters (s.filter, s.lowPassResonance, s.lowPassSlope, s.highPassResonance, s.highPassSlope);
    }
}

StutterEngine::StutterEngine() = default;

//==============================================================================
void StutterEngine::prepare (double newSampleRate, int blockSize, int numChannels)
{
    // A non-finite rate falls back to 44.1 kHz, and any other is held to 1 Hz..1 MHz, which bounds
    // the sizes worked out below.
    sampleRate = std::isfinite (newSampleRate) ? std::clamp (newSampleRate, 1.0, highestSampleRate) : defaultSampleRate;
    channels = std::clamp (numChannels, 1, 2);
    // A slice holds at most 12 s and its pre-roll 50 ms: 576000 and 2400 samples at 48 kHz.
    maxSliceSamples = (int) std::ceil (12.0 * sampleRate);
    maxPreRollSamples = (int) std::ceil (0.05 * sampleRate);

    // The ring holds the longest slice with its pre-roll, plus one frame.
    captureRing.prepare (channels, std::max (1, maxSliceSamples + maxPreRollSamples + 1));

    for (auto& slot : sliceSlots)
    {
        if (slot.getNumChannels() != channels || slot.getNumSamples() != maxSliceSamples + maxPreRollSamples)
            slot.setSize (channels, maxSliceSamples + maxPreRollSamples);

        // Written, not just cleared, so that no page is first touched by a capture.
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (slot.getWritePointer (c), 0.0f, slot.getNumSamples());
    }

    // No slot records captured samples yet, so clearSliceSlots has nothing to clear until a
    // capture sets its count.
    slotUsed = {};

    // A segment never outgrows a block, and a block longer than the host
    // promised is rendered in pieces of this size.
    segmentCapacity = std::clamp (blockSize, 16, 4096);
    const auto capacity = (size_t) segmentCapacity;
    segmentLeft.assign (capacity, 0.0f);
    segmentRight.assign (capacity, 0.0f);
    filteredLeft.assign (capacity, 0.0f);
    filteredRight.assign (capacity, 0.0f);
    filterFollowPositions.assign (capacity, 0.0f);
    filterFollowWeights.assign (capacity, 0.0f);
    segmentSlicePhases.assign (capacity, 0.0);
    segmentLfoPhases.assign (capacity, 0.0);
    // The Follow scratch is target-major: target t's frames begin at t × capacity, as
    // keepSegmentFrame and finishSegment index it.
    segmentFollowValues.assign (capacity * (size_t) numFollowTargets, 0.0f);
    segmentFollowWeights.assign (capacity * (size_t) numFollowTargets, 0.0f);

    // 24 ms of transition audio, at least 2 samples: 1152 at 48 kHz.
    const auto transitionSamples = std::max (2, (int) std::ceil (0.024 * sampleRate));

    if (transitionBuffer.getNumChannels() != 3 || transitionBuffer.getNumSamples() != transitionSamples)
        transitionBuffer.setSize (3, transitionSamples);

    transitionBuffer.clear();

    // The snapshot holds up to the longest slice, without its pre-roll.
    snapshot.prepare (channels, maxSliceSamples, sampleRate);
    sweepFilter.prepare (sampleRate);
    effectChain.prepare (sampleRate);
    followModulator.prepare (sampleRate);

    initialiseRamp (sliceActiveRamp, 12.0, sampleRate, 0.0f);
    initialiseRamp (runningRamp, 12.0, sampleRate, 0.0f);
    initialiseRamp (mixRamp, 15.0, sampleRate, 0.5f);
    initialiseRamp (widthRamp, 30.0, sampleRate, 1.0f);
    initialiseRamp (outputGainRamp, 25.0, sampleRate, outputGainOf (initialOutputDb));
    initialiseRamp (gateMixRamp, 12.0, sampleRate, 1.0f);
    initialiseRamp (gateAttackRamp, 25.0, sampleRate, 0.0f);
    initialiseRamp (gateReleaseRamp, 35.0, sampleRate, 0.0f);
    initialiseRamp (filterMixRamp, 18.0, sampleRate, 1.0f);
    // The smoothing ramp starts at 10 ms in samples, 441 at 44.1 kHz; the other ramps start at
    // their listed values.
    initialiseRamp (smoothRamp, 35.0, sampleRate, (float) (0.01 * sampleRate));
    initialiseRamp (fadeInRamp, 30.0, sampleRate, 0.0f);
    initialiseRamp (fadeOutRamp, 30.0, sampleRate, 0.0f);

    // reset after the ramps are set up puts the playing state back to that of a fresh engine.
    reset();
}

void StutterEngine::clearSliceSlots() noexcept
{
    // Only what the last captures wrote is cleared: nothing reads a slot
    // beyond the slice it holds, and clearing 12 s twice would be a spike.
    for (size_t i = 0; i < sliceSlots.size(); ++i)
    {
        auto& slot = sliceSlots[i];
        // The minimum keeps the clear within the slot's own samples.
        const auto used = std::min (slotUsed[i], slot.getNumSamples());

        for (int c = 0; c < slot.getNumChannels(); ++c)
            juce::FloatVectorOperations::clear (slot.getWritePointer (c), used);

        slotUsed[i] = 0;
    }
}

// Mix, width, output level, gate mix, filter mix and the slice fades keep their ramps through a
// reset, so those settings carry on without a jump.
void StutterEngine::reset() noexcept
{
    captureRing.clear();
    clearSliceSlots();
    sweepFilter.reset();
    effectChain.reset();
    followModulator.reset();

    for (auto& gate : sliceGates)
        gate.reset();

    freePhase = 0.0;
    sliceActiveRamp.setCurrentAndTargetValue (0.0f);
    runningRamp.setCurrentAndTargetValue (0.0f);
    smoothRamp.setCurrentAndTargetValue ((float) (0.01 * sampleRate));
    gateAttackRamp.setCurrentAndTargetValue (0.0f);
    gateReleaseRamp.setCurrentAndTargetValue (0.0f);

    sliceLength = 0;
    sliceTiming = {};
    sliceFromOnset = false;
    slicePreRoll = 0;
    playPosition = 0.0;
    activeSlot = 0;
    previousSlot = 0;
    previousLength = 0;
    previousTiming = {};
    previousFromOnset = false;
    previousPreRoll = 0;
    previousPlayPosition = 0.0;
    spliceLength = 1;
    previousSpliceLength = 1;
    swapStats = {};
    swapLength = 1;
    swapCountdown = 0;
    swapFromExtend = false;
    reverseNow = false;
    reversePrevious = false;
    sliceValid = false;
    recapturePending = false;
    sliceCaptureCount = 0;
    samplesToNextRefresh = 1.0;
    captureDelay = 0;
    // A negative position means that no capture is scheduled at a host position; process tests for
    // 0 or above.
    captureAtPpq = -1.0;
    refreshDue = false;
    captureNewest = false;
    extendActive = false;
    realignRefresh = false;
    reverseFadeLength = 1;
    reverseFadeCountdown = 0;
    declickLength = 1;
    declickCountdown = 0;
    declickStart = {};
    declickOffset = {};
    declickArmed = false;
    lastOutput = {};
    transitionRenderLength = 1;
    transitionCountdown = 0;
    duckLength = 1;
    duckCountdown = 0;
    duckSkipFirst = false;
    duckKind = 0;
    overviewColumn = -1;
    overviewMin = 0.0f;
    overviewMax = 0.0f;
    overviewStarted = false;
    firstSliceFade = false;
    inputSeen = false;
    inputBeforeStart = false;
    samplesSinceInput = 0;
    jumpSeen = false;
    outputActive = false;
    lastRate = -1;
    lastRefresh = -1;
    lastMode = -1;
    lastFreeTime = -1.0f;
    // A tempo of 0 is below every clamped tempo (20..400), so the first block after a reset always
    // counts as a timing change and, with no valid slice, sets a capture pending.
    lastBpm = 0.0;

    divisions = {};
    effectLfoPhase = 0.0;
}

//==============================================================================
double StutterEngine::smoothingTimeMs (const EngineSettings& s) noexcept
{
    // At least 2 ms, moved toward Smooth by Smooth Mix: Smooth 20 with mix 0.5 gives 2 + 18 · 0.5
    // = 11 ms.
    return 2.0 + (std::max ((double) s.smooth, 2.0) - 2.0) * std::clamp ((double) s.smoothMix, 0.0, 1.0);
}

StutterEngine::BlockContext StutterEngine::makeBlockContext (const EngineSettings& settings,
                                                             const TransportState& transport,
                                                             int numSamples) const noexcept
{
    BlockContext ctx;
    // Every later step reads this finite copy, never the caller's settings.
    ctx.settings = withFiniteValues (settings);
    ctx.transport = transport;

    const auto finitePosition = std::isfinite (transport.ppqPosition);
    const auto finiteTempo = std::isfinite (transport.bpm);

    // Lengths and phases are computed from a finite position and a tempo
    // within the host range; whether the host grid can be followed is
    // decided on what the host really reported.
    ctx.transport.bpm = std::isnan (transport.bpm) ? 120.0 : std::clamp (transport.bpm, 20.0, 400.0);
    ctx.transport.ppqPosition = finitePosition ? transport.ppqPosition : 0.0;

    // At 120 bpm and 48 kHz, 120 / 2880000, about 4.17e-5 quarter notes per sample.
    ctx.beatsPerSample = ctx.transport.bpm / (60.0 * sampleRate);
    ctx.numSamples = numSamples;
    // Only a host that reports a position can stop the engine; without one the transport counts as
    // running.
    ctx.stopped = transport.hasPosition && ! transport.isPlaying;
    ctx.processing = ctx.settings.power && ! ctx.stopped;
    ctx.hostSynced = transport.hasPosition && transport.isPlaying && finitePosition && finiteTempo && transport.bpm > 0.0;
    ctx.freeMode = ctx.settings.mode == timingMode::free;
    ctx.smoothingMs = smoothingTimeMs (ctx.settings);
    // 2 ms, at least 2 samples: 96 at 48 kHz.
    ctx.voiceDeclickLength = std::max (2, roundHalfAway (0.002 * sampleRate));
    // The gate may move by 1/96 per sample at 48 kHz, a full swing over 2 ms, and never by more
    // than 1.
    ctx.gateSlew = (float) (1.0 / std::max (1.0, 0.002 * sampleRate));

    const auto& s = ctx.settings;
    const auto tempo = ctx.transport.bpm;
    ctx.stutterDivisionSamples = divisionSamples (tempo, sampleRate, s.rate, s.mode, s.freeTime, maxSliceSamples);
    // The refresh division is at least one sample long, so the free phase step stays at or below
    // 1.
    ctx.refreshDivisionSamples = std::max (1.0, divisionSeconds (tempo, s.refresh, s.mode, s.freeTime) * sampleRate);
    ctx.freePhasePerSample = 1.0 / ctx.refreshDivisionSamples;

    // Only on the host grid, outside free mode, are the refresh phase fields set; otherwise
    // updateSamplePhases reads freePhase instead.
    if (ctx.hostSynced && ! ctx.freeMode)
    {
        ctx.refreshPhaseAtStart = divisionPhase (ctx.transport.ppqPosition, s.refresh, s.mode);
        ctx.refreshPhasePerSample = ctx.beatsPerSample / divisionQuarterNotes (s.refresh, s.mode);
    }

    return ctx;
}

TransportState StutterEngine::transportAtSample (const BlockContext& ctx, int index) const noexcept
{
    auto t = ctx.transport;
    t.ppqPosition = ctx.transport.ppqPosition + index * ctx.beatsPerSample;
    // A jump reported for the block is not repeated for a single sample.
    t.jumped = false;
    return t;
}

//==============================================================================
void StutterEngine::process (juce::AudioBuffer<float>& block, const EngineSettings& settings,
                             const TransportState& transport, StutterDisplayState& display) noexcept
{
    const auto numSamples = block.getNumSamples();
    const auto blockChannels = block.getNumChannels();

    // Unprepared, or a block without audio: nothing to render into.
    if (blockChannels <= 0 || sliceSlots[0].getNumSamples() == 0)
        return;

    auto ctx = makeBlockContext (settings, transport, numSamples);

    // Starts with NaN for every target; the chain and writeFollowDisplay fill in the targets that
    // are moved.
    auto followDisplay = emptyFollowValues();

    // Transport events may reset the engine, and the freeze, reverse and timing checks then judge
    // the state they leave; the refresh grid is realigned after a timing change may have
    // rescheduled it.
    handleTransportEvents (ctx, display);
    handleFreezeDuringRefresh (ctx);
    handleReverseChange (ctx);
    handleTimingChange (ctx);
    realignRefreshGrid (ctx);

    if (ctx.processing)
        captureAtBlockStart (ctx, display);

    // Read after the block-start capture, which may have made a slice valid.
    ctx.sliceActive = ctx.processing && sliceValid;

    if (! ctx.processing)
    {
        // Outside processing the processed overview starts again with the next processed sample
        // and is hidden until then.
        overviewColumn = -1;
        overviewStarted = false;
        display.processedWaveValid = false;
    }

    updateBlockRamps (ctx);
    updateEffectParameters (ctx);
    updateDivisionLengths (ctx);
    updateHostSync (ctx);

    ctx.followBaseValues = followBaseValues (ctx.settings);
    followModulator.beginBlock (ctx.settings.follow);

    auto* const* data = block.getArrayOfWritePointers();
    ctx.leftData = data[0];
    // A mono block points both channels at the same data; readInputFrame and mixAndWriteOutput
    // test for that.
    ctx.rightData = data[blockChannels > 1 ? 1 : 0];
    ctx.blockChannels = blockChannels;

    // Each frame's own steps run first; the capture ring, the sweep filter,
    // width, the chain and the output mix follow for a whole segment. A segment ends before a sample that may cut a
    // slice (a capture changes the ramps, the declick and the dry law the
    // mix reads, and reads the last output), after the very first output
    // (the steps read whether the engine has output yet) and when the
    // scratch buffers are full.
    SampleContext x;
    Segment segment;

    for (int k = 0; k < numSamples; ++k)
    {
        x.index = k;
        x.position = ctx.transport.ppqPosition + k * ctx.beatsPerSample;

        readInputFrame (ctx, x);

        // The guards below are each step's own first test, checked here so
        // that a frame with nothing to do for a step makes no call.
        if (captureAtPpq >= 0.0)
            noteDueRefreshCapture (ctx, x);

        if (recapturePending && segment.frames > 0 && mayCaptureNow (ctx))
            finishSegment (ctx, segment, followDisplay.data());

        if (recapturePending && ctx.processing)
            runScheduledCaptures (ctx, x, display);

        if (! sliceValid)
            trackOnset (ctx, x);

        // Ramps come before phases, Follow and the gates use those phases, and the voice renders
        // before the play position moves on: each step reads what the step before it left.
        advanceSampleRamps (x);
        updateSamplePhases (ctx, x);

        runFollowAndGates (ctx, x);

        renderVoice (ctx, x);
        advancePlayPosition();
        runRefreshCountdown (ctx, x);

        if (duckSkipFirst || duckCountdown > 0 || transitionCountdown > 0)
            applyDuckAndTransition (x);

        if (ctx.sliceActive)
            collectProcessedWave (x, display);

        // The chain runs only at frames with a playing slice; that changes
        // only with a capture, which has started a segment already.
        if (segment.frames > 0 && segment.runsChain != (sliceValid && sliceLength > 0))
            finishSegment (ctx, segment, followDisplay.data());

        keepSegmentFrame (x, segment);
        // The LFO phase for this frame was already stored by keepSegmentFrame, so the step goes to
        // the next frame.
        advancePhase (effectLfoPhase, effectLfoIncrement);

        // Until the first output each frame is its own segment, so outputActive is already set for
        // the next frame's steps.
        if (segment.frames >= segmentCapacity || ! outputActive)
            finishSegment (ctx, segment, followDisplay.data());
    }

    // The rest of the block; an empty segment is left untouched.
    finishSegment (ctx, segment, followDisplay.data());

    if (ctx.processing)
        writeFollowDisplay (x, followDisplay);

    writeBlockDisplay (ctx, display, followDisplay);
}

//==============================================================================
void StutterEngine::handleTransportEvents (const BlockContext& ctx, StutterDisplayState& display) noexcept
{
    const auto& t = ctx.transport;
    const auto& s = ctx.settings;
    // A jump while stopped is ignored, and jumpSeen lets only the first of consecutive
    // jump-flagged blocks act on it.
    const auto jump = t.jumped && ! ctx.stopped;
    const auto firstJumpBlock = jump && ! jumpSeen;

    // Both a first jump and a loop wrap restart Follow, every gate and the free phase from the
    // beginning.
    if (firstJumpBlock || t.loopWrapped)
    {
        followModulator.reset();

        for (auto& gate : sliceGates)
            gate.reset();

        freePhase = 0.0;
    }

    if (t.loopWrapped && ! ctx.stopped)
    {
        if (! s.freeze)
        {
            // Kept before reset clears lastOutput and outputActive, so the declick can start from
            // the sound that was playing.
            const auto remembered = lastOutput;
            const auto wasActive = outputActive;

            reset();

            if (wasActive && ! t.skipDeclick)
                startOutputDeclick (remembered[0], remembered[1], 4.0f);

            display.sliceReady = false;
            display.playPosition = 0.0f;

            for (auto& peak : display.slicePeaks)
                peak = 0.0f;
        }
        else if (sliceValid && sliceLength > 0)
        {
            restartFrozenSliceInPhase (ctx);
        }
    }

    if (firstJumpBlock)
    {
        if (s.freeze && sliceValid)
        {
            // The frozen slice stays; everything around it starts afresh.
            captureRing.clear();
            sweepFilter.reset();
            effectChain.reset();
            playPosition = 0.0;
            previousPlayPosition = 0.0;
            previousLength = 0;
            sliceFromOnset = false;
            swapCountdown = 0;
            reverseFadeCountdown = 0;
            clearRefreshScheduling (ctx);
            // Setting the active ramp to 0 without a glide lets updateBlockRamps fade the slice
            // back in from silence over 12 ms.
            sliceActiveRamp.setCurrentAndTargetValue (0.0f);
        }
        else
        {
            reset();
        }
    }

    jumpSeen = jump;
}

void StutterEngine::keepPlayingSliceAsPrevious() noexcept
{
    // The playing slice becomes the previous voice, which the old-to-new crossfade plays while
    // swapCountdown runs.
    previousSlot = activeSlot;
    previousLength = sliceLength;
    previousTiming = sliceTiming;
    previousFromOnset = sliceFromOnset;
    previousPreRoll = slicePreRoll;
    previousPlayPosition = playPosition;
    previousSpliceLength = spliceLength;
}

void StutterEngine::restartFrozenSliceInPhase (const BlockContext& ctx) noexcept
{
    const auto& s = ctx.settings;

    // The filter and the chain's tails start again with the loop; this
    // block's own settings follow with its ramps.
    sweepFilter.reset();
    setSweepFilterParameters (sweepFilter, s);
    effectChain.reset();
    effectChain.setParameters (s, false);

    // The slot stays the same, so the crossfade runs between two positions of one slice.
    keepPlayingSliceAsPrevious();
    sliceFromOnset = false;

    // The position follows the stutter division's phase at the wrap: phase 0.25 in a 48000-sample
    // slice gives 12000, and a value rounded up to the length wraps to 0.
    auto position = roundHalfAway (divisionPhase (ctx.transport.ppqPosition, s.rate, s.mode) * sliceLength);

    if (position >= sliceLength)
        position = 0;

    playPosition = std::clamp (position, 0, sliceLength - 1);

    swapLength = frozenRestartCrossfadeLength (ctx.smoothingMs);
    swapCountdown = swapLength;

    clearRefreshScheduling (ctx);
    reverseFadeCountdown = 0;
}

void StutterEngine::clearRefreshScheduling (const BlockContext& ctx) noexcept
{
    recapturePending = false;
    captureDelay = 0;
    refreshDue = false;
    captureNewest = false;
    extendActive = false;
    swapFromExtend = false;
    captureAtPpq = -1.0;
    // The countdown is measured from the block's first sample.
    samplesToNextRefresh = samplesToNextRefreshFrom (ctx, ctx.transport.ppqPosition);
}

void StutterEngine::handleFreezeDuringRefresh (const BlockContext& ctx) noexcept
{
    if (! (ctx.settings.freeze && sliceValid && refreshDue))
        return;

    // The output was ducked to the dry input for a refresh that freeze now
    // cancels: bring the slice back.
    if (! captureNewest && ! extendActive && outputActive)
    {
        startOutputDeclick (lastOutput[0], lastOutput[1], 4.0f);
        duckKind = 2;
        // A 6 ms duck, at least 2 samples: 288 at 48 kHz.
        duckLength = std::max (2, roundHalfAway (0.006 * sampleRate));
        duckCountdown = duckLength;
        duckSkipFirst = false;
    }

    recapturePending = false;
    captureDelay = 0;
    refreshDue = false;
    captureNewest = false;
    extendActive = false;
    captureAtPpq = -1.0;
    // realignRefreshGrid recomputes the countdown from the grid in the first block without freeze.
    realignRefresh = true;
}

void StutterEngine::handleReverseChange (const BlockContext& ctx) noexcept
{
    if (ctx.settings.reverse == reverseNow)
        return;

    reversePrevious = reverseNow;
    reverseNow = ctx.settings.reverse;
    startReverseCrossfade (ctx.smoothingMs);
}

void StutterEngine::startReverseCrossfade (double smoothingMs) noexcept
{
    // No crossfade without a slice, or for a slice of 2 samples or fewer.
    if (! sliceValid || sliceLength <= 2)
    {
        reverseFadeCountdown = 0;
        return;
    }

    // At least 3 ms and the smoothing time, at most a quarter of the slice and never under 2
    // samples: at 48 kHz with 11 ms smoothing, max (144, 528) = 528, and a 1000-sample slice caps
    // it at 250.
    const auto wanted = std::max (roundHalfAway (0.003 * sampleRate),
                                  roundHalfAway (std::max (0.0, smoothingMs) * 0.001 * sampleRate));
    reverseFadeLength = std::clamp (wanted, 2, std::max (2, sliceLength / 4));
    reverseFadeCountdown = reverseFadeLength;
}

int StutterEngine::frozenRestartCrossfadeLength (double smoothingMs) const noexcept
{
    // The larger of the splice and the smoothing time, capped at 6 ms, a quarter of the slice and
    // the pre-roll, at least 1: at 48 kHz, splice 200 and 11 ms (528) give min (288, 528) = 288.
    const auto wanted = std::min (roundHalfAway (0.006 * sampleRate),
                                  std::max (spliceLength, roundHalfAway (smoothingMs * 0.001 * sampleRate)));

    return wanted < 1 ? 1 : std::min (wanted, std::max (1, std::min (sliceLength / 4, maxPreRollSamples)));
}

void StutterEngine::handleTimingChange (const BlockContext& ctx) noexcept
{
    const auto& s = ctx.settings;
    const auto tempo = ctx.transport.bpm;

    // Free time counts only in free mode and only beyond 0.01, and tempo only beyond 0.01 bpm.
    const auto rateChanged = s.rate != lastRate || s.mode != lastMode
                          || (ctx.freeMode && std::abs (s.freeTime - lastFreeTime) > 0.01f);
    const auto refreshChanged = s.refresh != lastRefresh || std::abs (tempo - lastBpm) > 0.01;

    if (rateChanged || refreshChanged)
    {
        const auto kindOneDuckRuns = duckKind == 1 && duckCountdown > 0;

        // A grid refresh waiting on the dry input is cancelled below as
        // well, and the slice would come back with a jump: that case gets
        // the transition too.
        if ((rateChanged || kindOneDuckRuns || isGridRefreshWaiting()) && sliceValid && outputActive && ctx.processing)
            renderTransition (ctx);

        // A duck of kind 1 is always cut off here, whether or not a transition was rendered.
        if (duckKind == 1)
        {
            duckKind = 0;
            duckCountdown = 0;
            duckSkipFirst = false;
        }

        // A rate change always needs a new slice; a refresh change alone keeps a valid slice and
        // only moves its countdown.
        if (! sliceValid || rateChanged)
            recapturePending = true;

        captureDelay = 0;
        captureAtPpq = -1.0;
        refreshDue = false;
        captureNewest = false;
        extendActive = false;

        if (sliceValid && refreshChanged)
            samplesToNextRefresh = samplesToNextRefreshFrom (ctx, ctx.transport.ppqPosition);
    }

    // Remembered for the comparison in the next block.
    lastRate = s.rate;
    lastRefresh = s.refresh;
    lastMode = s.mode;
    lastFreeTime = s.freeTime;
    lastBpm = tempo;
}

void StutterEngine::realignRefreshGrid (BlockContext& ctx) noexcept
{
    const auto& s = ctx.settings;
    const auto& t = ctx.transport;

    if (realignRefresh && ! s.freeze && ctx.processing && sliceValid)
    {
        samplesToNextRefresh = samplesToNextRefreshFrom (ctx, t.ppqPosition);
        realignRefresh = false;
    }

    // Host drift: follow the grid when the countdown has wandered off it.
    if (ctx.processing && sliceValid && t.hasPosition && ! ctx.freeMode && ! s.freeze && ! refreshDue
        && ! recapturePending && samplesToNextRefresh > ctx.numSamples)
    {
        const auto u = samplesToNextRefreshFrom (ctx, t.ppqPosition);

        // Differences of up to 0.75 samples are left alone, and the check runs only while the next
        // refresh lies beyond this block.
        if (std::abs (u - samplesToNextRefresh) > 0.75)
            samplesToNextRefresh = u;
    }

    ctx.waitForGrid = ! sliceValid && ctx.hostSynced && ! ctx.freeMode;
}

void StutterEngine::updateBlockRamps (const BlockContext& ctx) noexcept
{
    const auto& s = ctx.settings;

    const auto activeTarget = ctx.sliceActive ? 1.0f : 0.0f;

    // The active ramp rises over 12 ms and falls over 30 ms, and restarts only when its target
    // changes.
    if (std::abs (activeTarget - sliceActiveRamp.getTargetValue()) > 0.001f)
        restartRamp (sliceActiveRamp, activeTarget > sliceActiveRamp.getTargetValue() ? 12.0 : 30.0, sampleRate, activeTarget);

    const auto runningTarget = ctx.processing ? 1.0f : 0.0f;

    // Here the direction is judged against the current value, so a target set while the ramp still
    // moves picks its time from where the level is.
    if (std::abs (runningTarget - runningRamp.getTargetValue()) > 0.001f)
        restartRamp (runningRamp, runningTarget > runningRamp.getCurrentValue() ? 12.0 : 30.0, sampleRate, runningTarget);

    const auto mix = std::clamp (s.mix, 0.0f, 1.0f);

    // Before any output and with no slice, mix takes its setting at once, and the running ramp
    // reaches 1 at once while processing: no earlier output exists to glide from.
    if (! outputActive && ! sliceValid)
    {
        mixRamp.setCurrentAndTargetValue (mix);

        if (ctx.processing)
            runningRamp.setCurrentAndTargetValue (1.0f);
    }
    else
    {
        mixRamp.setTargetValue (mix);
    }

    // Width is drawn toward 1 by its mix: width 2 with mix 0.5 gives 1.5.
    widthRamp.setTargetValue ((std::clamp (s.width, 0.0f, 2.0f) - 1.0f) * std::clamp (s.widthMix, 0.0f, 1.0f) + 1.0f);
    outputGainRamp.setTargetValue (outputGainOf (s.output));
    gateMixRamp.setTargetValue (std::clamp (s.gateMix, 0.0f, 1.0f));
    filterMixRamp.setTargetValue (std::clamp (s.filterMix, 0.0f, 1.0f));
    setSweepFilterParameters (sweepFilter, s);

    // Lengths in samples; no length of a slice can exceed the slice itself.
    const auto samplesOf = [this] (double ms) { return (float) std::clamp (ms * 0.001 * sampleRate, 0.0, (double) maxSliceSamples); };

    smoothRamp.setTargetValue (samplesOf (ctx.smoothingMs));
    gateAttackRamp.setTargetValue (samplesOf (s.gateAttack));
    gateReleaseRamp.setTargetValue (samplesOf (s.gateRelease));
    fadeInRamp.setTargetValue (samplesOf (s.sliceFadeIn));
    fadeOutRamp.setTargetValue (samplesOf (s.sliceFadeOut));
}

void StutterEngine::updateEffectParameters (const BlockContext& ctx) noexcept
{
    // Follow may raise the delay's or the reverb's Mix from 0, so their
    // tails keep running while either Follow is enabled.
    const auto& follow = ctx.settings.follow;
    const auto keepTailsRunning = follow[followTarget::delay].enabled || follow[followTarget::reverb].enabled;

    effectChain.setParameters (ctx.settings, keepTailsRunning);
}

void StutterEngine::updateHostSync (BlockContext& ctx) noexcept
{
    const auto& s = ctx.settings;
    const auto& t = ctx.transport;
    const auto tempo = t.bpm;

    // divisions.stutter is in samples, so times quarter notes per sample gives the stutter
    // division in quarter notes.
    ctx.stutterDivisionQuarterNotes = divisions.stutter * tempo / (sampleRate * 60.0);
    // One bar in quarter notes: 4/4 gives 4 and 6/8 gives 3, never under 0.25, with a zero
    // signature part counted as 1.
    ctx.barQuarterNotes = std::max (0.25, 4.0 * std::max (1, t.timeSigNumerator) / std::max (1, t.timeSigDenominator));

    if (ctx.hostSynced)
    {
        effectLfoSpanSeconds = ctx.barQuarterNotes * 60.0 / tempo;
        // On the host grid the LFO spans one bar and its phase is the bar position: ppq 10 in 4/4
        // gives 2.5, wrapped to 0.5.
        effectLfoPhase = wrapPhase (t.ppqPosition / ctx.barQuarterNotes);
    }
    else
    {
        // Without a host grid the phase carries on from the previous block.
        effectLfoSpanSeconds = divisionSeconds (tempo, s.rate, s.mode, s.freeTime);
    }

    // At least one sample per cycle: a 2 s bar at 48 kHz steps by 1/96000.
    effectLfoIncrement = 1.0 / std::max (1.0, sampleRate * effectLfoSpanSeconds);
}

std::array<float, numFollowTargets> StutterEngine::followBaseValues (const EngineSettings& s) noexcept
{
    std::array<float, numFollowTargets> base {};
    // Gate, filter, width and the effect mixes are 0..1 settings given to Follow in percent; the
    // effect amounts and the vibrato and tremolo depths go as they are.
    base[followTarget::gate] = s.gate * 100.0f;
    base[followTarget::filter] = s.filter * 100.0f;
    base[followTarget::width] = s.width * 100.0f;

    // Effects fade through loFi map to the target at their effect index plus
    // followTargetEffectOffset, and flanger through reverb do the same from their mixes.
    for (int e = effect::fade; e <= effect::loFi; ++e)
        base[(size_t) (e + followTargetEffectOffset)] = s.effectAmounts[(size_t) e];

    base[followTarget::vibrato] = s.vibratoDepth;
    base[followTarget::tremolo] = s.tremoloDepth;

    for (int e = effect::flanger; e <= effect::reverb; ++e)
        base[(size_t) (e + followTargetEffectOffset)] = s.effectMixes[(size_t) e] * 100.0f;

    return base;
}

void StutterEngine::writeBlockDisplay (const BlockContext& ctx, StutterDisplayState& display,
                                       const std::array<float, numFollowTargets>& followDisplay) noexcept
{
    const auto& s = ctx.settings;

    // While stopped the drawn position is held where it was.
    if (! ctx.stopped)
        display.playPosition = sliceLength > 0 ? (float) (playPosition / sliceLength) : 0.0f;

    // The gate is drawn blended toward 1 by gate mix, as the gates apply it.
    display.gateLevel = (s.gate - 1.0f) * std::clamp (s.gateMix, 0.0f, 1.0f) + 1.0f;
    display.reverse = s.reverse;
    display.sliceLengthMs = sliceLength * 1000.0 / sampleRate;

    for (size_t i = 0; i < followDisplay.size(); ++i)
        display.followValues[i] = followDisplay[i];
}

//==============================================================================
forcedinline void StutterEngine::readInputFrame (const BlockContext& ctx, SampleContext& x) const noexcept
{
    // One bad sample must not reach the ring, where it would be repeated.
    const auto read = [&x] (float* channel)
    {
        auto& sample = channel[x.index];

        // The block's own sample is zeroed, so the ring push and the dry mix later read the same
        // cleaned value.
        if (! std::isfinite (sample))
            sample = 0.0f;

        return sample;
    };

    x.inL = read (ctx.leftData);
    // A mono block is read once and fills both sides.
    x.inR = ctx.rightData != ctx.leftData ? read (ctx.rightData) : x.inL;
}

forcedinline void StutterEngine::advanceSampleRamps (SampleContext& x) noexcept
{
    x.gateMix = gateMixRamp.getNextValue();

    // The lengths change only while their ramps move (a ramp at rest keeps
    // returning its target); the previous sample's values still hold.
    const auto moving = smoothRamp.isSmoothing() || gateAttackRamp.isSmoothing() || gateReleaseRamp.isSmoothing()
                     || fadeInRamp.isSmoothing() || fadeOutRamp.isSmoothing();

    // x starts afresh each block, so the first frame always sets the lengths.
    if (x.index > 0 && ! moving)
        return;

    const auto smooth = smoothRamp.getNextValue();
    const auto attack = roundHalfAway (gateAttackRamp.getNextValue());
    const auto release = roundHalfAway (gateReleaseRamp.getNextValue());

    x.smoothSamples = std::max (1, roundHalfAway (smooth));
    // An attack or release of 0 takes the smoothing length instead: 480 samples for 10 ms at 48
    // kHz.
    x.attackSamples = attack > 0 ? attack : x.smoothSamples;
    x.releaseSamples = release > 0 ? release : x.smoothSamples;
    x.fadeInSamples = std::max (0, roundHalfAway (fadeInRamp.getNextValue()));
    x.fadeOutSamples = std::max (0, roundHalfAway (fadeOutRamp.getNextValue()));
}

forcedinline void StutterEngine::runFollowAndGates (const BlockContext& ctx, SampleContext& x) noexcept
{
    if (! sliceValid || sliceLength <= 0)
    {
        // Without a playing slice Follow is emptied and no gate runs.
        x.follow = {};
        return;
    }

    const auto refreshPhase = (float) x.refreshPhase;
    followModulator.processBlockSample (x.follow, (float) x.slicePhase, refreshPhase, ctx.followBaseValues);

    const auto runGate = [&] (int slot, double phase, int length)
    {
        x.gateLevels[(size_t) slot] = sliceGates[(size_t) slot].process (ctx.settings, (float) phase, refreshPhase, length,
                                                                         x.attackSamples, x.releaseSamples, x.gateMix, ctx.gateSlew);
    };

    // The playing slot's gate runs every frame that has a slice.
    runGate (activeSlot, x.slicePhase, sliceLength);

    // A frozen slice restarting in phase crossfades with itself: its one
    // gate serves both voices and must not run twice a sample.
    if (swapCountdown > 0 && previousLength > 0 && previousSlot != activeSlot)
        runGate (previousSlot, x.previousPhase, previousLength);
}

forcedinline void StutterEngine::updateSamplePhases (const BlockContext& ctx, SampleContext& x) noexcept
{
    x.splice = readSplice (spliceLength, sliceLength, slicePreRoll, x.smoothSamples);
    x.previousSplice = readSplice (previousSpliceLength, previousLength, previousPreRoll, x.smoothSamples);

    const auto quarterNotesOf = [&ctx] (double divisionSamplesExact) { return ctx.beatsPerSample * divisionSamplesExact; };

    // Off the grid, or for a slice started at an onset, the phase is the play position's share:
    // 12000 of 48000 gives 0.25.
    x.slicePhase = sliceLength > 0 ? playPosition / sliceLength : 0.0;

    if (ctx.hostSynced && ! sliceFromOnset)
        x.slicePhase = wrapPhase (divisions.slicePhaseAtStart + x.index * divisions.slicePhasePerSample);

    // The previous slice is heard only while the old-to-new crossfade runs.
    if (swapCountdown > 0 && previousLength > 0)
    {
        const auto previousOwnPhase = previousPlayPosition / previousLength;
        // Divisions more than half a sample apart count as different.
        const auto divisionsDiffer = std::abs (divisions.previous - divisions.playing) > 0.5;

        if (ctx.hostSynced)
        {
            // On the grid an onset slice keeps its own phase; otherwise the previous slice follows
            // the grid at its own division when the divisions differ or the new slice began at an
            // onset, and shares the new phase when they match.
            if (previousFromOnset)
                x.previousPhase = previousOwnPhase;
            else if (sliceFromOnset || divisionsDiffer)
                x.previousPhase = wrapPhase (x.position / quarterNotesOf (divisions.previous));
            else
                x.previousPhase = x.slicePhase;
        }
        else
        {
            // Off the grid the previous slice keeps its own phase after an extend or with a
            // different division, and otherwise shares the new phase.
            x.previousPhase = swapFromExtend || divisionsDiffer ? previousOwnPhase : x.slicePhase;
        }
    }

    // On the host grid this is the refresh division's phase of the sample,
    // counted on from the block's first sample.
    x.refreshPhase = ctx.hostSynced && ! ctx.freeMode
                         ? wrapPhase (ctx.refreshPhaseAtStart + x.index * ctx.refreshPhasePerSample)
                         : freePhase;

    // The free phase stands still while nothing is processed.
    if (ctx.processing)
        advancePhase (freePhase, ctx.freePhasePerSample);
}

forcedinline void StutterEngine::advancePlayPosition() noexcept
{
    if (! sliceValid || sliceLength <= 0)
        return;

    // One subtraction wraps a step just past the end: 47999.5 + 1 in a 48000 slice gives 0.5.
    playPosition += divisions.ratio;

    if (playPosition >= sliceLength)
        playPosition -= sliceLength;

    // A position still outside 0..length, such as after a step larger than the slice, is folded
    // back through wrapPhase.
    if (! (playPosition >= 0.0 && playPosition < sliceLength))
        playPosition = wrapPhase (playPosition / sliceLength) * sliceLength;
}

void StutterEngine::writeFollowDisplay (const SampleContext& x, std::array<float, numFollowTargets>& followDisplay) const noexcept
{
    // The filter shows the sweep filter's position as it stands at the end of the block.
    if (x.follow.weights[followTarget::filter] > 0.0f)
        followDisplay[followTarget::filter] = sweepFilter.getPosition() * 100.0f;

    const auto& gate = sliceGates[(size_t) activeSlot];

    // The gate shows the length that Follow held for the playing slot's cycle, in percent.
    if (sliceValid && gate.isFollowActive())
        followDisplay[followTarget::gate] = gate.getHeldGate() * 100.0f;

    // A target that nothing moves shows no Follow value, whatever wrote one.
    for (int target = 0; target < numFollowTargets; ++target)
        if (isModulatedFollowTarget (target) && ! (x.follow.weights[(size_t) target] > 0.0f))
            followDisplay[(size_t) target] = std::numeric_limits<float>::quiet_NaN();
}

forcedinline void StutterEngine::keepSegmentFrame (const SampleContext& x, Segment& segment) noexcept
{
    const auto runsChain = sliceValid && sliceLength > 0;

    // The first frame decides whether the segment runs the chain; process closes a segment before
    // a frame that differs.
    if (segment.frames == 0)
        segment.runsChain = runsChain;

    const auto j = (size_t) segment.frames;
    const auto capacity = (size_t) segmentCapacity;
    segmentLeft[j] = x.left;
    segmentRight[j] = x.right;
    segmentSlicePhases[j] = x.slicePhase;
    segmentLfoPhases[j] = effectLfoPhase;

    // An idle modulator gives every target weight 0 all block: nothing to keep.
    if (followModulator.isBlockIdle())
    {
        ++segment.frames;
        return;
    }

    for (size_t t = 0; t < (size_t) numFollowTargets; ++t)
    {
        // Targets that cannot be modulated keep no scratch.
        if (! isModulatedFollowTarget ((int) t))
            continue;

        segmentFollowValues[t * capacity + j] = x.follow.values[t];
        segmentFollowWeights[t * capacity + j] = x.follow.weights[t];
        // A target with any non-zero weight in the segment is marked, and only marked targets
        // reach the chain.
        segment.followMoved[t] = segment.followMoved[t] || x.follow.weights[t] != 0.0f;
    }

    ++segment.frames;
}

void StutterEngine::filterAndWidenSegment (const Segment& segment) noexcept
{
    const auto n = segment.frames;
    auto* left = segmentLeft.data();
    auto* right = segmentRight.data();
    auto* outLeft = filteredLeft.data();
    auto* outRight = filteredRight.data();

    if (segment.followMoved[followTarget::filter])
    {
        const auto offset = (size_t) followTarget::filter * (size_t) segmentCapacity;
        const auto* values = segmentFollowValues.data() + offset;
        const auto* weights = segmentFollowWeights.data() + offset;

        // Follow moves the filter by its weight where that is above 0;
        // elsewhere the filter's own ramp alone sets the position.
        auto* positions = filterFollowPositions.data();
        auto* positionWeights = filterFollowWeights.data();

        for (int j = 0; j < n; ++j)
        {
            const auto followed = weights[j] > 0.0f;
            // A Follow value of 37.5 percent becomes position 0.375, applied at its weight.
            positions[j] = followed ? values[j] * 0.01f : SweepFilter::noFollow;
            positionWeights[j] = followed ? weights[j] : 1.0f;
        }

        sweepFilter.process (left, right, outLeft, outRight, n, positions, positionWeights);
    }
    else
    {
        sweepFilter.process (left, right, outLeft, outRight, n);
    }

    // Mid/side: width 0 is mono, 1 leaves the pair as it is, 2 doubles the side; L 1, R 0 at width
    // 2 gives 1.5 and -0.5.
    const auto widen = [] (float& l, float& r, float width)
    {
        const auto mid = (l + r) * 0.5f;
        const auto side = (l - r) * 0.5f * width;
        l = mid + side;
        r = mid - side;
    };

    // While either ramp moves, both step once per frame.
    if (filterMixRamp.isSmoothing() || widthRamp.isSmoothing())
    {
        for (int j = 0; j < n; ++j)
        {
            const auto filterMix = filterMixRamp.getNextValue();
            // The filter mix blends from the unfiltered to the filtered frame, in place in the
            // segment.
            left[j] += (outLeft[j] - left[j]) * filterMix;
            right[j] += (outRight[j] - right[j]) * filterMix;
            widen (left[j], right[j], std::clamp (widthRamp.getNextValue(), 0.0f, 2.0f));
        }

        return;
    }

    // Both ramps at rest: one plain loop the compiler can vectorise.
    const auto filterMix = filterMixRamp.getNextValue();
    const auto width = std::clamp (widthRamp.getNextValue(), 0.0f, 2.0f);

    for (int j = 0; j < n; ++j)
    {
        auto l = left[j] + (outLeft[j] - left[j]) * filterMix;
        auto r = right[j] + (outRight[j] - right[j]) * filterMix;
        widen (l, r, width);
        left[j] = l;
        right[j] = r;
    }
}

void StutterEngine::finishSegment (const BlockContext& ctx, Segment& segment, float* followDisplay) noexcept
{
    if (segment.frames <= 0)
        return;

    // The ring takes the input before the mix overwrites it; a capture,
    // which reads the ring, always finds the frames before it recorded.
    const float* inputChannels[2] = { ctx.leftData, ctx.rightData };
    captureRing.pushFrames (inputChannels, ctx.blockChannels, segment.start, segment.frames);

    // Filtering and width work in place in the segment buffers the chain then reads.
    filterAndWidenSegment (segment);

    if (segment.runsChain)
    {
        const auto capacity = (size_t) segmentCapacity;
        EffectChainRun run;
        run.slicePhases = segmentSlicePhases.data();
        run.lfoPhases = segmentLfoPhases.data();
        run.lfoSpanSeconds = effectLfoSpanSeconds;

        for (size_t t = 0; t < (size_t) numFollowTargets; ++t)
        {
            // Targets no frame moved are left without pointers in run.
            if (segment.followMoved[t])
            {
                run.followValues[t] = segmentFollowValues.data() + t * capacity;
                run.followWeights[t] = segmentFollowWeights.data() + t * capacity;
            }
        }

        // The chain writes its Follow display values on the last sample of
        // a processing block.
        const auto endsBlock = segment.start + segment.frames == ctx.numSamples;
        run.display = ctx.processing && endsBlock ? followDisplay : nullptr;

        // The chain works in place, so the segment buffers then hold the wet signal.
        effectChain.process (segmentLeft.data(), segmentRight.data(), segment.frames, run);
    }

    // The mix overwrites the block's frames only after the ring has taken them.
    mixAndWriteOutput (ctx, segment.start, segment.frames);

    // The next segment begins at the following frame with no Follow marks.
    segment.start += segment.frames;
    segment.frames = 0;
    segment.runsChain = false;
    segment.followMoved = {};
}

forcedinline void StutterEngine::collectProcessedWave (const SampleContext& x, StutterDisplayState& display) noexcept
{
    // The sample of larger magnitude of the two channels, sign kept.
    const auto v = std::abs (x.left) >= std::abs (x.right) ? x.left : x.right;
    // The slice phase is already within 0..1, so truncation is the floor.
    const auto column = std::clamp ((int) (x.slicePhase * displayColumns), 0, displayColumns - 1);

    // The first processed sample clears every column and hides the overview until one column is
    // complete.
    if (! overviewStarted)
    {
        for (int i = 0; i < displayColumns; ++i)
        {
            display.processedMin[(size_t) i] = 0.0f;
            display.processedMax[(size_t) i] = 0.0f;
        }

        display.processedWaveValid = false;
        overviewColumn = column;
        overviewMin = overviewMax = v;
        overviewStarted = true;
        return;
    }

    // Within one column only the range grows.
    if (column == overviewColumn)
    {
        overviewMin = std::min (overviewMin, v);
        overviewMax = std::max (overviewMax, v);
        return;
    }

    // Leaving a column stores its range and shows the overview.
    if (overviewColumn >= 0 && overviewColumn < displayColumns)
    {
        display.processedMin[(size_t) overviewColumn] = overviewMin;
        display.processedMax[(size_t) overviewColumn] = overviewMax;
        display.processedWaveValid = true;
    }

    overviewColumn = column;
    overviewMin = overviewMax = v;
}

void StutterEngine::mixAndWriteOutput (const BlockContext& ctx, int start, int numFrames) noexcept
{
    auto* left = ctx.leftData + start;
    auto* right = ctx.rightData + start;
    const auto* wetLeft = segmentLeft.data();
    const auto* wetRight = segmentRight.data();
    const auto isMono = ctx.leftData == ctx.rightData;

    // Gains are recomputed only when an input changes: wet is √(mix · smoothstep (a)) and dry √(1
    // − mix · dryFactor), so with both smoothsteps at 1 and mix 0.5, wet and dry are both √0.5,
    // about 0.707.
    const auto updateGains = [this] (float a, float running, float mix, int dryLaw)
    {
        // With the ramps at rest the gains and their square roots stay as they were.
        if (a != outputGains.a || running != outputGains.running || mix != outputGains.mix || dryLaw != outputGains.dryLaw)
        {
            // Law 0, without a slice, keeps dry at 1; law 1 lowers it by the active ramp while
            // firstSliceFade is set; law 2 by the running ramp.
            const auto dryFactor = dryLaw == 0 ? 0.0f : (dryLaw == 1 ? smoothstep (a) : smoothstep (running));
            outputGains = { a, running, mix, dryLaw,
                            std::sqrt (std::clamp (mix * smoothstep (a), 0.0f, 1.0f)),
                            std::sqrt (std::clamp (1.0f - mix * dryFactor, 0.0f, 1.0f)) };
        }
    };

    const auto atRest = ! (sliceActiveRamp.isSmoothing() || runningRamp.isSmoothing() || mixRamp.isSmoothing()
                           || outputGainRamp.isSmoothing())
                     && declickCountdown <= 0 && ! firstSliceFade;

    if (atRest && numFrames > 0)
    {
        // Gains constant over the segment and no declick: plain loops the
        // compiler can vectorise. The ramps at rest keep returning their
        // targets, so reading them once is all their steps would do.
        // A linear ramp may overshoot its target by a rounding error; the
        // square roots must never see a negative argument.
        updateGains (std::clamp (sliceActiveRamp.getNextValue(), 0.0f, 1.0f), std::clamp (runningRamp.getNextValue(), 0.0f, 1.0f),
                     std::clamp (mixRamp.getNextValue(), 0.0f, 1.0f), sliceValid ? 2 : 0);

        const auto wetGain = outputGains.wet;
        const auto dryGain = outputGains.dry;
        const auto gain = outputGainRamp.getNextValue();

        if (isMono)
        {
            for (int j = 0; j < numFrames; ++j)
            {
                // Mono: the one input is mixed with both wet sides, then the two are averaged, as
                // in the per-frame loop.
                const auto outL = finishOutput ((left[j] * dryGain + wetGain * wetLeft[j]) * gain);
                const auto outR = finishOutput ((left[j] * dryGain + wetGain * wetRight[j]) * gain);
                left[j] = 0.5f * (outL + outR);
            }
        }
        else
        {
            for (int j = 0; j < numFrames; ++j)
            {
                left[j] = finishOutput ((left[j] * dryGain + wetGain * wetLeft[j]) * gain);
                right[j] = finishOutput ((right[j] * dryGain + wetGain * wetRight[j]) * gain);
            }
        }

        const auto last = (size_t) numFrames - 1;
        // Only the wet part of the last frame, before dry and gain, is kept for a later declick.
        lastOutput = { wetGain * wetLeft[last], wetGain * wetRight[last] };
        outputActive = true;
        return;
    }

    for (int j = 0; j < numFrames; ++j)
    {
        const auto a = std::clamp (sliceActiveRamp.getNextValue(), 0.0f, 1.0f);
        const auto running = std::clamp (runningRamp.getNextValue(), 0.0f, 1.0f);

        // A linear ramp may overshoot its target by a rounding error; the
        // square roots below must never see a negative argument.
        const auto mix = std::clamp (mixRamp.getNextValue(), 0.0f, 1.0f);
        // The dry law is chosen each frame, since firstSliceFade may end within the segment.
        const auto dryLaw = ! sliceValid ? 0 : (firstSliceFade ? 1 : 2);
        updateGains (a, running, mix, dryLaw);

        const auto wetGain = outputGains.wet;
        const auto dryGain = outputGains.dry;

        std::array<float, 2> wet { wetGain * wetLeft[j], wetGain * wetRight[j] };

        // The first declick frame measures the gap from the remembered output to the new wet
        // frame, and 1 − smoothstep of t then fades that gap out; t runs 0, 1/3, 2/3, 1 over a
        // length of 4, so the first frame adds the whole gap.
        if (declickCountdown > 0)
        {
            if (! declickArmed)
            {
                declickOffset = { declickStart[0] - wet[0], declickStart[1] - wet[1] };
                declickArmed = true;
            }

            const auto t = (float) (declickLength - declickCountdown) / (float) std::max (1, declickLength - 1);
            const auto remaining = 1.0f - smoothstep (t);
            wet[0] += remaining * declickOffset[0];
            wet[1] += remaining * declickOffset[1];
            --declickCountdown;
        }

        // Kept after the declick, so a declick that starts again starts from what was really
        // heard.
        lastOutput = wet;

        const auto gain = outputGainRamp.getNextValue();

        // The input was made finite by the frame steps; a mono block's right is its left.
        const auto outL = finishOutput ((left[j] * dryGain + wet[0]) * gain);
        const auto outR = finishOutput ((right[j] * dryGain + wet[1]) * gain);

        // A mono block hears both sides: ping-pong echoes and width live in
        // either channel, so its one channel takes their mean.
        if (isMono)
        {
            left[j] = 0.5f * (outL + outR);
        }
        else
        {
            left[j] = outL;
            right[j] = outR;
        }

        outputActive = true;

        // The first-slice dry law ends once the active ramp has settled at 1.
        if (firstSliceFade && ! sliceActiveRamp.isSmoothing() && a >= 0.999999f)
            firstSliceFade = false;
    }
}

} // namespace ruvello
