#include "engine/EffectLine.h"

#include <cmath>

namespace ruvello
{

void EffectLine::prepare (double seconds, double sampleRate)
{
    length = std::max (8, (int) std::ceil (seconds * sampleRate) + 4);

    if (buffer.getNumChannels() != 2 || buffer.getNumSamples() != length)
        buffer.setSize (2, length);

    // Every sample written once here, so that no page is first touched on
    // the audio thread and the line starts silent.
    for (int c = 0; c < 2; ++c)
    {
        samples[(size_t) c] = buffer.getWritePointer (c);
        juce::FloatVectorOperations::clear (samples[(size_t) c], length);
    }

    writeIndex = 0;
    hasWrapped = false;
}

void EffectLine::clearWritten() noexcept
{
    const auto written = hasWrapped ? length : writeIndex;

    for (auto* channel : samples)
        if (channel != nullptr)
            juce::FloatVectorOperations::clear (channel, written);

    writeIndex = 0;
    hasWrapped = false;
}

void EffectLine::advance (int numFrames) noexcept
{
    if (length <= 0)
        return;

    auto next = (std::int64_t) writeIndex + numFrames;

    if (next >= length)
    {
        hasWrapped = true;
        next %= length;
    }

    writeIndex = (int) next;
}

} // namespace ruvello
