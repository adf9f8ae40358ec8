#include "core/RuvelloAudioProcessor.h"
#include "editor/window/RuvelloAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

using namespace ruvello;

/** The window at its default size with levels on the meters and warm caches. */
struct EditorBench
{
    EditorBench()
    {
        processor.displayState.inputLevel = 0.4f;
        processor.displayState.outputLevel = 0.7f;
        holder.reset (processor.createEditor());
        editor().setSize (950, 630);
        paint();
        paint();
    }

    RuvelloAudioProcessorEditor& editor() { return dynamic_cast<RuvelloAudioProcessorEditor&> (*holder); }

    /** What the window's peer paints after a full repaint. */
    void paint()
    {
        juce::Graphics g (image);
        editor().paintEntireComponent (g, true);
    }

    RuvelloAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> holder;
    juce::Image image { juce::Image::ARGB, 950, 630, true, juce::SoftwareImageType() };
};

void BM_EditorFullRepaint (benchmark::State& state)
{
    EditorBench bench;

    for (auto _ : state)
    {
        bench.paint();
        benchmark::DoNotOptimize (bench.image.getPixelAt (10, 10));
    }
}

// The timer repaints the whole window on every tick, so an idle tick costs
// the callback plus a full paint.
void BM_EditorIdleTick (benchmark::State& state)
{
    EditorBench bench;

    for (auto _ : state)
    {
        bench.editor().timerCallback();
        bench.paint();
        benchmark::DoNotOptimize (bench.image.getPixelAt (10, 10));
    }
}

void BM_EditorTimerCallbackOnly (benchmark::State& state)
{
    EditorBench bench;

    for (auto _ : state)
        bench.editor().timerCallback();
}

} // namespace

BENCHMARK (BM_EditorFullRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorIdleTick)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorTimerCallbackOnly)->Unit (benchmark::kMillisecond);
