#include "core/RuvelloAudioProcessor.h"
#include "editor/presets/PresetActions.h"
#include "editor/presets/PresetPopupContent.h"
#include "presets/PresetLibrary.h"

#include <benchmark/benchmark.h>

namespace
{
    /** A processor and a folder of saved user presets under the temporary
        directory, removed afterwards. The processor's own library (the
        user's real preset folder) is never used: every library here is made
        over the bench's folder. */
    struct PresetFolderWithPresets
    {
        explicit PresetFolderWithPresets (int numPresets)
        {
            ruvello::PresetLibrary writer (processor.parameters, folder);

            for (int i = 0; i < numPresets; ++i)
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

    constexpr int numListedPresets = 200;

    /** What the preset browser asks for every 100 ms: the list of an unchanged folder. */
    void listUserPresets (benchmark::State& state)
    {
        PresetFolderWithPresets presets (numListedPresets);
        ruvello::PresetLibrary library (presets.processor.parameters, presets.folder);
        benchmark::DoNotOptimize (library.getUserPresets());

        for (auto _ : state)
        {
            auto listed = library.getUserPresets();
            benchmark::DoNotOptimize (listed.data());

            if (listed.size() != (size_t) numListedPresets)
                state.SkipWithError ("not every preset was listed");
        }
    }

    /** The first listing, which reads every file. */
    void listUserPresetsFirstTime (benchmark::State& state)
    {
        PresetFolderWithPresets presets (numListedPresets);

        for (auto _ : state)
        {
            ruvello::PresetLibrary library (presets.processor.parameters, presets.folder);
            auto listed = library.getUserPresets();
            benchmark::DoNotOptimize (listed.data());
        }
    }

    /** One tick of the open preset browser over a large library: both lists
        built as the window's providers build them, and compared with the
        lists the cards show. Nothing changed, so no card is rebuilt.
        Arguments: My presets, of which favourites, and factory favourites. */
    void presetBrowserRefresh (benchmark::State& state)
    {
        const auto numPresets = (int) state.range (0);
        const auto numUserFavourites = (int) state.range (1);
        const auto numFactoryFavourites = (int) state.range (2);

        PresetFolderWithPresets presets (numPresets);
        ruvello::PresetLibrary library (presets.processor.parameters, presets.folder);
        const auto listed = library.getUserPresets();

        // Favourites in a mixed order, as a user collects them over time.
        for (int i = 0; i < juce::jmax (numUserFavourites, numFactoryFavourites); ++i)
        {
            if (i < numUserFavourites)
                library.setUserPresetFavourite (listed[(size_t) (i * 5) % listed.size()].id, true);

            if (i < numFactoryFavourites)
                library.setFactoryPresetFavourite (i * 2 + 1, true);
        }

        if (library.getFavouritePresetIds().size() != numUserFavourites + numFactoryFavourites)
            state.SkipWithError ("the favourites were not all stored");

        ruvello::editor::PresetPopupContent browser ([&library] { return ruvello::editor::makeFactoryMenuEntries (library); },
                                                     [&library] { return ruvello::editor::makeUserMenuEntries (library); },
                                                     300, {}, {}, {}, 420);

        for (auto _ : state)
            browser.refreshEntries (false);

        if (browser.getRows().size() != (size_t) (101 + numUserFavourites))
            state.SkipWithError ("the factory list does not hold every favourite");
    }
}

BENCHMARK (listUserPresets)->Unit (benchmark::kMillisecond);
BENCHMARK (listUserPresetsFirstTime)->Unit (benchmark::kMillisecond);
BENCHMARK (presetBrowserRefresh)->Args ({ 1000, 150, 50 })->ArgNames ({ "myPresets", "myFavourites", "factoryFavourites" })->Unit (benchmark::kMillisecond);
