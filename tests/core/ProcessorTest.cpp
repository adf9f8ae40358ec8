/*
 * Covers the processor as a host sees it. It checks the reported identity, the accepted bus
 * layouts, the properties written into the stored state and the display's starting values. It then
 * checks the input gain ramp, the level meters, splitting a block at a host loop end, chunking of
 * blocks larger than prepared, freedom from allocation, and the replacement of non-finite input.
 * Most tests use ProcessorHarness with a mock play head. While no slice has been captured, the
 * processor passes its input times outputGain, so the expected levels are built from that value.
 * Tests that check how the position carries on set the next report and call readTransport
 * directly, without processing another block.
 */
#include "core/RuvelloAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using namespace ruvello;
    using test::ProcessorHarness;

    // Builds a layout with exactly one input bus and one output bus of the given sets.
    juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    }

    /** The sound's default output level of -1 dB: with no slice captured yet
        the processor passes its (gained) input times this. */
    const float outputGain = std::pow (10.0f, -1.0f * 0.05f);

    /** A host loop over quarter notes [start, end) while playing. */
    juce::AudioPlayHead::PositionInfo loopingAt (double bpm, double ppq, double start, double end)
    {
        auto info = test::MockPlayHead::playing (bpm, ppq);
        info.setIsLooping (true);
        info.setLoopPoints (juce::AudioPlayHead::LoopPoints { start, end });
        return info;
    }
}

TEST (Processor, IdentifiesItselfToHosts)
{
    RuvelloAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Ruvello");
    // The reported tail is 0.05 seconds.
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.05);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Ruvello");
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (Processor, AcceptsOnlyMonoToMonoAndStereoToStereo)
{
    using Set = juce::AudioChannelSet;
    // Only matching mono or matching stereo is accepted. Mixed widths, wider sets and disabled
    // buses are all rejected.
    const struct { Set in, out; bool accepted; } cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::createLCR(), Set::createLCR(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::disabled(), Set::disabled(), false },
    };

    RuvelloAudioProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.in.getDescription() + " -> " + c.out.getDescription()).toStdString());
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted);
    }
}

TEST (Processor, WritesItsEditorAndPresetPropertiesIntoTheState)
{
    RuvelloAudioProcessor processor;
    const auto& state = processor.parameters.state;

    EXPECT_EQ (state.getType().toString(), "RuvelloState");
    EXPECT_EQ ((int) state["editorWidth"], 950);
    EXPECT_EQ ((int) state["editorHeight"], 630);
    EXPECT_EQ ((int) state["editorSizeVersion"], 2);
    // selectedPreset starts at -1.
    EXPECT_EQ ((int) state["selectedPreset"], -1);

    for (const auto* property : { "selectedUserPreset", "favouritePresets", "favouritePresetOrder" })
    {
        ASSERT_TRUE (state.hasProperty (property)) << property;
        // Each property must be present, and its value must be an empty string.
        EXPECT_TRUE (state[property].toString().isEmpty()) << property;
    }
}

TEST (Processor, StartsWithAnEmptyDisplay)
{
    // The same checks run on a processor that was only constructed and on one the harness has
    // prepared.
    const auto expectEmpty = [] (const RuvelloAudioProcessor& processor)
    {
        const auto& display = processor.displayState;

        for (const auto& value : display.followValues)
            EXPECT_TRUE (std::isnan (value.load()));

        EXPECT_EQ (display.inputLevel.load(), 0.0f);
        EXPECT_EQ (display.outputLevel.load(), 0.0f);
        // The gate level starts at 1, while both meters start at 0.
        EXPECT_EQ (display.gateLevel.load(), 1.0f);
        EXPECT_FALSE (display.sliceReady.load());
        EXPECT_EQ (processor.autoStutterDisplayStep.load(), -1);
    };

    RuvelloAudioProcessor constructed;
    expectEmpty (constructed);

    ProcessorHarness prepared;
    expectEmpty (prepared.processor);
}

