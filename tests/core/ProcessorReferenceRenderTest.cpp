#include "core/ParameterIds.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

/* The sound of a table of scenarios through the whole processor, pinned
   against renders stored in tests/core/data/ProcessorReferenceRenders.txt:
   per channel the mean square of every 100 ms window and every 1499th
   sample. Work that only makes the engine cheaper must leave every scenario
   within the stated tolerances; a change meant to alter the sound rewrites
   the file on purpose:

       RUVELLO_WRITE_REFERENCE_RENDERS=1 tests/RuvelloTests \
           --gtest_also_run_disabled_tests --gtest_filter='ProcessorReferenceRendersFile.DISABLED_Write'

   Tolerances: the renders are bit-exact on the build that wrote them (no
   fused multiply-add: the build is ISO C++, where GCC contracts nothing).
   The bounds leave room for a compiler that does contract: 2e-6 absolute
   per stored sample, 1e-5 relative (or 1e-9 absolute) per window energy. */

namespace ruvello::test
{
namespace
{
    constexpr double renderSeconds = 2.5;
    constexpr double tempo = 120.0;
    constexpr int sampleStride = 1499;
    constexpr double windowSeconds = 0.1;
    constexpr float sampleTolerance = 2.0e-6f;
    constexpr double energyRelativeTolerance = 1.0e-5;
    constexpr double energyAbsoluteTolerance = 1.0e-9;

    enum class Host
    {
        playing,          // a host playing on from 0
        loopOnBlockEdge,  // a host loop whose restart falls between two blocks
        loopInsideBlock   // a host loop whose restart falls inside a block
    };

    struct Setting
    {
        const char* id;
        float value;
    };

    struct RenderScenario
    {
        const char* name;
        double sampleRate;
        Host host;
        std::vector<Setting> settings;
        double startPpq = 0.0;   // where the host starts playing
    };

    /** Every effect at Mix 100 with its Follow on, the phaser at 8 stages,
        ping-pong at 90 % feedback, reverb 100, filter and resonances. */
    std::vector<Setting> heaviestSettings()
    {
        std::vector<Setting> s;

        for (int e = 0; e < numEffects; ++e)
            if (! isLegacyEffect (e))
                s.push_back ({ effectMixIds[(size_t) e], 100.0f });

        for (int t = 0; t < numFollowTargets; ++t)
            if (! isLegacyFollowTarget (t))
                s.push_back ({ followParameterIds[(size_t) t][followColumn::enabled], 1.0f });

        s.insert (s.end(), { { ids::phaserStages, 3.0f }, { ids::delayPingPong, 1.0f }, { ids::delayFeedback, 90.0f },
                             { ids::reverb, 100.0f }, { ids::filter, -60.0f }, { ids::lowPassSlope, 3.0f },
                             { ids::highPassSlope, 3.0f }, { ids::lowPassResonance, 60.0f },
                             { ids::highPassResonance, 60.0f }, { ids::gate, 50.0f }, { ids::sliceFadeIn, 5.0f },
                             { ids::sliceFadeOut, 5.0f } });
        return s;
    }

    std::vector<RenderScenario> scenarios()
    {
        std::vector<RenderScenario> list {
            { "Default48k", 48000.0, Host::playing, {} },
            { "Default44k1", 44100.0, Host::playing, {} },
            { "Default96k", 96000.0, Host::playing, {} },
            { "Heaviest", 48000.0, Host::playing, heaviestSettings() },
            { "Reverse", 48000.0, Host::playing, { { ids::reverse, 1.0f }, { ids::mix, 100.0f } } },
            { "Freeze", 48000.0, Host::playing, { { ids::freeze, 1.0f }, { ids::rate, 2.0f } } },
            { "SlowRefreshFastStutter", 48000.0, Host::playing, { { ids::rate, 4.0f }, { ids::refresh, 0.0f } } },
            { "RefreshWaitsInBarsFirstDivision", 48000.0, Host::playing, { { ids::rate, 1.0f }, { ids::refresh, 3.0f } } },
            { "DuckToDry", 48000.0, Host::playing, { { ids::rate, 2.0f }, { ids::refresh, 0.0f }, { ids::mix, 100.0f } } },
            { "ExtendLoop", 48000.0, Host::playing,
              { { ids::rate, 2.0f }, { ids::refresh, 0.0f }, { ids::extendLoop, 1.0f }, { ids::mix, 100.0f } } },
            // Started in the middle of the second bar: the grid-synced steps follow
            // the bar number, the counted ones start at FROM with the sound.
            { "AutoStutterGrid", 48000.0, Host::playing,
              { { ids::autoStutterEnabled, 1.0f }, { ids::autoStutterGridSync, 1.0f } }, 6.0 },
            { "AutoStutterCounted", 48000.0, Host::playing,
              { { ids::autoStutterEnabled, 1.0f }, { ids::autoStutterGridSync, 0.0f } }, 6.0 },
            { "LoopWrapDeclicked", 48000.0, Host::loopOnBlockEdge, { { ids::mix, 100.0f } } },
            { "LoopWrapFadedByProcessor", 48000.0, Host::loopInsideBlock, { { ids::mix, 100.0f } } },
        };

        // Each effect alone at Mix 100, without and with its Follow.
        static const char* const effectNames[] = { "Fade", "Phone", "Distort", "TapeSim", "Bitcrush", "LoFi",
                                                   "Vibrato", "Tremolo", "Flanger", "Phaser", "Delay", "Reverb" };

        for (int e = 0; e < numEffects; ++e)
        {
            if (isLegacyEffect (e))
                continue;

            const auto* mixId = effectMixIds[(size_t) e];
            const auto* followId = followParameterIds[(size_t) (e + followTargetEffectOffset)][followColumn::enabled];
            list.push_back ({ nullptr, 48000.0, Host::playing, { { mixId, 100.0f }, { ids::mix, 100.0f } } });
            list.back().name = effectNames[e];
            list.push_back ({ nullptr, 48000.0, Host::playing, { { mixId, 100.0f }, { ids::mix, 100.0f }, { followId, 1.0f } } });
            list.back().name = effectNames[e];
        }

        return list;
    }

