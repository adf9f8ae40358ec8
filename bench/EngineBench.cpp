#include "core/RuvelloAudioProcessor.h"
#include "engine/StutterEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr double tempo = 120.0;

    /** Seeded noise with a loud transient every 0.3 s, so onsets, transient
        tests and crossfades all see realistic material. */
    juce::AudioBuffer<float> noiseWithTransients (int length, unsigned seed)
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

    ruvello::TransportState playingAt (double ppq)
    {
        ruvello::TransportState t;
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

    /** CPU time of this thread: unlike the wall clock it leaves out the
        time the scheduler gives to other processes. */
    double threadCpuSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    }

    /** The settings snapshot of a processor whose parameters are all at
        their defaults (an empty EngineSettings would leave every effect
        amount at 0, which the parameters' defaults are not). */
    ruvello::EngineSettings defaultParameterSettings()
    {
        ruvello::RuvelloAudioProcessor processor;
        return processor.readEngineSettings();
    }

    /** StutterEngine::process alone, default parameters, host playing at 120 BPM. */
    void engineDefaultSettings (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);

        ruvello::StutterEngine engine;
        ruvello::StutterDisplayState display;
        const auto settings = defaultParameterSettings();
        engine.prepare (sampleRate, blockSize, 2);

        InputCycle input (blockSize);
        auto ppq = 0.0;
        const auto beatsPerBlock = blockSize * tempo / (60.0 * sampleRate);

        for (auto _ : state)
        {
            auto& block = input.next();
            engine.process (block, settings, playingAt (ppq), display);
            ppq += beatsPerBlock;
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }

        const auto audioSeconds = (double) state.iterations() * blockSize / sampleRate;
        state.counters["xRealtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
        state.counters["captures"] = engine.sliceCaptureCount;
    }

    /** The whole processBlock with a playing host, default parameters. */
    void processorDefaultSettings (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);

        struct PlayHead final : juce::AudioPlayHead
        {
            juce::Optional<PositionInfo> getPosition() const override { return info; }
            PositionInfo info;
        } playHead;

        playHead.info.setBpm (tempo);
        playHead.info.setPpqPosition (0.0);
        playHead.info.setIsPlaying (true);
        playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });

        ruvello::RuvelloAudioProcessor processor;
        processor.setPlayHead (&playHead);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        InputCycle input (blockSize);
        juce::MidiBuffer midi;
        auto ppq = 0.0;
        const auto beatsPerBlock = blockSize * tempo / (60.0 * sampleRate);

        for (auto _ : state)
        {
            auto& block = input.next();
            playHead.info.setPpqPosition (ppq);
            processor.processBlock (block, midi);
            ppq += beatsPerBlock;
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }

        const auto audioSeconds = (double) state.iterations() * blockSize / sampleRate;
        state.counters["xRealtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    }

    /** Times every block of a host looping 16 seconds (longer than the
        capture ring, so each loop restart finds it full) and reports the
        costliest capture block, the costliest loop-restart block and the
        costliest block of any kind, each as a share of the block's own
        duration (0.25 = a quarter of real time). The worst of any kind is
        given in wall-clock time and in this thread's CPU time; on a busy
        machine the wall clock also counts time spent preempted. */
    void engineWorstBlocks (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        const auto blockSeconds = blockSize / sampleRate;
        constexpr double loopQuarterNotes = 32.0;   // 16 s at 120 BPM

        ruvello::StutterEngine engine;
        ruvello::StutterDisplayState display;
        const auto settings = defaultParameterSettings();
        engine.prepare (sampleRate, blockSize, 2);

        InputCycle input (blockSize);
        auto ppq = 0.0;
        const auto beatsPerBlock = blockSize * tempo / (60.0 * sampleRate);

        double worstCapture = 0.0, worstRestart = 0.0, worstAny = 0.0, worstAnyCpu = 0.0, total = 0.0;
        long long blocks = 0, restarts = 0, captures = 0;

        for (auto _ : state)
        {
            auto transport = playingAt (ppq);

            if (ppq >= loopQuarterNotes)
            {
                ppq -= loopQuarterNotes;
                transport = playingAt (ppq);
                transport.isLooping = true;
                transport.loopWrapped = true;
            }

            auto& block = input.next();
            const auto countBefore = engine.sliceCaptureCount;

            const auto cpuStart = threadCpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            engine.process (block, settings, transport, display);
            const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            const auto cpuSeconds = threadCpuSeconds() - cpuStart;

            benchmark::DoNotOptimize (block.getReadPointer (0));
            state.SetIterationTime (seconds);

            const auto captured = engine.sliceCaptureCount > (transport.loopWrapped ? 0 : countBefore);

            if (transport.loopWrapped)
            {
                worstRestart = std::max (worstRestart, seconds);
                ++restarts;
            }

            if (captured)
            {
                worstCapture = std::max (worstCapture, seconds);
                ++captures;
            }

            worstAny = std::max (worstAny, seconds);
            worstAnyCpu = std::max (worstAnyCpu, cpuSeconds);
            total += seconds;
            ++blocks;
            ppq += beatsPerBlock;
        }

        state.counters["meanShare"] = total / std::max (1LL, blocks) / blockSeconds;
        state.counters["worstCaptureShare"] = worstCapture / blockSeconds;
        state.counters["worstRestartShare"] = worstRestart / blockSeconds;
        state.counters["worstBlockShare"] = worstAny / blockSeconds;
        state.counters["worstBlockCpuShare"] = worstAnyCpu / blockSeconds;
        state.counters["restarts"] = (double) restarts;
        state.counters["captures"] = (double) captures;
    }

    /** A reference chain of JUCE processors on the same material, so that
        figures can be compared across machines. */
    void referenceJuceChain (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);

        juce::dsp::ProcessorChain<juce::dsp::Gain<float>, juce::dsp::StateVariableTPTFilter<float>, juce::dsp::Gain<float>> chain;
        chain.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        chain.get<0>().setGainDecibels (-3.0f);
        chain.get<1>().setCutoffFrequency (1200.0f);
        chain.get<2>().setGainDecibels (2.0f);

        InputCycle input (blockSize);

        for (auto _ : state)
        {
            juce::dsp::AudioBlock<float> block (input.next());
            chain.process (juce::dsp::ProcessContextReplacing<float> (block));
            benchmark::DoNotOptimize (block.getChannelPointer (0));
        }

        const auto audioSeconds = (double) state.iterations() * blockSize / sampleRate;
        state.counters["xRealtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    }
}

BENCHMARK (engineDefaultSettings)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (processorDefaultSettings)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMicrosecond);
// About 3 minutes of audio per block size, so the run sees a dozen loop restarts.
BENCHMARK (engineWorstBlocks)->Arg (64)->Arg (128)->Arg (512)->UseManualTime()->Iterations (150000)->Unit (benchmark::kMicrosecond);
BENCHMARK (referenceJuceChain)->Arg (128)->Arg (512)->Unit (benchmark::kMicrosecond);
