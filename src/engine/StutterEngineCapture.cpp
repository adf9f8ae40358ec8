// Slice capture, its analysis, and the scheduling that decides when the
// engine cuts a new slice: the first capture, recaptures after a change of
// timing, and the refresh on the refresh grid.

#include "engine/StutterEngine.h"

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
    namespace captureType
    {
        // Each capture kind sets how far back from the newest recorded sample the slice ends: grid
        // skips the part of the current division already recorded, newest ends at the newest
        // sample, and onset places the slice's start at the first heard input.
        constexpr int grid = 0, newest = 1, onset = 2;
    }

    // An input sample louder than this, on either channel, marks the input as seen and starts the
    // onset count in trackOnset.
    constexpr float onsetThreshold = 1.0e-5f;
}

//==============================================================================
bool StutterEngine::captureSlice (const EngineSettings& s, const TransportState& t,
                                  StutterDisplayState& display, int type) noexcept
{
    const auto hadSlice = sliceValid;
    // A grid refresh that replaces a playing slice without Extend Loop ducks from dry into the new
    // slice instead of crossfading two slices.
    const auto gridDuck = hadSlice && refreshDue && ! captureNewest && ! extendActive;
    const auto tempo = t.bpm;
    const auto smoothingMs = smoothingTimeMs (s);

    const auto d = divisionSamples (tempo, sampleRate, s.rate, s.mode, s.freeTime, maxSliceSamples);
    // How far the host is into the current division, in samples: phase 0.25 of a 1000-sample
    // division gives 250.
    auto intoDivision = roundHalfAway (divisionPhase (t.ppqPosition, s.rate, s.mode) * d);

    // Rounding a phase just below 1 can give d itself; that counts as the next division's start.
    if (intoDivision >= d)
        intoDivision = 0;

    // Onset example: 1200 samples since input with d = 1000 gives distance 200, so the slice spans
    // from the onset to 200 samples ago.
    const auto distance = type == captureType::grid  ? intoDivision
                        : type == captureType::onset ? std::max (0, samplesSinceInput - d)
                                                     : 0;

    const auto filled = captureRing.getFilled();

    // Too little recorded: the capture fails, recapturePending stays set and callers try again
    // later. The 64-bit sum cannot overflow.
    if ((long long) filled < (long long) d + distance)
        return false;

    auto preRoll = 0;

    if (type != captureType::onset)
    {
        // At least 12 ms of pre-roll, or the smoothing time if longer, but only as much as the
        // ring holds before the slice.
        const auto wanted = std::min (roundHalfAway (std::max (12.0, smoothingMs) * 0.001 * sampleRate), filled - d - distance);
        // Capped at a quarter of the slice and the pre-roll capacity: 12 ms at 48 kHz is 576
        // samples. Onset slices get no pre-roll.
        preRoll = std::clamp (wanted, 0, std::min (std::max (0, d / 4), maxPreRollSamples));
    }

    // A replacement goes into the other slot so the playing slice stays readable while it fades
    // out; the first slice reuses the active slot.
    const auto newSlot = hadSlice ? 1 - activeSlot : activeSlot;
    auto& slot = sliceSlots[(size_t) newSlot];
    captureRing.readRecent (slot, d + preRoll, distance);
    // High-water mark, so clearing a slot later only touches what captures wrote.
    slotUsed[(size_t) newSlot] = std::max (slotUsed[(size_t) newSlot], d + preRoll);

    if (type == captureType::onset && ! hadSlice)
    {
        // A first slice whose sound starts well after the onset would
        // begin with a gap: move the onset to where the sound starts.
        auto peak = 0.0f;

        for (int c = 0; c < slot.getNumChannels(); ++c)
            peak = std::max (peak, slot.getMagnitude (c, preRoll, d));

        // Loudness threshold relative to the slice: 0.1% of its peak, never below 1e-5.
        const auto threshold = std::max (0.001f * peak, 1.0e-5f);
        auto firstLoud = d;

        // The inner break leaves the channel loop; the outer loop stops because firstLoud is no
        // longer d.
        for (int j = 0; j < d && firstLoud == d; ++j)
            for (int c = 0; c < slot.getNumChannels(); ++c)
                if (std::abs (slot.getSample (c, preRoll + j)) > threshold)
                {
                    firstLoud = j;
                    break;
                }

        // Sound starting 20 ms or more after the onset (960 samples at 48 kHz) rejects this
        // capture and moves the onset to that sound. The retry waits until a full division past
        // the new onset is recorded.
        if (std::max (1, roundHalfAway (0.02 * sampleRate)) <= firstLoud && firstLoud < d)
        {
            inputBeforeStart = false;
            samplesSinceInput = std::max (0, samplesSinceInput - firstLoud);
            return false;
        }
    }

    const auto splice = ruvello::spliceLength (slot, preRoll, d, sampleRate);
    const auto transient = hasEdgeTransient (slot, preRoll, d, s.reverse, sampleRate);
    const auto transition = transitionLength (s, t);

    if (outputActive)
    {
        if (gridDuck)
        {
            duckKind = 2;
            // A slice edge with a transient shortens the duck to at most 6 ms so the attack is not
            // smeared; it is never below 2 samples.
            duckLength = std::max (2, transient ? std::min (transition, std::max (2, roundHalfAway (0.006 * sampleRate)))
                                                : transition);
            duckCountdown = duckLength;
            duckSkipFirst = false;
        }
        else if (! refreshDue && transitionCountdown <= 0)
        {
            startOutputDeclick (lastOutput[0], lastOutput[1], 0.0f);
        }
    }

    if (hadSlice && ! gridDuck)
    {
        // Records whether this swap ends an extended loop.
        swapFromExtend = refreshDue && extendActive;

        // Must come before the correlation, which reads the playing slice from the previous-slice
        // fields.
        keepPlayingSliceAsPrevious();

        swapStats = sliceCorrelation (sliceSlots[(size_t) previousSlot], previousPreRoll, previousLength, slot, preRoll, d);

        // The swap crossfade is the longest of the two splices and the smoothing time, capped at 6
        // ms.
        auto x = std::min (std::max ({ splice, previousSpliceLength, roundHalfAway (smoothingMs * 0.001 * sampleRate) }),
                           std::max (1, roundHalfAway (0.006 * sampleRate)));

        // A refresh onto a slice without an edge transient uses the full transition length.
        if (refreshDue && ! transient)
            x = transition;

        // Fits the fade inside a quarter of either slice and the pre-roll capacity.
        const auto limit = std::max (1, std::min ({ d / 4, previousLength / 4, maxPreRollSamples }));
        swapLength = x < 1 ? 1 : std::min (limit, x);
        swapCountdown = swapLength;
    }
    else
    {
        // A first slice or a grid duck has no slice crossfade; a duck covers the change itself, so
        // swapLength follows duckLength.
        swapFromExtend = false;
        previousLength = 0;
        swapCountdown = 0;

        if (gridDuck)
            swapLength = duckLength;
    }

    activeSlot = newSlot;
    // The new slot's gate starts from its reset state.
    sliceGates[(size_t) activeSlot].reset();
    sliceLength = d;
    sliceTiming = { s.rate, s.mode, s.freeTime };
    sliceFromOnset = type == captureType::onset;
    slicePreRoll = preRoll;
    spliceLength = splice;
    // Grid captures resume at the host's place in the division, so repeats stay on the grid; onset
    // slices start at their beginning.
    playPosition = type == captureType::onset ? 0.0 : (double) std::min (intoDivision, d - 1);
    sliceValid = true;
    firstSliceFade = ! hadSlice;
    ++sliceCaptureCount;

    snapshot.publish (slot, preRoll, d);
    display.sliceReady = true;

    // When the next refresh falls due.
    const auto refreshSamples = divisionSeconds (tempo, s.refresh, s.mode, s.freeTime) * sampleRate;
    const auto stutterSamples = divisionSeconds (tempo, s.rate, s.mode, s.freeTime) * sampleRate;

    // When the refresh and stutter divisions agree within half a sample, the next grid refresh is
    // one whole refresh division away, not measured to a boundary.
    if (type == captureType::grid && std::abs (stutterSamples - refreshSamples) < 0.5)
    {
        samplesToNextRefresh = std::clamp (refreshSamples, 1.0, (double) maxSliceSamples);
    }
    else
    {
        samplesToNextRefresh = samplesToNextDivisionExact (t.ppqPosition, tempo, sampleRate, s.refresh, s.mode, s.freeTime, maxSliceSamples);

        if (type != captureType::grid && s.mode != timingMode::free)
        {
            // A boundary less than half a sample away would refresh the
            // slice on the very next sample: skip it.
            const auto p = divisionPhase (t.ppqPosition, s.refresh, s.mode);

            // Example: refreshSamples 1000 and p = 0.9996 leave 0.4 samples; the refresh moves to
            // the following boundary, 1000.4 samples away.
            if (p > 0.5 && p < 0.999999999 && (1.0 - p) * refreshSamples <= 0.500001)
                samplesToNextRefresh = std::clamp ((1.0 - p) * refreshSamples + refreshSamples, 1.0, (double) maxSliceSamples);
        }
    }

    // Any successful capture satisfies every pending refresh, so all refresh scheduling clears
    // here.
    captureDelay = 0;
    captureAtPpq = -1.0;
    refreshDue = false;
    captureNewest = false;
    extendActive = false;

    sliceActiveRamp.setCurrentAndTargetValue (sliceActiveRamp.getTargetValue());
    restartRamp (sliceActiveRamp, 12.0, sampleRate, 1.0f);

    updateSliceOverview (display);
    return true;
}

