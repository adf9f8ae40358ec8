#include "engine/StutterEngine.h"

#include "engine/EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ruvello
{
namespace
{
    using test::EngineHarness;

    using test::quarter;

    /** A capture seen from outside: the block in which sliceCaptureCount
        went up, and where the published slice lies in the input. */
    struct ObservedCapture
    {
        int blockStart;
        int blockEnd;
        int sliceStart;
        int sliceLength;
    };

    struct ExpectedCapture
    {
        int at;           // sample at which the slice is cut
        int sliceStart;   // first input sample of the slice
    };

    /** A stretch of output that must be the input delayed by lag samples:
        lag 0 is the live input (ducked to dry), a positive lag the old
        slice still repeating (extend loop). */
    struct Stretch
    {
        int from;
        int to;
        int lag;
    };

    /** Where in the input the slice lies; -1 when it matches nowhere. */
    int sliceStartIn (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& slice)
    {
        const auto length = slice.getNumSamples();

        if (length < 2)
            return -1;

        for (int i = 0; i + length <= input.getNumSamples(); ++i)
        {
            if (input.getSample (0, i) != slice.getSample (0, 0) || input.getSample (0, i + 1) != slice.getSample (0, 1))
                continue;

            auto matches = true;

            for (int c = 0; c < slice.getNumChannels() && matches; ++c)
                for (int k = 0; k < length && matches; ++k)
                    matches = input.getSample (c, i + k) == slice.getSample (c, k);

            if (matches)
                return i;
        }

        return -1;
    }

    /** Captures every step samples from first to last (inclusive), each the
        newest division of the given length. */
    void addNewestCaptures (std::vector<ExpectedCapture>& captures, int first, int last, int step, int division)
    {
        for (int at = first; at <= last; at += step)
            captures.push_back ({ at, at - division });
    }

    TEST (StutterEngineScheduling, RefreshCapturesWhereTheGridAndTheDivisionsPutThem)
    {
        // Noise from the first sample while the host plays from bar 1: the
        // first slice is cut at the onset once one stutter division has been
        // recorded; every later capture follows the refresh rules. A quarter
        // note is 24000 samples at 120 BPM.
        struct Case
        {
            const char* name;
            double bpm;
            int division;                           // stutter division in samples
            int rate;                               // stutter division index
            int refresh;                            // refresh division index
            int beatsPerBar;
            bool extendLoop;
            int length;
            std::vector<ExpectedCapture> captures;
            std::vector<Stretch> stretches;
        };

        std::vector<Case> cases;

        // Slow refresh (1/2) with a fast stutter (1/8): a refresh boundary
        // waits until one eighth after it has been recorded, and the slice
        // is that eighth. Meanwhile the repeat gives way to the input.
        {
            Case c { "refresh 1/2, stutter 1/8: duck to dry", 120.0, quarter / 2, 2, 0, 4, false, 9 * quarter, {}, {} };
            c.captures = { { quarter / 2, 0 } };

            for (int boundary = 2 * quarter; boundary + quarter / 2 <= c.length - 1; boundary += 2 * quarter)
            {
                c.captures.push_back ({ boundary + quarter / 2, boundary });
                // After the 24 ms duck the output is the live input.
                c.stretches.push_back ({ boundary + 1200, boundary + quarter / 2, 0 });
            }

            cases.push_back (c);
        }

        // The same with extend loop: the same capture times, but the last
        // slice keeps repeating until the new one is cut. The onset slice
        // (input 0..12000) runs free from its capture; the later ones follow
        // the host grid; either way the wait plays the input of two beats before.
        {
            auto c = cases.back();
            c.name = "refresh 1/2, stutter 1/8: extend loop";
            c.extendLoop = true;

            for (auto& s : c.stretches)
                s = { s.from - 1000, s.to - 600, 2 * quarter };

            cases.push_back (c);
        }

        // Fast refresh (1/16) with a slow stutter (1/4): each refresh takes
        // the newest quarter at once, except a refresh due in the bar's
        // first quarter, which waits for the next quarter boundary and cuts
        // the bar's first quarter.
        for (const auto beatsPerBar : { 4, 3 })
        {
            for (const auto extendLoop : { false, true })
            {
                const auto bar = beatsPerBar * quarter;
                Case c { "", 120.0, quarter, 1, 3, beatsPerBar, extendLoop, 2 * bar + quarter + 4000, {}, {} };
                c.name = beatsPerBar == 4 ? (extendLoop ? "refresh 1/16, stutter 1/4, 4/4: extend loop"
                                                        : "refresh 1/16, stutter 1/4, 4/4: duck to dry")
                                          : (extendLoop ? "refresh 1/16, stutter 1/4, 3/4: extend loop"
                                                        : "refresh 1/16, stutter 1/4, 3/4: duck to dry");
                c.captures = { { quarter, 0 } };
                addNewestCaptures (c.captures, quarter + quarter / 4, bar - quarter / 4, quarter / 4, quarter);
                c.captures.push_back ({ bar + quarter, bar });
                addNewestCaptures (c.captures, bar + quarter + quarter / 4, 2 * bar - quarter / 4, quarter / 4, quarter);
                c.captures.push_back ({ 2 * bar + quarter, 2 * bar });

                for (const auto barLine : { bar, 2 * bar })
                {
                    if (extendLoop)
                        // The newest quarter cut a sixteenth before the bar line
                        // repeats on the host grid: its first sample plays on the bar line.
                        c.stretches.push_back ({ barLine + 200, barLine + quarter - 600, quarter + quarter / 4 });
                    else
                        c.stretches.push_back ({ barLine + 1200, barLine + quarter, 0 });
                }

                cases.push_back (c);
            }
        }

        // At 97 BPM a quarter note is 29690.72 samples: the capture one
        // eighth past each refresh boundary falls on the first sample whose
        // middle reaches that position, and the slice is the eighth before it.
        {
            constexpr double bpm = 97.0;
            const auto samplesPerQuarter = 48000.0 * 60.0 / bpm;
            const auto division = (int) std::lround (samplesPerQuarter / 2.0);
            Case c { "refresh 1/2, stutter 1/8 at 97 BPM: duck to dry", bpm, division, 2, 0, 4, false, 270000, {}, {} };
            c.captures = { { division, 0 } };

            for (int beat = 2;; beat += 2)
            {
                const auto at = (int) std::ceil ((beat + 0.5) * samplesPerQuarter - 0.5);

                if (at >= c.length)
                    break;

                c.captures.push_back ({ at, at - division });
                c.stretches.push_back ({ (int) std::ceil (beat * samplesPerQuarter) + 1200, at, 0 });
            }

            cases.push_back (c);
        }

        for (const auto& c : cases)
        {
            for (const auto blockSize : { 1, 480 })
            {
                SCOPED_TRACE (testing::Message() << c.name << ", blocks of " << blockSize);
                EngineHarness h;
                h.play (c.bpm, 0.0);
                h.transport.timeSigNumerator = c.beatsPerBar;
                h.settings.rate = c.rate;
                h.settings.refresh = c.refresh;
                h.settings.extendLoop = c.extendLoop;
                h.settings.mix = 1.0f;
                h.settings.output = 0.0f;
                h.settings.filterMix = 0.0f;   // the output is the voice or the input itself

                const auto input = test::noise (2, c.length, 0.5f, 7);
                std::vector<ObservedCapture> observed;
                auto count = 0;
                auto blockStart = 0;

                const auto look = [&] (int blockEnd)
                {
                    if (h.engine.sliceCaptureCount == count)
                        return;

                    EXPECT_EQ (h.engine.sliceCaptureCount, count + 1) << "more than one capture in the block at " << blockStart;
                    count = h.engine.sliceCaptureCount;

                    juce::AudioBuffer<float> slice;
                    auto sliceRate = 0.0;
                    std::uint64_t sequence = 0;
                    EXPECT_TRUE (h.engine.snapshot.readLatest (slice, sliceRate, sequence));
                    observed.push_back ({ blockStart, blockEnd, sliceStartIn (input, slice), slice.getNumSamples() });
                };

                const auto output = h.run (input, blockSize, [&] (int start)
                {
                    look (start);
                    blockStart = start;
                });
                look (c.length);

                EXPECT_EQ (observed.size(), c.captures.size());

                for (size_t i = 0; i < std::min (observed.size(), c.captures.size()); ++i)
                {
                    const auto& expected = c.captures[i];
                    const auto& seen = observed[i];
                    SCOPED_TRACE (testing::Message() << "capture " << i << " expected at " << expected.at);
                    EXPECT_LE (seen.blockStart, expected.at);
                    EXPECT_GT (seen.blockEnd, expected.at);
                    EXPECT_EQ (seen.sliceStart, expected.sliceStart);
                    EXPECT_EQ (seen.sliceLength, c.division);
                }

                for (const auto& s : c.stretches)
                {
                    auto largestError = 0.0f;

                    for (int ch = 0; ch < 2; ++ch)
                        for (int t = s.from; t < s.to; ++t)
                            largestError = std::max (largestError, std::abs (output.getSample (ch, t) - input.getSample (ch, t - s.lag)));

                    EXPECT_LT (largestError, 1.0e-5f) << "output " << s.from << ".." << s.to << " against the input " << s.lag << " samples earlier";
                }
            }
        }
    }

    double smoothstep (double x)
    {
        return x * x * (3.0 - 2.0 * x);
    }

    TEST (StutterEngineScheduling, FirstSliceFadesTheDryOutAsTheWetFadesIn)
    {
        // Without a host the first slice is cut at the first block start at
        // which the ring holds a sixteenth (120 BPM). Until then the input is
        // a constant level, which the slice plays back. From the capture on
        // the live input is 0 in one engine and a known level in another:
        // the first engine's output is the wet signal alone, the difference
        // of the two is the live input times the dry gain.
        //
        // Over the slice-active ramp's 12 ms, a, both gains follow it,
        // although the running ramp is already at 1:
        //     wet = sqrt (mix x smoothstep (a)), dry = sqrt (1 - mix x smoothstep (a)).
        // The capture's 12 ms declick from the silent output before it rides
        // on the wet: wet + (1 - smoothstep (t)) x (0 - the first wet frame).
        struct Case { double rate; float mix; };
        const Case cases[] = { { 48000.0, 0.5f }, { 48000.0, 1.0f }, { 44100.0, 0.8f }, { 96000.0, 0.25f } };

        constexpr float sliceLevel = 0.25f;
        constexpr float liveLevel = 0.5f;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.rate << " Hz, mix " << c.mix);
            const auto blockSize = (int) std::lround (c.rate * 0.1);
            const auto division = (int) std::lround (c.rate * 0.125);
            const auto captureBlock = (division + blockSize - 1) / blockSize;
            const auto rampLength = (int) std::floor (0.012 * c.rate);
            const auto declickLength = (int) std::lround (0.012 * c.rate);

            // The output of the capture's block with the given live input after the capture.
            const auto captureBlockOutput = [&] (float liveInput)
            {
                EngineHarness h (c.rate);
                h.settings.mix = c.mix;
                h.settings.output = 0.0f;
                h.settings.filterMix = 0.0f;   // the wet signal is the slice itself

                juce::AudioBuffer<float> block (2, blockSize);

                for (int b = 0; b <= captureBlock; ++b)
                {
                    EXPECT_EQ (h.engine.sliceCaptureCount, 0);

                    for (int ch = 0; ch < 2; ++ch)
                        juce::FloatVectorOperations::fill (block.getWritePointer (ch), b < captureBlock ? sliceLevel : liveInput, blockSize);

                    h.processBlock (block);
                }

                EXPECT_EQ (h.engine.sliceCaptureCount, 1);
                return block;
            };

            const auto wetOnly = captureBlockOutput (0.0f);
            const auto withLive = captureBlockOutput (liveLevel);

            const auto wetGainAt = [&] (int k)
            {
                const auto a = std::min (1.0, (k + 1) / (double) rampLength);
                return std::sqrt (c.mix * smoothstep (a));
            };

            auto largestWetError = 0.0;
            auto largestDryError = 0.0;
            auto worstWetAt = -1;
            auto worstDryAt = -1;

            for (int k = 0; k < rampLength + 200; ++k)
            {
                const auto a = std::min (1.0, (k + 1) / (double) rampLength);
                const auto dryGain = std::sqrt (1.0 - c.mix * smoothstep (a));
                auto wet = wetGainAt (k);

                if (k < declickLength)
                    wet -= (1.0 - smoothstep (k / (double) (declickLength - 1))) * wetGainAt (0);

                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto wetError = std::abs (wetOnly.getSample (ch, k) - sliceLevel * wet);
                    const auto dryError = std::abs ((withLive.getSample (ch, k) - wetOnly.getSample (ch, k)) / liveLevel - dryGain);

                    if (wetError > largestWetError)
                    {
                        largestWetError = wetError;
                        worstWetAt = k;
                    }

                    if (dryError > largestDryError)
                    {
                        largestDryError = dryError;
                        worstDryAt = k;
                    }
                }
            }

            EXPECT_LT (largestWetError, 1.0e-4) << "at sample " << worstWetAt << " of the fade";
            EXPECT_LT (largestDryError, 1.0e-4) << "at sample " << worstDryAt << " of the fade";
        }
    }
}
} // namespace ruvello
