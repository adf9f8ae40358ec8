#pragma once

#include "editor/window/TopLevelKeyListener.h"

#include <cstdint>
#include <optional>

namespace ruvello::editor
{

/** The typing keys (a character, no Ctrl, Alt or Command) that reached the
    editor's window and that nothing of the window used, each with the time
    the X server gave its press.

    A window manager holds a click back until it has focused the clicked
    window, so letters typed right after a click on "Save" can reach the
    window before the click does, while no dialog exists to take them. Their
    press times show they came after the click. [message thread] */
class KeysTypedAhead final : public TopLevelKeyListener
{
public:
    KeysTypedAhead() = default;

    /** Listens to the editor's top-level component as it is now (none while
        the editor has no parent), which hears what its children leave
        unused; call whenever the editor's parents change. */
    void attachTo (juce::Component& editor);

    /** The keys pressed at or after the given time, oldest first; every key
        kept so far is forgotten. */
    juce::Array<juce::KeyPress> takeKeysPressedSince (std::int64_t time);

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

private:
    struct TypedKey
    {
        juce::KeyPress key;
        std::int64_t pressTime = 0;
    };

    /** As many as anyone types in the moment a click takes to come through. */
    static constexpr int maxKeys = 32;

    juce::Array<TypedKey> keys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeysTypedAhead)
};

/** A text button that tells, while a click on it runs its onClick, when the
    mouse press of that click was made, on the clock of the keys' press
    times; none for a click from the keyboard. */
class PressTimedTextButton final : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    std::optional<std::int64_t> getPressTimeOfClick() const noexcept { return pressTimeOfClick; }

    void mouseUp (const juce::MouseEvent& e) override;

private:
    std::optional<std::int64_t> pressTimeOfClick;
};

} // namespace ruvello::editor