TEST (Processor, InputGainRampsOverTwentyMilliseconds)
{
    // Twenty milliseconds is 960 samples at 48 kHz and 882 at 44.1 kHz.
    const struct { double rate; int rampSamples; } cases[] = { { 48000.0, 960 }, { 44100.0, 882 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        ProcessorHarness harness (c.rate, 4096);
        // 12 dB is a linear gain of 10^0.6 ≈ 3.98.
        harness.setParameter ("input", 12.0f);

        auto buffer = test::constantBuffer (2, 2048, 0.25f);
        harness.process (buffer);

        // One gain per frame: both channels agree at every sample.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i)) << i;

        // A linear ramp of rampSamples steps, one step taken per frame.
        const auto targetGain = std::pow (10.0f, 0.6f);
        // The ramp takes its first step on frame 0, so sample i has taken min(i + 1, rampSamples)
        // steps. For example, at 48 kHz sample 479 has taken 480 of 960 steps and sits halfway
        // between 1 and 3.98.
        const auto expectedAt = [&] (int i)
        {
            const auto steps = (float) juce::jmin (i + 1, c.rampSamples);
            return outputGain * 0.25f * (1.0f + (targetGain - 1.0f) * steps / (float) c.rampSamples);
        };

        for (const auto i : { 0, 1, c.rampSamples / 2, c.rampSamples - 2, c.rampSamples - 1, c.rampSamples, 2000 })
            EXPECT_NEAR (buffer.getSample (0, i), expectedAt (i), 5.0e-5f) << i;

        // The ramp is still rising just before its last sample.
        EXPECT_LT (buffer.getSample (0, c.rampSamples - 2), buffer.getSample (0, c.rampSamples - 1));
        // From sample rampSamples - 1 on, the gain holds exactly at its target.
        EXPECT_EQ (buffer.getSample (0, c.rampSamples - 1), buffer.getSample (0, c.rampSamples + 10));
    }
}

TEST (Processor, SettledInputGainScalesLaterBlocksLikeTheEndOfItsRamp)
{
    // The checks run for a gain above 0 dB, for 0 dB and for a cut.
    for (const auto db : { 12.0f, 0.0f, -7.5f })
    {
        SCOPED_TRACE (db);
        ProcessorHarness harness (48000.0, 2048);
        harness.setParameter ("input", db);

        // The ramp settles inside the first block; the next blocks hold its target.
        auto first = test::constantBuffer (2, 2048, 0.25f);
        harness.process (first);
        // The first block is 2048 samples long, more than either ramp length, so its last sample
        // carries the settled gain.
        const auto settled = first.getSample (0, 2047);

        for (int block = 0; block < 2; ++block)
        {
            auto buffer = test::constantBuffer (2, 2048, 0.25f);
            harness.process (buffer);

            for (int channel = 0; channel < 2; ++channel)
                for (const auto i : { 0, 1, 1023, 2047 })
                    EXPECT_EQ (buffer.getSample (channel, i), settled) << channel << " " << i;
        }
    }
}

TEST (Processor, MetersTakeThePeakAndDecayPerBlockInSilence)
{
    ProcessorHarness harness;

    auto loud = test::constantBuffer (2, 512, 0.5f);
    harness.process (loud);
    EXPECT_FLOAT_EQ (harness.processor.displayState.inputLevel.load(), 0.5f);
    // The output meter shows the peak after the default -1 dB output level.
    EXPECT_FLOAT_EQ (harness.processor.displayState.outputLevel.load(), 0.5f * outputGain);

    auto expected = 0.5f;

    for (int block = 0; block < 200; ++block)
    {
        auto silence = test::constantBuffer (2, 512, 0.0f);
        harness.process (silence);
        // In silence each 512-sample block multiplies the input meter by 0.86.
        expected *= 0.86f;
        ASSERT_NEAR (harness.processor.displayState.inputLevel.load(), expected, 1.0e-6f);
        ASSERT_GE (harness.processor.displayState.outputLevel.load(), 0.0f);
    }

    auto louder = test::constantBuffer (2, 512, 0.8f);
    harness.process (louder);
    // A louder block takes over at once as the new peak.
    EXPECT_FLOAT_EQ (harness.processor.displayState.inputLevel.load(), 0.8f);
}

TEST (Processor, SplitsABlockAtTheHostLoopEndWithSmoothstepFades)
{
    // 120 bpm at 48 kHz: 24000 samples per quarter note. The loop ends 300
    // samples into the block.
    constexpr double samplesPerBeat = 24000.0;
    constexpr int splitSample = 300;

    ProcessorHarness harness;
    // Starting at ppq 4 - 300 / 24000 = 3.9875 places the loop end 300 samples into the block.
    harness.playHead.report = loopingAt (120.0, 4.0 - splitSample / samplesPerBeat, 0.0, 4.0);

    auto buffer = test::constantBuffer (2, 512, 0.5f);
    harness.process (buffer);

    for (int channel = 0; channel < 2; ++channel)
    {
        // 96 samples of fade on each side of the split at 48 kHz.
        const auto level = 0.5f * outputGain;
        // Samples up to 97 before the split are untouched.
        EXPECT_FLOAT_EQ (buffer.getSample (channel, splitSample - 97), level);
        EXPECT_FLOAT_EQ (buffer.getSample (channel, splitSample - 96), level);
        // The fade-out starts 95 samples before the split.
        EXPECT_LT (buffer.getSample (channel, splitSample - 95), level);
        // The last sample before the split and the split sample itself are both silent.
        EXPECT_EQ (buffer.getSample (channel, splitSample - 1), 0.0f);
        EXPECT_EQ (buffer.getSample (channel, splitSample), 0.0f);
        // The fade back in ends 95 samples after the split.
        EXPECT_FLOAT_EQ (buffer.getSample (channel, splitSample + 95), level);
        EXPECT_FLOAT_EQ (buffer.getSample (channel, splitSample + 96), level);

        // Smoothstep: the middle of each fade is at half gain.
        const auto t = 47.0f / 95.0f;
        // The smoothstep is 3t² - 2t³ with t = k / 95.
        const auto rise = (3.0f - 2.0f * t) * t * t;
        EXPECT_NEAR (buffer.getSample (channel, splitSample - 96 + 47), level * (1.0f - rise), 1.0e-6f);
        EXPECT_NEAR (buffer.getSample (channel, splitSample + 47), level * rise, 1.0e-6f);
    }

    // The next block continues from the loop start: neither a jump nor a new wrap.
    harness.playHead.report = loopingAt (120.0, (512 - splitSample) / samplesPerBeat, 0.0, 4.0);
    // The readTransport call takes the size of the coming block.
    const auto next = harness.processor.readTransport (512);
    EXPECT_FALSE (next.jumped);
    EXPECT_FALSE (next.loopWrapped);
}

TEST (Processor, DoesNotSplitWhenTheLoopEndIsOutsideTheBlock)
{
    // The loop end sits at the block start, 600 samples in, or exactly at the end of the
    // 512-sample block. In none of these cases does it fall inside the block.
    const struct { const char* what; double ppq; } cases[] = {
        { "loop end at the block start", 4.0 },
        { "loop end after the block", 4.0 - 600.0 / 24000.0 },
        { "loop end at the last sample boundary", 4.0 - 512.0 / 24000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorHarness harness;
        harness.playHead.report = loopingAt (120.0, c.ppq, 0.0, 4.0);

        auto buffer = test::constantBuffer (2, 512, 0.5f);
        harness.process (buffer);

        // No fade is applied, so every sample keeps the pass-through level.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_FLOAT_EQ (buffer.getSample (0, i), 0.5f * outputGain) << i;
    }
}

TEST (Processor, AllocatesNothingWhileProcessing)
{
    for (const auto channels : { 1, 2 })
    {
        SCOPED_TRACE (channels);
        ProcessorHarness harness (48000.0, 512, channels);
        // The first block contains a loop split and the input gain is ramping, so both paths run
        // before any measured block.
        harness.playHead.report = loopingAt (120.0, 4.0 - 300.0 / 24000.0, 0.0, 4.0);
        harness.setParameter ("input", 6.0f);

        auto buffer = test::constantBuffer (channels, 512, 0.1f);
        harness.process (buffer);

        // The measured sizes include a single sample and 2000 samples, which is more than the 512
        // prepared and is handled in chunks.
        for (const auto blockSize : { 512, 1, 100, 2000 })
        {
            auto block = test::constantBuffer (channels, blockSize, 0.1f);
            // The guard is created for each block, so each block's count starts from zero.
            test::AllocationGuard guard;
            harness.process (block);
            EXPECT_EQ (guard.count(), 0u) << blockSize;
        }
    }
}

TEST (Processor, ProcessesBlocksLargerThanPreparedInChunks)
{
    ProcessorHarness harness (48000.0, 128);
    harness.playHead.report = test::MockPlayHead::playing (120.0, 1.0);

    auto first = test::constantBuffer (2, 128, 0.5f);
    harness.process (first);

    // A block of 1000 samples after one of 128: the host moves on by 128.
    harness.playHead.report = test::MockPlayHead::playing (120.0, 1.0 + 128.0 / 24000.0);
    auto big = test::constantBuffer (2, 1000, 0.5f);
    harness.process (big);

    // No slice has been captured yet, so every sample passes at the plain level.
    for (int i = 0; i < big.getNumSamples(); ++i)
        ASSERT_FLOAT_EQ (big.getSample (1, i), 0.5f * outputGain) << i;

    // The meters decayed once for the whole host block, not once per chunk.
    auto silence = test::constantBuffer (2, 1000, 0.0f);
    harness.playHead.report = test::MockPlayHead::playing (120.0, 1.0 + 1128.0 / 24000.0);
    harness.process (silence);
    // A block of 1000 samples split into 128-sample chunks would decay the meter 8 times (0.86^8).
    // The expected single factor shows it decayed once.
    EXPECT_NEAR (harness.processor.displayState.inputLevel.load(), 0.5f * 0.86f, 1.0e-6f);

    // The position prediction continued across the chunks: no false jump.
    harness.playHead.report = test::MockPlayHead::playing (120.0, 1.0 + 2128.0 / 24000.0);
    // The expected position is 1 + 2128 / 24000, which covers 128 + 1000 + 1000 samples.
    EXPECT_FALSE (harness.processor.readTransport (128).jumped);
}

TEST (Processor, SplitsAtAHostLoopEndInsideALaterChunk)
{
    // Prepared for 128 samples, handed 512: the loop ends at sample 300, inside the third chunk.
    ProcessorHarness harness (48000.0, 128);
    // The loop end falls at sample 300, inside the third 128-sample chunk (256 to 383).
    harness.playHead.report = loopingAt (120.0, 4.0 - 300.0 / 24000.0, 0.0, 4.0);

    auto buffer = test::constantBuffer (2, 512, 0.5f);
    harness.process (buffer);

    EXPECT_EQ (buffer.getSample (0, 299), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 300), 0.0f);
    // Sample 200 lies before the 96-sample fade-out, which starts at 204. Sample 400 lies after
    // the fade-in, which ends by 396.
    EXPECT_FLOAT_EQ (buffer.getSample (0, 200), 0.5f * outputGain);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 400), 0.5f * outputGain);

    // 212 = 512 - 300 samples past the loop start.
    harness.playHead.report = loopingAt (120.0, 212.0 / 24000.0, 0.0, 4.0);
    const auto next = harness.processor.readTransport (512);
    EXPECT_FALSE (next.jumped);
    EXPECT_FALSE (next.loopWrapped);
}