void StutterEngine::updateSliceOverview (StutterDisplayState& display) const noexcept
{
    if (! sliceValid || sliceLength <= 0)
        return;

    const auto& slot = sliceSlots[(size_t) activeSlot];
    const auto* x = slot.getReadPointer (0);
    const auto available = slot.getNumSamples() - slicePreRoll;
    // Never reads past the slot's samples, even if sliceLength exceeds them.
    const auto length = std::min (sliceLength, available);

    for (int i = 0; i < displayColumns; ++i)
    {
        // Integer column bounds, each at least one sample wide: length 1000 over 200 columns gives
        // column i samples 5i to 5i+4. Only channel 0 is read.
        const auto start = (int) ((long long) i * length / displayColumns);
        const auto end = std::min (std::max (start + 1, (int) ((long long) (i + 1) * length / displayColumns)), length);

        auto peak = 0.0f;

        for (int j = start; j < end; ++j)
            peak = std::max (peak, std::abs (x[slicePreRoll + j]));

        display.slicePeaks[(size_t) i] = peak;
    }
}

void StutterEngine::updateDivisionLengths (const BlockContext& ctx) noexcept
{
    const auto& s = ctx.settings;
    const auto tempo = ctx.transport.bpm;
    const auto samplesOf = [this, tempo] (const SliceTiming& timing)
    {
        // At least one sample, so the ratios below never divide by zero.
        return std::max (1.0, divisionSeconds (tempo, timing.rate, timing.mode, timing.freeTime) * sampleRate);
    };

    divisions.stutter = samplesOf ({ s.rate, s.mode, s.freeTime });
    divisions.playing = samplesOf (sliceTiming);
    divisions.previous = previousLength > 0 ? samplesOf (previousTiming) : divisions.stutter;
    // Captured samples over the division's current length. After a tempo change they differ: 1000
    // captured against 800 now gives 1.25.
    divisions.ratio = sliceLength > 0 ? sliceLength / divisions.playing : 1.0;
    divisions.previousRatio = previousLength > 0 ? previousLength / divisions.previous : 1.0;

    // The phase of sample k on the host grid is position (k) / Q with Q the
    // slice's division in quarter notes, counted on from the block start.
    divisions.slicePhaseAtStart = ctx.transport.ppqPosition / (ctx.beatsPerSample * divisions.playing);
    divisions.slicePhasePerSample = 1.0 / divisions.playing;
}

