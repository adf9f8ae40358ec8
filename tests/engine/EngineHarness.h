#pragma once

#include "engine/StutterEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <random>

namespace ruvello::test
{

/** An enabled Follow slot moving from..to with the given source and motion. */
inline FollowSettings followOf (float from, float to, int source = 0, int motion = 0)
{
    FollowSettings f;
    f.enabled = true;
    f.source = source;
    f.motion = motion;
    f.from = from;
    f.to = to;
    return f;
}

// Note lengths in samples at 120 BPM and 48 kHz, the harness's defaults.
inline constexpr int sixteenth = 6000;
inline constexpr int quarter = 24000;

/** A prepared StutterEngine driven as the processor drives it: block after
    block, with a host transport that advances while it plays. */
class EngineHarness
{
public:
    explicit EngineHarness (double rate = 48000.0, int numChannels = 2) : sampleRate (rate)
    {
        engine.prepare (rate, 512, numChannels);
    }

    /** A host playing at bpm from position ppq, in 4/4. */
    void play (double bpm, double ppq)
    {
        transport = {};
        transport.hasPosition = true;
        transport.ppqValid = true;
        transport.isPlaying = true;
        transport.bpm = bpm;
        transport.ppqPosition = ppq;
    }

    /** Processes block in place and moves the transport on past it;
        one-block flags (jump, wrap) are cleared afterwards. */
    void processBlock (juce::AudioBuffer<float>& block)
    {
        engine.process (block, settings, transport, display);

        if (transport.isPlaying)
            transport.ppqPosition += block.getNumSamples() * transport.bpm / (60.0 * sampleRate);

        transport.jumped = false;
        transport.loopWrapped = false;
        transport.skipDeclick = false;
    }

    /** Processes a whole signal in blocks of blockSize; beforeBlock (first
        sample index) may change settings or transport before each block. */
    template <typename BeforeBlock>
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize, BeforeBlock&& beforeBlock)
    {
        juce::AudioBuffer<float> output;
        output.makeCopyOf (input);

        for (int start = 0; start < output.getNumSamples(); start += blockSize)
        {
            const auto length = std::min (blockSize, output.getNumSamples() - start);
            beforeBlock (start);
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
            processBlock (block);
        }

        return output;
    }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize)
    {
        return run (input, blockSize, [] (int) {});
    }

    double sampleRate;
    StutterEngine engine;
    StutterDisplayState display;
    EngineSettings settings;
    TransportState transport;
};

inline juce::AudioBuffer<float> sine (int channels, int length, double frequency, float amplitude, double sampleRate = 48000.0)
{
    juce::AudioBuffer<float> buffer (channels, length);

    for (int i = 0; i < length; ++i)
        for (int c = 0; c < channels; ++c)
            buffer.setSample (c, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate + 0.3 * c));

    return buffer;
}

inline juce::AudioBuffer<float> noise (int channels, int length, float amplitude, unsigned seed = 42)
{
    juce::AudioBuffer<float> buffer (channels, length);
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> sample (-amplitude, amplitude);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, sample (random));

    return buffer;
}

/** Largest step between neighbouring samples of any channel from `from` on. */
inline float largestStep (const juce::AudioBuffer<float>& buffer, int from)
{
    auto largest = 0.0f;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = std::max (1, from); i < buffer.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (buffer.getSample (c, i) - buffer.getSample (c, i - 1)));

    return largest;
}

} // namespace ruvello::test
