#pragma once

#include "engine/CaptureRing.h"
#include "engine/EffectChain.h"
#include "engine/EngineSettings.h"
#include "engine/FollowModulator.h"
#include "engine/FollowOutput.h"
#include "engine/Ramp.h"
#include "engine/SliceAnalysis.h"
#include "engine/SliceGate.h"
#include "engine/SliceSnapshotBuffer.h"
#include "engine/StutterDisplayState.h"
#include "engine/SweepFilter.h"
#include "engine/TransportState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <vector>

namespace ruvello
{

/** The timing a slice was captured with: division index, mode and free time (ms). */
struct SliceTiming
{
    int rate = 3;
    int mode = 0;
    float freeTime = 250.0f;
};

/** The real-time capture-and-repeat engine. It records its input, cuts a
    slice on the tempo grid, at a signal onset or in free time, repeats it
    in place of the input with loop splices, reverse and crossfades between
    slices, refreshes it on a second grid and mixes it with the dry input.
    It reads no parameters and no host: every block brings its settings,
    its transport and the display record to fill. */
class StutterEngine final
{
public:
    StutterEngine();

    /** Sizes every buffer for a sample rate, the largest block and a channel
        count (clamped to 1..2), then resets. Longer blocks are rendered in
        pieces. Allocates. [prepareToPlay, never during process] */
    void prepare (double sampleRate, int blockSize, int numChannels);

    /** Returns to the state without a slice, without reallocating. The last
        published slice stays available to the export. [audio thread, or
        while no block is processed] */
    void reset() noexcept;

    /** Renders one block or block segment in place. Allocates, locks and
        waits for nothing. [audio thread] */
    void process (juce::AudioBuffer<float>& block, const EngineSettings& settings,
                  const TransportState& transport, StutterDisplayState& display) noexcept;

private:
    /** What one block derives once from its settings and transport. */
    struct BlockContext
    {
        EngineSettings settings;         // every number finite
        TransportState transport;        // tempo within 20..400 BPM and a finite position
        double beatsPerSample = 0.0;     // quarter notes per sample
        int numSamples = 0;
        bool stopped = false;
        bool processing = false;
        bool hostSynced = false;
        bool freeMode = false;
        bool waitForGrid = false;
        bool sliceActive = false;
        double smoothingMs = 2.0;
        int stutterDivisionSamples = 1;
        int voiceDeclickLength = 2;      // edge fade of a slice without enough pre-roll
        double barQuarterNotes = 4.0;
        double stutterDivisionQuarterNotes = 1.0;
        double refreshDivisionSamples = 1.0;
        double refreshPhaseAtStart = 0.0;    // on the host grid: the refresh phase of the first sample
        double refreshPhasePerSample = 0.0;
        double freePhasePerSample = 1.0;     // the free refresh phase's advance per sample
        int blockChannels = 1;
        float* leftData = nullptr;           // the block's channels; right is left in a mono block
        float* rightData = nullptr;
        std::array<float, numFollowTargets> followBaseValues {};  // the controls' own values, display units
        float gateSlew = 1.0f;               // largest gate level change per sample: a full swing in 2 ms
    };

    /** One sample's frame and the values its steps share. */
    struct SampleContext
    {
        int index = 0;
        double position = 0.0;           // host position of this sample, quarter notes
        float inL = 0.0f, inR = 0.0f;    // input frame
        float left = 0.0f, right = 0.0f; // wet frame being built
        int smoothSamples = 1;
        int attackSamples = 1;
        int releaseSamples = 1;
        int fadeInSamples = 0;
        int fadeOutSamples = 0;
        float gateMix = 1.0f;
        int splice = 1;
        int previousSplice = 1;
        double slicePhase = 0.0;
        double previousPhase = 0.0;
        double refreshPhase = 0.0;
        std::array<float, 2> gateLevels { 1.0f, 1.0f };  // per slot; 1 = gate fully open
        FollowOutput follow;             // this sample's Follow values and weights; all 0 without a slice
    };

