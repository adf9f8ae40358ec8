/*
 * Tests the slice export path: a captured slice is published into a SliceSnapshotBuffer, and
 * exportSlice renders it with fades, optionally reversed, and writes it as a 24-bit WAV in an
 * export folder under a temporary folder, returning that file or an empty File on failure. The
 * fixture gives each test its own temporary root and a snapshot prepared with two channels at the
 * test rate. Tests read files back with readWav and compare each sample to the source times
 * sliceFadeGain within one 24-bit step. Further tests cover naming, folder permissions, links and
 * foreign folders at the usual paths, and the processor's drag export.
 */
#include "core/SliceExport.h"
#include "engine/SliceFades.h"
#include "support/ProcessorHarness.h"
#include "support/TemporaryFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    using namespace ruvello;

    constexpr double rate = 48000.0;
    constexpr float quantum = 1.0f / 8388608.0f;    // one step of 24 bits

    /** A stereo slice of distinct, non-zero samples within +-1. */
    juce::AudioBuffer<float> makeSlice (int length)
    {
        juce::AudioBuffer<float> slice (2, length);

        for (int i = 0; i < length; ++i)
        {
            slice.setSample (0, i, 0.9f * std::sin (0.01f * (float) i) + 0.05f);
            slice.setSample (1, i, -0.5f + (float) i / (float) length);
        }

        return slice;
    }

    // Returns an empty buffer when no reader can be made, which the callers' channel and length
    // asserts then catch.
    juce::AudioBuffer<float> readWav (const juce::File& file, double& sampleRate, unsigned int& bits)
    {
        juce::WavAudioFormat format;
        // Releasing the stream hands it to the reader; the true flag has it deleted if opening
        // fails.
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));

        if (reader == nullptr)
            return {};

        sampleRate = reader->sampleRate;
        bits = reader->bitsPerSample;
        juce::AudioBuffer<float> result ((int) reader->numChannels, (int) reader->lengthInSamples);
        // The two trailing true flags fill both the left and the right channel from the file.
        reader->read (&result, 0, (int) reader->lengthInSamples, 0, true, true);
        return result;
    }

    class SliceExport : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            snapshot.prepare (2, 48000, rate);
        }

        // Fields in order: rate label, reverse, fade-in and fade-out in milliseconds (0 here), and
        // the temporary folder the export folder is made under.
        SliceExportSettings settings (bool reverse = false)
        {
            return { "1/16", reverse, 0.0f, 0.0f, root };
        }

        void publish (const juce::AudioBuffer<float>& slice)
        {
            snapshot.publish (slice, 0, slice.getNumSamples());
        }

        // Where the export lands when nothing already occupies that path.
        juce::File usualFolder() const { return root.getChildFile (exportFolderName); }

        // ctest runs every test in a process of its own, at the same time.
        const test::TemporaryFolder ownFolder { "ruvello-export-test" };
        const juce::File root = ownFolder.getFile();
        SliceSnapshotBuffer snapshot;
    };
}

TEST_F (SliceExport, GivesNothingBeforeASliceWasCaptured)
{
    // With nothing published the export returns an empty File and makes no folder.
    EXPECT_EQ (exportSlice (snapshot, settings()), juce::File());
    EXPECT_FALSE (usualFolder().exists());
}