    std::string scenarioName (const std::vector<RenderScenario>& list, size_t index)
    {
        std::string name = list[index].name;

        // The second of each effect pair has its Follow on.
        if (index > 0 && list[index - 1].name == list[index].name)
            name += "WithFollow";

        return name;
    }

    /** Input built from integer arithmetic and std::sin only, so it is the
        same on every platform: noise, a tone and a loud hit every 0.3 s. */
    juce::AudioBuffer<float> referenceInput (double sampleRate, int length)
    {
        juce::AudioBuffer<float> buffer (2, length);
        std::uint32_t state = 0x2545f491u;
        const auto hitSpacing = (int) (0.3 * sampleRate);
        const auto hitLength = (int) (0.05 * sampleRate);

        for (int i = 0; i < length; ++i)
        {
            const auto sinceHit = i % hitSpacing;
            const auto envelope = sinceHit < hitLength ? 1.0f + 3.0f * (1.0f - (float) sinceHit / (float) hitLength) : 1.0f;

            for (int c = 0; c < 2; ++c)
            {
                state = state * 1664525u + 1013904223u;
                const auto noiseSample = ((float) (state >> 8) / 16777216.0f - 0.5f) * 0.2f;
                const auto tone = 0.15f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * (220.0 + 110.0 * c) * i / sampleRate);
                buffer.setSample (c, i, (noiseSample + tone) * envelope);
            }
        }

        return buffer;
    }

    /** What is stored of one render. */
    struct RenderSummary
    {
        int frames = 0;
        std::array<std::vector<double>, 2> energies;
        std::array<std::vector<float>, 2> samples;
    };

    RenderSummary render (const RenderScenario& scenario)
    {
        const auto blockSize = scenario.host == Host::loopOnBlockEdge ? 480 : 512;
        ProcessorHarness harness (scenario.sampleRate, blockSize);

        for (const auto& setting : scenario.settings)
            harness.setParameter (setting.id, setting.value);

        // The harness prepared before the settings moved: prepare again so
        // every ramp starts at the scenario's values, as after a project load.
        harness.prepare();

        const auto length = (int) (renderSeconds * scenario.sampleRate);
        auto output = referenceInput (scenario.sampleRate, length);

        // A one-bar loop (2 s): its restart falls on a block edge only at 480 frames.
        constexpr double loopStart = 0.0, loopEnd = 4.0;
        const auto looping = scenario.host != Host::playing;
        auto ppq = scenario.startPpq;

        for (int start = 0; start < length; start += blockSize)
        {
            const auto n = std::min (blockSize, length - start);
            auto info = MockPlayHead::playing (tempo, ppq);

            if (looping)
            {
                info.setIsLooping (true);
                info.setLoopPoints (juce::AudioPlayHead::LoopPoints { loopStart, loopEnd });
            }

            harness.playHead.report = info;
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, n);
            harness.process (block);

            ppq += n * tempo / (60.0 * scenario.sampleRate);

            if (looping && ppq >= loopEnd)
                ppq = loopStart + (ppq - loopEnd);
        }

        RenderSummary summary;
        summary.frames = length;
        const auto window = (int) (windowSeconds * scenario.sampleRate);

