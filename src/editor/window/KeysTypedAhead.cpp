#include "editor/window/KeysTypedAhead.h"

#include "editor/desktop/KeyEventTime.h"

#include <chrono>

namespace ruvello::editor
{

KeysTypedAhead::KeysTypedAhead (std::function<std::int64_t()> millisecondClock)
    : clock (std::move (millisecondClock))
{
}

void KeysTypedAhead::attachTo (juce::Component& editor)
{
    // Keys of another window are not this one's.
    if (attachToTopLevelOf (editor))
        keys.clear();
}

juce::Array<juce::KeyPress> KeysTypedAhead::takeKeysPressedSince (std::int64_t time)
{
    dropKeysKeptTooLong();
    juce::Array<juce::KeyPress> taken;

    for (const auto& typed : keys)
    {
        const auto msAfterTheClick = msBetweenPresses (time, typed.pressTime);

        if (msAfterTheClick >= 0 && msAfterTheClick <= maxMsAfterTheClick)
            taken.add (typed.key);
    }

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

    dropKeysKeptTooLong();

    if (keys.size() >= maxKeys)
        keys.remove (0);

    keys.add ({ key, *pressTime, clock() });

    // It goes on: a host hears what the editor does not use.
    return false;
}

std::int64_t KeysTypedAhead::steadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

void KeysTypedAhead::dropKeysKeptTooLong()
{
    // The press times cannot tell: their clock wraps, and a key pressed 49.7
    // days before the click looks pressed right after it.
    const auto now = clock();
    keys.removeIf ([now] (const TypedKey& typed) { return now - typed.keptAtMs > maxMsKept; });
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