    /** Division lengths for playback, recomputed at block start and after
        each capture: the stutter division, the playing and the previous
        slice's divisions (exact samples) and their play-position ratios. */
    struct DivisionLengths
    {
        double stutter = 1.0;
        double playing = 1.0;
        double previous = 1.0;
        double ratio = 1.0;
        double previousRatio = 1.0;
        double slicePhaseAtStart = 0.0;      // on the host grid: the playing slice's phase at the block's first sample
        double slicePhasePerSample = 0.0;
    };

    // Block start
    BlockContext makeBlockContext (const EngineSettings&, const TransportState&, int numSamples) const noexcept;
    static double smoothingTimeMs (const EngineSettings&) noexcept;
    TransportState transportAtSample (const BlockContext&, int index) const noexcept;
    void handleTransportEvents (const BlockContext&, StutterDisplayState&) noexcept;
    void restartFrozenSliceInPhase (const BlockContext&) noexcept;
    /** The playing slice becomes the one being crossfaded out. */
    void keepPlayingSliceAsPrevious() noexcept;
    void clearRefreshScheduling (const BlockContext&) noexcept;
    void handleFreezeDuringRefresh (const BlockContext&) noexcept;
    void handleReverseChange (const BlockContext&) noexcept;
    void handleTimingChange (const BlockContext&) noexcept;
    void realignRefreshGrid (BlockContext&) noexcept;
    void captureAtBlockStart (const BlockContext&, StutterDisplayState&) noexcept;
    void updateBlockRamps (const BlockContext&) noexcept;
    void updateHostSync (BlockContext&) noexcept;
    void updateEffectParameters (const BlockContext&) noexcept;
    void writeBlockDisplay (const BlockContext&, StutterDisplayState&, const std::array<float, numFollowTargets>& followDisplay) noexcept;
    static std::array<float, numFollowTargets> followBaseValues (const EngineSettings&) noexcept;

    // Capture and analysis
    bool captureSlice (const EngineSettings&, const TransportState& atCaptureSample,
                       StutterDisplayState&, int type) noexcept;
    void updateSliceOverview (StutterDisplayState&) const noexcept;
    void updateDivisionLengths (const BlockContext&) noexcept;
    double samplesToNextRefreshFrom (const BlockContext&, double position) const noexcept;

    // Per sample, in order
    void readInputFrame (const BlockContext&, SampleContext&) const noexcept;
    void noteDueRefreshCapture (const BlockContext&, const SampleContext&) noexcept;
    /** True when this sample may cut a slice, which changes what the chain and the output mix read. */
    bool mayCaptureNow (const BlockContext&) const noexcept;
    void runScheduledCaptures (const BlockContext&, const SampleContext&, StutterDisplayState&) noexcept;
    void trackOnset (const BlockContext&, const SampleContext&) noexcept;
    void advanceSampleRamps (SampleContext&) noexcept;
    void runFollowAndGates (const BlockContext&, SampleContext&) noexcept;
    void updateSamplePhases (const BlockContext&, SampleContext&) noexcept;
    void renderVoice (const BlockContext&, SampleContext&) noexcept;
    void advancePlayPosition() noexcept;
    void runRefreshCountdown (const BlockContext&, const SampleContext&) noexcept;
    void applyDuckAndTransition (SampleContext&) noexcept;
    void collectProcessedWave (const SampleContext&, StutterDisplayState&) noexcept;
    void writeFollowDisplay (const SampleContext&, std::array<float, numFollowTargets>& followDisplay) const noexcept;

    /** Frames whose own steps have run, waiting for the effect chain and
        the output mix: a run of the block in which none of those steps
        touches what the chain or the mix reads or writes. */
    struct Segment
    {
        int start = 0;
        int frames = 0;
        bool runsChain = false;     // the playing slice is valid at every frame of the segment
        std::array<bool, numFollowTargets> followMoved {};
    };

    /** Keeps the frame the steps have built, for the chain and the mix. */
    void keepSegmentFrame (const SampleContext&, Segment&) noexcept;

    /** The sweep filter, blended by its Mix, then the stereo width, over the segment's wet frames. */
    void filterAndWidenSegment (const Segment&) noexcept;

