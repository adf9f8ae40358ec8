#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace ruvello::editor
{

/** The keyboard-layout operations the preset-name field needs to correct a
    letter that a Russian or Ukrainian layout delivered in the wrong code
    page: the keyboard state, the current layout, a character's virtual key,
    a virtual key's scan code and the layout's character for a key. Windows
    answers them from the system; elsewhere the key event already carries the
    typed character, so the platform answers say that nothing needs
    translating. Tests give their own answers. [message thread] */
class KeyboardLayoutQueries
{
public:
    /** 256 entries, one per virtual key; bit 0x80 means held down. */
    using KeyboardState = std::array<std::uint8_t, 256>;

    virtual ~KeyboardLayoutQueries() = default;

    /** Fills state with the thread's keyboard state; false when it cannot be read. */
    virtual bool readKeyboardState (KeyboardState& state) const = 0;

    /** The current thread's keyboard layout handle; its low 10 bits are the
        layout's primary language. */
    virtual std::uintptr_t getCurrentLayout() const = 0;

    /** The virtual key (low byte) and shift state (high byte) that type
        character under layout; -1 when no key does. */
    virtual int getVirtualKeyForCharacter (juce::juce_wchar character, std::uintptr_t layout) const = 0;

    /** The scan code of a virtual key under layout (0 when there is none). */
    virtual unsigned int getScanCode (unsigned int virtualKey, std::uintptr_t layout) const = 0;

    /** The characters the layout gives for a key in a keyboard state, without
        changing that state; empty for none or for a dead key. */
    virtual juce::String translateKey (unsigned int virtualKey, unsigned int scanCode,
                                       const KeyboardState& state, std::uintptr_t layout) const = 0;
};

/** The queries of the platform the program runs on. [message thread] */
const KeyboardLayoutQueries& getPlatformKeyboardLayoutQueries();

} // namespace ruvello::editor
