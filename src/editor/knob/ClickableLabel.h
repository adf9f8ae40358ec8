#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ruvello::editor
{

/** A label that runs an action when clicked without moving the mouse, after
    doing everything a label does on mouse-up. [message thread] */
class ClickableLabel final : public juce::Label
{
public:
    ClickableLabel() = default;
    ~ClickableLabel() override;

    /** Runs on a click that did not drag; empty means none. */
    std::function<void()> onClick;

    void mouseUp (const juce::MouseEvent& event) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
};

} // namespace ruvello::editor
