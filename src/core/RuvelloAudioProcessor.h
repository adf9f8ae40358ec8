#pragma once

#include "core/AutoStutterScheduler.h"
#include "core/AutoStutterTimingMode.h"
#include "engine/EffectDescriptor.h"
#include "engine/EngineSettings.h"
#include "engine/RelaxedAtomic.h"
#include "engine/StutterDisplayState.h"
#include "engine/StutterEngine.h"
#include "engine/TransportState.h"
#include "presets/PresetLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>
#include <optional>

namespace ruvello
{

/** The plug-in's one processor per instance: parameters, presets, saved
    state, display record, host transport and settings snapshots, input gain,
    metering and the split of a block at a host loop restart. */
class RuvelloAudioProcessor final : public juce::AudioProcessor
{
public:
    RuvelloAudioProcessor();
    ~RuvelloAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    /** The program's own window; defined with the editor so the core needs no UI header. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Turns the host's play-head report into this block's transport and
        updates the transport memory. [audio thread] */
    TransportState readTransport (int numSamples);

    /** One snapshot of every setting in engine units. [audio thread] */
    EngineSettings readEngineSettings() const;

    /** Hands a block or loop-restart segment to the engine, cut at bar
        boundaries and onsets while Auto Stutter runs. [audio thread] */
    void runAutoStutter (juce::AudioBuffer<float>& buffer, const EngineSettings& settings,
                         const TransportState& transport, const AutoStutterSettings& autoSettings);

    /** Writes the newest captured slice, as heard, to a WAV file for dragging
        out; an empty file when nothing was written. [message thread] */
    juce::File exportDraggedSlice();

    juce::AudioProcessorValueTreeState parameters;

    /** Factory and user presets, favourites and the selection. [message thread] */
    PresetLibrary presetLibrary;

    StutterDisplayState displayState;

    /** Keeps the Auto Stutter timing switches exclusive; its mode tells which is in force. */
    AutoStutterTimingMode timingMode;

    /** The sound: captures and repeats slices of the input. [audio thread] */
    StutterEngine engine;

    /** The Auto Stutter step shown by the editor, -1 for none. [audio thread writes] */
    RelaxedAtomic<int> autoStutterDisplayStep { -1 };

private:
    /** Looks up every value in `raw`. [constructor] */
    void cacheRawValues();

    /** Input gain of the "input" parameter: exactly 0 at -100 dB or below. */
    float inputGainTarget() const noexcept;

    /** Where a block is cut at a host loop restart, and the position after it. */
    struct LoopSplit
    {
        int sample;
        double ppqPosition;
    };

    /** The sample at which the host loop ends inside a block, if it does. */
    std::optional<LoopSplit> findLoopSplit (const TransportState& transport, int numSamples) const noexcept;

    /** The transport of the part of a host block that starts at sample: the
        block's own, or after the loop split the wrapped one, moved on by the
        samples since the part's start when it begins later. */
    TransportState transportAt (const TransportState& block, const std::optional<LoopSplit>& split, int sample) const noexcept;

    /** Runs the samples start..start + chunk length - 1 of a host block, at
        most the prepared block size, with the engine cut at the loop split
        when it falls inside them. */
    void processChunk (juce::AudioBuffer<float>& chunk, int start, const TransportState& transport,
                       const std::optional<LoopSplit>& split, const EngineSettings& settings,
                       const AutoStutterSettings& autoSettings, float& inputPeak);

    /** Multiplies every channel by the input gain ramp, one value per frame. */
    void applyInputGain (juce::AudioBuffer<float>& chunk) noexcept;

    /** The Auto Stutter settings of this block. [audio thread] */
    AutoStutterSettings readAutoStutterSettings() const;

    /** The values of the parameters the audio thread reads, looked up by
        id once at construction: a lookup by id costs a string search each. */
    struct RawValues
    {
        using Value = const std::atomic<float>*;

        Value power, freeze, reverse, extendLoop, rate, refresh, mode, freeTime, gate, gateMix, gateAttack,
              gateRelease, smooth, smoothMix, filter, filterMix, lowPassResonance, lowPassSlope,
              highPassResonance, highPassSlope, width, widthMix, mix, output, sliceFadeIn, sliceFadeOut,
              fadeCurve, distortTone, vibratoDepth, tremoloDepth, flangerRate, flangerFeedback, phaserRate,
              phaserStages, delayFeedback, delayPingPong, reverbPreDelay, reverbDiffusion, input,
              autoStutterEnabled, autoStutterFrom, autoStutterTo, autoStutterGridSync, autoStutterMovement;
        std::array<Value, numEffects> effectAmounts, effectMixes;
        std::array<std::array<Value, 5>, numFollowTargets> follow;
    };

    RawValues raw {};

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputGain;
    juce::dsp::DryWetMixer<float> dryWetMixer;

    double lastPpqPosition = 0.0;
    double lastBpm = 120.0;
    int lastBlockLength = 0;
    bool lastIsPlaying = false;
    bool hasLastTransport = false;

    AutoStutterScheduler autoStutter;

    /** Blocks longer than this are processed in chunks of it. */
    int preparedBlockSize = 0;
    int preparedChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RuvelloAudioProcessor)
};

} // namespace ruvello
