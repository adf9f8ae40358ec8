/*
 * Supplies a keyboard focus traverser that never names a default component.
 */
#include "editor/window/TabOnlyFocusTraverser.h"

namespace ruvello::editor
{

juce::Component* TabOnlyFocusTraverser::getDefaultComponent (juce::Component*)
{
    return nullptr;
}

} // namespace ruvello::editor
