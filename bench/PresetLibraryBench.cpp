#include "core/RuvelloAudioProcessor.h"
#include "presets/PresetLibrary.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr int numUserPresets = 200;

    /** A processor and a folder of saved user presets under the temporary
        directory, removed afterwards. */
    struct PresetFolderWithPresets
    {
        PresetFolderWithPresets()
        {
            ruvello::PresetLibrary writer (processor.parameters, folder);

            for (int i = 0; i < numUserPresets; ++i)
            {
                juce::String id;
                writer.saveUserPreset ("Preset " + juce::String (i), id);
            }
        }

        ~PresetFolderWithPresets() { root.deleteRecursively(); }

        const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getChildFile ("RuvelloPresetBench-" + juce::Uuid().toString());
        const juce::File folder = root.getChildFile ("Presets");
        ruvello::RuvelloAudioProcessor processor;
    };

    /** What the preset browser asks for every 100 ms: the list of an unchanged folder. */
    void listUserPresets (benchmark::State& state)
    {
        PresetFolderWithPresets presets;
        ruvello::PresetLibrary library (presets.processor.parameters, presets.folder);
        benchmark::DoNotOptimize (library.getUserPresets());

        for (auto _ : state)
        {
            auto listed = library.getUserPresets();
            benchmark::DoNotOptimize (listed.data());

            if (listed.size() != (size_t) numUserPresets)
                state.SkipWithError ("not every preset was listed");
        }
    }

    /** The first listing, which reads every file. */
    void listUserPresetsFirstTime (benchmark::State& state)
    {
        PresetFolderWithPresets presets;

        for (auto _ : state)
        {
            ruvello::PresetLibrary library (presets.processor.parameters, presets.folder);
            auto listed = library.getUserPresets();
            benchmark::DoNotOptimize (listed.data());
        }
    }
}

BENCHMARK (listUserPresets)->Unit (benchmark::kMillisecond);
BENCHMARK (listUserPresetsFirstTime)->Unit (benchmark::kMillisecond);