double StutterEngine::samplesToNextRefreshFrom (const BlockContext& ctx, double position) const noexcept
{
    const auto& s = ctx.settings;
    return samplesToNextDivisionExact (position, ctx.transport.bpm, sampleRate, s.refresh, s.mode, s.freeTime, maxSliceSamples);
}

//==============================================================================
void StutterEngine::captureAtBlockStart (const BlockContext& ctx, StutterDisplayState& display) noexcept
{
    const auto& s = ctx.settings;
    // A capture is wanted without a slice, or for a pending recapture outside freeze and outside a
    // refresh; refresh captures run per sample.
    const auto wanted = ! sliceValid || (recapturePending && ! s.freeze && ! refreshDue);

    // Never during a slice crossfade, since both slots are in use.
    if (! wanted || swapCountdown > 0)
        return;

    if (ctx.waitForGrid)
    {
        // On the host grid the first slice is the last complete division,
        // and only when sound was already there before playback started.
        const auto d = ctx.stutterDivisionSamples;
        auto intoDivision = roundHalfAway (divisionPhase (ctx.transport.ppqPosition, s.rate, s.mode) * d);

        if (intoDivision >= d)
            intoDivision = 0;

        const auto needed = (long long) intoDivision + d;

        // Needs input heard before playback, and both the onset count and the ring covering the
        // partial division plus a whole one.
        if (! (inputSeen && inputBeforeStart && samplesSinceInput >= needed && captureRing.getFilled() >= needed))
            return;
    }

    // The pending flag clears only on success, so a failed capture retries next block.
    if (captureSlice (s, ctx.transport, display, captureType::grid))
        recapturePending = false;
}

