/*
 * Runs a frozen repeat through the whole processor while a mock host plays at 120 BPM, checking
 * what the gate does within each sixteenth-note repeat and what the editor is shown for each
 * Follow target. SetUp attaches the play head, prepares for 500-sample blocks and then sets the
 * parameters, so every test starts from a frozen, fully wet signal at 0 dB output. The run helper
 * processes a tone in place and moves the host's ppq on after each block, so each block sees a
 * transport that continues where the last one stopped. Follow values are read back from the
 * processor's display state after chosen blocks.
 */
#include "core/ParameterIds.h"
#include "core/RuvelloAudioProcessor.h"

#include "support/MockPlayHead.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ruvello
{
namespace
{

    /** A stereo processor at 48 kHz whose host plays at 120 BPM from position 0
        and moves on with every block; the repeat is frozen, at full mix and 0 dB. */
    class ProcessorFollow : public testing::Test
    {
    protected:
        static constexpr double sampleRate = 48000.0;
        // At 120 BPM a beat is 48000 * 60 / 120 = 24000 samples, and a sixteenth is a quarter of
        // that.
        static constexpr int sixteenth = 6000;   // 1/16 at 120 BPM

        void SetUp() override
        {
            processor.setPlayHead (&playHead);
            // 500 is the only block size run ever hands over.
            processor.setPlayConfigDetails (2, 2, sampleRate, 500);
            processor.prepareToPlay (sampleRate, 500);
            playHead.report = test::MockPlayHead::playing (120.0, 0.0);
            set (ids::freeze, 1.0f);
            set (ids::mix, 100.0f);
            set (ids::output, 0.0f);
        }

        void TearDown() override
        {
            processor.releaseResources();
            processor.setPlayHead (nullptr);
        }

        void set (const char* id, float plainValue)
        {
            auto* parameter = processor.parameters.getParameter (id);
            // ASSERT_NE inside a void helper returns from set alone, not from the test; the id is
            // streamed so a missing parameter is named.
            ASSERT_NE (parameter, nullptr) << id;
            // The helpers take plain values (percent, dB, choice index) and convertTo0to1 maps
            // them to the normalised range the host call expects.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        }

        void setFollow (int target, bool enabled, int source, float from, float to, int motion)
        {
            // followParameterIds holds one row of ids per target, and followColumn picks the
            // column inside that row.
            const auto& row = followParameterIds[(size_t) target];
            set (row[followColumn::enabled], enabled ? 1.0f : 0.0f);
            set (row[followColumn::source], (float) source);
            set (row[followColumn::from], from);
            set (row[followColumn::to], to);
            set (row[followColumn::motion], (float) motion);
        }

        /** Runs a 1 kHz tone in blocks of 500 samples; afterBlock (end sample) sees each block's result. */
        template <typename AfterBlock>
        juce::AudioBuffer<float> run (int length, AfterBlock&& afterBlock)
        {
            // The tone is written into output and then processed in place, so the returned buffer
            // holds the processed sound.
            juce::AudioBuffer<float> output (2, length);

            for (int i = 0; i < length; ++i)
                for (int c = 0; c < 2; ++c)
                    output.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / sampleRate));

            juce::MidiBuffer midi;

            for (int start = 0; start < length; start += 500)
            {
                // The block is a view onto output starting at start. Every length passed to run is
                // a multiple of 500 (72000, 144000, 48000), so each view lies inside output.
                juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, 500);
                processor.processBlock (block, midi);
                // Each block moves the host on by 500 * 120 / (60 * 48000) = 0.0208333 quarter
                // notes.
                playHead.report->setPpqPosition (*playHead.report->getPpqPosition() + 500 * 120.0 / (60.0 * sampleRate));
                // The callback runs after the host has moved on and receives the sample index
                // where the block ended.
                afterBlock (start + 500);
            }

            return output;
        }

        float followShown (int target) const
        {
            // Reads the atomic value the processor publishes for the editor.
            return processor.displayState.followValues[(size_t) target].load();
        }

        RuvelloAudioProcessor processor;
        test::MockPlayHead playHead;
    };

    TEST_F (ProcessorFollow, GateAtHalfSilencesTheSecondHalfOfEachRepeat)
    {
        for (const auto gatePercent : { 50.0f, 100.0f })
        {
            SCOPED_TRACE (testing::Message() << "gate " << gatePercent << " %");
            set (ids::gate, gatePercent);
            // 12 sixteenths are 72000 samples, which run splits into 144 blocks.
            const auto output = run (12 * sixteenth, [] (int) {});
            // Freeze keeps one captured slice for the whole run.
            ASSERT_EQ (processor.engine.sliceCaptureCount, 1);

            for (int repeat = 4; repeat < 12; ++repeat)
            {
                SCOPED_TRACE (testing::Message() << "repeat " << repeat);
                const auto start = repeat * sixteenth;
                double openSquares = 0.0;
                auto closedPeak = 0.0f;

                // The first half minus the 10 ms gate edges, and the second
                // half from 15 ms on, when the filter's 20 Hz stage has let go.
                for (int i = 480; i < sixteenth / 2 - 480; ++i)
                    openSquares += (double) output.getSample (0, start + i) * output.getSample (0, start + i);

                for (int i = sixteenth / 2 + 720; i < sixteenth; ++i)
                    closedPeak = std::max (closedPeak, std::abs (output.getSample (0, start + i)));

                // The mean is taken over sixteenth / 2 - 960 = 2040 samples. A 0.5 sine has an RMS
                // of about 0.354, so 0.3 shows the first half is open.
                EXPECT_GT (std::sqrt (openSquares / (sixteenth / 2 - 960)), 0.3);

                // At 100 % the gate stays open for the whole repeat, so the tone's peak of about
                // 0.5 still appears in the second half.
                if (gatePercent < 100.0f)
                    EXPECT_LT (closedPeak, 0.005f);
                else
                    EXPECT_GT (closedPeak, 0.45f);
            }

            // Preparing again and rewinding the host to 0 lets the next gate setting start from a
            // fresh capture. The single-capture assertion on the next pass depends on this reset.
            processor.releaseResources();
            processor.prepareToPlay (sampleRate, 500);
            playHead.report = test::MockPlayHead::playing (120.0, 0.0);
        }
    }

    TEST_F (ProcessorFollow, EditorSeesLiveFollowValuesAndNaNWhereNothingMoves)
    {
        set (ids::rate, 1.0f);   // "1/4": one beat, 24000 samples
        // The arguments are target, enabled, source, from, to and motion. With motion 0 the value
        // here ramps from 0 to 100 over each cycle.
        setFollow (followTarget::filter, true, 0, 0.0f, 100.0f, 0);
        setFollow (followTarget::gate, true, 1, 100.0f, 50.0f, 0);
        setFollow (followTarget::phone, true, 0, 0.0f, 100.0f, 0);
        // Motion 1 goes there and back, as the expected reverb values show.
        setFollow (followTarget::reverb, true, 0, 0.0f, 100.0f, 1);

        float midCycle = 0.0f, gateShown = 0.0f, phoneMid = 0.0f, reverbMid = 0.0f, reverbEnd = 0.0f;
        int finiteOthers = 0;

        // The run lasts 6 one-beat cycles of 24000 samples each.
        run (6 * 24000, [&] (int end)
        {
            // 108000 is the end of block 216, which falls halfway through the fifth cycle.
            if (end == 4 * 24000 + 12000)
            {
                midCycle = followShown (followTarget::filter);
                gateShown = followShown (followTarget::gate);
                phoneMid = followShown (followTarget::phone);
                reverbMid = followShown (followTarget::reverb);

                // Any target that was left switched off must still show NaN at this point.
                for (int target = 0; target < numFollowTargets; ++target)
                    if (target != followTarget::filter && target != followTarget::gate && target != followTarget::phone
                        && target != followTarget::reverb && ! std::isnan (followShown (target)))
                        ++finiteOthers;
            }

            // 120000 is the end of the fifth cycle.
            if (end == 5 * 24000)
                reverbEnd = followShown (followTarget::reverb);
        });

        // Halfway through a 0 to 100 ramp the value is about 50.
        EXPECT_NEAR (midCycle, 50.0f, 1.5f);
        EXPECT_NEAR (phoneMid, 50.0f, 1.5f);
        EXPECT_NEAR (reverbMid, 100.0f, 1.0f);    // there and back: the far end mid-cycle
        EXPECT_NEAR (reverbEnd, 0.0f, 1.0f);      // and back at the cycle's end
        // The gate follows source 1 from 100 to 50, so the test only requires the shown value to
        // lie within that range.
        EXPECT_GE (gateShown, 50.0f);
        EXPECT_LE (gateShown, 100.0f);
        EXPECT_EQ (finiteOthers, 0);

        // Switched off, both show nothing once the fade is over.
        setFollow (followTarget::filter, false, 0, 0.0f, 100.0f, 0);
        setFollow (followTarget::gate, false, 1, 100.0f, 50.0f, 0);
        setFollow (followTarget::phone, false, 0, 0.0f, 100.0f, 0);
        setFollow (followTarget::reverb, false, 0, 0.0f, 100.0f, 1);
        // Two beats, 48000 samples, give the fade time to finish after the targets are switched
        // off.
        run (2 * 24000, [] (int) {});

        for (int target = 0; target < numFollowTargets; ++target)
            EXPECT_TRUE (std::isnan (followShown (target))) << target;
    }
}
} // namespace ruvello
