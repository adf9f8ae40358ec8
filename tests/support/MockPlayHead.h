#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ruvello::test
{

/** A host transport under the test's control. An empty report stands for a
    host that gives no position. */
class MockPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return report; }

    /** A playing transport at bpm, at ppq, in 4/4. */
    static PositionInfo playing (double bpm, double ppq)
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (true);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        return info;
    }

    juce::Optional<PositionInfo> report;
};

} // namespace ruvello::test
