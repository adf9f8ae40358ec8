/*
 * Tests auto stutter in two layers: nextAutoStutterStep, which maps a step count to a rate and
 * timing, and AutoStutterScheduler.run, which cuts each audio block into pieces and hands each
 * piece to an engine with the settings in force for it. RecordingEngine stands in for the engine
 * and logs each piece's offset, length, rate, mode and transport. SchedulerRig owns the scheduler,
 * engine, settings and display step and runs one block at a time, so the state the scheduler keeps
 * between blocks carries over as it would in a host. The last test checks the step the real
 * processor publishes for display.
 */
#include "core/AutoStutterScheduler.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using namespace ruvello;

    /** Stands in for the stutter engine and records how it was called. */
    struct RecordingEngine
    {
        // One engine call: where the piece sits in the block, how long it is, the rate and mode it
        // was given and the transport it saw.
        struct Call
        {
            int offset, length, rate, mode;
            double ppq;
            bool jumped, loopWrapped;
        };

        void process (juce::AudioBuffer<float>& segment, const EngineSettings& settings,
                      const TransportState& transport, StutterDisplayState&)
        {
            // The scheduler hands the engine pieces that point into the block's own samples, so
            // the distance from the block's first sample is the piece's offset; base must be set
            // before each run.
            const auto offset = (int) (segment.getReadPointer (0) - base);
            calls.push_back ({ offset, segment.getNumSamples(), settings.rate, settings.mode,
                               transport.ppqPosition, transport.jumped, transport.loopWrapped });
        }

        // Counted so tests can check that the scheduler resets the engine only at an onset after a
        // bar of silence.
        void reset() { ++resets; }

        const float* base = nullptr;
        std::vector<Call> calls;
        int resets = 0;
        // The silence test sets this to 0 to show that with nothing captured no reset happens.
        int sliceCaptureCount = 1;
    };

    // A playing transport with a valid position at ppq. At the default 120 bpm a quarter note
    // lasts 0.5 s, which is 24000 samples at 48 kHz; the tests use this to turn sample counts into
    // ppq.
    TransportState playingAt (double ppq, double bpm = 120.0, int numerator = 4, int denominator = 4)
    {
        TransportState t;
        t.bpm = bpm;
        t.ppqPosition = ppq;
        t.timeSigNumerator = numerator;
        t.timeSigDenominator = denominator;
        t.hasPosition = t.ppqValid = t.isPlaying = true;
        return t;
    }

    // Auto stutter switched on, stepping between rate indices from and to. gridSync true steps on
    // the host's bars, false counts bars of sound from the first onset. Movement 0 wraps around, 1
    // goes back and forth.
    AutoStutterSettings cycling (int from, int to, bool gridSync = true, int movement = 0)
    {
        AutoStutterSettings a;
        a.enabled = true;
        a.from = from;
        a.to = to;
        a.gridSync = gridSync;
        a.movement = movement;
        return a;
    }

    /** Runs the scheduler block by block over a host that plays steadily. */
    struct SchedulerRig
    {
        static constexpr double sampleRate = 48000.0;

        // Clears the previous block's calls first, so the returned engine lists only this block's
        // pieces.
        RecordingEngine& block (juce::AudioBuffer<float>& buffer, const TransportState& transport)
        {
            engine.base = buffer.getReadPointer (0);
            engine.calls.clear();
            scheduler.run (engine, buffer, settings, transport, autoSettings, sampleRate, display, displayStep);
            return engine;
        }

        AutoStutterScheduler scheduler;
        RecordingEngine engine;
        EngineSettings settings;
        AutoStutterSettings autoSettings = cycling (1, 3);
        StutterDisplayState display;
        // -1 means no step is shown; the scheduler writes the rate index in force, plus 6 for
        // triplet and 12 for dotted.
        RelaxedAtomic<int> displayStep { -1 };
    };

    // A stereo block that is silent before sample from and holds value from there on, so from
    // marks an onset.
    juce::AudioBuffer<float> filled (int samples, float value, int from = 0)
    {
        juce::AudioBuffer<float> buffer (2, samples);
        buffer.clear();

        for (int c = 0; c < 2; ++c)
            for (int i = from; i < samples; ++i)
                buffer.setSample (c, i, value);

        return buffer;
    }
}

