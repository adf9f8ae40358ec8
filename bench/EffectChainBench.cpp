#include "BenchScenarios.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <chrono>
#include <cmath>
#include <random>

namespace
{
    using ruvello::bench::sampleRate;
    using ruvello::bench::fillWithNoise;
    using ruvello::bench::HeavyChain;
    using ruvello::bench::HeavyProcessor;

    constexpr int blockSize = 512;

    void countRealtime (benchmark::State& state, int frames = blockSize)
    {
        const auto audioSeconds = (double) state.iterations() * frames / sampleRate;
        state.counters["xRealtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    }

    /** The same loud block again and again through a heavy set-up that
        has process (buffer), at the block size of the benchmark's argument. */
    template <typename Heavy>
    void loudBlocksThrough (benchmark::State& state)
    {
        const auto frames = (int) state.range (0);
        Heavy heavy (frames);
        juce::AudioBuffer<float> input (2, frames), buffer (2, frames);
        fillWithNoise (input, 1234u);

        for (auto _ : state)
        {
            buffer.makeCopyOf (input, true);
            heavy.process (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        countRealtime (state, frames);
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

BENCHMARK (processorEveryEffectLoud)->Apply (ruvello::bench::withExtremes)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (processorEveryEffectSilentTail)->Apply (ruvello::bench::withExtremes)->Unit (benchmark::kMicrosecond);
BENCHMARK (effectChainLoud)->Apply (ruvello::bench::withExtremes)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (effectChainSilentTail)->Apply (ruvello::bench::withExtremes)->Unit (benchmark::kMicrosecond);
BENCHMARK (effectChainReset)->Arg (1)->Arg (110)->UseManualTime()->Iterations (100)->Unit (benchmark::kMicrosecond);
BENCHMARK (juceReferenceChain)->Unit (benchmark::kMicrosecond);
