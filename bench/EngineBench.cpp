#include "BenchScenarios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>

namespace
{
    using ruvello::bench::sampleRate;
    using ruvello::bench::tempo;
    using ruvello::bench::playingAt;
    using ruvello::bench::InputCycle;

    /** CPU time of this thread: unlike the wall clock it leaves out the
        time the scheduler gives to other processes. */
    double threadCpuSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    }

    ruvello::EngineSettings defaultParameterSettings()
    {
        return ruvello::bench::parameterSettings (false);
    }

    /** StutterEngine::process alone, host playing at 120 BPM, with the
        parameters' default settings or the heavy processor's. */
    void engineSettingsTimed (benchmark::State& state, bool heavy)
    {
        const auto blockSize = (int) state.range (0);
        ruvello::bench::EngineSetUp setUp (blockSize, heavy);

        for (auto _ : state)
            benchmark::DoNotOptimize (setUp.processNext().getReadPointer (0));

        const auto audioSeconds = (double) state.iterations() * blockSize / sampleRate;
        state.counters["xRealtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
        state.counters["captures"] = setUp.engine.sliceCaptureCount;
    }

    void engineDefaultSettings (benchmark::State& state) { engineSettingsTimed (state, false); }
    void engineHeavySettings (benchmark::State& state) { engineSettingsTimed (state, true); }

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

BENCHMARK (engineDefaultSettings)->Apply (ruvello::bench::withExtremes)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (engineHeavySettings)->Apply (ruvello::bench::withExtremes)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (processorDefaultSettings)->Apply (ruvello::bench::withExtremes)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMicrosecond);
// About 3 minutes of audio per block size, so the run sees a dozen loop restarts.
BENCHMARK (engineWorstBlocks)->Arg (64)->Arg (128)->Arg (512)->UseManualTime()->Iterations (150000)->Unit (benchmark::kMicrosecond);
BENCHMARK (referenceJuceChain)->Arg (128)->Arg (512)->Unit (benchmark::kMicrosecond);
