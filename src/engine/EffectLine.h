#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>

namespace ruvello
{

/** A read between two samples of a line: a delay d >= 1 behind the write
    index lies between the sample `newer` = writeIndex - floor (d) and the
    one before it, `part` = d - floor (d) of the way back. Integer indices and
    an exact fraction: a whole delay reads its sample exactly. */
struct NearTap
{
    int newer, older;
    float part;
};

/** The tap delaySamples (held to 1..n - 2) behind writeIndex on a line of n > 2 samples. */
inline NearTap nearTap (int n, int writeIndex, float delaySamples) noexcept
{
    const auto d = std::max (1.0f, std::min (delaySamples, (float) (n - 2)));
    const auto whole = (int) d;   // d >= 1: truncation is the floor

    auto newer = writeIndex - whole;

    if (newer < 0)
        newer += n;

    return { newer, newer > 0 ? newer - 1 : n - 1, d - (float) whole };
}

inline float readTap (const float* x, NearTap tap) noexcept
{
    return x[tap.newer] + (x[tap.older] - x[tap.newer]) * tap.part;
}

/** A two-channel circular line of an effect, sized in prepare. It knows how
    far it has been written since it was last cleared (writing starts at
    index 0 after a clear), so a clear touches only that part. */
class EffectLine final
{
public:
    EffectLine() = default;

    /** Sizes the line for the given seconds (allocating only when the size
        changes) and clears it. [not the audio thread] */
    void prepare (double seconds, double sampleRate);

    /** Zeros what was written since the last clear; writing restarts at 0. [audio thread] */
    void clearWritten() noexcept;

    forcedinline void advance() noexcept
    {
        if (++writeIndex >= length)
        {
            writeIndex = 0;
            hasWrapped = true;
        }
    }

    /** The same as advance() numFrames times. */
    void advance (int numFrames) noexcept;

    std::array<float*, 2> samples {};
    int length = 0;
    int writeIndex = 0;

private:
    juce::AudioBuffer<float> buffer;
    bool hasWrapped = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectLine)
};

} // namespace ruvello