TEST (Processor, SplitsAtAHostLoopEndWhereverItFallsAmongTheChunks)
{
    // Prepared for 128 samples, handed 512: the split must not depend on where
    // the chunks are cut. A processor prepared for the whole block is the reference.
    const struct { const char* what; int splitSample; } cases[] = {
        { "on the first chunk boundary", 128 },
        { "on the middle chunk boundary", 256 },
        { "on the last chunk boundary", 384 },
        { "fade-out across a chunk boundary", 160 },
        { "fade-in across a chunk boundary", 100 },
        { "one sample after a boundary", 129 },
        { "one sample before a boundary", 383 },
        { "first sample", 1 },
        { "last sample", 511 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The starting ppq places the loop end exactly splitSample samples into the block.
        const auto ppq = 4.0 - c.splitSample / 24000.0;

        // The harness prepared for 128 samples must match one prepared for 512, sample for sample.
        ProcessorHarness chunked (48000.0, 128);
        chunked.playHead.report = loopingAt (120.0, ppq, 0.0, 4.0);
        auto buffer = test::constantBuffer (2, 512, 0.5f);
        chunked.process (buffer);

        ProcessorHarness whole (48000.0, 512);
        whole.playHead.report = loopingAt (120.0, ppq, 0.0, 4.0);
        auto reference = test::constantBuffer (2, 512, 0.5f);
        whole.process (reference);

        EXPECT_EQ (buffer.getSample (0, c.splitSample - 1), 0.0f);
        EXPECT_EQ (buffer.getSample (1, c.splitSample - 1), 0.0f);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (channel, i), reference.getSample (channel, i)) << channel << ", " << i;

        // Both continue from the loop start: the next block is no jump.
        chunked.playHead.report = loopingAt (120.0, (512 - c.splitSample) / 24000.0, 0.0, 4.0);
        const auto next = chunked.processor.readTransport (512);
        EXPECT_FALSE (next.jumped);
        EXPECT_FALSE (next.loopWrapped);
    }
}

