#pragma once

#include "core/RuvelloAudioProcessor.h"
#include "support/MockPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ruvello::test
{

/** A processor prepared like a host would: stereo, 48 kHz, 512-sample blocks,
    with a play head the test controls. */
struct ProcessorHarness
{
    explicit ProcessorHarness (double rate = 48000.0, int blockSize = 512, int channels = 2)
        : sampleRate (rate), preparedBlockSize (blockSize)
    {
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        processor.setBusesLayout (layout);
        processor.setPlayHead (&playHead);
        prepare();
    }

    ~ProcessorHarness()
    {
        processor.releaseResources();
        processor.setPlayHead (nullptr);
    }

    void prepare()
    {
        processor.setRateAndBufferSizeDetails (sampleRate, preparedBlockSize);
        processor.prepareToPlay (sampleRate, preparedBlockSize);
    }

    /** Sets a parameter's plain value through the host-notifying setter. */
    void setParameter (const juce::String& id, float plainValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        jassert (parameter != nullptr);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        processor.processBlock (buffer, midi);
    }

    double sampleRate;
    int preparedBlockSize;
    MockPlayHead playHead;
    RuvelloAudioProcessor processor;
    juce::MidiBuffer midi;
};

/** A buffer of channels x samples filled with one value. */
inline juce::AudioBuffer<float> constantBuffer (int channels, int samples, float value)
{
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, samples);

    return buffer;
}

} // namespace ruvello::test
