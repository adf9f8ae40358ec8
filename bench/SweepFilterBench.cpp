/*
 * Times three pieces of engine work on 4096 frames of the same seeded stereo noise per iteration:
 * the sweep filter under a moving position, a pair of stock JUCE first-order filters as a
 * yardstick, and the Follow modulator with a slice gate. Each reports xRealtime, seconds of audio
 * per second of measured time, so the three compare with each other and with the processor bench.
 */
#include "engine/FollowModulator.h"
#include "engine/SliceGate.h"
#include "engine/SweepFilter.h"

#include <benchmark/benchmark.h>

#include <juce_dsp/juce_dsp.h>

#include <random>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int frames = 4096;

    std::vector<float> noise (unsigned seed)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> sample (-0.5f, 0.5f);
        // Interleaved stereo: frame i sits at 2i (left) and 2i + 1 (right), so 4096 frames take
        // 8192 floats.
        std::vector<float> samples ((size_t) frames * 2);

        for (auto& s : samples)
            s = sample (random);

        return samples;
    }

    void setRealtimeCounter (benchmark::State& state)
    {
        // Every iteration covers frames samples, so each one counts as 4096 / 48000, about 85 ms
        // of audio.
        const auto audioSeconds = (double) state.iterations() * frames / sampleRate;
        state.counters["xRealtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    }

    /** The sweep filter at full depth, steepest slope and full resonance,
        with Follow moving its position every frame. */
    void sweepFilterWithFollow (benchmark::State& state)
    {
        ruvello::SweepFilter filter;
        filter.prepare (sampleRate);
        filter.setParameters (-0.7f, 1.0f, 3, 1.0f, 3);
        const auto input = noise (1234u);

        for (auto _ : state)
        {
            for (int i = 0; i < frames; ++i)
            {
                auto left = input[(size_t) i * 2];
                auto right = input[(size_t) i * 2 + 1];
                // The third argument ramps from -1 at the first frame to just under 1 at the last:
                // frame 2048 gives 0, and frame 4095 gives about 0.9995.
                filter.processFrame (left, right, (float) i / frames * 2.0f - 1.0f, 1.0f);
                // Keeping both outputs observable stops the compiler from dropping the filter
                // work.
                benchmark::DoNotOptimize (left);
                benchmark::DoNotOptimize (right);
            }
        }

        setRealtimeCounter (state);
    }

    /** Reference: two juce::dsp first-order IIR filters per channel, the work of
        one side of a one-pole pair, so figures compare across machines. */
    void referenceJuceFirstOrderPair (benchmark::State& state)
    {
        using Filter = juce::dsp::IIR::Filter<float>;
        Filter lowLeft, lowRight, highLeft, highRight;
        const auto low = juce::dsp::IIR::Coefficients<float>::makeFirstOrderLowPass (sampleRate, 2000.0f);
        const auto high = juce::dsp::IIR::Coefficients<float>::makeFirstOrderHighPass (sampleRate, 200.0f);
        // Both channels share one coefficient object but each filter keeps its own state.
        lowLeft.coefficients = lowRight.coefficients = low;
        highLeft.coefficients = highRight.coefficients = high;
        const auto input = noise (1234u);

        for (auto _ : state)
        {
            for (int i = 0; i < frames; ++i)
            {
                // A 2 kHz low-pass feeds a 200 Hz high-pass, in series on each channel.
                auto left = highLeft.processSample (lowLeft.processSample (input[(size_t) i * 2]));
                auto right = highRight.processSample (lowRight.processSample (input[(size_t) i * 2 + 1]));
                benchmark::DoNotOptimize (left);
                benchmark::DoNotOptimize (right);
            }
        }

        setRealtimeCounter (state);
    }

    /** The Follow modulator with all ten moving targets on, plus one slice
        gate with its Follow on: the per-sample Follow work of the engine. */
    void followModulatorAllTargets (benchmark::State& state)
    {
        ruvello::FollowModulator modulator;
        modulator.prepare (sampleRate);
        ruvello::SliceGate gate;
        ruvello::EngineSettings settings;

        for (auto& f : settings.follow)
        {
            f.enabled = true;
            f.source = 0;
            f.motion = 1;
            f.from = 0.0f;
            f.to = 100.0f;
        }

        // All-zero base values, one per Follow target.
        const std::array<float, ruvello::numFollowTargets> base {};
        ruvello::FollowOutput out;

        for (auto _ : state)
        {
            for (int i = 0; i < frames; ++i)
            {
                // Phase climbs from 0 toward 1 across the block, and the second phase argument
                // runs at half that speed.
                const auto phase = (float) i / frames;
                modulator.process (out, settings.follow, phase, phase * 0.5f, base);
                benchmark::DoNotOptimize (out);
                benchmark::DoNotOptimize (gate.process (settings, phase, phase * 0.5f, frames, 48, 96, 1.0f, 1.0f / 96.0f));
            }
        }

        setRealtimeCounter (state);
    }
} // namespace

BENCHMARK (sweepFilterWithFollow);
BENCHMARK (referenceJuceFirstOrderPair);
BENCHMARK (followModulatorAllTargets);
