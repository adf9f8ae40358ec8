/*
 * Passes captured slices from the audio thread to a reader through three slots and two atomic
 * indices. publish writes into the lowest slot that is neither the newest published nor the one
 * marked as being read, fills its info and only then stores its index. readLatest marks the newest
 * index as read, checks that it is still the newest, and copies from it. prepare sizes the slots
 * and resets both indices and the sequence counter under the same lock that readLatest holds.
 */
#include "engine/SliceSnapshotBuffer.h"

#include <algorithm>
#include <cmath>

namespace ruvello
{

void SliceSnapshotBuffer::prepare (int numChannels, int maxSamplesToHold, double rate)
{
    const std::lock_guard<std::mutex> lock (resizeLock);

    maxChannels = std::clamp (numChannels, 1, 2);
    maxSamples = std::max (1, maxSamplesToHold);
    sampleRate = std::isfinite (rate) ? std::max (1.0, rate) : 44100.0;

    for (auto& slot : slots)
    {
        if (slot.getNumChannels() != maxChannels || slot.getNumSamples() != maxSamples)
        {
            slot.setSize (maxChannels, maxSamples);

            // Written, not just cleared, so that no page is first touched by a publish.
            for (int c = 0; c < maxChannels; ++c)
                juce::FloatVectorOperations::fill (slot.getWritePointer (c), 0.0f, maxSamples);
        }
    }

    // With both indices at -1, readLatest returns false until the next publish, and that publish
    // takes slot 0 and sequence 1.
    slotInfo = {};
    publishedSlot.store (-1);
    readingSlot.store (-1);
    sequenceCounter.store (0);
}

void SliceSnapshotBuffer::publish (const juce::AudioBuffer<float>& source, int start, int length) noexcept
{
    const auto sourceLength = source.getNumSamples();

    // An empty request, an unprepared buffer or an empty source leaves the newest slice as it was.
    if (length <= 0 || maxChannels <= 0 || maxSamples <= 0 || sourceLength <= 0 || source.getNumChannels() <= 0)
        return;

    const auto published = publishedSlot.load();
    const auto reading = readingSlot.load();
    auto slotIndex = 0;

    // At most two slots are excluded, so one of the three is free and the loop stops by index 2.
    // Example: published 0 and reading 1 gives slot 2.
    while (slotIndex == published || slotIndex == reading)
        ++slotIndex;

    auto& slot = slots[(size_t) slotIndex];
    // The start is clamped into the source and the count to what remains and to the slot size:
    // with a source of 100, start 95 and length 20, 5 samples are copied.
    const auto first = std::clamp (start, 0, sourceLength - 1);
    auto samples = std::min (sourceLength - first, length);
    samples = samples <= 0 ? 1 : std::min (samples, maxSamples);
    const auto channels = std::max (1, std::min (source.getNumChannels(), maxChannels));

    for (int c = 0; c < channels; ++c)
    {
        // A source flagged as cleared is written as silence, and a slot flagged as cleared already
        // reads as silence.
        if (! source.hasBeenCleared())
            slot.copyFrom (c, 0, source, c, first, samples);
        else if (! slot.hasBeenCleared())
            slot.clear (c, 0, samples);
    }

    auto& info = slotInfo[(size_t) slotIndex];
    info.channels = channels;
    info.samples = samples;
    info.sampleRate = sampleRate;
    // fetch_add returns the old count, so the first publish after prepare is numbered 1.
    info.sequence = sequenceCounter.fetch_add (1) + 1;

    // Sequentially consistent: the slot's audio and info are complete
    // before a reader can see its index.
    publishedSlot.store (slotIndex);
}

bool SliceSnapshotBuffer::readLatest (juce::AudioBuffer<float>& destination, double& rate, std::uint64_t& sequence)
{
    // The lock keeps prepare from resizing the slots during a read; publish never takes it.
    const std::lock_guard<std::mutex> lock (resizeLock);

    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const auto p = publishedSlot.load();

        if (p < 0)
            return false;

        // Mark first, then check that p is still the newest: a publish that
        // starts after this reload sees the mark and keeps away from slot p.
        readingSlot.store (p);

        if (publishedSlot.load() != p)
        {
            readingSlot.store (-1);
            // A publish came in between: drop the mark and try again with the newer slot.
            continue;
        }

        const auto& slot = slots[(size_t) p];
        // The info is copied by value, so the sizes used below all come from the one publish.
        const auto info = slotInfo[(size_t) p];

        if (destination.getNumChannels() != info.channels || destination.getNumSamples() != info.samples)
            destination.setSize (info.channels, info.samples);

        for (int c = 0; c < info.channels; ++c)
        {
            if (slot.hasBeenCleared())
                destination.clear (c, 0, info.samples);
            else
                destination.copyFrom (c, 0, slot, c, 0, info.samples);
        }

        rate = info.sampleRate;
        sequence = info.sequence;
        readingSlot.store (-1);
        return true;
    }

    // Four attempts were overtaken: the outputs are left untouched.
    readingSlot.store (-1);
    return false;
}

} // namespace ruvello
