#include "engine/CaptureRing.h"

#include <algorithm>

namespace ruvello
{

void CaptureRing::prepare (int numChannels, int capacity)
{
    const auto channels = std::clamp (numChannels, 1, 2);
    const auto frames = std::max (1, capacity);

    if (buffer.getNumChannels() != channels || buffer.getNumSamples() != frames)
        buffer.setSize (channels, frames);

    // Written rather than merely cleared: a fresh allocation may be lazily
    // zeroed by the system, and its first touch on the audio thread would fault.
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.0f, frames);

    writeIndex = 0;
    filled = 0;
}

void CaptureRing::clear() noexcept
{
    // Nothing reads beyond the fill count (readRecent returns silence there),
    // so forgetting is enough: zeroing 12 seconds of audio on every host loop
    // restart would cost the audio thread a block's worth of time.
    writeIndex = 0;
    filled = 0;
}

void CaptureRing::pushFrame (const float* const* channelPointers, int blockChannels, int index) noexcept
{
    const auto ringChannels = buffer.getNumChannels();
    const auto direct = std::min (blockChannels, ringChannels);

    for (int c = 0; c < ringChannels; ++c)
        buffer.getWritePointer (c)[writeIndex] = channelPointers[c < direct ? c : 0][index];

    const auto capacity = buffer.getNumSamples();
    writeIndex = writeIndex + 1 < capacity ? writeIndex + 1 : 0;
    filled = std::min (filled + 1, capacity);
}

void CaptureRing::pushFrames (const float* const* channelPointers, int blockChannels, int start, int count) noexcept
{
    const auto capacity = buffer.getNumSamples();

    if (capacity <= 0 || count <= 0)
        return;

    const auto ringChannels = buffer.getNumChannels();
    const auto direct = std::min (blockChannels, ringChannels);

    // Only the last capacity frames survive a longer run.
    const auto skipped = std::max (0, count - capacity);
    writeIndex = (int) (((long long) writeIndex + skipped) % capacity);
    auto from = start + skipped;
    auto remaining = count - skipped;

    while (remaining > 0)
    {
        const auto n = std::min (remaining, capacity - writeIndex);

        for (int c = 0; c < ringChannels; ++c)
            juce::FloatVectorOperations::copy (buffer.getWritePointer (c) + writeIndex, channelPointers[c < direct ? c : 0] + from, n);

        writeIndex = writeIndex + n < capacity ? writeIndex + n : 0;
        from += n;
        remaining -= n;
    }

    filled = (int) std::min ((long long) filled + count, (long long) capacity);
}

void CaptureRing::readRecent (juce::AudioBuffer<float>& destination, int count, int distance) const noexcept
{
    const auto capacity = buffer.getNumSamples();

    if (capacity <= 0 || buffer.getNumChannels() <= 0)
        return;

    const auto n = std::clamp (count, 0, std::min (capacity, destination.getNumSamples()));
    const auto back = std::max (0, distance);

    auto start = (int) (((long long) writeIndex - back - n) % capacity);

    if (start < 0)
        start += capacity;

    // Frame j is (back + n - j) frames old; only the newest `filled` exist.
    const auto firstRecorded = (int) std::clamp ((long long) back + n - filled, 0LL, (long long) n);

    for (int i = 0; i < destination.getNumChannels(); ++i)
    {
        const auto* source = buffer.getReadPointer (std::min (i, buffer.getNumChannels() - 1));
        auto* out = destination.getWritePointer (i);

        std::fill (out, out + firstRecorded, 0.0f);

        auto j = firstRecorded;
        auto from = (start + firstRecorded) % capacity;

        while (j < n)
        {
            const auto run = std::min (n - j, capacity - from);
            std::copy (source + from, source + from + run, out + j);
            j += run;
            from = 0;
        }
    }
}

} // namespace ruvello
