/*
 * Drives the whole processor at 48 kHz with a mock host transport and checks four things:
 * power-off passes the input through, a frozen repeat follows the host tempo, a host loop restart
 * replaces the slice, and processBlock makes no heap allocation. The fixture's prepare sets the
 * channel count and block size, and playFrom sets the host's tempo and position. run then copies
 * the input and processes it in place block by block, calling advance after each block so the
 * reported ppq moves on by exactly the samples handed over. The noise source uses a fixed seed, so
 * every call yields the same signal.
 */
#include "core/ParameterIds.h"
#include "core/RuvelloAudioProcessor.h"

#include "support/AllocationCounter.h"
#include "support/MockPlayHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace ruvello
{
namespace
{
    /** A processor at 48 kHz with a host transport that plays on from block to block. */
    class ProcessorSound : public testing::Test
    {
    protected:
        static constexpr double sampleRate = 48000.0;

        void prepare (int channels, int blockSize)
        {
            // The play head is attached before preparing, so the processor can read a transport
            // from the first block onward.
            processor.setPlayHead (&playHead);
            processor.setPlayConfigDetails (channels, channels, sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);
        }

        void set (const char* id, float plainValue)
        {
            auto* parameter = processor.parameters.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        }

        void playFrom (double bpm, double ppq)
        {
            playHead.report = test::MockPlayHead::playing (bpm, ppq);
            // tempo is kept next to the report so advance converts samples to quarter notes at the
            // same rate the host reports.
            tempo = bpm;
        }

        /** Runs the signal through in blocks of blockSize, moving the host on. */
        juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize)
        {
            juce::AudioBuffer<float> output;
            output.makeCopyOf (input);
            juce::MidiBuffer midi;

            for (int start = 0; start < output.getNumSamples(); start += blockSize)
            {
                // The last block may be shorter than blockSize when the length is not a multiple
                // of it.
                const auto length = std::min (blockSize, output.getNumSamples() - start);
                // The block is a view into output, so processing writes the result straight into
                // the buffer that is returned.
                juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
                processor.processBlock (block, midi);
                advance (length);
            }

            return output;
        }

        void advance (int samples)
        {
            // The position moves only while a report exists and says playing. A stopped host stays
            // where it is.
            if (playHead.report.hasValue() && playHead.report->getIsPlaying())
                playHead.report->setPpqPosition (*playHead.report->getPpqPosition() + samples * tempo / (60.0 * sampleRate));
        }

        static juce::AudioBuffer<float> noise (int channels, int length, float amplitude)
        {
            juce::AudioBuffer<float> buffer (channels, length);
            // Seed 7 makes the noise identical on every run and on every call.
            std::mt19937 random (7);
            std::uniform_real_distribution<float> sample (-amplitude, amplitude);

            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < length; ++i)
                    buffer.setSample (c, i, sample (random));

            return buffer;
        }

        RuvelloAudioProcessor processor;
        test::MockPlayHead playHead;
        double tempo = 120.0;
    };

    TEST_F (ProcessorSound, PowerOffPassesTheInputTimesTheOutputLevel)
    {
        for (const auto channels : { 1, 2 })
        {
            SCOPED_TRACE (channels);
            prepare (channels, 512);
            playFrom (120.0, 0.0);
            set (ids::power, 0.0f);
            set (ids::output, 6.0f);

            const auto input = noise (channels, 24000, 0.3f);
            const auto output = run (input, 512);
            // 6 dB is 10^(6 * 0.05) ≈ 1.995 as a linear gain.
            const auto gain = std::pow (10.0f, 6.0f * 0.05f);

            auto largestError = 0.0f;

            // The comparison starts at sample 4800, 100 ms in.
            for (int c = 0; c < channels; ++c)
                for (int i = 4800; i < input.getNumSamples(); ++i)
                    largestError = std::max (largestError, std::abs (output.getSample (c, i) - input.getSample (c, i) * gain));

            EXPECT_LT (largestError, 1e-5f);
        }
    }

    TEST_F (ProcessorSound, FrozenRepeatFollowsTheHostTempo)
    {
        struct Case { double bpm; int period; };
        // At 120 BPM a sixteenth is 24000 / 4 = 6000 samples. At 150 BPM a beat is 48000 * 60 /
        // 150 = 19200 samples, so a sixteenth is 4800.
        const Case cases[] = { { 120.0, 6000 }, { 150.0, 4800 } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.bpm);
            // Preparing again at the start of each case lets the single-capture check hold for the
            // second tempo as well.
            prepare (2, 512);
            playFrom (c.bpm, 0.0);
            set (ids::freeze, 1.0f);
            set (ids::mix, 100.0f);
            set (ids::output, 0.0f);

            const auto output = run (noise (2, 48000, 0.5f), 512);

            EXPECT_EQ (processor.engine.sliceCaptureCount, 1);
            EXPECT_TRUE (processor.displayState.sliceReady.load());

            auto largestDifference = 0.0f;

            // From sample 20000 on, channel 1 must repeat exactly one period later.
            for (int i = 20000; i + c.period < output.getNumSamples(); ++i)
                largestDifference = std::max (largestDifference, std::abs (output.getSample (1, i) - output.getSample (1, i + c.period)));

            EXPECT_LT (largestDifference, 1e-5f);
        }
    }

    TEST_F (ProcessorSound, HostLoopRestartInsideABlockStartsAFreshSlice)
    {
        prepare (2, 512);
        playFrom (120.0, 0.0);
        playHead.report->setIsLooping (true);
        playHead.report->setLoopPoints (juce::AudioPlayHead::LoopPoints { 0.0, 1.0 });

        juce::MidiBuffer midi;
        auto block = noise (2, 512, 0.5f);
        auto restarts = 0;

        // One quarter-note loop (24000 samples): the host sends 512-sample
        // blocks and jumps back to the loop start after the loop end.
        for (int i = 0; i < 60; ++i)
        {
            // The processor is called directly here rather than through run, so the test moves the
            // host on itself and folds the position at the loop end.
            const auto before = *playHead.report->getPpqPosition();
            auto buffer = block;
            processor.processBlock (buffer, midi);

            auto after = before + 512 * tempo / (60.0 * sampleRate);

            // The loop is [0, 1) quarter notes, which is 24000 samples. With 512-sample blocks the
            // end falls inside block index 46 (23552 to 24064), so across 60 blocks (30720
            // samples) it wraps exactly once.
            if (after >= 1.0)
            {
                after -= 1.0;
                ++restarts;

                // The block in which the loop ended dropped the old slice.
                EXPECT_EQ (processor.engine.sliceCaptureCount, 0);
                EXPECT_FALSE (processor.displayState.sliceReady.load());
            }

            playHead.report->setPpqPosition (after);
        }

        EXPECT_EQ (restarts, 1);
        // The blocks that follow the restart have captured a new slice.
        EXPECT_EQ (processor.engine.sliceCaptureCount, 1);
    }

    TEST_F (ProcessorSound, ProcessBlockAllocatesNothing)
    {
        prepare (2, 256);
        playFrom (128.0, 3.0);
        set (ids::mix, 80.0f);

        juce::MidiBuffer midi;
        auto block = noise (2, 1000, 0.5f);
        auto small = noise (2, 256, 0.5f);

        // The first block runs before the guard starts counting.
        processor.processBlock (small, midi);
        advance (256);

        test::AllocationGuard guard;

        for (int i = 0; i < 200; ++i)
        {
            // Blocks larger than prepared are cut into chunks.
            auto& buffer = i % 3 == 0 ? block : small;
            processor.processBlock (buffer, midi);
            advance (buffer.getNumSamples());
        }

        // Not one allocation happened across the 200 blocks, including the 1000-sample blocks that
        // are processed in chunks.
        EXPECT_EQ (guard.count(), 0u);
        EXPECT_GT (processor.engine.sliceCaptureCount, 0);
    }
}
} // namespace ruvello
