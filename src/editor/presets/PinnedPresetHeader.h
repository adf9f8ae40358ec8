#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ruvello::editor
{

/** The browser's pinned header: "My presets" and a chevron; a click switches
    between the factory list and My presets. [message thread] */
class PinnedPresetHeader final : public juce::Component,
                                 public juce::SettableTooltipClient
{
public:
    PinnedPresetHeader();
    ~PinnedPresetHeader() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** Run by a click that was not dragged. */
    std::function<void()> action;

    /** Only turns the chevron: left while My presets are shown, else right. */
    bool showingMyPresets = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PinnedPresetHeader)
};

} // namespace ruvello::editor
