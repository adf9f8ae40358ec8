#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace ruvello
{

/** Hands each captured slice from the audio thread to a reader on the
    message thread (the slice export). Three slots: the audio thread writes
    only into one that is neither the newest published nor being read, so it
    never waits. The one lock is shared by prepare and readLatest only. */
class SliceSnapshotBuffer final
{
public:
    SliceSnapshotBuffer() = default;

    /** Sizes the slots to channels (1..2) x max (1, maxSamples), stamps
        slices with max (1, sampleRate) and forgets every slice: sequence
        numbers start again at 1. Allocates; waits for a reader in progress.
        [never while publish runs] */
    void prepare (int numChannels, int maxSamples, double sampleRate);

    /** Copies source samples [start, start + length) into a free slot and
        makes it the newest slice. Lock-free and allocation-free. [audio thread] */
    void publish (const juce::AudioBuffer<float>& source, int start, int length) noexcept;

    /** Copies the newest slice into destination (resizing it, which
        allocates) with its sample rate and sequence number. Returns false,
        leaving everything untouched, when nothing was published or the
        audio thread kept publishing through four attempts. [message thread] */
    bool readLatest (juce::AudioBuffer<float>& destination, double& sampleRate, std::uint64_t& sequence);

private:
    struct SlotInfo
    {
        int channels = 0;
        int samples = 0;
        double sampleRate = 44100.0;
        std::uint64_t sequence = 0;
    };

    static constexpr int numSlots = 3;

    std::array<juce::AudioBuffer<float>, numSlots> slots;
    std::array<SlotInfo, numSlots> slotInfo;
    std::atomic<int> publishedSlot { -1 };
    std::atomic<int> readingSlot { -1 };
    std::atomic<std::uint64_t> sequenceCounter { 0 };
    int maxChannels = 0;
    int maxSamples = 0;
    double sampleRate = 44100.0;

    std::mutex resizeLock;

    static_assert (std::atomic<std::uint64_t>::is_always_lock_free, "the audio thread must never lock");
    static_assert (std::atomic<int>::is_always_lock_free, "the audio thread must never lock");

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliceSnapshotBuffer)
};

} // namespace ruvello
