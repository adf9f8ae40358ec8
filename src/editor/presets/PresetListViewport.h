#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::editor
{

/** The browser's scrolling list. A wheel movement it cannot use ends here
    instead of going back up to the browser, which hands wheel events down
    to this viewport. [message thread] */
class PresetListViewport final : public juce::Viewport
{
public:
    PresetListViewport();
    ~PresetListViewport() override;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListViewport)
};

} // namespace ruvello::editor
