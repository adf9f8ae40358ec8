/*
 * Corrects Cyrillic key presses on the preset-name field. Once attached, the listener sees each
 * key on that field. It reads the keyboard state, forcing Shift to the event's own value. It asks
 * mapLayoutCharacter for the character the current Russian or Ukrainian layout gives that key.
 * When that differs from the key's text character, a rebuilt key press goes straight to the field
 * and the original is consumed. windows1251CodeOf supplies the code-page comparison the mapping
 * relies on.
 */
#include "editor/presets/PresetKeyboardInput.h"

namespace ruvello::editor
{

namespace
{
    constexpr std::uintptr_t russianLanguage = 0x19;
    constexpr std::uintptr_t ukrainianLanguage = 0x22;
    constexpr size_t shiftVirtualKey = 0x10;

    /** Cyrillic letters outside U+0410..U+044F and their Windows-1251 codes. */
    struct CodePageLetter
    {
        juce::juce_wchar letter;
        int code;
    };

    // Each letter's code is compared with the typed character, just like the contiguous block
    // handled in windows1251CodeOf.
    constexpr CodePageLetter extraWindows1251Letters[] = {
        { 0x0401, 168 }, { 0x0451, 184 },   // Ё ё
        { 0x0404, 170 }, { 0x0454, 186 },   // Є є
        { 0x0406, 178 }, { 0x0456, 179 },   // І і
        { 0x0407, 175 }, { 0x0457, 191 },   // Ї ї
        { 0x0490, 165 }, { 0x0491, 180 },   // Ґ ґ
    };
} // namespace

PresetKeyboardInput::PresetKeyboardInput (const KeyboardLayoutQueries& layoutQueries)
    : queries (layoutQueries)
{
}

PresetKeyboardInput::~PresetKeyboardInput()
{
    // Detaching here keeps the field from holding a listener pointer to this destroyed object.
    attachTo (nullptr);
}

void PresetKeyboardInput::attachTo (juce::TextEditor* newEditor)
{
    // The SafePointer is null when the old field was already deleted, so there is nothing to
    // remove from.
    if (auto* previous = editor.getComponent())
        previous->removeKeyListener (this);

    editor = newEditor;

    if (newEditor != nullptr)
        newEditor->addKeyListener (this);
}

bool PresetKeyboardInput::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    auto* field = editor.getComponent();

    // Keys from other components, or arriving after the field is gone, pass through untouched.
    if (field == nullptr || originatingComponent != field)
        return false;

    KeyboardLayoutQueries::KeyboardState state {};

    // When the state cannot be read, no correction is attempted and the key goes on as it came.
    if (! queries.readKeyboardState (state))
        return false;

    // The state read from the system may lag behind the event; the event's
    // own Shift is what the user held for this key.
    state[shiftVirtualKey] = key.getModifiers().isShiftDown() ? 0x80 : 0;

    const auto corrected = mapLayoutCharacter (key, queries.getCurrentLayout(), state, queries);

    // Returning false here lets the field handle the original key itself, so nothing is inserted
    // twice.
    if (corrected == key.getTextCharacter())
        return false;

    // The rebuilt press keeps the key code and modifiers and swaps in the corrected character. The
    // field's own answer becomes this listener's answer.
    return field->keyPressed (juce::KeyPress (key.getKeyCode(), key.getModifiers(), corrected));
}

juce::juce_wchar PresetKeyboardInput::mapLayoutCharacter (const juce::KeyPress& key, std::uintptr_t layout,
                                                          const KeyboardLayoutQueries::KeyboardState& state,
                                                          const KeyboardLayoutQueries& layoutQueries)
{
    const auto typed = key.getTextCharacter();

    // Only characters 128..255 can be a Windows-1251 Cyrillic code. Anything else, ASCII included,
    // is already right.
    if (typed < 128 || typed > 255)
        return typed;

    // The low ten bits of the layout value are what 0x19 and 0x22 are compared with.
    const auto language = layout & 0x3ff;

    if (language != russianLanguage && language != ukrainianLanguage)
        return typed;

    const auto modifiers = key.getModifiers();
    const auto keyCode = key.getKeyCode();

    // Ctrl and Alt chords are shortcuts, not letters. Key codes that don't fit in 16 bits can't be
    // passed as a character below.
    if (modifiers.isCtrlDown() || modifiers.isAltDown() || keyCode < 0 || keyCode > 0xffff)
        return typed;

    int virtualKey = keyCode;

    // For A–Z the key code is used as the virtual key directly. Any other code is looked up as a
    // character in this layout, and -1 means the layout has no key for it.
    if (keyCode < 'A' || keyCode > 'Z')
    {
        virtualKey = layoutQueries.getVirtualKeyForCharacter (static_cast<juce::juce_wchar> (keyCode), layout);

        if (virtualKey == -1)
            return typed;
    }

    // Only the low byte is passed on as the virtual key.
    const auto keyByte = static_cast<unsigned int> (virtualKey) & 0xffu;
    const auto scanCode = layoutQueries.getScanCode (keyByte, layout);
    const auto translated = layoutQueries.translateKey (keyByte, scanCode, state, layout);

    // Dead keys or multi-character results give no single letter to compare, so the typed
    // character stays.
    if (translated.length() != 1)
        return typed;

    const auto letter = translated[0];
    const auto code = windows1251CodeOf (letter);

    // For example, typed 192 with the layout translating to U+0410 gives code 192, a match, so
    // U+0410 is returned. Any mismatch keeps the typed character.
    return code >= 0 && static_cast<juce::juce_wchar> (code) == typed ? letter : typed;
}

int PresetKeyboardInput::windows1251CodeOf (juce::juce_wchar letter) noexcept
{
    // The contiguous block: U+0410 maps to 192, U+0430 to 0x20 + 192 = 224, and U+044F to 255.
    if (letter >= 0x0410 && letter <= 0x044f)
        return static_cast<int> (letter - 0x0410) + 192;

    for (const auto& entry : extraWindows1251Letters)
        if (entry.letter == letter)
            return entry.code;

    // Latin letters, digits and Cyrillic letters outside this code page all land here.
    return -1;
}

} // namespace ruvello::editor