        for (int c = 0; c < 2; ++c)
        {
            const auto* x = output.getReadPointer (c);

            for (int start = 0; start < length; start += window)
            {
                auto sum = 0.0;
                const auto end = std::min (length, start + window);

                for (int i = start; i < end; ++i)
                    sum += (double) x[i] * x[i];

                summary.energies[(size_t) c].push_back (sum / (end - start));
            }

            for (int i = 0; i < length; i += sampleStride)
                summary.samples[(size_t) c].push_back (x[i]);
        }

        return summary;
    }

    juce::File referenceFile()
    {
        return juce::File (RUVELLO_SOURCE_DIR).getChildFile ("tests/core/data/ProcessorReferenceRenders.txt");
    }

    /** The stored file: "scenario <name> <frames>", then per channel
        "energy <c> <values...>" and "samples <c> <values...>". */
    std::map<std::string, RenderSummary> readReferences()
    {
        std::map<std::string, RenderSummary> references;
        std::ifstream in (referenceFile().getFullPathName().toStdString());
        std::string line, current;

        while (std::getline (in, line))
        {
            std::istringstream words (line);
            std::string kind;
            words >> kind;

            if (kind == "scenario")
            {
                words >> current;
                words >> references[current].frames;
                continue;
            }

            size_t channel = 0;
            words >> channel;

            if (channel > 1 || current.empty())
                continue;

            auto& summary = references[current];

            if (kind == "energy")
                for (double v; words >> v;)
                    summary.energies[channel].push_back (v);
            else if (kind == "samples")
                for (float v; words >> v;)
                    summary.samples[channel].push_back (v);
        }

        return references;
    }

    class ProcessorReferenceRenders : public ::testing::TestWithParam<size_t> {};

    TEST_P (ProcessorReferenceRenders, MatchesTheStoredRender)
    {
        const auto list = scenarios();
        const auto index = GetParam();
        const auto name = scenarioName (list, index);
        SCOPED_TRACE (name);

        const auto references = readReferences();
        const auto found = references.find (name);
        ASSERT_NE (found, references.end()) << "no stored render for " << name;
        const auto& expected = found->second;

        const auto actual = render (list[index]);
        ASSERT_EQ (actual.frames, expected.frames);

        for (size_t c = 0; c < 2; ++c)
        {
            ASSERT_EQ (actual.energies[c].size(), expected.energies[c].size());
            ASSERT_EQ (actual.samples[c].size(), expected.samples[c].size());

            for (size_t w = 0; w < actual.energies[c].size(); ++w)
            {
                const auto bound = std::max (energyAbsoluteTolerance, energyRelativeTolerance * expected.energies[c][w]);
                EXPECT_NEAR (actual.energies[c][w], expected.energies[c][w], bound) << "channel " << c << ", window " << w;
            }

            for (size_t i = 0; i < actual.samples[c].size(); ++i)
                EXPECT_NEAR (actual.samples[c][i], expected.samples[c][i], sampleTolerance)
                    << "channel " << c << ", sample " << i * sampleStride;
        }
    }

    INSTANTIATE_TEST_SUITE_P (Scenarios, ProcessorReferenceRenders, ::testing::Range<size_t> (0, scenarios().size()),
                              [] (const ::testing::TestParamInfo<size_t>& param) { return scenarioName (scenarios(), param.param); });

    /** Rewrites the stored renders; run only on purpose (see the top of this file). */
    TEST (ProcessorReferenceRendersFile, DISABLED_Write)
    {
        if (juce::SystemStats::getEnvironmentVariable ("RUVELLO_WRITE_REFERENCE_RENDERS", {}) != "1")
            GTEST_SKIP() << "set RUVELLO_WRITE_REFERENCE_RENDERS=1 to rewrite the stored renders";

        const auto list = scenarios();
        std::ostringstream out;
        out.precision (9);

        for (size_t index = 0; index < list.size(); ++index)
        {
            const auto summary = render (list[index]);
            out << "scenario " << scenarioName (list, index) << ' ' << summary.frames << '\n';

            for (size_t c = 0; c < 2; ++c)
            {
                out << "energy " << c;

                for (auto v : summary.energies[c])
                    out << ' ' << std::scientific << std::setprecision (12) << v;

                out << "\nsamples " << c;

                for (auto v : summary.samples[c])
                    out << ' ' << std::scientific << std::setprecision (8) << v;

                out << '\n';
            }
        }

        ASSERT_TRUE (referenceFile().replaceWithText (out.str()));
        EXPECT_EQ (readReferences().size(), list.size());
    }
}
} // namespace ruvello::test
