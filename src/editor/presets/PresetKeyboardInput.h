#pragma once

#include "editor/desktop/KeyboardLayoutQueries.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::editor
{

/** Sits on the preset-name field and makes Cyrillic letters typed under a
    Russian or Ukrainian keyboard layout arrive as the right Unicode letters
    when the key press carries them in the Windows-1251 code page. Every key it
    cannot correct goes on to the field unchanged. [message thread] */
class PresetKeyboardInput final : public juce::KeyListener
{
public:
    /** Listens to nothing until attached; queries answer the layout questions. */
    explicit PresetKeyboardInput (const KeyboardLayoutQueries& queries = getPlatformKeyboardLayoutQueries());

    /** Removes itself from the field it listens to, when that still exists. */
    ~PresetKeyboardInput() override;

    /** Moves the listener from the field it watched before (when that still
        exists) onto editor; null only detaches. */
    void attachTo (juce::TextEditor* editor);

    /** The field it listens to; null when none or when it was deleted. */
    juce::TextEditor* getEditor() const noexcept { return editor.getComponent(); }

    /** Hands the field a corrected key press and reports it used; false lets
        the key go on as it came. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** The character to insert for key under layout with that keyboard state:
        the Unicode letter when the key's text character is that letter's
        Windows-1251 code under a Russian (0x19) or Ukrainian (0x22) layout,
        otherwise the key's text character unchanged. */
    static juce::juce_wchar mapLayoutCharacter (const juce::KeyPress& key, std::uintptr_t layout,
                                                const KeyboardLayoutQueries::KeyboardState& state,
                                                const KeyboardLayoutQueries& queries);

    /** The Windows-1251 code of a Cyrillic letter that code page holds; -1 for
        any other character. */
    static int windows1251CodeOf (juce::juce_wchar letter) noexcept;

private:
    const KeyboardLayoutQueries& queries;
    juce::Component::SafePointer<juce::TextEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetKeyboardInput)
};

} // namespace ruvello::editor
