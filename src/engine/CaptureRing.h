#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ruvello
{

/** Records every input frame the engine receives, so that a slice (with
    its pre-roll) can be cut out of the recent past at any moment.
    Audio thread only, apart from prepare. */
class CaptureRing final
{
public:
    CaptureRing() = default;

    /** Sizes the ring to channels (1..2) x capacity frames and clears it.
        Allocates when the size changes. [prepare] */
    void prepare (int numChannels, int capacity);

    /** Forgets everything recorded. Costs nothing however much was written:
        frames older than the fill count read back as silence. [audio thread] */
    void clear() noexcept;

    /** Writes frame `index` of a block. channelPointers holds two entries (both
        channel 0 for a mono block); a mono input fills every ring channel. */
    void pushFrame (const float* const* channelPointers, int blockChannels, int index) noexcept;

    /** Writes frames start .. start + count - 1 of a block, as pushFrame
        would one after the other. */
    void pushFrames (const float* const* channelPointers, int blockChannels, int start, int count) noexcept;

    /** Copies `count` frames ending `distance` frames before the newest one
        into the first samples of destination, oldest first. Frames that were
        never recorded since the last clear come back as 0. */
    void readRecent (juce::AudioBuffer<float>& destination, int count, int distance) const noexcept;

    /** Frames written since the last clear, at most the capacity. */
    int getFilled() const noexcept { return filled; }

    int getCapacity() const noexcept { return buffer.getNumSamples(); }
    int getNumChannels() const noexcept { return buffer.getNumChannels(); }

private:
    juce::AudioBuffer<float> buffer;
    int writeIndex = 0;
    int filled = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CaptureRing)
};

} // namespace ruvello