TEST_F (SliceExport, WritesTheSliceAs24BitWavWithItsFades)
{
    const auto slice = makeSlice (4800);
    publish (slice);

    const auto file = exportSlice (snapshot, settings());
    ASSERT_NE (file, juce::File());
    // The slash of the rate label becomes a dash in the name, followed by _1.
    EXPECT_EQ (file.getFileName(), "Ruvello_1-16_1.wav");
    EXPECT_EQ (file.getParentDirectory(), usualFolder());

    double sampleRate = 0.0;
    unsigned int bits = 0;
    const auto written = readWav (file, sampleRate, bits);
    ASSERT_EQ (written.getNumChannels(), 2);
    ASSERT_EQ (written.getNumSamples(), 4800);
    EXPECT_EQ (sampleRate, rate);
    EXPECT_EQ (bits, 24u);

    // 3 ms fades (144 samples at 48 kHz), whatever the fade parameters say.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < written.getNumSamples(); ++i)
            ASSERT_NEAR (written.getSample (channel, i),
                         slice.getSample (channel, i) * sliceFadeGain (i, 4800, 144, 144), quantum) << i;

    // Sample 2400 sits mid-slice, far past the 144-sample fade, so it is written unchanged.
    EXPECT_NEAR (written.getSample (0, 2400), slice.getSample (0, 2400), quantum);
    // Channel 1 starts at -0.5, so only the fade-in gain brings the first written sample this
    // close to 0.
    EXPECT_LT (std::abs (written.getSample (1, 0)), 0.01f);

    struct stat info {};
    // lstat inspects the folder entry itself rather than a link's target, and the folder must be
    // owner-only, 0700.
    ASSERT_EQ (lstat (usualFolder().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);
}

TEST_F (SliceExport, FadesAreAtLeastTwoSamplesAndAtMostAQuarter)
{
    // A nonzero fade time is used as milliseconds (10 ms is 480 samples, 20 ms is 960) and a zero
    // falls back to 3 ms; each fade is then held between 2 samples and a quarter of the slice, so
    // 50 ms on 8 samples becomes 8 / 4 = 2.
    const struct { int length; float fadeInMs, fadeOutMs; int expectedIn, expectedOut; } cases[] = {
        { 8, 50.0f, 0.0f, 2, 2 },        // an 8-sample slice fades over exactly 2 samples
        { 400, 0.0f, 0.0f, 100, 100 },   // 3 ms is 144 samples, limited to a quarter
        { 48000, 10.0f, 20.0f, 480, 960 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        auto slice = makeSlice (c.length);
        const auto original = slice;
        // renderSliceForExport works in place, hence the copy kept as original.
        renderSliceForExport (slice, rate, false, c.fadeInMs, c.fadeOutMs);

        for (int i = 0; i < c.length; ++i)
            ASSERT_FLOAT_EQ (slice.getSample (0, i),
                             original.getSample (0, i) * sliceFadeGain (i, c.length, c.expectedIn, c.expectedOut)) << i;
    }
}

TEST_F (SliceExport, ReverseWritesTheSliceBackwardsAndFadesItsNewStart)
{
    const auto slice = makeSlice (4800);
    publish (slice);

    // A 10 ms fade-in gives 480 samples; the zero fade-out falls back to 144.
    const auto file = exportSlice (snapshot, { "1/8", true, 10.0f, 0.0f, root });
    ASSERT_NE (file, juce::File());
    EXPECT_EQ (file.getFileName(), "Ruvello_1-8_1.wav");

    double sampleRate = 0.0;
    unsigned int bits = 0;
    const auto written = readWav (file, sampleRate, bits);
    ASSERT_EQ (written.getNumSamples(), 4800);

    // Written sample i is source sample 4799 - i, so the 480-sample fade-in lands on what was the
    // end of the source.
    for (int i = 0; i < 4800; ++i)
        ASSERT_NEAR (written.getSample (1, i), slice.getSample (1, 4799 - i) * sliceFadeGain (i, 4800, 480, 144), quantum) << i;
}

TEST_F (SliceExport, ASecondExportGetsAFreeNameAndKeepsTheFirst)
{
    publish (makeSlice (2000));

    // The first file's size is taken before the second export, so any rewrite of the first file
    // would show.
    const auto first = exportSlice (snapshot, settings());
    const auto firstSize = first.getSize();
    const auto second = exportSlice (snapshot, settings());

    ASSERT_NE (first, juce::File());
    ASSERT_NE (second, juce::File());
    EXPECT_EQ (first.getFileName(), "Ruvello_1-16_1.wav");
    // A taken name gets _2 appended before the extension instead of being overwritten.
    EXPECT_EQ (second.getFileName(), "Ruvello_1-16_1_2.wav");
    EXPECT_EQ (first.getSize(), firstSize);
    EXPECT_EQ (second.getSize(), firstSize);
}

TEST_F (SliceExport, NeverFollowsALinkPlantedAtTheFolder)
{
    const auto victim = root.getChildFile ("victim");
    ASSERT_TRUE (victim.createDirectory());
    // A link is placed at the usual export folder path, pointing at another folder under the root.
    ASSERT_EQ (symlink (victim.getFullPathName().toRawUTF8(), usualFolder().getFullPathName().toRawUTF8()), 0);

    publish (makeSlice (2000));
    const auto file = exportSlice (snapshot, settings());

    ASSERT_NE (file, juce::File());
    // Nothing is written through the link; the export makes another folder beside it whose name
    // starts with the usual folder name.
    EXPECT_EQ (victim.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_NE (file.getParentDirectory(), usualFolder());
    EXPECT_EQ (file.getParentDirectory().getParentDirectory(), root);
    EXPECT_TRUE (file.getParentDirectory().getFileName().startsWith (exportFolderName));
}

TEST_F (SliceExport, NeverFollowsALinkPlantedAtTheFile)
{
    ASSERT_TRUE (usualFolder().createDirectory());
    const auto victim = root.getChildFile ("victim.wav");
    ASSERT_TRUE (victim.replaceWithText ("precious"));
    const auto target = usualFolder().getChildFile ("Ruvello_1-16_1.wav");
    // The link occupies the exact name the first export would take.
    ASSERT_EQ (symlink (victim.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()), 0);

    publish (makeSlice (2000));
    const auto file = exportSlice (snapshot, settings());

    ASSERT_NE (file, juce::File());
    // The linked name is skipped like a taken one, and the linked file keeps its text.
    EXPECT_EQ (file.getFileName(), "Ruvello_1-16_1_2.wav");
    EXPECT_EQ (victim.loadFileAsString(), "precious");
}

TEST_F (SliceExport, NeverWritesIntoAnotherUsersFolder)
{
    // Only root can change a folder's owner, so other users skip this test.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";

    ASSERT_TRUE (usualFolder().createDirectory());
    // User and group id 65534 take over the usual folder, so it is no longer owned by the running
    // user.
    ASSERT_EQ (chown (usualFolder().getFullPathName().toRawUTF8(), 65534, 65534), 0);

    publish (makeSlice (2000));
    const auto file = exportSlice (snapshot, settings());

    ASSERT_NE (file, juce::File());
    // The export goes elsewhere and leaves the foreign-owned folder empty.
    EXPECT_NE (file.getParentDirectory(), usualFolder());
    EXPECT_EQ (usualFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (SliceExport, GivesNothingWhenNoFolderCanBeMade)
{
    publish (makeSlice (2000));

    const auto notAFolder = root.getChildFile ("plain-file");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));

    // A temporary folder that is a plain file, or a path under a missing folder, must give an
    // empty File.
    for (const auto& temporary : { notAFolder, root.getChildFile ("missing/deeper") })
    {
        auto s = settings();
        s.temporaryFolder = temporary;
        EXPECT_EQ (exportSlice (snapshot, s), juce::File());
    }
}

TEST (ProcessorSliceExport, DragsOutTheSliceTheProcessorCaptured)
{
    const test::TemporaryFolder temporary { "ruvello-drag-test" };
    const auto& root = temporary.getFile();

    // The export asks the system for its temporary folder: point it at ours.
    const test::ScopedEnvironmentVariable temporaryFolder ("TMPDIR", root.getFullPathName());

    {
        // The harness lives in an inner scope, so it is destroyed before the TMPDIR override and
        // the temporary folder go.
        test::ProcessorHarness harness;
        // Before any audio was processed there is no slice to drag.
        EXPECT_EQ (harness.processor.exportDraggedSlice(), juce::File());

        harness.setParameter ("rate", 2.0f);    // "1/8"
        auto position = 0.0;

        // Blocks of 512 samples are fed at an advancing 120 bpm position until a slice is ready;
        // at 48 kHz one beat is 24000 samples, so each block moves 512 / 24000 beats, and 60
        // blocks (30720 samples) leave room for a 12000-sample eighth note.
        for (int block = 0; block < 60 && ! harness.processor.displayState.sliceReady.load(); ++block)
        {
            harness.playHead.report = test::MockPlayHead::playing (120.0, position);
            auto buffer = makeSlice (512);
            harness.process (buffer);
            position += 512.0 / 24000.0;
        }

        ASSERT_TRUE (harness.processor.displayState.sliceReady.load());

        const auto file = harness.processor.exportDraggedSlice();
        ASSERT_NE (file, juce::File());
        EXPECT_TRUE (file.getFileName().startsWith ("Ruvello_1-8_"));
        EXPECT_EQ (file.getParentDirectory(), root.getChildFile (exportFolderName));

        double sampleRate = 0.0;
        unsigned int bits = 0;
        const auto written = readWav (file, sampleRate, bits);
        EXPECT_EQ (written.getNumSamples(), 12000);    // an eighth note at 120 bpm and 48 kHz
        EXPECT_EQ (sampleRate, 48000.0);
    }

}
