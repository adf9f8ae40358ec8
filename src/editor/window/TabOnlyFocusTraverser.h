#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::editor
{

/** JUCE's keyboard focus order for Tab and Shift-Tab, with no default
    component: when the window gains the focus, or a part that does not want
    the focus is clicked or asked to take it, JUCE hands the focus to the
    default component of the part's focus container, and none of the
    controls is then chosen. A control takes the focus only by Tab, or by a
    value field opening. [message thread] */
class TabOnlyFocusTraverser final : public juce::KeyboardFocusTraverser
{
public:
    /** Always nullptr: a Return or space typed later must not press a control
        the user never chose. */
    juce::Component* getDefaultComponent (juce::Component* parentComponent) override;
};

} // namespace ruvello::editor
