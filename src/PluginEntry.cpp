#include "core/RuvelloAudioProcessor.h"
#include "standalone/StandaloneButtonFocus.h"
#include "standalone/StandaloneDialogFocus.h"
#include "standalone/StandaloneEnding.h"

// JUCE's wrappers call this for each new plug-in, having named the wrapper
// that asks first.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    if (juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone)
    {
        ruvello::endStandaloneAsItsCloseButtonDoes();
        ruvello::returnTheFocusToTheMainWindowFromClosingDialogs();
        ruvello::letTheWrapperButtonsTakeTheFocusByTabOnly();
    }

    return new ruvello::RuvelloAudioProcessor();
}