void StutterEngine::noteDueRefreshCapture (const BlockContext& ctx, const SampleContext& x) noexcept
{
    // A refresh that waits for a host position: due once the middle of this
    // sample has reached it.
    if (captureAtPpq >= 0.0 && refreshDue && ! captureNewest && ! ctx.settings.freeze)
    {
        // Example: with captureAtPpq 8.5 the sample at 8.49999 qualifies if half a sample's span
        // reaches 8.5.
        if (x.position + ctx.beatsPerSample * 0.5 >= captureAtPpq)
        {
            recapturePending = true;
            captureAtPpq = -1.0;
        }
    }
}

bool StutterEngine::mayCaptureNow (const BlockContext& ctx) const noexcept
{
    // Mirrors the conditions of runScheduledCaptures without changing anything; the two must stay
    // in step.
    if (! (ctx.processing && recapturePending && swapCountdown <= 0))
        return false;

    const auto firstOnset = ctx.waitForGrid && ! sliceValid && inputSeen && samplesSinceInput >= ctx.stutterDivisionSamples;
    return firstOnset || (refreshDue && ! ctx.settings.freeze);
}

void StutterEngine::runScheduledCaptures (const BlockContext& ctx, const SampleContext& x, StutterDisplayState& display) noexcept
{
    const auto& s = ctx.settings;

    if (! ctx.processing)
        return;

    // The first slice on the host grid is cut at the onset once a full division has been heard
    // since the input began.
    if (ctx.waitForGrid && ! sliceValid && inputSeen && samplesSinceInput >= ctx.stutterDivisionSamples)
    {
        if (recapturePending && swapCountdown <= 0
            && captureSlice (s, transportAtSample (ctx, x.index), display, captureType::onset))
        {
            recapturePending = false;
            // The playing slice changed, so its division lengths and phases are recomputed.
            updateDivisionLengths (ctx);
        }
    }

    if (recapturePending && refreshDue && ! s.freeze && swapCountdown <= 0)
    {
        if (captureSlice (s, transportAtSample (ctx, x.index), display, captureNewest ? captureType::newest : captureType::grid))
        {
            recapturePending = false;
            updateDivisionLengths (ctx);
        }
    }
}

