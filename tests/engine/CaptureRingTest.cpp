/*
 * Checks CaptureRing, a ring of audio frames. prepare sets its channel count and frame capacity,
 * pushFrame and pushFrames fill it, and readRecent copies frames back oldest first, ending a given
 * distance before the newest. The helper pushCounting writes frames whose values number them, so
 * any misplaced or reordered frame shows in a read. The tests require pushFrames to give exactly
 * what the same frames pushed one by one give, including the write position left behind. They also
 * check wrapping, clamped counts, mono input, mono rings, and that clear makes older frames read
 * as silence.
 */
#include "engine/CaptureRing.h"

#include <gtest/gtest.h>

namespace ruvello
{
namespace
{
    /** Pushes frames whose left sample is first, first + 1, ... and right the negative. */
    void pushCounting (CaptureRing& ring, int first, int count)
    {
        // One block holds all count frames, so each frame's values give its position: pushing 3
        // frames from 100 gives left 100, 101, 102 and right -100, -101, -102.
        juce::AudioBuffer<float> block (2, count);

        for (int i = 0; i < count; ++i)
        {
            block.setSample (0, i, (float) (first + i));
            block.setSample (1, i, (float) -(first + i));
        }

        // pushFrame takes per-channel read pointers, the number of channels to use and the frame
        // index within them, so frames go in one call each.
        const float* pointers[2] = { block.getReadPointer (0), block.getReadPointer (1) };

        for (int i = 0; i < count; ++i)
            ring.pushFrame (pointers, 2, i);
    }

    TEST (CaptureRing, MonoInputFillsBothChannels)
    {
        CaptureRing ring;
        ring.prepare (2, 16);

        const float mono[] = { 0.25f, -0.5f };
        // Both pointers name the mono array, but with a channel count of 1 the ring is expected to
        // copy that one channel into both of its own.
        const float* pointers[2] = { mono, mono };
        ring.pushFrame (pointers, 1, 0);
        ring.pushFrame (pointers, 1, 1);

        juce::AudioBuffer<float> out (2, 2);
        // Count 2 at distance 0 reads the two newest frames, the older one first.
        ring.readRecent (out, 2, 0);

        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ (out.getSample (c, 0), 0.25f);
            EXPECT_EQ (out.getSample (c, 1), -0.5f);
        }
    }

    TEST (CaptureRing, RunsOfFramesRecordAsFrameByFrame)
    {
        // before is how many counted frames precede the run, run is its length, and blockChannels
        // is the channel count passed with it.
        struct Case { const char* name; int before; int run; int blockChannels; };
        // A ring of 10 frames, after `before` frames pushed one by one.
        const Case cases[] = {
            { "run inside the ring", 2, 5, 2 },
            { "run across the wrap point", 7, 6, 2 },
            { "run ending on the wrap point", 4, 6, 2 },
            { "run longer than the ring", 3, 27, 2 },
            { "mono run fills both channels", 8, 9, 1 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            CaptureRing byFrame, byRun;
            byFrame.prepare (2, 10);
            byRun.prepare (2, 10);
            pushCounting (byFrame, 100, c.before);
            pushCounting (byRun, 100, c.before);

            // The run starts a few frames into its block, as a segment does.
            constexpr int offset = 3;
            // The block's values, i + 1 on the left and -(i + 1) * 0.5 on the right, differ from
            // the counted frames, so a frame taken from the wrong history shows.
            juce::AudioBuffer<float> block (2, offset + c.run);

            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                block.setSample (0, i, (float) (i + 1));
                block.setSample (1, i, (float) -(i + 1) * 0.5f);
            }

            // For the mono case both pointers name channel 0, so both paths see the same single
            // channel.
            const float* pointers[2] = { block.getReadPointer (0), block.getReadPointer (c.blockChannels > 1 ? 1 : 0) };

            for (int i = offset; i < offset + c.run; ++i)
                byFrame.pushFrame (pointers, c.blockChannels, i);

            byRun.pushFrames (pointers, c.blockChannels, offset, c.run);

            // For the run longer than the ring, 3 + 27 frames exceed the 10 slots, so both must
            // report 10.
            EXPECT_EQ (byRun.getFilled(), byFrame.getFilled());

            juce::AudioBuffer<float> expected (2, 10), actual (2, 10);
            byFrame.readRecent (expected, 10, 0);
            byRun.readRecent (actual, 10, 0);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 10; ++i)
                    EXPECT_EQ (actual.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << " frame " << i;

            // Both go on from the same write position.
            pushCounting (byFrame, 500, 4);
            // If pushFrames left the write index anywhere else, the frames numbered from 500 would
            // land in other slots and the reads would differ.
            pushCounting (byRun, 500, 4);
            byFrame.readRecent (expected, 10, 0);
            byRun.readRecent (actual, 10, 0);

            for (int i = 0; i < 10; ++i)
                EXPECT_EQ (actual.getSample (0, i), expected.getSample (0, i)) << "after the run, frame " << i;
        }
    }

