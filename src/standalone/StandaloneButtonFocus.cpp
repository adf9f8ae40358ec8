#include "standalone/StandaloneButtonFocus.h"

#include "standalone/StandaloneMainWindow.h"

#include <juce_audio_utils/juce_audio_utils.h>

// JUCE's standalone wrapper: its window and the holder of the settings.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace ruvello
{
namespace
{
    void keepButtonsFromTheFocus (juce::Component& c)
    {
        // The editor's own controls follow the editor's rules.
        if (dynamic_cast<juce::AudioProcessorEditor*> (&c) != nullptr)
            return;

        if (auto* button = dynamic_cast<juce::Button*> (&c))
            button->setWantsKeyboardFocus (false);

        for (auto* child : c.getChildren())
            keepButtonsFromTheFocus (*child);
    }

    // The window is made right after the plug-in: it is there once the
    // program's start-up has run, a message later.
    void applyOnceTheWindowExists (int triesLeft)
    {
        if (auto* window = findStandaloneMainWindow())
        {
            keepButtonsFromTheFocus (*window);
            return;
        }

        if (triesLeft > 0)
            juce::Timer::callAfterDelay (50, [triesLeft] { applyOnceTheWindowExists (triesLeft - 1); });
    }
} // namespace

void keepTheWrapperButtonsFromTheKeyboardFocus()
{
    juce::MessageManager::callAsync ([] { applyOnceTheWindowExists (100); });
}

} // namespace ruvello
