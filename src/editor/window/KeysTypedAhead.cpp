#include "editor/window/KeysTypedAhead.h"

#include "editor/desktop/KeyEventTime.h"

namespace ruvello::editor
{

void KeysTypedAhead::attachTo (juce::Component& editor)
{
    // Keys of another window are not this one's.
    if (attachToTopLevelOf (editor))
        keys.clear();
}

juce::Array<juce::KeyPress> KeysTypedAhead::takeKeysPressedSince (std::int64_t time)
{
    juce::Array<juce::KeyPress> taken;

    for (const auto& typed : keys)
        if (typed.pressTime >= time)
            taken.add (typed.key);

    keys.clear();
    return taken;
}

bool KeysTypedAhead::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto modifiers = key.getModifiers();
    const auto pressTime = getKeyEventTime();

    // Only keys that type, and only those the X server timed.
    if (! pressTime.has_value() || key.getTextCharacter() < ' ' || modifiers.isCtrlDown() || modifiers.isAltDown()
        || modifiers.isCommandDown())
        return false;

    if (keys.size() >= maxKeys)
        keys.remove (0);

    keys.add ({ key, *pressTime });

    // It goes on: a host hears what the editor does not use.
    return false;
}

//==============================================================================
void PressTimedTextButton::mouseUp (const juce::MouseEvent& e)
{
    const juce::Component::SafePointer<PressTimedTextButton> safeThis (this);
    pressTimeOfClick = e.mouseDownTime.toMilliseconds();

    juce::TextButton::mouseUp (e);

    if (safeThis != nullptr)
        pressTimeOfClick.reset();
}

} // namespace ruvello::editor
