/*
 * Keeps one key listener on at most one top-level component. Attaching moves it from the old
 * component to the editor's current top level, and destruction removes it. The SafePointer skips a
 * component already deleted.
 */
#include "editor/window/TopLevelKeyListener.h"

namespace ruvello::editor
{

TopLevelKeyListener::~TopLevelKeyListener()
{
    if (auto* previous = topLevel.getComponent())
        previous->removeKeyListener (this);
}

bool TopLevelKeyListener::attachToTopLevelOf (juce::Component& editor)
{
    auto* newTopLevel = editor.getParentComponent() != nullptr ? editor.getTopLevelComponent() : nullptr;

    if (newTopLevel == topLevel.getComponent())
        return false;

    if (auto* previous = topLevel.getComponent())
        previous->removeKeyListener (this);

    topLevel = newTopLevel;

    if (newTopLevel != nullptr)
        newTopLevel->addKeyListener (this);

    return true;
}

} // namespace ruvello::editor
