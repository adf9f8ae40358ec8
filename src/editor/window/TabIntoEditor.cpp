#include "editor/window/TabIntoEditor.h"

#include <vector>

namespace ruvello::editor
{

TabIntoEditor::TabIntoEditor (juce::Component& editorToEnter)
    : editor (editorToEnter)
{
}

bool TabIntoEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto modifiers = key.getModifiers();

    if (! key.isKeyCode (juce::KeyPress::tabKey) || modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown())
        return false;

    // A control of the editor holds it: JUCE moves it on.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && editor.isParentOf (focused))
        return false;

    if (! editor.isShowing())
        return false;

    const auto traverser = editor.createKeyboardFocusTraverser();
    const auto controls = traverser != nullptr ? traverser->getAllComponents (&editor) : std::vector<juce::Component*> {};

    if (controls.empty())
        return false;

    auto* target = modifiers.isShiftDown() ? controls.back() : controls.front();

    // Not past a box or dialog that is open over the editor.
    if (target->isCurrentlyBlockedByAnotherModalComponent())
        return false;

    target->grabKeyboardFocus();
    return true;
}

} // namespace ruvello::editor