    /** Runs the sweep filter, width, the effect chain and the output mix over the segment's frames
        and starts the next segment after them. */
    void finishSegment (const BlockContext&, Segment&, float* followDisplay) noexcept;
    void mixAndWriteOutput (const BlockContext&, int start, int numFrames) noexcept;

    // Playback
    /** Where one read of a slice lands: the slot sample at `main`, blended
        by `blend` into the pre-roll sample at `before` (the loop splice). */
    struct SpliceTap
    {
        int main = 0;
        int before = 0;
        float blend = 0.0f;
    };

    /** One voice read at a phase: two neighbouring taps, the fraction
        between them and the voice's gain (gate, edge fade, slice fades).
        Computed once per frame and applied to each channel. */
    struct VoicePoint
    {
        SpliceTap a, b;
        float fraction = 0.0f;
        float gain = 0.0f;
    };

    int readSplice (int storedSplice, int length, int preRoll, int smoothSamples) const noexcept;
    float voiceSampleAt (int slot, int channel, double phase, int length, int preRoll, int splice, bool reversed,
                         float gateLevel, int declickLength, int fadeIn, int fadeOut) const noexcept;
    static void spliceTap (int position, int length, int preRoll, bool reversed, int splice, SpliceTap& tap) noexcept;
    static void interpolationTaps (double position, int length, int preRoll, bool reversed, int splice,
                                   SpliceTap& a, SpliceTap& b, float& fraction) noexcept;
    float readTap (int slot, int channel, const SpliceTap&) const noexcept;
    static VoicePoint voicePoint (double phase, int length, int preRoll, int splice, bool reversed,
                                  float gateLevel, int declickLength, int fadeIn, int fadeOut) noexcept;
    float voiceValue (int slot, int channel, const VoicePoint&) const noexcept;

    /** One slice's frame at a phase, blended from the previous direction
        while a reverse switch crossfades. */
    void sliceVoiceFrame (const BlockContext&, const SampleContext&, int slot, double phase, int length, int preRoll,
                          int splice, float reverseBlend, float& left, float& right) const noexcept;

    /** Both channels of a slot at one voice point (the right repeats the left in a mono slot). */
    void voiceFrame (int slot, const VoicePoint&, float& left, float& right) const noexcept;
    void startOutputDeclick (float left, float right, float milliseconds) noexcept;
    int transitionLength (const EngineSettings&, const TransportState&) const noexcept;
    void renderTransition (const BlockContext&) noexcept;
    double transitionSlicePhase (const BlockContext&, int i, const SliceTiming&, double playPosition, int length, bool fromOnset) const noexcept;
    float transitionVoiceSample (int slot, int channel, double phase, int length, int preRoll, int splice,
                                 bool reversed, float gateLevel, const SampleContext&, int declickLength) const noexcept;
    float transitionBlendedVoiceSample (int i, int slot, int channel, double phase, int length, int preRoll, int splice,
                                        float gateLevel, const SampleContext&, int declickLength) const noexcept;
    float transitionGateValue (SliceGate& gateCopy, const BlockContext&, double phase, double refreshPhase,
                               int length, const SampleContext&) const noexcept;
    void startReverseCrossfade (double smoothingMs) noexcept;
    int frozenRestartCrossfadeLength (double smoothingMs) const noexcept;
    bool isGridRefreshWaiting() const noexcept;
    bool hasVoice() const noexcept;

    void clearSliceSlots() noexcept;

    //==============================================================================
    CaptureRing captureRing;

public:
    /** Slices handed to the export. [publish: audio thread; readLatest: message thread] */
    SliceSnapshotBuffer snapshot;

private:
    std::array<juce::AudioBuffer<float>, 2> sliceSlots;   // pre-roll followed by slice
    SweepFilter sweepFilter;
    EffectChain effectChain;
    FollowModulator followModulator;
    std::array<SliceGate, 2> sliceGates;                   // one per slice slot
    double freePhase = 0.0;

    Ramp sliceActiveRamp, runningRamp, mixRamp, widthRamp, outputGainRamp, gateMixRamp,
         gateAttackRamp, gateReleaseRamp, filterMixRamp, smoothRamp, fadeInRamp, fadeOutRamp;

    double sampleRate = 44100.0;
    int maxSliceSamples = 1;
    int maxPreRollSamples = 1;

