/*
 * Supplies the platform's answers to KeyboardLayoutQueries as one shared object. On Windows each
 * query passes its layout, held as an integer, to the matching Win32 keyboard call and turns it
 * back into an HKL on the way in. On other platforms fixed answers report no held keys, no layout,
 * no key for a character and no translation.
 */
#include "editor/desktop/KeyboardLayoutQueries.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#endif

namespace ruvello::editor
{

namespace
{
#if JUCE_WINDOWS
    class WindowsKeyboardLayoutQueries final : public KeyboardLayoutQueries
    {
    public:
        bool readKeyboardState (KeyboardState& state) const override
        {
            // GetKeyboardState returns zero when it fails, which becomes false; the 256-entry
            // array is the size of buffer the call fills.
            return GetKeyboardState (state.data()) != 0;
        }

        std::uintptr_t getCurrentLayout() const override
        {
            return reinterpret_cast<std::uintptr_t> (GetKeyboardLayout (0));
        }

        int getVirtualKeyForCharacter (juce::juce_wchar character, std::uintptr_t layout) const override
        {
            // VkKeyScanExW returns a SHORT with -1 in both bytes when no key types the character;
            // widened to int it stays -1, as the interface promises.
            return static_cast<int> (VkKeyScanExW (static_cast<WCHAR> (character), toHandle (layout)));
        }

        unsigned int getScanCode (unsigned int virtualKey, std::uintptr_t layout) const override
        {
            return MapVirtualKeyExW (virtualKey, MAPVK_VK_TO_VSC, toHandle (layout));
        }

        juce::String translateKey (unsigned int virtualKey, unsigned int scanCode,
                                   const KeyboardState& state, std::uintptr_t layout) const override
        {
            // Zero-filled so that units the call does not write stay zero; the 4 here and the
            // buffer size passed to ToUnicodeEx must agree.
            WCHAR buffer[4] = {};
            // Flag 4 leaves the keyboard state as it was, so typing is not disturbed.
            const auto count = ToUnicodeEx (virtualKey, scanCode, state.data(), buffer, 4, 4, toHandle (layout));

            // ToUnicodeEx gives a negative count for a dead key and 0 for no character; both
            // become an empty string.
            if (count <= 0)
                return {};

            return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (buffer)),
                                 static_cast<size_t> (count));
        }

    private:
        static HKL toHandle (std::uintptr_t layout) { return reinterpret_cast<HKL> (layout); }
    };

    using PlatformQueries = WindowsKeyboardLayoutQueries;
#else
    /** On X11 in a UTF-8 locale the key event carries the typed character:
        no layout applies, so every key passes unchanged. */
    class KeyEventKeyboardLayoutQueries final : public KeyboardLayoutQueries
    {
    public:
        bool readKeyboardState (KeyboardState& state) const override
        {
            // Every entry zero means no key is held, and reading always succeeds.
            state.fill (0);
            return true;
        }

        std::uintptr_t getCurrentLayout() const override { return 0; }

        int getVirtualKeyForCharacter (juce::juce_wchar, std::uintptr_t) const override { return -1; }

        unsigned int getScanCode (unsigned int, std::uintptr_t) const override { return 0; }

        juce::String translateKey (unsigned int, unsigned int, const KeyboardState&, std::uintptr_t) const override
        {
            return {};
        }
    };

    using PlatformQueries = KeyEventKeyboardLayoutQueries;
#endif
} // namespace

const KeyboardLayoutQueries& getPlatformKeyboardLayoutQueries()
{
    // Built on the first call and kept until the program ends; the language makes its
    // initialisation thread-safe, and every caller gets the same object.
    static const PlatformQueries queries;
    return queries;
}

} // namespace ruvello::editor
