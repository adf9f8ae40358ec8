#pragma once

#include "engine/DelayEffect.h"
#include "engine/DistortEffect.h"
#include "engine/EffectDescriptor.h"
#include "engine/EffectRun.h"
#include "engine/EngineSettings.h"
#include "engine/FadeEffect.h"
#include "engine/FlangerEffect.h"
#include "engine/FollowOutput.h"
#include "engine/LoFiEffect.h"
#include "engine/PhaserEffect.h"
#include "engine/PhoneEffect.h"
#include "engine/ReverbEffect.h"
#include "engine/TremoloEffect.h"
#include "engine/VibratoEffect.h"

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

/** The effects after the repeat: fade, phone, distort, lo-fi, vibrato,
    tremolo, flanger, phaser, delay and reverb, each blended by its own Mix and
    moved by Follow. The chain keeps the controls' ramps, works out each
    control for every frame of a run in one pass, then runs the effects one
    after the other over the run. Everything is sized in prepare; processing
    allocates nothing. */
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

    /** Runs the chain on one frame in place: process() over a run of one.
        slicePhase is the playing slice's phase; lfoPhase runs 0..1 over
        lfoSpanSeconds (one bar with a host, else one stutter division).
        display is non-null only on the last frame of a processing block and
        has numFollowTargets entries. [audio thread] */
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

    /** process() over at most maxEffectRunFrames frames; run's arrays start at offset. */
    void processPiece (float* left, float* right, int numFrames, const EffectChainRun& run, int offset, float* display) noexcept;

    /** Each control ramp's value for every frame of the piece: a constant
        once the ramps have arrived. */
    void rampControls (int numFrames) noexcept;

    /** Follow's move of the amounts, Mixes and depths it reaches, frame by
        frame; the display values of the piece's last frame. */
    void followControls (int numFrames, const EffectChainRun& run, int offset, float* display) noexcept;

    std::array<Ramp, numEffects> amountRamps;
    std::array<Ramp, numEffects> mixRamps;
    std::array<Ramp, numDetails> detailRamps;
    Ramp tailRamp;

    FadeEffect fade;
    PhoneEffect phone;
    DistortEffect distort;
    LoFiEffect loFi;
    VibratoEffect vibrato;
    TremoloEffect tremolo;
    FlangerEffect flanger;
    PhaserEffect phaser;
    DelayEffect delay;
    ReverbEffect reverb;

    // Frames until the filter memories are flushed again.
    int flushCountdown = effectMemoryFlushInterval;

    // Frames until every amount, Mix and detail ramp has surely arrived.
    int controlRampFrames = 0;
    int longestControlRamp = 0;

    // The ramped controls hold every ramp's resting value.
    bool areControlsSteady = false;

    double sampleRate = 44100.0;

    // The piece's controls: each effect's amount and Mix, each detail, the
    // tails' input gain and the Follow-moved depths, with their per-frame
    // values where they move.
    std::array<EffectControls, numEffects> rampedControls {}, controls {};
    std::array<ControlTrack, numDetails> rampedDetails {};
    ControlTrack tail, vibratoDepthFollowed, tremoloDepthFollowed;

    std::array<std::array<float, maxEffectRunFrames>, numEffects> rampedAmounts {}, rampedMixes {}, followedAmounts {}, followedMixes {};
    std::array<std::array<float, maxEffectRunFrames>, numDetails> rampedDetailValues {};
    std::array<float, maxEffectRunFrames> tailValues {}, vibratoDepths {}, tremoloDepths {};
    std::array<double, maxEffectRunFrames> slicePhases {}, lfoPhases {};
    const std::array<float, maxEffectRunFrames> noFollowValues {};   // a target's absent values are 0

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectChain)
};

} // namespace ruvello
