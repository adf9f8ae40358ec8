/*
 * Tests for SliceSnapshotBuffer, a store that takes slices with publish() and hands the newest one
 * to readLatest() with its sample rate and a sequence number. prepare() sets the channel count,
 * slot length and rate, and clears what was stored. publish() copies a range of a source buffer
 * and must not allocate. readLatest() reports false until something is published, and a reader
 * thread must only ever receive whole slices while a writer keeps publishing and re-preparing.
 */
#include "engine/SliceSnapshotBuffer.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ruvello
{
namespace
{
    // Channel c is filled with value + c, so each channel can be told apart after a copy.
    juce::AudioBuffer<float> filledSource (int channels, int length, float value)
    {
        juce::AudioBuffer<float> source (channels, length);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                source.setSample (c, i, value + (float) c);

        return source;
    }

    TEST (SliceSnapshotBuffer, NothingToReadBeforeAPublish)
    {
        SliceSnapshotBuffer snapshot;
        juce::AudioBuffer<float> destination (1, 5);
        destination.clear();
        auto rate = 0.0;
        // 77 stands for a value that a failed read must leave untouched.
        std::uint64_t sequence = 77;

        EXPECT_FALSE (snapshot.readLatest (destination, rate, sequence));

        // prepare() alone publishes nothing, so a read still fails and leaves the destination's 5
        // samples and the sequence as they were.
        snapshot.prepare (2, 100, 48000.0);
        EXPECT_FALSE (snapshot.readLatest (destination, rate, sequence));
        EXPECT_EQ (destination.getNumSamples(), 5);
        EXPECT_EQ (sequence, 77u);
    }

    TEST (SliceSnapshotBuffer, ReturnsTheNewestSliceWithoutItsPreRoll)
    {
        SliceSnapshotBuffer snapshot;
        snapshot.prepare (2, 100, 44100.0);

        auto source = filledSource (2, 60, 0.0f);
        source.setSample (0, 9, 0.5f);    // last pre-roll sample, not published
        source.setSample (0, 10, 0.75f);  // first slice sample
        // Publishes 40 samples from index 10. The first 10 samples are pre-roll and are left out
        // of the copy.
        snapshot.publish (source, 10, 40);

        juce::AudioBuffer<float> destination;
        auto rate = 0.0;
        std::uint64_t sequence = 0;
        ASSERT_TRUE (snapshot.readLatest (destination, rate, sequence));

        EXPECT_EQ (destination.getNumChannels(), 2);
        EXPECT_EQ (destination.getNumSamples(), 40);
        EXPECT_EQ (destination.getSample (0, 0), 0.75f);
        // Channel 1 of filledSource holds 0.0 + 1, so 1.0 shows the copy reached the last sample
        // of the second channel.
        EXPECT_EQ (destination.getSample (1, 39), 1.0f);
        EXPECT_EQ (rate, 44100.0);
        EXPECT_EQ (sequence, 1u);
    }

    TEST (SliceSnapshotBuffer, LimitsLengthAndChannels)
    {
        struct Case { const char* name; int preparedChannels; int sourceChannels; int sourceLength; int start; int length; int channels; int samples; };
        // The copied length is capped by the 100-sample slot, by the source end (50 - 30 = 20) and
        // by the smaller of the prepared and source channel counts.
        const Case cases[] = {
            { "longer than the slots", 2, 2, 500, 0, 400, 2, 100 },
            { "runs past the source end", 2, 2, 50, 30, 40, 2, 20 },
            { "stereo source, mono slots", 1, 2, 50, 0, 10, 1, 10 },
            { "mono source, stereo slots", 2, 1, 50, 0, 10, 1, 10 },
            { "start beyond the end", 2, 2, 50, 70, 10, 2, 1 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            SliceSnapshotBuffer snapshot;
            snapshot.prepare (c.preparedChannels, 100, 48000.0);
            snapshot.publish (filledSource (c.sourceChannels, c.sourceLength, 0.1f), c.start, c.length);

            juce::AudioBuffer<float> destination;
            auto rate = 0.0;
            std::uint64_t sequence = 0;
            ASSERT_TRUE (snapshot.readLatest (destination, rate, sequence));
            EXPECT_EQ (destination.getNumChannels(), c.channels);
            EXPECT_EQ (destination.getNumSamples(), c.samples);
        }
    }

    TEST (SliceSnapshotBuffer, SequenceCountsPublishesAndRestartsAfterPrepare)
    {
        SliceSnapshotBuffer snapshot;
        snapshot.prepare (2, 100, 48000.0);
        const auto source = filledSource (2, 20, 0.0f);

        juce::AudioBuffer<float> destination;
        auto rate = 0.0;
        std::uint64_t sequence = 0;

        // Each publish raises the sequence by one, starting from 1.
        for (std::uint64_t n = 1; n <= 5; ++n)
        {
            snapshot.publish (source, 0, 20);
            ASSERT_TRUE (snapshot.readLatest (destination, rate, sequence));
            EXPECT_EQ (sequence, n);
        }

        // Re-preparing with a new rate discards the stored slice and restarts the count, so the
        // next publish reads as sequence 1 at 96000.
        snapshot.prepare (2, 200, 96000.0);
        EXPECT_FALSE (snapshot.readLatest (destination, rate, sequence));

        snapshot.publish (source, 0, 20);
        ASSERT_TRUE (snapshot.readLatest (destination, rate, sequence));
        EXPECT_EQ (sequence, 1u);
        EXPECT_EQ (rate, 96000.0);
    }

    TEST (SliceSnapshotBuffer, PublishAllocatesNothing)
    {
        SliceSnapshotBuffer snapshot;
        snapshot.prepare (2, 1000, 48000.0);
        const auto source = filledSource (2, 1000, 0.3f);
        juce::AudioBuffer<float> cleared (2, 1000);
        cleared.clear();

        // Every publish inside the guard is counted; the slots sized by prepare() must absorb all
        // of them.
        test::AllocationGuard guard;

        for (int i = 0; i < 10; ++i)
        {
            snapshot.publish (source, i, 900);
            snapshot.publish (cleared, 0, 900);
        }

        EXPECT_EQ (guard.count(), 0u);
    }

    // Each published slice's samples and length are a function of its
    // sequence number, so a torn copy (samples of two slices, or a length of
    // one with the audio of another) shows as a mismatch.
    float valueOf (std::uint64_t sequence) { return (float) (sequence % 4096) + 0.5f; }
    // Lengths run from 64 to 263. Every prepared capacity here (300 or 512) holds them, so a read
    // must return exactly lengthOf(sequence) samples.
    int lengthOf (std::uint64_t sequence) { return 64 + (int) (sequence % 200); }

    TEST (SliceSnapshotBuffer, ConcurrentReaderAlwaysGetsWholeSlices)
    {
        SliceSnapshotBuffer snapshot;
        snapshot.prepare (2, 512, 48000.0);

        std::atomic<bool> writerDone { false };
        std::atomic<int> publishes { 0 };

        // The audio thread: publishes continuously and, now and then,
        // re-prepares as a host would between two runs (never concurrently
        // with its own publishing, as in the plug-in).
        std::thread writer ([&]
        {
            juce::AudioBuffer<float> source (2, 600);
            std::uint64_t next = 1;

            for (int round = 0; round < 6; ++round)
            {
                if (round > 0)
                {
                    // The capacity alternates between 512 and 300, and the rate changes each
                    // round. next restarts at 1 because prepare() restarts the buffer's count.
                    snapshot.prepare (2, round % 2 == 0 ? 512 : 300, 48000.0 + round);
                    next = 1;
                }

                for (int i = 0; i < 20000; ++i, ++next)
                {
                    const auto length = lengthOf (next);

                    for (int c = 0; c < 2; ++c)
                        juce::FloatVectorOperations::fill (source.getWritePointer (c), valueOf (next) + (float) c * 0.25f, 600);

                    snapshot.publish (source, 0, length);
                    publishes.fetch_add (1);
                }
            }

            writerDone = true;
        });

        juce::AudioBuffer<float> destination;
        auto reads = 0;
        auto mismatches = 0;
        std::uint64_t lastSequence = 0;
        auto restarts = 0;

        // Keeps reading until the writer finishes, and at least once more if no read has succeeded
        // yet.
        while (! writerDone.load() || reads == 0)
        {
            auto rate = 0.0;
            std::uint64_t sequence = 0;

            if (! snapshot.readLatest (destination, rate, sequence))
                continue;

            ++reads;

            // The sequence can only fall at one of the 5 re-prepares, which is why restarts is
            // bounded by 5 below.
            if (sequence < lastSequence)
                ++restarts;

            lastSequence = sequence;

            if (destination.getNumSamples() != lengthOf (sequence) || destination.getNumChannels() != 2)
            {
                ++mismatches;
                continue;
            }

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < destination.getNumSamples(); ++i)
                    if (destination.getSample (c, i) != valueOf (sequence) + (float) c * 0.25f)
                    {
                        ++mismatches;
                        // Setting c past the last channel and breaking leaves both loops, so a
                        // torn slice counts as one mismatch, not one per sample.
                        c = 2;
                        break;
                    }
        }

        writer.join();

        EXPECT_GT (reads, 0);
        EXPECT_EQ (mismatches, 0);
        // 6 rounds of 20000 publishes each, all finished before join() returns.
        EXPECT_EQ (publishes.load(), 6 * 20000);
        EXPECT_LE (restarts, 5);
    }
}
} // namespace ruvello
