#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::editor
{

/** JUCE's keyboard focus order, with one given component as the one that
    takes the focus whenever its window gains it with nothing inside holding
    it (the window showing, the window manager focusing it, a click on it).
    While that component cannot take the focus, JUCE's own choice stands.
    [message thread] */
class DefaultFocusTraverser final : public juce::KeyboardFocusTraverser
{
public:
    explicit DefaultFocusTraverser (juce::Component& defaultComponent);

    juce::Component* getDefaultComponent (juce::Component* parentComponent) override;

private:
    juce::Component::SafePointer<juce::Component> preferred;
};

} // namespace ruvello::editor
