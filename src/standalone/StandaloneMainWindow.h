#pragma once

namespace juce
{
class StandaloneFilterWindow;
}

namespace ruvello
{

/** The standalone program's main window (JUCE's wrapper window); null
    before it opens and after it closes. [message thread] */
juce::StandaloneFilterWindow* findStandaloneMainWindow();

} // namespace ruvello
