// The built VST3 module as a host loads it, through JUCE's own VST3 hosting:
// what it tells the host of itself, its parameters and programs, the audio
// it plays, and the state it saves and restores.

#include <juce_audio_processors/juce_audio_processors.h>

// The SDK's interface declarations only: the module compiled their definitions.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include "Vst3Host.h"

#include <gtest/gtest.h>

#include <cmath>

// The host tests' shared fixture and helpers, from the headers above.
using namespace ruvello::test;

TEST_F (Vst3Host, DescribesTheModule)
{
    // Reads the fixture's first module description; no instance is loaded for this test.
    const auto& d = *types[0];
    EXPECT_EQ (d.name, "Ruvello");
    EXPECT_EQ (d.manufacturerName, "Quillfen");
    EXPECT_EQ (d.version, "0.22.87");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    // A substring check, so the category may name other kinds beside Fx.
    EXPECT_TRUE (d.category.contains ("Fx")) << d.category;
    EXPECT_FALSE (d.isInstrument);
}

TEST_F (Vst3Host, ExposesTheLayoutAndTheWrappersBypass)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    const auto& parameters = plugin->getParameters();
    // Indices 0 to 149 are the plug-in's own parameters, with Auto Stutter Movement at 149, so
    // Bypass at 150 is the last of 151; a maximum length of 100 keeps the names untruncated.
    ASSERT_EQ (parameters.size(), 151);
    EXPECT_EQ (parameters.getFirst()->getName (100), "Power");
    EXPECT_EQ (parameters[149]->getName (100), "Auto Stutter Movement");
    EXPECT_EQ (parameters.getLast()->getName (100), "Bypass");
}

TEST_F (Vst3Host, ProcessesStereoAudio)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    // The stereo in and out layout is set before prepareToPlay, so the instance is prepared for
    // it.
    plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    float loudest = 0.0f;

    for (int block = 0; block < 40; ++block)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // The phase counts samples across blocks, so the sine runs on without a jump: 0.0576
            // rad per sample at 48000 Hz is about 440 Hz, at half of full scale.
            const auto value = 0.5f * std::sin (0.0576f * (float) (block * 512 + i));
            buffer.setSample (0, i, value);
            buffer.setSample (1, i, value);
        }

        // The output replaces the input in place, which is why each block refills the buffer
        // first.
        plugin->processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));

        // Keeps the peak over all 40 blocks (20480 samples), so quiet early blocks do not fail the
        // check below.
        loudest = juce::jmax (loudest, buffer.getMagnitude (0, buffer.getNumSamples()));
    }

    plugin->releaseResources();
    EXPECT_GT (loudest, 0.01f);
}

TEST_F (Vst3Host, RestoresASavedState)
{
    juce::MemoryBlock saved;
    float savedValue = 0.0f;

    {
        // This instance ends with its scope, so the second instance can get the value only from
        // the saved block.
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        auto* mix = findParameter (*plugin, "Mix");
        ASSERT_NE (mix, nullptr);
        mix->setValueNotifyingHost (0.8f);
        // Reads the value back rather than using 0.8, so the comparison holds whatever the
        // parameter stores for it.
        savedValue = mix->getValue();
        plugin->getStateInformation (saved);
    }

    ASSERT_GT (saved.getSize(), 0u);

    auto restored = load();
    ASSERT_NE (restored, nullptr);
    auto* mix = findParameter (*restored, "Mix");
    ASSERT_NE (mix, nullptr);
    // A fresh instance must not already hold the value; otherwise the restore below would pass
    // without doing anything.
    EXPECT_NE (mix->getValue(), savedValue);

    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_NEAR (mix->getValue(), savedValue, 1.0e-4f);
}

TEST_F (Vst3Host, NamesEveryProgramOfEveryList)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    // JUCE's host lists programs only through a program-change parameter, which
    // a single program does not get: ask the module's unit information itself.
    struct ComponentFinder final : juce::ExtensionsVisitor
    {
        // The pointer belongs to the loaded instance and is used only while plugin lives.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } finder;

    plugin->getExtensions (finder);
    auto* component = finder.component;
    ASSERT_NE (component, nullptr);

    Steinberg::Vst::IUnitInfo* unitInfo = nullptr;
    // In VST3, queryInterface adds a reference, which release() drops at the end.
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IUnitInfo_iid, reinterpret_cast<void**> (&unitInfo)),
               Steinberg::kResultOk);
    ASSERT_NE (unitInfo, nullptr);

    const auto numLists = unitInfo->getProgramListCount();
    EXPECT_GE (numLists, 1);
    int numPrograms = 0;

    for (Steinberg::int32 list = 0; list < numLists; ++list)
    {
        Steinberg::Vst::ProgramListInfo info {};
        ASSERT_EQ (unitInfo->getProgramListInfo (list, info), Steinberg::kResultOk);

        for (Steinberg::int32 program = 0; program < info.programCount; ++program)
        {
            SCOPED_TRACE (testing::Message() << "list " << list << ", program " << program);
            Steinberg::Vst::String128 name {};
            ASSERT_EQ (unitInfo->getProgramName (info.id, program, name), Steinberg::kResultOk);

            // String128 is a zero-terminated UTF-16 array, read here as a JUCE string.
            const auto text = juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name)));
            EXPECT_EQ (text, "Ruvello");
            ++numPrograms;
        }
    }

    // Counts programs across all lists, so exactly one program may exist in the whole module.
    EXPECT_EQ (numPrograms, 1);
    unitInfo->release();
}
