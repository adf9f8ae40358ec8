/*
 * Drives the stutter engine's rate and timing from a stepped sequence while the host transport
 * plays. run splits each host block into segments that end at bar lines, at counted-step
 * boundaries and at onsets of sound. It passes each segment to the engine with the step's rate and
 * timing and a transport moved to the segment's start. Grid-synced sequences take their step from
 * the bar index. Counted ones start at an onset and step once per bar length of elapsed time, and
 * only on sound. The private fields carry all of this from block to block.
 */
#pragma once

#include "engine/EngineSettings.h"
#include "engine/RelaxedAtomic.h"
#include "engine/Rounding.h"
#include "engine/StutterDisplayState.h"
#include "engine/TransportState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace ruvello
{

/** The Auto Stutter settings of one block. */
struct AutoStutterSettings
{
    bool enabled = false;
    int from = 1;          // rate index
    int to = 3;            // rate index
    bool triplet = false;
    bool dotted = false;
    bool gridSync = true;
    int movement = 1;      // 0 FROM -> TO, 1 FROM -> TO -> FROM
};

/** One step of the sequence: a rate index and a timing (0 straight, 1 triplet, 2 dotted). */
struct AutoStutterStep
{
    int rate;
    int timing;
};

/** Step number n of the sequence between FROM and TO in the chosen movement. */
AutoStutterStep nextAutoStutterStep (std::int64_t n, const AutoStutterSettings& settings) noexcept;

/** Cuts each block at bar boundaries, counted-step boundaries and onsets and
    hands each piece to the engine with the step in force. The engine is a
    template parameter so that the cuts can be observed; the processor runs
    it with its StutterEngine. [audio thread] */
class AutoStutterScheduler
{
public:
    /** Forgets the sequence; the step last in force is kept. [while no block is processed] */
    void prepare() noexcept;

    /** Processes one block or loop-restart segment of the host. */
    template <typename Engine>
    void run (Engine& engine, juce::AudioBuffer<float>& buffer, const EngineSettings& settings,
              const TransportState& transport, const AutoStutterSettings& autoSettings,
              double sampleRate, StutterDisplayState& display, RelaxedAtomic<int>& displayStep);

private:
    void stopSequence (RelaxedAtomic<int>& displayStep) noexcept;
    void takeStep (std::int64_t n, const AutoStutterSettings& autoSettings) noexcept;

    // When false, the next segment with sound starts a sequence, as does any segment while the
    // Grid Sync setting is on.
    bool autoStutterActive = false;
    std::int64_t autoStutterBarIndex = -1;
    std::int64_t autoStutterStepCounter = 0;
    // Silence since the last loud sample, capped at one bar of samples. An onset after a full bar
    // of it counts as ending a long silence.
    std::int64_t autoStutterSilentSamples = 0;
    // Counted mode only: beats since the last step, kept from growing past one bar while silent.
    double autoStutterElapsedBeats = 0.0;
    // The mode the running sequence uses. A change of the Grid Sync setting is taken up at the
    // next bar.
    bool autoStutterGridSynced = true;
    // Rate and timing of the last step taken; prepare and stopSequence leave them as they are.
    int autoStutterStepRate = 1;
    int autoStutterStepTiming = 0;
};

//==============================================================================
namespace autoStutterDetail
{
    /** Largest whole number not above x, within the int64 range. */
    std::int64_t floorToInt64 (double x) noexcept;

    /** First and last sample index in [start, start + count) above the signal
        threshold in any channel; both -1 for silence. */
    void findSignal (const juce::AudioBuffer<float>& buffer, int start, int count, int& first, int& last) noexcept;
}

template <typename Engine>
void AutoStutterScheduler::run (Engine& engine, juce::AudioBuffer<float>& buffer, const EngineSettings& settings,
                                const TransportState& transport, const AutoStutterSettings& autoSettings,
                                double sampleRate, StutterDisplayState& display, RelaxedAtomic<int>& displayStep)
{
    const auto n = buffer.getNumSamples();
    const auto& t = transport;

    // With Auto Stutter off, or without a playing transport with finite position and tempo, the
    // block goes to the engine whole with the plain settings, and the sequence is dropped.
    if (! autoSettings.enabled || ! t.hasPosition || ! t.ppqValid || ! t.isPlaying
        || ! std::isfinite (t.ppqPosition) || ! std::isfinite (t.bpm) || t.bpm <= 0.0 || ! (sampleRate > 0.0))
    {
        stopSequence (displayStep);
        autoStutterSilentSamples = 0;
        engine.process (buffer, settings, transport, display);
        return;
    }

    // Jumps and wraps: a grid-synced sequence re-evaluates its bar at once.
    const auto wasActiveAndMoved = autoStutterActive && (t.jumped || (t.loopWrapped && autoStutterGridSynced));

    // A jump always restarts. A loop wrap restarts only an idle or grid-synced sequence; a counted
    // one keeps counting through it via countedWrap.
    if (t.jumped || (t.loopWrapped && (! autoStutterActive || autoStutterGridSynced)))
    {
        // Only a running grid-synced sequence keeps its shown step through the restart; otherwise
        // the display clears.
        const auto keepShownStep = wasActiveAndMoved && autoStutterGridSynced;
        autoStutterActive = false;
        autoStutterBarIndex = -1;
        autoStutterStepCounter = 0;
        autoStutterSilentSamples = 0;
        autoStutterElapsedBeats = 0.0;

        if (! keepShownStep)
            displayStep = -1;
    }

    auto countedWrap = t.loopWrapped && autoStutterActive && ! autoStutterGridSynced;

    // The bar grid, in quarter notes; 7/8 is 3.5 beats.
    const auto barBeats = (double) juce::jmax (1, t.timeSigNumerator) * 4.0 / (double) juce::jmax (1, t.timeSigDenominator);
    // At 120 bpm and 48 kHz a sample is 1/24000 beat, so a 4/4 bar is 96000 samples. halfSample is
    // the tolerance for matching positions to bar lines.
    const auto beatsPerSample = t.bpm / (sampleRate * 60.0);
    const auto halfSample = beatsPerSample * 0.5;
    const auto barSamples = (std::int64_t) juce::jmax (1, roundHalfAway (barBeats / beatsPerSample));

    // The half-sample nudge stops a position a hair before a bar line from landing in the earlier
    // bar.
    auto barIndex = autoStutterDetail::floorToInt64 ((t.ppqPosition + halfSample) / barBeats);
    auto barStart = (double) barIndex * barBeats;

    // The host's bar start replaces the computed one only when the position lies within that bar,
    // give or take half a sample.
    if (t.barStartValid && t.ppqPosition >= t.barStartPpq - halfSample && t.ppqPosition < t.barStartPpq + barBeats + halfSample)
    {
        barStart = t.barStartPpq;
        barIndex = autoStutterDetail::floorToInt64 ((t.barStartPpq + halfSample) / barBeats);
    }

    auto offset = 0;
    auto resetDone = false;
    auto segmentTransport = transport;

    const auto counted = [this] { return autoStutterActive && ! autoStutterGridSynced; };
    // The engine is reset only while power is on, freeze is off and it has captured a slice.
    const auto mayResetEngine = [&] { return settings.power && ! settings.freeze && engine.sliceCaptureCount > 0; };

    // Takes the next counted step once a bar's worth of beats has elapsed, and only on a segment
    // with sound. The remainder carries over.
    const auto countedAdvance = [&] (bool hasSignal)
    {
        if (autoStutterActive && ! autoStutterGridSynced && hasSignal && autoStutterElapsedBeats >= barBeats - halfSample)
        {
            autoStutterStepCounter = autoStutterStepCounter == std::numeric_limits<std::int64_t>::max() ? 0 : autoStutterStepCounter + 1;
            autoStutterElapsedBeats -= barBeats;
            takeStep (autoStutterStepCounter, autoSettings);
        }
    };

    while (offset < n)
    {
        const auto atBarStart = std::abs (segmentTransport.ppqPosition - barStart) <= halfSample;

        auto count = n - offset;
        // Samples to the next bar line. At ppq 3.99 in 4/4, 120 bpm and 48 kHz it is 240, so a
        // 512-sample block is cut after 240 samples.
        const auto toBar = roundHalfAway ((barStart + barBeats - segmentTransport.ppqPosition) / beatsPerSample);

        if (toBar > 0 && toBar < count)
            count = toBar;

        if (counted() && autoStutterElapsedBeats < barBeats - halfSample)
        {
            const auto toStep = roundHalfAway ((barBeats - autoStutterElapsedBeats) / beatsPerSample);

            if (toStep > 0 && toStep < count)
                count = toStep;
        }

        int first = -1, last = -1;
        autoStutterDetail::findSignal (buffer, offset, count, first, last);

        if (first > 0)
        {
            // The silence before the onset, this segment's and earlier ones', counts as long once
            // it reaches a bar.
            const auto longSilence = first + autoStutterSilentSamples >= barSamples;

            if (! resetDone && longSilence && mayResetEngine())
            {
                engine.reset();
                resetDone = true;
            }

            // Sound begins inside the segment: this one is the silent part,
            // the next one starts exactly at the onset.
            if (! autoStutterActive || (counted() && (autoStutterElapsedBeats >= barBeats - halfSample || longSilence)))
            {
                count = first;
                first = last = -1;
            }
        }

        const auto hasSignal = first >= 0;
        const auto longSilenceEnded = hasSignal && first + autoStutterSilentSamples >= barSamples;

        if (hasSignal)
        {
            // After a long silence a counted sequence stops, and the branch below starts a new one
            // at this onset.
            if (counted() && first + autoStutterSilentSamples >= barSamples)
            {
                stopSequence (displayStep);
            }

            // Trailing silence: with count 512 and last 500, the segment ends with 11 silent
            // samples.
            autoStutterSilentSamples = count - last - 1;
        }
        else
        {
            autoStutterSilentSamples = juce::jmin (autoStutterSilentSamples + count, barSamples);
        }

        // A counted sequence that wrapped mid-bar adopts the new bar index without taking a grid
        // step.
        if (countedWrap && autoStutterActive && ! atBarStart)
        {
            autoStutterBarIndex = barIndex;
            countedAdvance (hasSignal);
        }
        else if (autoStutterActive && (barIndex != autoStutterBarIndex || (countedWrap && atBarStart)))
        {
            // Grid Sync was switched, so the sequence restarts its count in the new mode. A
            // counted one with no sound stops and waits for the next onset.
            if (autoStutterGridSynced != autoSettings.gridSync)
            {
                autoStutterStepCounter = 0;
                autoStutterElapsedBeats = 0.0;
                autoStutterGridSynced = autoSettings.gridSync;

                if (! autoStutterGridSynced && ! hasSignal)
                {
                    stopSequence (displayStep);
                }
                else
                {
                    autoStutterBarIndex = barIndex;
                    takeStep (autoStutterGridSynced ? barIndex : 0, autoSettings);
                }
            }
            else
            {
                autoStutterBarIndex = barIndex;

                if (autoStutterGridSynced)
                    takeStep (barIndex, autoSettings);
            }

            countedAdvance (hasSignal);
        }
        else if (autoStutterActive)
        {
            countedAdvance (hasSignal);
        }
        else if (autoSettings.gridSync || hasSignal)
        {
            autoStutterActive = true;
            autoStutterBarIndex = barIndex;
            autoStutterStepCounter = 0;
            autoStutterElapsedBeats = 0.0;

            // After a jump or a grid-synced wrap away from a bar line, the restarted sequence
            // keeps its former mode. A changed setting waits for the next bar.
            if (! (wasActiveAndMoved && ! atBarStart))
                autoStutterGridSynced = autoSettings.gridSync;

            takeStep (autoStutterGridSynced ? barIndex : 0, autoSettings);
            countedAdvance (hasSignal);
        }

        countedWrap = false;

        auto segmentSettings = settings;

        if (autoStutterActive)
        {
            segmentSettings.rate = autoStutterStepRate;
            segmentSettings.mode = autoStutterStepTiming;
            // The shown step packs rate and timing together: rate 2 dotted gives 2 + 6 × 2 = 14.
            displayStep = autoStutterStepRate + 6 * autoStutterStepTiming;
        }

        if (longSilenceEnded && ! resetDone && mayResetEngine())
            engine.reset();

        // The segment refers to the block's own channel memory at offset, so the engine processes
        // the block in place.
        juce::AudioBuffer<float> segment (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset, count);
        engine.process (segment, segmentSettings, segmentTransport, display);

        if (hasSignal)
            resetDone = false;

        if (counted())
        {
            autoStutterElapsedBeats += count * beatsPerSample;

            // Capped while silent, so the next counted step waits for sound.
            if (! hasSignal)
                autoStutterElapsedBeats = juce::jmin (autoStutterElapsedBeats, barBeats);
        }

        offset += count;

        // The bar advances only when this segment stopped exactly at the bar line.
        if (count == toBar && offset < n)
        {
            barStart += barBeats;
            ++barIndex;
        }

        // Later segments start at their own position. The one-shot transport flags and the host's
        // bar start belong to the block's first sample only.
        segmentTransport.ppqPosition = t.ppqPosition + offset * beatsPerSample;
        segmentTransport.jumped = false;
        segmentTransport.loopWrapped = false;
        segmentTransport.skipDeclick = false;
        segmentTransport.barStartValid = false;
    }
}

} // namespace ruvello