void StutterEngine::trackOnset (const BlockContext& ctx, const SampleContext& x) noexcept
{
    if (sliceValid)
        return;

    if (! inputSeen && std::max (std::abs (x.inL), std::abs (x.inR)) > onsetThreshold)
        inputSeen = true;

    if (! inputSeen)
        return;

    // Input heard while playback is stopped permits the first grid capture at block start.
    if (! ctx.processing)
        inputBeforeStart = true;

    // Capped at what the ring can hold, which also keeps the count from overflowing.
    samplesSinceInput = std::min (samplesSinceInput + 1, maxPreRollSamples + maxSliceSamples);
}

void StutterEngine::runRefreshCountdown (const BlockContext& ctx, const SampleContext& x) noexcept
{
    const auto& s = ctx.settings;

    if (! (ctx.processing && sliceValid && sliceLength > 0 && ! s.freeze))
        return;

    if (refreshDue)
    {
        // The delay counts down only when positive; reaching zero requests the capture.
        if (! captureNewest && captureAtPpq < 0.0 && captureDelay > 0 && --captureDelay == 0)
            recapturePending = true;

        return;
    }

    // A fractional countdown keeps non-integer division lengths from drifting.
    samplesToNextRefresh -= 1.0;

    if (samplesToNextRefresh > 0.0)
        return;

    refreshDue = true;
    extendActive = false;

    const auto tempo = ctx.transport.bpm;
    const auto stutter = ctx.stutterDivisionSamples;
    const auto refresh = divisionSamples (tempo, sampleRate, s.refresh, s.mode, s.freeTime, maxSliceSamples);
    const auto next = x.position + ctx.beatsPerSample;
    const auto divisionQn = ctx.stutterDivisionQuarterNotes;
    auto duckToDry = true;

    if (refresh < stutter)
    {
        const auto bar = ctx.barQuarterNotes;
        const auto halfSample = ctx.beatsPerSample * 0.5;
        auto intoBar = std::fmod (next, bar);

        if (intoBar < 0.0)
            intoBar += bar;

        // A position within half a sample of a bar line counts as the bar's start.
        if (intoBar < halfSample || bar - intoBar < halfSample)
            intoBar = 0.0;

        // Inside the bar's first stutter division (the first quarter note of a 4/4 bar at a
        // quarter-note rate), the capture waits for that division's end.
        if (ctx.hostSynced && s.mode != timingMode::dotted && bar + 1e-9 >= divisionQn && intoBar + 1e-9 < divisionQn)
        {
            // Inside the bar's first stutter division: wait for its end.
            captureNewest = false;
            extendActive = s.extendLoop;
            captureDelay = samplesToNextDivision (next, tempo, sampleRate, s.rate, s.mode, s.freeTime, maxSliceSamples);
        }
        else
        {
            // Otherwise the newest audio is captured at once, without ducking to dry.
            captureNewest = true;
            recapturePending = true;
            captureDelay = 0;
            duckToDry = false;
        }

        captureAtPpq = -1.0;
    }
    else
    {
        captureNewest = false;
        extendActive = s.extendLoop;

        if (ctx.hostSynced && ! ctx.freeMode)
        {
            // Wait until one stutter division past the nearest refresh
            // boundary has been recorded.
            const auto refreshQn = divisionSeconds (tempo, s.refresh, s.mode, s.freeTime) * tempo / 60.0;
            // Example: refresh 1 qn, next 7.98 qn, division 0.5 qn gives boundary 8 and capture at
            // 8.5.
            captureAtPpq = std::round (next / refreshQn) * refreshQn + divisionQn;
            captureDelay = 0;
        }
        else
        {
            captureAtPpq = -1.0;
            // Free or unsynced timing waits for the next stutter division boundary, counted in
            // samples.
            captureDelay = samplesToNextDivision (next, tempo, sampleRate, s.rate, s.mode, s.freeTime, maxSliceSamples);
        }
    }

    // While the refresh waits, the output ducks to dry, unless Extend Loop keeps the slice
    // playing.
    if (duckToDry && outputActive && ! s.extendLoop)
    {
        duckKind = 1;
        duckLength = std::max (2, transitionLength (s, ctx.transport));
        duckCountdown = duckLength;
        duckSkipFirst = true;
    }
}

} // namespace ruvello