TEST (Processor, ReplacesNonFiniteInputWithSilence)
{
    ProcessorHarness harness;
    auto buffer = test::constantBuffer (2, 512, 0.25f);
    // The NaN and the infinity go into different channels at different positions.
    buffer.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (1, 20, std::numeric_limits<float>::infinity());

    harness.process (buffer);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));

    // Each non-finite sample becomes exactly zero.
    EXPECT_EQ (buffer.getSample (0, 10), 0.0f);
    EXPECT_EQ (buffer.getSample (1, 20), 0.0f);
    // The meter stays finite, so the bad samples never reach it.
    EXPECT_TRUE (std::isfinite (harness.processor.displayState.inputLevel.load()));
}

TEST (Processor, ReplacesEveryKindOfNonFiniteSampleAnywhereInTheBlock)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();
    const struct { int blockSize; int channel; int index; float value; } cases[] = {
        { 512, 0, 0, nan },
        { 512, 1, 511, -infinity },
        { 61, 0, 60, infinity },       // in the tail after whole groups of samples
        { 61, 1, 57, -nan },
        { 3, 0, 2, nan },              // shorter than any group
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.blockSize << " " << c.channel << " " << c.index);
        ProcessorHarness harness;
        auto buffer = test::constantBuffer (2, c.blockSize, 0.25f);
        buffer.setSample (c.channel, c.index, c.value);

        harness.process (buffer);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << channel << " " << i;

        EXPECT_EQ (buffer.getSample (c.channel, c.index), 0.0f);
        // The other channel at the same index keeps its pass-through level, so only the bad sample
        // itself is replaced.
        EXPECT_FLOAT_EQ (buffer.getSample (1 - c.channel, c.index), 0.25f * outputGain);
    }
}
