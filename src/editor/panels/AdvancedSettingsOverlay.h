#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ruvello::editor
{

/** A transparent layer as large as the call-out that shows one settings
    panel at given bounds. Its creator makes it a mouse listener of the
    call-out box: a press on the box beyond 8 pixels around the panel closes
    the call-out. The panel's suggestion list becomes the overlay's child, so
    it may open anywhere in the window. [message thread] */
class AdvancedSettingsOverlay final : public juce::Component
{
public:
    /** The margin around the panel in which a press does not close the call-out. */
    static constexpr int panelMargin = 8;

    /** Takes over panel and places it at panelBounds; only area's width and
        height are used, as the overlay's size. */
    AdvancedSettingsOverlay (std::unique_ptr<juce::Component> panel, juce::Rectangle<int> panelBounds,
                             juce::Rectangle<int> area);
    ~AdvancedSettingsOverlay() override;

    /** True on a visible child, the panel counting with its margin; presses
        elsewhere reach the call-out box beneath. */
    bool hitTest (int x, int y) override;

    /** As the box's mouse listener: a left press on the box itself outside
        the panel and its margin dismisses the box. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** A soft shadow and, unless the panel paints its own, the paper card. */
    void paint (juce::Graphics& g) override;

    juce::Component& getPanel() const noexcept { return *panel; }

private:
    std::unique_ptr<juce::Component> panel;

    bool isInsideChild (juce::Point<int> position) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedSettingsOverlay)
};

} // namespace ruvello::editor