    TEST (CaptureRing, ReadsRecentFramesInRecordingOrder)
    {
        // Worked case: after 23 frames, distance 4 makes frame 19 the last one copied, so count 5
        // gives 15 to 19. Count 9 into a destination of 4 copies the newest 4, 22 to 25. Count 40
        // copies only the ring's 10 frames, 16 to 25.
        struct Case { const char* name; int pushed; int count; int distance; int destinationLength; int firstValue; int copied; };
        // A ring of 10 frames; frame values count from 1.
        const Case cases[] = {
            { "newest, before wrap", 6, 3, 0, 8, 4, 3 },
            { "a distance before the newest", 6, 3, 2, 8, 2, 3 },
            { "across the wrap point", 25, 7, 0, 8, 19, 7 },
            { "across the wrap with distance", 23, 5, 4, 8, 15, 5 },
            { "count larger than the destination", 25, 9, 0, 4, 22, 4 },
            { "count larger than the ring", 25, 40, 0, 64, 16, 10 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            CaptureRing ring;
            ring.prepare (2, 10);
            pushCounting (ring, 1, c.pushed);

            juce::AudioBuffer<float> out (2, c.destinationLength);
            out.clear();
            ring.readRecent (out, c.count, c.distance);

            for (int j = 0; j < c.copied; ++j)
            {
                EXPECT_EQ (out.getSample (0, j), (float) (c.firstValue + j)) << j;
                EXPECT_EQ (out.getSample (1, j), (float) -(c.firstValue + j)) << j;
            }
        }
    }

    TEST (CaptureRing, FramesBeforeTheLastClearReadAsSilence)
    {
        CaptureRing ring;
        ring.prepare (2, 10);
        // 25 frames into 10 slots: the ring has wrapped and holds 16 to 25.
        pushCounting (ring, 1, 25);
        EXPECT_EQ (ring.getFilled(), 10);

        ring.clear();
        EXPECT_EQ (ring.getFilled(), 0);
        pushCounting (ring, 100, 3);
        EXPECT_EQ (ring.getFilled(), 3);

        juce::AudioBuffer<float> out (2, 6);
        // Only three slots were written since clear; the others still hold old values in storage,
        // yet the read must give zeros for them.
        ring.readRecent (out, 6, 0);

        const float expected[] = { 0, 0, 0, 100, 101, 102 };

        for (int j = 0; j < 6; ++j)
        {
            EXPECT_EQ (out.getSample (0, j), expected[j]) << j;
            EXPECT_EQ (out.getSample (1, j), -expected[j]) << j;
        }
    }

    TEST (CaptureRing, MonoRingReadIntoStereoDestinationCopiesTheOneChannel)
    {
        CaptureRing ring;
        // A one-channel ring keeps only the left values from pushCounting, so the destination's
        // second channel must receive 1 to 4, not their negatives.
        ring.prepare (1, 8);
        EXPECT_EQ (ring.getNumChannels(), 1);
        pushCounting (ring, 1, 4);

        juce::AudioBuffer<float> out (2, 4);
        ring.readRecent (out, 4, 0);

        for (int j = 0; j < 4; ++j)
            EXPECT_EQ (out.getSample (1, j), (float) (1 + j));
    }
}
} // namespace ruvello
