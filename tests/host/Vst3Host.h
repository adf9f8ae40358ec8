#pragma once

#include "support/XErrorLog.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace ruvello::test
{

/** Loads the built bundle the way a VST3 host does.

    Many hosts end on any X error, so every error the X server reports
    about a request of the plug-in fails the test. The plug-in's JUCE and
    its editor have X connections of their own, apart from the host's
    JUCE (this program's): an error's connection says whose it is. */
class Vst3Host : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** A new instance of the plug-in at 48 kHz, blocks of 512; nullptr, and
        a failure, when the module makes none. */
    std::unique_ptr<juce::AudioPluginInstance> load();

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;

    // From before the plug-in loads until the test has checked it.
    ruvello::test::XErrorLog xErrors;
};

/** The instance's parameter the host lists under that name; nullptr when none is. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

} // namespace ruvello::test
