#pragma once

#include "look/RenderedImageCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::editor
{

/** The small settings button of a knob: three slider lines on a paper
    square, rendered once per hover, press and toggle state. Clicking does
    not toggle it; its owner sets the toggle state. [message thread] */
class AdvancedSettingsButton final : public juce::Button
{
public:
    explicit AdvancedSettingsButton (const juce::String& name);
    ~AdvancedSettingsButton() override;

    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

    /** The cache key of the icon for the given hover and press state and the
        current toggle state. */
    juce::String getIconKey (bool isMouseOverButton, bool isButtonDown) const;

    /** How many icons were rendered rather than drawn from the cache. */
    std::uint64_t getNumIconRenders() const noexcept { return iconCache.getNumRenders(); }

    /** Paints the icon of a button of the given size directly. ps is the
        physical pixel scale the lines are aligned to. */
    static void paintIcon (juce::Graphics& g, float width, float height, float ps,
                           bool isMouseOverButton, bool isButtonDown, bool isOn);

private:
    RenderedImageCache iconCache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedSettingsButton)
};

} // namespace ruvello::editor
