/*
 * Times the whole processor on fixed stereo noise, and separately its per-block settings read. The
 * processBlock bench reports throughput as a multiple of real time.
 */
#include "core/RuvelloAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
    constexpr double sampleRate = 48000.0;

    /** Seeded noise, so every run times the same audio. */
    void fillWithNoise (juce::AudioBuffer<float>& buffer, unsigned seed)
    {
        // A fixed seed gives the same samples on every run, so timings compare between runs.
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> sample (-0.5f, 0.5f);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, sample (random));
    }

    /** processBlock at 48 kHz stereo with default settings. */
    void processBlockDefaults (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);

        ruvello::RuvelloAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
        fillWithNoise (input, 1234u);
        juce::MidiBuffer midi;

        for (auto _ : state)
        {
            // processBlock works on the buffer in place. Copying the noise in each time means
            // every iteration processes the same input instead of the previous output.
            buffer.makeCopyOf (input, true);
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        // Seconds of audio processed. As a rate the counter is divided by the measured time, so 50
        // means fifty seconds of audio per second. One 512-sample block is about 10.7 ms of audio.
        const auto audioSeconds = (double) state.iterations() * blockSize / sampleRate;
        state.counters["xRealtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    }
}

BENCHMARK (processBlockDefaults)->Arg (512)->Unit (benchmark::kMicrosecond);

namespace
{
    /** The per-block settings snapshot alone, with the parameter tree hot in the cache. */
    void processorReadEngineSettings (benchmark::State& state)
    {
        // Never prepared: only the settings read is timed, no audio.
        ruvello::RuvelloAudioProcessor processor;

        for (auto _ : state)
        {
            auto settings = processor.readEngineSettings();
            benchmark::DoNotOptimize (settings);
        }
    }
}

BENCHMARK (processorReadEngineSettings)->Unit (benchmark::kMicrosecond);
