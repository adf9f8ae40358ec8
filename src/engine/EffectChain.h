#pragma once

#include "engine/EffectDescriptor.h"
#include "engine/EngineSettings.h"
#include "engine/FollowOutput.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace ruvello
{

/** One effect's amount (its own unit) and Mix (0..1) for the current frame,
    Follow included. */
struct EffectParameter
{
    float amount = 0.0f;
    float mix = 0.0f;
};

/** A run of frames for EffectChain::process: each frame's slice phase and
    LFO phase, and Follow target by target (a null pointer: that target is not
    moved during the run, its weight is 0). */
struct EffectChainRun
{
    const double* slicePhases = nullptr;
    const double* lfoPhases = nullptr;
    std::array<const float*, numFollowTargets> followValues {};
    std::array<const float*, numFollowTargets> followWeights {};
    double lfoSpanSeconds = 0.5;
    float* display = nullptr;   // non-null: takes the Follow display values of the run's last frame
};

/** Linear read of a two-channel circular line, delaySamples behind writeIndex.
    The delay is held to 1..length - 2 and the channel to the line's channels;
    a line of one sample or less reads 0. [audio thread] */
float readDelayInterpolated (const juce::AudioBuffer<float>& line, int channel, int writeIndex, float delaySamples) noexcept;

/** Antiderivative of the distort's cubic soft clip with the given knee
    (0 = pure cubic, towards 1 = harder); continuous at |x| = 1. */
double softClipAntiderivative (double x, double knee) noexcept;

/** The effects after the repeat: fade, phone, distort, lo-fi, vibrato,
    tremolo, flanger, phaser, delay and reverb, each blended by its own Mix and
    moved by Follow, run one stereo frame at a time. Everything is sized in
    prepare; processing allocates nothing. */
class EffectChain final
{
public:
    EffectChain();

    /** Sizes the delay lines (allocating only when a size changes), gives every
        ramp its length and initial value, then resets. [not the audio thread] */
    void prepare (double sampleRate);

    /** Clears every line and memory; delay and reverb times follow the current
        amounts; the tails' input fades back in over 12 ms. [audio thread or prepare] */
    void reset() noexcept;

    /** Ramp targets from the block's settings. keepRunning keeps the delay and
        reverb fed while their Mix is 0 (Follow may raise it). [audio thread, once per block] */
    void setParameters (const EngineSettings& settings, bool keepRunning) noexcept;

    /** Advances effect e's amount and Mix ramps and applies its Follow; with a
        display array, writes the moved value there. [audio thread, once per frame per effect] */
    EffectParameter effectParameter (int effectIndex, const FollowOutput* follow, float* display) noexcept;

    /** Runs the chain on one frame in place. slicePhase is the playing slice's
        phase; lfoPhase runs 0..1 over lfoSpanSeconds (one bar with a host, else
        one stutter division). display is non-null only on the last frame of a
        processing block and has numFollowTargets entries. [audio thread] */
    void processFrame (float& left, float& right, double slicePhase, double lfoPhase, double lfoSpanSeconds,
                       const FollowOutput* follow, float* display) noexcept;

    /** Runs the chain in place over numFrames frames of two channels.
        [audio thread] */
    void process (float* left, float* right, int numFrames, const EffectChainRun& run) noexcept;

    /** The distort's loudness match: a gain (1e-4..4) that brings the processed
        frame's level back to the input's. [audio thread] */
    float matchLevel (float inLeft, float inRight, float outLeft, float outRight,
                      float drive, float knee, float makeUp) noexcept;

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    enum Detail
    {
        fadeCurve, distortTone, vibratoDepth, tremoloDepth, flangerRate, flangerFeedback,
        phaserRate, phaserStageCount, delayFeedback, delayPingPong, reverbPreDelay, reverbDiffusion,
        numDetails
    };

    enum Line
    {
        vibratoLine, flangerLine, delayLine, reverbLineA, reverbLineB, preDelayLine, numLines
    };

    enum Lfo
    {
        vibratoLfo, tremoloLfo, flangerLfo, phaserLfo, numLfos
    };

    static constexpr int maxPhaserStages = 8;

    // The per-frame steps below are inlined into processFrame, so the frame
    // stays in registers from one effect to the next.

    /** effectParameter for an index known to be valid. */
    EffectParameter nextParameter (int effectIndex, const FollowOutput* follow, float* display) noexcept;

    /** Effect e's amount and Mix as the ramps stand this frame, with Follow. */
    EffectParameter frameParameter (int effectIndex, const FollowOutput* follow, float* display) const noexcept;

    /** Follow's move of effect e's amount or Mix, and its display value. */
    static EffectParameter withFollow (int effectIndex, EffectParameter parameter, const FollowOutput* follow, float* display) noexcept;

    /** Steps every amount, Mix and detail ramp once; nothing to do once all
        of them have arrived, which is most of the time. */
    void advanceControlRamps() noexcept;

    /** matchLevel, inlined into the distort. */
    float levelMatchGain (float inLeft, float inRight, float outLeft, float outRight,
                          float drive, float knee, float makeUp) noexcept;

    /** A depth detail (percent) moved by its Follow target, as a fraction 0..maxDepth. */
    float followedDepth (int detail, int target, float maxDepth, const FollowOutput* follow) const noexcept;

    /** One effect's LFO value -1..1 through its ramp: a whole number of cycles per span. */
    float lfoValue (int lfo, float rateHz, double lfoPhase, double spanSeconds) noexcept;

    void processFade (float& left, float& right, double slicePhase) noexcept;
    void processPhone (float& left, float& right, const FollowOutput* follow, float* display) noexcept;
    void processDistort (float& left, float& right, const FollowOutput* follow, float* display) noexcept;
    void processLoFi (float& left, float& right, double lfoPhase, double span, const FollowOutput* follow, float* display) noexcept;
    void processVibrato (float& left, float& right, double lfoPhase, double span, const FollowOutput* follow, float* display) noexcept;
    void processTremolo (float& left, float& right, double lfoPhase, double span, const FollowOutput* follow, float* display) noexcept;
    void processFlanger (float& left, float& right, double lfoPhase, double span, const FollowOutput* follow, float* display) noexcept;
    void processPhaser (float& left, float& right, double lfoPhase, double span, const FollowOutput* follow, float* display) noexcept;
    void processDelay (float& left, float& right, float tailGain, const FollowOutput* follow, float* display) noexcept;
    void processReverb (float& left, float& right, float tailGain, const FollowOutput* follow, float* display) noexcept;

    /** Delay and reverb line times from the current amount ramps, with no glide. */
    void resetTailTimes() noexcept;

    /** Clears what the lines hold: only the part written since the last
        clear, the rest is still silent. */
    void clearWrittenLines() noexcept;

    void advanceLine (int line) noexcept;

    /** Sets every filter memory below the denormal guard to 0. */
    void flushMemories() noexcept;

    std::array<Ramp, numEffects> amountRamps;
    std::array<Ramp, numEffects> mixRamps;
    std::array<Ramp, numDetails> detailRamps;
    std::array<Ramp, numLfos> lfoRamps;
    std::array<float, numLfos> lfoCachedRates { -1.0f, -1.0f, -1.0f, -1.0f };
    std::array<double, numLfos> lfoCachedSpans {};
    std::array<double, numLfos> lfoCycles { 1.0, 1.0, 1.0, 1.0 };
    Ramp tailRamp;
    Ramp fadeRamp;

    std::array<juce::AudioBuffer<float>, numLines> delayLines;

    // The lines' sample pointers and lengths, fixed in prepare; and how far
    // each line has been written since it was last cleared (writing starts
    // at index 0 after a clear, so that is one number per line).
    std::array<std::array<float*, 2>, numLines> lineSamples {};
    std::array<int, numLines> lineLengths {};
    std::array<bool, numLines> lineWrapped {};

    // Frames until the filter memories are flushed again.
    static constexpr int memoryFlushInterval = 8;
    int flushCountdown = memoryFlushInterval;

    // Frames until every amount, Mix and detail ramp has surely arrived.
    int controlRampFrames = 0;
    int longestControlRamp = 0;

    // Phone: two high-pass then two low-pass one-pole memories, each for both channels.
    std::array<std::array<float, 2>, 4> phoneState {};
    float phoneCachedT = -1.0f, phoneLowCoefficient = 0.0f, phoneHighCoefficient = 0.0f;
    float phoneDrive = 1.7f, phoneDriveNormaliser = 1.0f;

    // Distort.
    std::array<float, 2> distortToneState {};
    std::array<float, 2> distortPreviousInput {};
    double matchInputPower = 0.0;
    double matchOutputPower = 0.0;
    float matchGain = 1.0f;
    float matchInputCoefficient = 0.0f, matchFallCoefficient = 0.0f, matchRiseCoefficient = 0.0f;
    bool matchPrimed = false;
    bool matchPowersTaken = false;   // since the last reset
    float distortToneCoefficient = 0.0f;
    float distortCachedC = -1.0f;
    double distortDrive = 1.0, distortKnee = 0.0, distortMakeUp = 1.0, distortBlendIn = 0.0;

    // Delay.
    float delayTime = 1.0f, delayTarget = 1.0f;
    int delayGlideLength = 1, delayGlideCountdown = 0;
    std::array<float, 2> delayLowPass {};
    std::array<float, 2> delayDcInput {}, delayDcOutput {};
    std::array<int, 2> delayQuietCount {}, delayDipCountdown {};
    int delayQuietLength = 1, delayDipLength = 1;
    float delayLowPassCoefficient = 0.0f, delayDcCoefficient = 0.0f;

    // Reverb.
    float reverbTimeA = 1.0f, reverbTargetA = 1.0f, reverbTimeB = 1.0f, reverbTargetB = 1.0f;
    int reverbGlideLength = 1, reverbGlideCountdown = 0;
    std::array<float, 4> reverbLowPass {};   // A left, A right, B left, B right
    float reverbCachedF = -1.0f, reverbDamping = 0.0f;

    // Lo-fi.
    std::array<float, 2> loFiHeld {};
    std::array<float, 2> loFiLowPass {};
    int loFiLastHold = -1;
    double loFiCachedSpan = -1.0;
    int loFiSpanSamples = 1;
    float loFiCachedA = -1.0f, loFiCoefficient = 0.0f;

    // Phaser: per stage, per channel, the previous input and output.
    std::array<std::array<float, 2>, maxPhaserStages> phaserInput {}, phaserOutput {};
    float phaserCachedStageCount = -1.0f;
    int phaserStages = 4;

    // Fade.
    float fadeCachedCurve = 0.0f, fadePower = 1.0f;

    std::array<int, numLines> writeIndices {};

    double sampleRate = 44100.0;

    // Frames since a non-zero sample was last written to the delay line, and
    // to any of the reverb's three lines (pre-delay input included), held at
    // the length that proves the lines hold only zeros.
    int delayZeroWrites = 0;
    int reverbZeroWrites = 0;
    int reverbRestLength = 1;

    // Whether the last frame found the delay and the reverb at rest, and
    // whether both rest with nothing gliding, so that later frames may skip them.
    bool delayRested = false;
    bool reverbRested = false;
    bool tailsAsleep = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectChain)
};

} // namespace ruvello
