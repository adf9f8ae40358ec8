#include "standalone/StandaloneMainWindow.h"

#include <juce_audio_utils/juce_audio_utils.h>

// JUCE's standalone wrapper: its window and the holder of the settings.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace ruvello
{

juce::StandaloneFilterWindow* findStandaloneMainWindow()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::StandaloneFilterWindow*> (desktop.getComponent (i)))
            return window;

    return nullptr;
}

} // namespace ruvello
