/*
 * Implements the fixture: SetUp finds the one plug-in type in the built bundle, load makes
 * instances of it at 48 kHz with blocks of 512, and TearDown fails the test on X errors, split by
 * whether the host's own connection made them.
 */
#include "Vst3Host.h"

namespace ruvello::test
{

void Vst3Host::SetUp()
{
    format.findAllTypesForFile (types, RUVELLO_VST3_BUNDLE);
    ASSERT_EQ (types.size(), 1) << "no plug-in found in " << RUVELLO_VST3_BUNDLE;
}

void Vst3Host::TearDown()
{
    auto* hostDisplay = ruvello::test::getJuceDisplay();
    // Syncing first makes the server report any failed request of the host still in flight before
    // the log is read.
    ruvello::test::syncDisplay (hostDisplay);
    const auto ofThePlugIn = xErrors.getReportsNotFrom (hostDisplay);
    EXPECT_TRUE (ofThePlugIn.empty()) << ofThePlugIn.size() << " X requests of the plug-in failed:\n"
                                      << ruvello::test::describe (ofThePlugIn);
    EXPECT_EQ (xErrors.countReportsFrom (hostDisplay), 0u) << "X requests of the host's own windows failed:\n"
                                                           << ruvello::test::describe (xErrors.getReports());
}

std::unique_ptr<juce::AudioPluginInstance> Vst3Host::load()
{
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}

} // namespace ruvello::test
