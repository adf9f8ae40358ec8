#pragma once

#include "core/ParameterIds.h"
#include "core/RuvelloAudioProcessor.h"
#include "engine/EffectChain.h"
#include "engine/StutterEngine.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <vector>

#include <cmath>
#include <cstdint>
#include <random>

/** The set-ups the timed benchmarks and the instruction count share: the
    default and the heaviest settings through the effect chain, the engine
    and the whole processor, each past its warm-up and ready to take blocks. */
namespace ruvello::bench
{
    constexpr double sampleRate = 48000.0;
    constexpr double tempo = 120.0;

    /** Adds the minimum and maximum over repetitions to a benchmark's
        statistics: on a busy machine the least disturbed repetition is the
        one to compare (its minimum time, its largest xRealtime). */
    inline void withExtremes (benchmark::internal::Benchmark* b)
    {
        b->ComputeStatistics ("min", [] (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); });
        b->ComputeStatistics ("max", [] (const std::vector<double>& v) { return *std::max_element (v.begin(), v.end()); });
    }

    /** Seeded noise, so every run times the same audio. */
    inline void fillWithNoise (juce::AudioBuffer<float>& buffer, unsigned seed)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> sample (-0.5f, 0.5f);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, sample (random));
    }

    /** Seeded noise with a loud transient every 0.3 s, so onsets, transient
        tests and crossfades all see realistic material. */
    inline juce::AudioBuffer<float> noiseWithTransients (int length, unsigned seed)
    {
        juce::AudioBuffer<float> buffer (2, length);
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> sample (-0.2f, 0.2f);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
            {
                const auto sinceHit = i % 14400;
                const auto envelope = sinceHit < 2400 ? 1.0f + 3.0f * (1.0f - (float) sinceHit / 2400.0f) : 1.0f;
                buffer.setSample (c, i, sample (random) * envelope);
            }

        return buffer;
    }

    inline TransportState playingAt (double ppq)
    {
        TransportState t;
        t.bpm = tempo;
        t.ppqPosition = ppq;
        t.hasPosition = true;
        t.ppqValid = true;
        t.isPlaying = true;
        return t;
    }

    /** Cycles through a long stretch of input block by block. */
    struct InputCycle
    {
        explicit InputCycle (int blockSize) : source (noiseWithTransients (48000 * 20, 1234u)), block (2, blockSize) {}

        juce::AudioBuffer<float>& next()
        {
            const auto n = block.getNumSamples();

            if (position + n > source.getNumSamples())
                position = 0;

            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, source, c, position, n);

            position += n;
            return block;
        }

        juce::AudioBuffer<float> source;
        juce::AudioBuffer<float> block;
        int position = 0;
    };

    /** A host playing at 120 BPM in 4/4 whose position the bench moves on. */
    struct PlayingHost final : juce::AudioPlayHead
    {
        PlayingHost()
        {
            info.setBpm (tempo);
            info.setIsPlaying (true);
            info.setPpqPosition (0.0);
            info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        }

        juce::Optional<PositionInfo> getPosition() const override { return info; }

        void advance (int samples)
        {
            ppq += samples * tempo / (60.0 * sampleRate);
            info.setPpqPosition (ppq);
        }

        PositionInfo info;
        double ppq = 0.0;
    };

    /** The heaviest chain: every effect at Mix 100, an 8-stage phaser, a
        ping-pong delay at 90 % feedback, the largest reverb and every Follow
        target moving. */
    struct HeavyChain
    {
        explicit HeavyChain (int blockSize = 512)
        {
            settings.effectAmounts = { 65.0f, 60.0f, 70.0f, 0.0f, 0.0f, 50.0f, 6.0f, 5.0f, 80.0f, 90.0f, 250.0f, 100.0f };

            for (int e = 0; e < numEffects; ++e)
                settings.effectMixes[(size_t) e] = isLegacyEffect (e) ? 0.0f : 1.0f;

            settings.phaserStageCount = 8;
            settings.delayPingPong = true;
            settings.delayFeedback = 90.0f;
            settings.reverbDiffusion = 100.0f;
            settings.reverbPreDelay = 30.0f;
            settings.flangerFeedback = 150.0f;

            chain.prepare (sampleRate);

            // Every Follow target on at full weight. The run's arrays are
            // sized once: the timed blocks allocate nothing.
            slicePhases.resize ((size_t) std::max (blockSize, 512));
            lfoPhases.resize (slicePhases.size());
            followWeights.assign (slicePhases.size(), 1.0f);

            for (auto& values : followValues)
                values.resize (slicePhases.size());

            // Past the ramps and glides of the first settings: time the steady state.
            juce::AudioBuffer<float> warmUp (2, blockSize);

            for (int block = 0; block < (int) (sampleRate / blockSize); ++block)
            {
                fillWithNoise (warmUp, 99u + (unsigned) block);
                process (warmUp);
            }
        }

        void process (juce::AudioBuffer<float>& buffer) noexcept
        {
            constexpr double sliceFrames = 6000.0;   // a 1/16 note at 120 BPM
            constexpr double barSeconds = 2.0;       // one 4/4 bar at 120 BPM

            chain.setParameters (settings, true);
            const auto n = std::min (buffer.getNumSamples(), (int) slicePhases.size());

            for (int i = 0; i < n; ++i)
            {
                // Follow moving each target through its range once per slice.
                const auto f = frame + i;
                const auto slicePhase = (double) f / sliceFrames;
                const auto move = (float) (slicePhase - std::floor (slicePhase));

                for (size_t t = 0; t < (size_t) numFollowTargets; ++t)
                {
                    const auto& d = effectDescriptors[t];
                    followValues[t][(size_t) i] = d.defaultFrom + (d.defaultTo - d.defaultFrom) * move;
                }

                slicePhases[(size_t) i] = slicePhase;
                lfoPhases[(size_t) i] = std::fmod ((double) f / (barSeconds * sampleRate), 1.0);
            }

            EffectChainRun run;
            run.slicePhases = slicePhases.data();
            run.lfoPhases = lfoPhases.data();
            run.lfoSpanSeconds = barSeconds;
            run.display = display.data();

            for (size_t t = 0; t < (size_t) numFollowTargets; ++t)
            {
                run.followValues[t] = followValues[t].data();
                run.followWeights[t] = followWeights.data();
            }

            chain.process (buffer.getWritePointer (0), buffer.getWritePointer (1), n, run);
            frame += n;
        }

        EffectChain chain;
        EngineSettings settings;
        std::array<float, numFollowTargets> display {};
        std::vector<double> slicePhases, lfoPhases;
        std::array<std::vector<float>, numFollowTargets> followValues;
        std::vector<float> followWeights;
        std::int64_t frame = 0;
    };

    /** A processor with a playing host; heavy sets every effect at Mix 100,
        an 8-stage phaser, a ping-pong delay at 90 % feedback, the reverb at
        100, the filter at -60 % with 24 dB slope and resonance, the gate at
        50 %, slice fades and every Follow target on. */
    struct ProcessorSetUp
    {
        ProcessorSetUp (int blockSize, bool heavy)
        {
            if (heavy)
            {
                for (int e = 0; e < numEffects; ++e)
                    if (! isLegacyEffect (e))
                        set (effectMixIds[(size_t) e], 100.0f);

                set (ids::phaserStages, 3.0f);
                set (ids::delayPingPong, 1.0f);
                set (ids::delayFeedback, 90.0f);
                set (ids::reverb, 100.0f);
                set (ids::filter, -60.0f);
                set (ids::lowPassSlope, 3.0f);
                set (ids::highPassSlope, 3.0f);
                set (ids::lowPassResonance, 60.0f);
                set (ids::highPassResonance, 60.0f);
                set (ids::gate, 50.0f);
                set (ids::sliceFadeIn, 5.0f);
                set (ids::sliceFadeOut, 5.0f);

                for (int t = 0; t < numFollowTargets; ++t)
                    set (followParameterIds[(size_t) t][followColumn::enabled], 1.0f);
            }

            processor.setPlayHead (&host);
            processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);

            // Past the first capture and every ramp: time the steady state.
            juce::AudioBuffer<float> warmUp (2, blockSize);

            for (int block = 0; block < (int) (2.0 * sampleRate / blockSize); ++block)
            {
                fillWithNoise (warmUp, 77u + (unsigned) block);
                process (warmUp);
            }
        }

        void set (const char* id, float value)
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        void process (juce::AudioBuffer<float>& buffer)
        {
            processor.processBlock (buffer, midi);
            host.advance (buffer.getNumSamples());
        }

        PlayingHost host;
        RuvelloAudioProcessor processor;
        juce::MidiBuffer midi;
    };

    /** The heaviest processor, at the bench's usual 512-frame block unless told otherwise. */
    struct HeavyProcessor : ProcessorSetUp
    {
        explicit HeavyProcessor (int blockSize = 512) : ProcessorSetUp (blockSize, true) {}
    };

    /** The settings snapshot of a processor with default parameters, or with
        the heavy processor's settings (an empty EngineSettings would leave
        every effect amount at 0, which the parameters' defaults are not). */
    inline EngineSettings parameterSettings (bool heavy)
    {
        if (! heavy)
        {
            RuvelloAudioProcessor processor;
            return processor.readEngineSettings();
        }

        ProcessorSetUp setUp (64, true);
        return setUp.processor.readEngineSettings();
    }

    /** StutterEngine::process alone with a playing host at 120 BPM. */
    struct EngineSetUp
    {
        EngineSetUp (int blockSize, bool heavy)
            : settings (parameterSettings (heavy)), input (blockSize), beatsPerBlock (blockSize * tempo / (60.0 * sampleRate))
        {
            engine.prepare (sampleRate, blockSize, 2);
        }

        /** The next block of the input cycle, processed in place. */
        juce::AudioBuffer<float>& processNext() noexcept
        {
            auto& block = input.next();
            engine.process (block, settings, playingAt (ppq), display);
            ppq += beatsPerBlock;
            return block;
        }

        StutterEngine engine;
        StutterDisplayState display;
        EngineSettings settings;
        InputCycle input;
        double ppq = 0.0;
        double beatsPerBlock;
    };
} // namespace ruvello::bench
