#include "core/ParameterIds.h"
#include "core/RuvelloAudioProcessor.h"
#include "engine/EffectChain.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <chrono>
#include <cmath>
#include <random>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double sliceFrames = 6000.0;   // a 1/16 note at 120 BPM
    constexpr double barSeconds = 2.0;       // one 4/4 bar at 120 BPM

    void fillWithNoise (juce::AudioBuffer<float>& buffer, unsigned seed)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> sample (-0.5f, 0.5f);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, sample (random));
    }

    /** The heaviest chain: every effect at Mix 100, an 8-stage phaser, a
        ping-pong delay at 90 % feedback, the largest reverb and every Follow
        target moving. */
    struct HeavyChain
    {
        HeavyChain()
        {
            settings.effectAmounts = { 65.0f, 60.0f, 70.0f, 0.0f, 0.0f, 50.0f, 6.0f, 5.0f, 80.0f, 90.0f, 250.0f, 100.0f };

            for (int e = 0; e < ruvello::numEffects; ++e)
                settings.effectMixes[(size_t) e] = ruvello::isLegacyEffect (e) ? 0.0f : 1.0f;

            settings.phaserStageCount = 8;
            settings.delayPingPong = true;
            settings.delayFeedback = 90.0f;
            settings.reverbDiffusion = 100.0f;
            settings.reverbPreDelay = 30.0f;
            settings.flangerFeedback = 150.0f;

            chain.prepare (sampleRate);
            follow.weights.fill (1.0f);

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
            chain.setParameters (settings, true);
            auto* left = buffer.getWritePointer (0);
            auto* right = buffer.getWritePointer (1);

            for (int i = 0; i < buffer.getNumSamples(); ++i, ++frame)
            {
                // Follow moving each target through its range once per slice.
                const auto slicePhase = (double) frame / sliceFrames;
                const auto move = (float) (slicePhase - std::floor (slicePhase));

                for (size_t t = 0; t < follow.values.size(); ++t)
                {
                    const auto& d = ruvello::effectDescriptors[t];
                    follow.values[t] = d.defaultFrom + (d.defaultTo - d.defaultFrom) * move;
                }

                const auto lfoPhase = std::fmod ((double) frame / (barSeconds * sampleRate), 1.0);
                chain.processFrame (left[i], right[i], slicePhase, lfoPhase, barSeconds, &follow,
                                    i == buffer.getNumSamples() - 1 ? display.data() : nullptr);
            }
        }

        ruvello::EffectChain chain;
        ruvello::EngineSettings settings;
        ruvello::FollowOutput follow;
        std::array<float, ruvello::numFollowTargets> display {};
        std::int64_t frame = 0;
    };

    void countRealtime (benchmark::State& state)
    {
        const auto audioSeconds = (double) state.iterations() * blockSize / sampleRate;
        state.counters["xRealtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    }

    /** The same loud block again and again through a heavy set-up that
        has process (buffer). */
    template <typename Heavy>
    void loudBlocksThrough (benchmark::State& state)
    {
        Heavy heavy;
        juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
        fillWithNoise (input, 1234u);

        for (auto _ : state)
        {
            buffer.makeCopyOf (input, true);
            heavy.process (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        countRealtime (state);
    }

    /** A loud block through the heaviest chain. */
    void effectChainLoud (benchmark::State& state)
    {
        loudBlocksThrough<HeavyChain> (state);
    }

    /** Silence after loud input: the tails decay towards nothing, which must
        cost no more than a loud block (no denormal slowdown). Runs without
        flush-to-zero, as a host that sets none would. */
    void effectChainSilentTail (benchmark::State& state)
    {
        const auto wasFlushing = juce::FloatVectorOperations::areDenormalsDisabled();
        juce::FloatVectorOperations::disableDenormalisedNumberSupport (false);

        HeavyChain heavy;
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (int block = 0; block < (int) (sampleRate / blockSize); ++block)
        {
            fillWithNoise (buffer, (unsigned) block);
            heavy.process (buffer);
        }

        for (auto _ : state)
        {
            buffer.clear();
            heavy.process (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        countRealtime (state);
        juce::FloatVectorOperations::disableDenormalisedNumberSupport (wasFlushing);
    }

    /** An engine reset on the audio thread (a loop restart, a transport
        jump) after the given number of blocks of sound since the last one:
        only the reset is timed. The chain clears only what it has written
        since its last clear, so a reset soon after another is cheap; after
        1.05 s every line has wrapped and the whole 635 KB is cleared. */
    void effectChainReset (benchmark::State& state)
    {
        HeavyChain heavy;
        juce::AudioBuffer<float> buffer (2, blockSize);
        fillWithNoise (buffer, 4321u);
        const auto blocksBeforeReset = (int) state.range (0);

        for (auto _ : state)
        {
            for (int block = 0; block < blocksBeforeReset; ++block)
                heavy.process (buffer);

            const auto start = std::chrono::steady_clock::now();
            heavy.chain.reset();
            state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        }
    }

    /** A reference built from JUCE's own processors on the same input: filter,
        phaser, chorus, ping-pong feedback delay and reverb. */
    void juceReferenceChain (benchmark::State& state)
    {
        const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, 2 };

        juce::dsp::StateVariableTPTFilter<float> filter;
        filter.prepare (spec);
        filter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        filter.setCutoffFrequency (1200.0f);
        filter.setResonance (2.0f);

        juce::dsp::Phaser<float> phaser;
        phaser.prepare (spec);
        phaser.setRate (0.7f);
        phaser.setDepth (0.8f);
        phaser.setCentreFrequency (1200.0f);
        phaser.setFeedback (0.5f);
        phaser.setMix (1.0f);

        juce::dsp::Chorus<float> chorus;
        chorus.prepare (spec);
        chorus.setRate (1.0f);
        chorus.setDepth (0.5f);
        chorus.setCentreDelay (4.0f);
        chorus.setFeedback (0.6f);
        chorus.setMix (1.0f);

        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delay ((int) (1.05 * sampleRate));
        delay.prepare (spec);
        delay.setDelay (0.25f * (float) sampleRate);

        juce::dsp::Reverb reverb;
        reverb.prepare (spec);
        juce::dsp::Reverb::Parameters reverbParameters;
        reverbParameters.roomSize = 1.0f;
        reverbParameters.wetLevel = 1.0f;
        reverbParameters.dryLevel = 0.0f;
        reverb.setParameters (reverbParameters);

        juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
        fillWithNoise (input, 1234u);
        std::array<float, 2> feedback {};

        for (auto _ : state)
        {
            buffer.makeCopyOf (input, true);
            juce::dsp::AudioBlock<float> block (buffer);
            juce::dsp::ProcessContextReplacing<float> context (block);

            filter.process (context);
            phaser.process (context);
            chorus.process (context);

            auto* left = buffer.getWritePointer (0);
            auto* right = buffer.getWritePointer (1);

            for (int i = 0; i < blockSize; ++i)
            {
                // Ping-pong: each side's echo feeds the other side's line.
                const auto echoLeft = delay.popSample (0);
                const auto echoRight = delay.popSample (1);
                delay.pushSample (0, 0.5f * (left[i] + right[i]) + 0.9f * feedback[1]);
                delay.pushSample (1, 0.9f * feedback[0]);
                feedback = { echoLeft, echoRight };
                left[i] = echoLeft;
                right[i] = echoRight;
            }

            reverb.process (context);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        countRealtime (state);
    }
}

namespace
{
    /** A host playing at 120 BPM in 4/4 whose position the bench moves on. */
    struct PlayingHost final : juce::AudioPlayHead
    {
        PlayingHost()
        {
            info.setBpm (120.0);
            info.setIsPlaying (true);
            info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        }

        juce::Optional<PositionInfo> getPosition() const override { return info; }

        void advance (int samples)
        {
            ppq += samples * 120.0 / (60.0 * sampleRate);
            info.setPpqPosition (ppq);
        }

        PositionInfo info;
        double ppq = 0.0;
    };

    /** The processor at its heaviest: every effect at Mix 100, an 8-stage
        phaser, a ping-pong delay at 90 % feedback, the reverb at 100, the
        filter at -60 % with 24 dB slope and resonance, the gate at 50 %,
        slice fades and every Follow target on. */
    struct HeavyProcessor
    {
        HeavyProcessor()
        {
            using namespace ruvello;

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
        ruvello::RuvelloAudioProcessor processor;
        juce::MidiBuffer midi;
    };

    /** Loud blocks through the whole processor at its heaviest. */
    void processorEveryEffectLoud (benchmark::State& state)
    {
        loudBlocksThrough<HeavyProcessor> (state);
    }

    /** Silent blocks after loud ones: the repeat, the filter and every tail
        fall silent, which must cost no more than a loud block. */
    void processorEveryEffectSilentTail (benchmark::State& state)
    {
        HeavyProcessor heavy;
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (auto _ : state)
        {
            buffer.clear();
            heavy.process (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        countRealtime (state);
    }
}

BENCHMARK (processorEveryEffectLoud)->Unit (benchmark::kMicrosecond);
BENCHMARK (processorEveryEffectSilentTail)->Unit (benchmark::kMicrosecond);
BENCHMARK (effectChainLoud)->Unit (benchmark::kMicrosecond);
BENCHMARK (effectChainSilentTail)->Unit (benchmark::kMicrosecond);
BENCHMARK (effectChainReset)->Arg (1)->Arg (110)->UseManualTime()->Iterations (100)->Unit (benchmark::kMicrosecond);
BENCHMARK (juceReferenceChain)->Unit (benchmark::kMicrosecond);