// The rate index cycles over the range. From 1 to 3 with movement 0 repeats 1 2 3; with movement 1
// it goes 1 2 3 2, a period of 4. A range given backwards runs downwards, -4 to 9 is held to 0 to
// 5, and a negative step gives step 0's rate.
TEST (AutoStutterSteps, FollowTheMovementBetweenFromAndTo)
{
    const struct { int from, to, movement; std::vector<int> rates; } cases[] = {
        { 1, 3, 0, { 1, 2, 3, 1, 2, 3, 1 } },
        { 1, 3, 1, { 1, 2, 3, 2, 1, 2, 3, 2 } },
        { 3, 1, 0, { 3, 2, 1, 3, 2, 1 } },
        { 3, 1, 1, { 3, 2, 1, 2, 3, 2, 1 } },
        { 2, 2, 0, { 2, 2, 2, 2 } },
        { 2, 2, 1, { 2, 2, 2, 2 } },
        { 0, 5, 1, { 0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 1 } },
        { -4, 9, 0, { 0, 1, 2, 3, 4, 5, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " -> " << c.to << " movement " << c.movement);
        auto a = cycling (c.from, c.to, true, c.movement);

        for (size_t n = 0; n < c.rates.size(); ++n)
            EXPECT_EQ (nextAutoStutterStep ((std::int64_t) n, a).rate, c.rates[n]) << n;

        EXPECT_EQ (nextAutoStutterStep (-5, a).rate, c.rates[0]);
    }

    auto a = cycling (1, 3);
    // Timing 0 is straight, 2 is dotted and 1 is triplet; triplet wins when both switches are on.
    EXPECT_EQ (nextAutoStutterStep (0, a).timing, 0);
    a.dotted = true;
    EXPECT_EQ (nextAutoStutterStep (0, a).timing, 2);
    a.triplet = true;
    EXPECT_EQ (nextAutoStutterStep (0, a).timing, 1);
    // Going 0 to 5 and back repeats every 10 steps, so the largest step count must give the same
    // rate as its remainder by 10, with no overflow on the way.
    EXPECT_EQ (nextAutoStutterStep (std::numeric_limits<std::int64_t>::max(), cycling (0, 5, true, 1)).rate,
               nextAutoStutterStep (std::numeric_limits<std::int64_t>::max() % 10, cycling (0, 5, true, 1)).rate);
}

TEST (AutoStutterScheduler, GridSyncCutsTheBlockExactlyAtTheBarSample)
{
    // barBeats is the bar length in quarter notes, numerator × 4 / denominator: 7/8 gives 7 × 4 /
    // 8 = 3.5.
    const struct { const char* what; int numerator, denominator; double barBeats; } signatures[] = {
        { "4/4", 4, 4, 4.0 },
        { "7/8", 7, 8, 3.5 },
        { "3/4", 3, 4, 3.0 },
    };

    for (const auto& s : signatures)
    {
        SCOPED_TRACE (s.what);
        SchedulerRig rig;
        rig.autoSettings.triplet = true;

        // At 120 bpm and 48 kHz a quarter note is 24000 samples; the bar ends at sample 300.
        auto buffer = filled (512, 0.5f);
        // The block starts 300 samples (300 / 24000 quarter notes) before the first bar line. Step
        // 0 (rate 1) plays for those 300 samples and step 1 (rate 2) for the other 212, with its
        // ppq exactly on the bar.
        const auto& engine = rig.block (buffer, playingAt (s.barBeats - 300.0 / 24000.0, 120.0, s.numerator, s.denominator));

        ASSERT_EQ (engine.calls.size(), 2u);
        EXPECT_EQ (engine.calls[0].offset, 0);
        EXPECT_EQ (engine.calls[0].length, 300);
        EXPECT_EQ (engine.calls[0].rate, 1);
        // Mode 1 is the triplet timing, passed to the engine through its settings.
        EXPECT_EQ (engine.calls[0].mode, 1);
        EXPECT_EQ (engine.calls[1].offset, 300);
        EXPECT_EQ (engine.calls[1].length, 212);
        EXPECT_EQ (engine.calls[1].rate, 2);
        EXPECT_DOUBLE_EQ (engine.calls[1].ppq, s.barBeats);
        // Rate 2 in triplet timing shows as 2 + 6.
        EXPECT_EQ (rig.displayStep.load(), 2 + 6);
    }
}

// A jump must reach the engine only once, on the piece that starts the block; the piece after the
// bar cut is continuous.
TEST (AutoStutterScheduler, TransportFlagsGoOnlyToTheFirstPiece)
{
    SchedulerRig rig;
    auto transport = playingAt (4.0 - 300.0 / 24000.0);
    transport.jumped = true;

    auto buffer = filled (512, 0.5f);
    const auto& engine = rig.block (buffer, transport);

    ASSERT_EQ (engine.calls.size(), 2u);
    EXPECT_TRUE (engine.calls[0].jumped);
    EXPECT_FALSE (engine.calls[1].jumped);
}

TEST (AutoStutterScheduler, AfterRelocatingTheStepIsThatOfTheBar)
{
    for (const std::int64_t bar : { 0, 1, 2, 5, 17 })
    {
        SCOPED_TRACE (bar);
        SchedulerRig rig;
        // From 1 to 4 and back has a period of 6, so the chosen bars cover both rising and falling
        // steps.
        rig.autoSettings = cycling (1, 4, true, 1);    // 1 2 3 4 3 2 1 2 ...

        auto buffer = filled (512, 0.5f);
        rig.block (buffer, playingAt (7.0));

        // The block lands 1.25 quarter notes into the bar, so no bar line falls inside it and it
        // stays one piece. Its step must be that of the bar it lands in, whatever step played
        // before the jump.
        auto relocated = playingAt ((double) bar * 4.0 + 1.25);
        relocated.jumped = true;
        const auto& engine = rig.block (buffer, relocated);

        ASSERT_EQ (engine.calls.size(), 1u);
        EXPECT_EQ (engine.calls[0].rate, nextAutoStutterStep (bar, rig.autoSettings).rate);
        EXPECT_EQ (rig.displayStep.load(), nextAutoStutterStep (bar, rig.autoSettings).rate);
    }
}

// With gridSync off nothing steps until sound starts. Silence passes through with the user's own
// rate and mode, and no step is shown.
TEST (AutoStutterScheduler, CountedModeStartsAtTheFirstOnset)
{
    SchedulerRig rig;
    rig.autoSettings = cycling (1, 3, false);
    rig.settings.rate = 5;
    rig.settings.mode = 3;

    auto silence = filled (512, 0.0f);
    const auto& quiet = rig.block (silence, playingAt (1.0));
    ASSERT_EQ (quiet.calls.size(), 1u);
    EXPECT_EQ (quiet.calls[0].rate, 5);
    EXPECT_EQ (rig.displayStep.load(), -1);

    auto onset = filled (512, 0.5f, 100);
    // Sound begins at sample 100. The first 100 samples keep the user's rate 5 and mode 3; then
    // step 0 takes over with rate 1 and mode 0, since neither timing switch is on.
    const auto& engine = rig.block (onset, playingAt (1.0 + 512.0 / 24000.0));

    ASSERT_EQ (engine.calls.size(), 2u);
    EXPECT_EQ (engine.calls[0].length, 100);
    EXPECT_EQ (engine.calls[0].rate, 5);
    EXPECT_EQ (engine.calls[0].mode, 3);
    EXPECT_EQ (engine.calls[1].offset, 100);
    EXPECT_EQ (engine.calls[1].rate, 1);
    EXPECT_EQ (engine.calls[1].mode, 0);
    EXPECT_EQ (rig.displayStep.load(), 1);
}

TEST (AutoStutterScheduler, CountedModeStepsOncePerBarOfSound)
{
    SchedulerRig rig;
    rig.autoSettings = cycling (1, 3, false);

    // Sound from the very first sample, starting mid-bar: steps follow the
    // beats of sound, not the host's bars.
    auto position = 1.0;
    // Only changes of rate are kept, so each step appears once however many blocks it spans.
    std::vector<int> rates;
    auto buffer = filled (480, 0.5f);

    // 610 blocks of 480 samples make 292800 samples: three bars of 96000 samples and 4800 samples
    // of a fourth.
    for (int block = 0; block < 200 * 3 + 10; ++block)
    {
        const auto& engine = rig.block (buffer, playingAt (position));

        for (const auto& call : engine.calls)
            if (rates.empty() || rates.back() != call.rate)
                rates.push_back (call.rate);

        position += 480.0 / 24000.0;
    }

    // 96000 samples a bar = 200 blocks of 480: three bars and a bit.
    EXPECT_EQ (rates, (std::vector<int> { 1, 2, 3, 1 }));
}

TEST (AutoStutterScheduler, ABarOfSilenceResetsTheEngineOnceAtTheOnset)
{
    // The engine is reset at an onset after a bar of silence only when something has been
    // captured, power is on and freeze is off; each case turns one of these conditions off.
    const struct { const char* what; int captures; bool power, freeze; int resets; } cases[] = {
        { "captured, on, not frozen", 1, true, false, 1 },
        { "nothing captured", 0, true, false, 0 },
        { "power off", 1, false, false, 0 },
        { "frozen", 1, true, true, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SchedulerRig rig;
        rig.engine.sliceCaptureCount = c.captures;
        rig.settings.power = c.power;
        rig.settings.freeze = c.freeze;

        auto position = 0.0;
        const auto run = [&] (juce::AudioBuffer<float>& buffer)
        {
            rig.block (buffer, playingAt (position));
            position += buffer.getNumSamples() / 24000.0;
        };

        auto sound = filled (512, 0.5f);
        run (sound);

        // A little more than one bar (96000 samples) of silence.
        auto silence = filled (512, 0.0f);
        // 190 blocks of 512 samples make 97280 samples, just over one 96000-sample bar.
        for (int block = 0; block < 190; ++block)
            run (silence);

        // The silence alone causes no reset; the reset waits for sound to return.
        EXPECT_EQ (rig.engine.resets, 0);

        auto onset = filled (512, 0.5f, 50);
        run (onset);
        EXPECT_EQ (rig.engine.resets, c.resets);

        // The next block of sound must not reset the engine again.
        run (sound);
        EXPECT_EQ (rig.engine.resets, c.resets);
    }
}

TEST (AutoStutterScheduler, IdlesWhenOffOrStopped)
{
    SchedulerRig rig;
    auto buffer = filled (512, 0.5f);
    rig.block (buffer, playingAt (4.0 - 300.0 / 24000.0));
    EXPECT_GE (rig.displayStep.load(), 0);

    // When the host stops, stepping stops: the whole block goes through with the user's rate and
    // the display is cleared to -1.
    auto stopped = playingAt (4.0);
    stopped.isPlaying = false;
    const auto& engine = rig.block (buffer, stopped);

    ASSERT_EQ (engine.calls.size(), 1u);
    EXPECT_EQ (engine.calls[0].length, 512);
    EXPECT_EQ (engine.calls[0].rate, rig.settings.rate);
    EXPECT_EQ (rig.displayStep.load(), -1);

    // The same holds when auto stutter is switched off while the host plays.
    rig.autoSettings.enabled = false;
    const auto& disabled = rig.block (buffer, playingAt (4.0 - 300.0 / 24000.0));
    ASSERT_EQ (disabled.calls.size(), 1u);
    EXPECT_EQ (rig.displayStep.load(), -1);
}

// Runs through the real processor. Stepping from 2 to 4 with straight timing shows 2 in the first
// bar.
TEST (AutoStutterProcessor, ShowsTheStepInForceWhileTheHostPlays)
{
    test::ProcessorHarness harness;
    harness.setParameter ("autoStutterEnabled", 1.0f);
    harness.setParameter ("autoStutterFrom", 2.0f);
    harness.setParameter ("autoStutterTo", 4.0f);

    const auto processAt = [&] (double ppq)
    {
        harness.playHead.report = test::MockPlayHead::playing (120.0, ppq);
        auto buffer = filled (512, 0.25f);
        harness.process (buffer);
        return harness.processor.autoStutterDisplayStep.load();
    };

    EXPECT_EQ (processAt (0.0), 2);

    // A new timing takes effect with the next bar; relocating re-evaluates at
    // once. Triplet shows as the rate index plus 6, dotted plus 12.
    harness.setParameter ("autoStutterTriplet", 1.0f);
    EXPECT_EQ (processAt (512.0 / 24000.0), 2);
    // The jump to 4.5 lands in bar 1, so rate 3 applies; with triplet now in force it shows as 3 +
    // 6 = 9.
    EXPECT_EQ (processAt (4.5), 3 + 6);
    harness.setParameter ("autoStutterDotted", 1.0f);
    // Bar 2 gives rate 4, shown as dotted although triplet is still on, because the switch turned
    // on last sets the processor's mode.
    EXPECT_EQ (processAt (8.5), 4 + 12);

    // An empty report has no position, so the display goes back to -1.
    harness.playHead.report = {};
    auto buffer = filled (512, 0.25f);
    harness.process (buffer);
    EXPECT_EQ (harness.processor.autoStutterDisplayStep.load(), -1);
}