    int sliceLength = 0;
    SliceTiming sliceTiming;
    bool sliceFromOnset = false;
    int slicePreRoll = 0;
    double playPosition = 0.0;
    int activeSlot = 0;

    int previousSlot = 0;
    int previousLength = 0;
    SliceTiming previousTiming;
    bool previousFromOnset = false;
    int previousPreRoll = 0;
    double previousPlayPosition = 0.0;

    int spliceLength = 1;
    int previousSpliceLength = 1;
    EdgeStats swapStats;
    int swapLength = 1;
    int swapCountdown = 0;
    bool swapFromExtend = false;
    int channels = 2;
    bool reverseNow = false;
    bool reversePrevious = false;
    bool sliceValid = false;
    bool recapturePending = false;

public:
    /** Captures since the last reset; read by the Auto Stutter scheduler. [audio thread] */
    int sliceCaptureCount = 0;

private:
    double samplesToNextRefresh = 1.0;
    int captureDelay = 0;
    double captureAtPpq = -1.0;
    bool refreshDue = false;
    bool captureNewest = false;
    bool extendActive = false;
    bool realignRefresh = false;
    int reverseFadeLength = 1;
    int reverseFadeCountdown = 0;
    int declickLength = 1;
    int declickCountdown = 0;
    std::array<float, 2> declickStart {};
    std::array<float, 2> declickOffset {};
    bool declickArmed = false;
    std::array<float, 2> lastOutput {};
    juce::AudioBuffer<float> transitionBuffer;   // rows: left, right, dry gain
    int transitionRenderLength = 1;
    int transitionCountdown = 0;
    int duckLength = 1;
    int duckCountdown = 0;
    bool duckSkipFirst = false;
    int duckKind = 0;                            // 0 none, 1 to dry, 2 from dry
    int overviewColumn = -1;
    float overviewMin = 0.0f;
    float overviewMax = 0.0f;
    bool overviewStarted = false;
    bool firstSliceFade = false;
    bool inputSeen = false;
    bool inputBeforeStart = false;
    int samplesSinceInput = 0;
    bool jumpSeen = false;
    bool outputActive = false;
    int lastRate = -1;
    int lastRefresh = -1;
    int lastMode = -1;
    float lastFreeTime = -1.0f;
    double lastBpm = 0.0;

    DivisionLengths divisions;

    /** The output's wet and dry gains and the ramp values they were worked out for. */
    struct OutputGains
    {
        float a = -1.0f, running = -1.0f, mix = -1.0f;
        int dryLaw = -1;
        float wet = 0.0f, dry = 1.0f;
    };

    OutputGains outputGains;

    /** The segment's frames as the frame steps leave them: the wet frame,
        the slice and LFO phases and Follow's values and weights (target
        after target, segmentCapacity frames each). Sized in prepare. */
    int segmentCapacity = 0;
    std::vector<float> segmentLeft, segmentRight, filteredLeft, filteredRight;
    std::vector<float> filterFollowPositions, filterFollowWeights;   // the sweep filter's Follow, -1..1 and 0..1
    std::vector<double> segmentSlicePhases, segmentLfoPhases;
    std::vector<float> segmentFollowValues, segmentFollowWeights;

    /** Samples each slot's last capture wrote: clearing a slot costs what was written. */
    std::array<int, 2> slotUsed {};

    /** The effect chain's modulation: phase 0..1 of the next sample, its
        advance per sample and the span in seconds (one bar when host-synced,
        else one stutter division). */
    double effectLfoPhase = 0.0;
    double effectLfoIncrement = 0.0;
    double effectLfoSpanSeconds = 0.5;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StutterEngine)
};

// Inline: every frame reads the splices of both voices.
inline int StutterEngine::readSplice (int storedSplice, int length, int preRoll, int smoothSamples) const noexcept
{
    // The smoothing control sets the shortest loop splice; the splice can
    // never be longer than the pre-roll it fades into.
    const auto upper = std::max (1, std::min (length / 4, preRoll > 0 ? preRoll : length / 4));
    return std::clamp (std::max (smoothSamples, storedSplice), 1, upper);
}

} // namespace ruvello
