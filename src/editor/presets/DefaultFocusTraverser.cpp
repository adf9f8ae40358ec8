/*
 * Chooses which component gets the focus when the window gains it. The preferred component wins
 * only if it still exists, lies inside the given parent, and is showing, enabled and wants
 * keyboard focus. Otherwise JUCE's own traverser picks.
 */
#include "editor/presets/DefaultFocusTraverser.h"

namespace ruvello::editor
{

DefaultFocusTraverser::DefaultFocusTraverser (juce::Component& defaultComponent)
    : preferred (&defaultComponent)
{
}

juce::Component* DefaultFocusTraverser::getDefaultComponent (juce::Component* parentComponent)
{
    if (auto* component = preferred.getComponent();
        component != nullptr && parentComponent != nullptr && parentComponent->isParentOf (component)
        && component->isShowing() && component->isEnabled() && component->getWantsKeyboardFocus())
        return component;

    return juce::KeyboardFocusTraverser::getDefaultComponent (parentComponent);
}

} // namespace ruvello::editor
