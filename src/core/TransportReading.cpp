/*
 * Turns the host play head's report into a TransportState with only finite values and a tempo held
 * to 20 to 400 BPM. It then compares that state with the previous call's prediction to flag loop
 * wraps and jumps. The last* members carry state between calls, so it expects one call per block,
 * in order.
 */
#include "core/RuvelloAudioProcessor.h"

#include <cmath>

namespace ruvello
{
namespace
{
    constexpr double minimumBpm = 20.0;
    constexpr double maximumBpm = 400.0;
    constexpr double jumpToleranceBeats = 0.125;
}

TransportState RuvelloAudioProcessor::readTransport (int numSamples)
{
    TransportState t;

    // A host may report NaN or infinity anywhere; later steps round these
    // values to whole samples, so nothing non-finite may leave here.
    const auto* host = getPlayHead();
    const auto report = host != nullptr ? host->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();

    if (report.hasValue())
    {
        t.hasPosition = true;

        const auto bpm = report->getBpm();
        // A missing or non-finite tempo keeps the previous block's, which was itself clamped
        // below.
        t.bpm = bpm.hasValue() && std::isfinite (*bpm) ? *bpm : lastBpm;

        const auto ppq = report->getPpqPosition();
        t.ppqValid = ppq.hasValue() && std::isfinite (*ppq);
        t.ppqPosition = t.ppqValid ? *ppq : lastPpqPosition;

        t.isPlaying = report->getIsPlaying();
        t.isLooping = report->getIsLooping();

        if (const auto loop = report->getLoopPoints())
        {
            if (std::isfinite (loop->ppqStart) && std::isfinite (loop->ppqEnd))
            {
                t.loopStartPpq = loop->ppqStart;
                t.loopEndPpq = loop->ppqEnd;
                t.loopValid = t.loopEndPpq > t.loopStartPpq;
            }
        }

        if (const auto signature = report->getTimeSignature())
        {
            // A signature of 0 or less is no signature at all.
            if (signature->numerator > 0 && signature->denominator > 0)
            {
                t.timeSigNumerator = signature->numerator;
                t.timeSigDenominator = signature->denominator;
            }
        }

        if (const auto barStart = report->getPpqPositionOfLastBarStart())
        {
            t.barStartValid = std::isfinite (*barStart);
            t.barStartPpq = t.barStartValid ? *barStart : 0.0;
        }
    }

    t.bpm = juce::jlimit (minimumBpm, maximumBpm, t.bpm);

    if (hasLastTransport)
    {
        const auto rate = juce::jmax (getSampleRate(), 1.0);
        const auto length = lastBlockLength > 0 ? lastBlockLength : numSamples;
        // Beats the previous block should have moved: at 48 kHz, 512 samples at 120 BPM give 512 ×
        // 120 / 2,880,000 ≈ 0.021 beats. A stopped transport predicts no movement, and the
        // previous block's length is used (this one's if that was zero).
        const auto advance = lastIsPlaying ? length * lastBpm / (rate * 60.0) : 0.0;
        const auto expected = lastPpqPosition + advance;

        if (t.isPlaying && lastIsPlaying && t.isLooping && lastPpqPosition > t.ppqPosition)
        {
            if (t.loopValid)
            {
                auto e = expected;

                // Folds the prediction back into the loop: with a loop of 4 to 8 beats and an
                // expected 8.05, e becomes 4.05.
                if (e >= t.loopEndPpq)
                    e = t.loopStartPpq + std::fmod (e - t.loopEndPpq, t.loopEndPpq - t.loopStartPpq);

                t.loopWrapped = std::abs (t.ppqPosition - e) <= juce::jmax (2.0 * advance, jumpToleranceBeats);
            }
            else
            {
                t.loopWrapped = true;
            }
        }

        // A start or stop always counts as a jump; while playing, drifting more than an eighth of
        // a beat from the prediction does too, unless a loop wrap explains it.
        t.jumped = t.isPlaying != lastIsPlaying
                || (t.isPlaying && ! t.loopWrapped && std::abs (t.ppqPosition - expected) > jumpToleranceBeats);
    }

    lastPpqPosition = t.ppqPosition;
    lastBpm = t.bpm;
    lastBlockLength = numSamples;
    lastIsPlaying = t.isPlaying;
    hasLastTransport = true;

    return t;
}

} // namespace ruvello
