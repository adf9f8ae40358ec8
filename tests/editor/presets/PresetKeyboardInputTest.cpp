/*
 * Tests PresetKeyboardInput. The class turns a key whose character arrives as a Windows-1251 code,
 * such as a Russian "a" arriving as 224, into the letter the current layout types on that key.
 * Every other key passes through unchanged. FakeLayouts answers the layout queries from small
 * fixed tables, a scan-code rule and a Shift state the test can set or make unreadable. One case
 * table drives both the static mapLayoutCharacter and the listener attached to a TextEditor.
 * Further tests cover refusals, re-attaching and detaching through desktop peers, the code table
 * itself, and pass-through on non-Windows builds.
 */
#include "editor/presets/PresetKeyboardInput.h"
#include "editor/PresetDialogTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
    using namespace ruvello;
    using editor::KeyboardLayoutQueries;
    using editor::PresetKeyboardInput;

    // The handle's low ten bits pick the table in translateKey. For example, 0x08190819 & 0x3ff =
    // 0x19 selects the Russian table, the same as 0x04190419.
    constexpr std::uintptr_t russian = 0x04190419;
    constexpr std::uintptr_t russianMoldova = 0x08190819;
    constexpr std::uintptr_t ukrainian = 0x04220422;
    constexpr std::uintptr_t english = 0x04090409;

    // Virtual key codes for the punctuation keys that carry Cyrillic letters in the tables.
    constexpr unsigned int vkOem3 = 0xc0, vkOem5 = 0xdc, vkOem6 = 0xdd, vkOem7 = 0xde;

    /** Answers like Windows would for a Russian, a Ukrainian and an English
        layout, for the few keys the cases use. */
    class FakeLayouts final : public KeyboardLayoutQueries
    {
    public:
        // Only slot 0x10 is set, and it takes `systemShift`. Returning `stateReadable` lets a test
        // simulate a state that cannot be read.
        bool readKeyboardState (KeyboardState& state) const override
        {
            state.fill (0);
            state[0x10] = systemShift; // may disagree with the event
            return stateReadable;
        }

        std::uintptr_t getCurrentLayout() const override { return currentLayout; }

        // Only these four characters map to a key; any other character gives -1, meaning no key
        // types it.
        int getVirtualKeyForCharacter (juce::juce_wchar character, std::uintptr_t) const override
        {
            switch (character)
            {
                case '`': return static_cast<int> (vkOem3);
                case '\\': return static_cast<int> (vkOem5);
                case ']': return static_cast<int> (vkOem6);
                case '\'': return static_cast<int> (vkOem7);
                default: return -1;
            }
        }

        // translateKey accepts only this scan code, so a caller that skips getScanCode gets no
        // letter.
        unsigned int getScanCode (unsigned int virtualKey, std::uintptr_t) const override { return virtualKey + 0x100; }

        juce::String translateKey (unsigned int virtualKey, unsigned int scanCode,
                                   const KeyboardState& state, std::uintptr_t layout) const override
        {
            // A mismatched scan code gives an empty string, just as an unknown key does.
            if (scanCode != virtualKey + 0x100)
                return {};

            // Shift counts as held when the high bit of slot 0x10 is set.
            const auto shifted = (state[0x10] & 0x80) != 0;
            // Low bits 0x22 pick the Ukrainian table, 0x19 the Russian table, and anything else
            // the English one.
            const auto& keys = (layout & 0x3ff) == 0x22 ? ukrainianKeys : (layout & 0x3ff) == 0x19 ? russianKeys : englishKeys;
            const auto found = keys.find (virtualKey);

            if (found == keys.end())
                return {};

            return juce::String::charToString (shifted ? found->second.second : found->second.first);
        }

        // Public so tests can switch layout, Shift and readability between cases.
        std::uintptr_t currentLayout = russian;
        bool stateReadable = true;
        std::uint8_t systemShift = 0;

    private:
        using Letters = std::map<unsigned int, std::pair<juce::juce_wchar, juce::juce_wchar>>;

        // Each key maps to a pair of letters: unshifted first, shifted second. Keys missing from a
        // table give an empty string.
        const Letters russianKeys { { 'F', { 0x0430, 0x0410 } }, { 'Q', { 0x0439, 0x0419 } }, { vkOem3, { 0x0451, 0x0401 } } };
        const Letters ukrainianKeys { { 'F', { 0x0430, 0x0410 } }, { 'S', { 0x0456, 0x0406 } }, { vkOem6, { 0x0457, 0x0407 } },
                                      { vkOem7, { 0x0454, 0x0404 } }, { vkOem5, { 0x0491, 0x0490 } } };
        const Letters englishKeys { { 'F', { 'f', 'F' } }, { 'S', { 's', 'S' } } };
    };

    // `typed` is the character the event carries and `expected` is what the mapping should return.
    // When they are equal, the key must be left alone.
    struct KeyCase
    {
        const char* name;
        std::uintptr_t layout;
        int keyCode;
        int modifiers;
        juce::juce_wchar typed;
        juce::juce_wchar expected;
    };

    constexpr int none = 0;
    constexpr int shift = juce::ModifierKeys::shiftModifier;
    constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
    constexpr int alt = juce::ModifierKeys::altModifier;

    // The first fifteen cases correct the character. The rest must stay unchanged: Ctrl or Alt
    // held, an English layout, a character that is not such a code, a code for a different letter
    // than the key types, a letter case that disagrees with Shift, a key code too large, a key no
    // character maps to, and a key the layout leaves empty.
    const KeyCase keyCases[] = {
        { "Russian a arriving as 224", russian, 'F', none, 224, 0x0430 },
        { "Russian capital A arriving as 192", russian, 'F', shift, 192, 0x0410 },
        { "Russian short i", russian, 'Q', none, 233, 0x0439 },
        { "Russian yo on a punctuation key", russian, '`', none, 184, 0x0451 },
        { "Russian capital yo", russian, '`', shift, 168, 0x0401 },
        { "another Russian layout handle", russianMoldova, 'F', none, 224, 0x0430 },
        { "Ukrainian a", ukrainian, 'F', none, 224, 0x0430 },
        { "Ukrainian i", ukrainian, 'S', none, 179, 0x0456 },
        { "Ukrainian capital I", ukrainian, 'S', shift, 178, 0x0406 },
        { "Ukrainian yi", ukrainian, ']', none, 191, 0x0457 },
        { "Ukrainian capital YI", ukrainian, ']', shift, 175, 0x0407 },
        { "Ukrainian ye", ukrainian, '\'', none, 186, 0x0454 },
        { "Ukrainian capital YE", ukrainian, '\'', shift, 170, 0x0404 },
        { "Ukrainian ghe with upturn", ukrainian, '\\', none, 180, 0x0491 },
        { "Ukrainian capital GHE with upturn", ukrainian, '\\', shift, 165, 0x0490 },
        { "Ctrl held", russian, 'F', ctrl, 224, 224 },
        { "Alt held", russian, 'F', alt, 224, 224 },
        { "English layout", english, 'F', none, 224, 224 },
        { "plain ASCII letter", russian, 'F', none, 'f', 'f' },
        { "already Unicode Cyrillic", russian, 'F', none, 0x0430, 0x0430 },
        { "code of another letter", russian, 'F', none, 225, 225 },
        { "case disagrees with Shift", russian, 'F', shift, 224, 224 },
        { "key code beyond 16 bits", russian, 0x10046, none, 224, 224 },
        { "no key types the key code", russian, '~', none, 224, 224 },
        { "the layout gives no letter", russian, 'Z', none, 224, 224 },
    };

    // Calls the mapping directly with a state whose Shift follows the case's modifiers.
    TEST (PresetKeyboardInput, MapsWindows1251CodesToTheLayoutsCyrillicLetters)
    {
        FakeLayouts layouts;

        for (const auto& c : keyCases)
        {
            SCOPED_TRACE (c.name);
            KeyboardLayoutQueries::KeyboardState state {};
            state[0x10] = (c.modifiers & shift) != 0 ? 0x80 : 0;
            const juce::KeyPress key (c.keyCode, juce::ModifierKeys (c.modifiers), c.typed);

            EXPECT_EQ (PresetKeyboardInput::mapLayoutCharacter (key, c.layout, state, layouts), c.expected);
        }
    }

    // Runs the same cases through a listener attached to a field. keyPressed must report true only
    // for a corrected key, and only then does the field get the letter; keys not handled are never
    // delivered to the field here.
    TEST (PresetKeyboardInput, HandsTheFieldTheCorrectedLetterAndLetsOtherKeysPass)
    {
        FakeLayouts layouts;

        for (const auto& c : keyCases)
        {
            SCOPED_TRACE (c.name);
            layouts.currentLayout = c.layout;
            // The event's Shift counts, not the one the system state reports.
            layouts.systemShift = (c.modifiers & shift) != 0 ? 0 : 0x80;

            juce::TextEditor field;
            PresetKeyboardInput input (layouts);
            input.attachTo (&field);

            const juce::KeyPress key (c.keyCode, juce::ModifierKeys (c.modifiers), c.typed);
            const auto corrected = c.expected != c.typed;

            EXPECT_EQ (input.keyPressed (key, &field), corrected);
            EXPECT_EQ (field.getText(), corrected ? juce::String::charToString (c.expected) : juce::String());
        }
    }

    // Four refusals, each in its own scope: nothing attached, a key from another component, an
    // unreadable keyboard state, and a deleted field. In the last, getEditor becomes null.
    TEST (PresetKeyboardInput, LeavesKeysAloneWhenItCannotCorrectThem)
    {
        FakeLayouts layouts;
        juce::TextEditor field, otherField;
        const juce::KeyPress russianA ('F', juce::ModifierKeys(), 224);

        {
            SCOPED_TRACE ("listening to nothing");
            PresetKeyboardInput input (layouts);
            EXPECT_FALSE (input.keyPressed (russianA, &field));
        }

        {
            SCOPED_TRACE ("a key from another component");
            PresetKeyboardInput input (layouts);
            input.attachTo (&field);
            EXPECT_FALSE (input.keyPressed (russianA, &otherField));
        }

        {
            SCOPED_TRACE ("the keyboard state cannot be read");
            layouts.stateReadable = false;
            PresetKeyboardInput input (layouts);
            input.attachTo (&field);
            EXPECT_FALSE (input.keyPressed (russianA, &field));
            // Restores readability so later scopes are not refused for the wrong reason.
            layouts.stateReadable = true;
        }

        {
            SCOPED_TRACE ("the field was deleted");
            PresetKeyboardInput input (layouts);
            auto doomed = std::make_unique<juce::TextEditor>();
            input.attachTo (doomed.get());
            doomed.reset();
            EXPECT_EQ (input.getEditor(), nullptr);
        }

        EXPECT_TRUE (field.isEmpty());
    }

    // Attaching to the second field must stop correcting the first. Destroying the input must stop
    // correcting the second. Uncorrected keys reach the field as the raw 224.
    TEST (PresetKeyboardInput, ListensOnlyToTheFieldItIsAttachedToAndDetachesWhenDeleted)
    {
        // Keys arrive the way a window delivers them: key listeners first, then the field.
        FakeLayouts layouts;
        juce::TextEditor first, second;
        first.addToDesktop (0);
        second.addToDesktop (0);
        const juce::KeyPress russianA ('F', juce::ModifierKeys(), 224);

        auto input = std::make_unique<PresetKeyboardInput> (layouts);
        input->attachTo (&first);
        // Both fields are on the desktop, so their peers route the key through the listeners and
        // then the field, as a real window does.
        first.getPeer()->handleKeyPress (russianA);
        second.getPeer()->handleKeyPress (russianA);
        EXPECT_EQ (first.getText(), juce::String::charToString (0x0430));
        EXPECT_EQ (second.getText(), juce::String::charToString (224));

        input->attachTo (&second);
        first.getPeer()->handleKeyPress (russianA);
        second.getPeer()->handleKeyPress (russianA);
        EXPECT_EQ (first.getText(), juce::String::charToString (0x0430) + juce::String::charToString (224));
        EXPECT_EQ (second.getText(), juce::String::charToString (224) + juce::String::charToString (0x0430));

        input.reset();
        second.clear();
        second.getPeer()->handleKeyPress (russianA);
        EXPECT_EQ (second.getText(), juce::String::charToString (224));
    }

    // The code table must hold each listed letter with its code. Capital and small letters are
    // checked at both ends of their contiguous runs, 192..223 and 224..255. Characters outside the
    // table, including the plain value 224, give -1.
    TEST (PresetKeyboardInput, Windows1251CodesOfEveryCyrillicLetterItHolds)
    {
        struct Case
        {
            juce::juce_wchar letter;
            int code;
        };

        const Case cases[] = {
            { 0x0410, 192 }, { 0x042f, 223 }, { 0x0430, 224 }, { 0x044f, 255 },
            { 0x0401, 168 }, { 0x0451, 184 }, { 0x0404, 170 }, { 0x0454, 186 },
            { 0x0406, 178 }, { 0x0456, 179 }, { 0x0407, 175 }, { 0x0457, 191 },
            { 0x0490, 165 }, { 0x0491, 180 },
            { 0x040f, -1 }, { 0x0450, -1 }, { 0x0492, -1 }, { 'a', -1 }, { 224, -1 },
        };

        for (const auto& c : cases)
            EXPECT_EQ (PresetKeyboardInput::windows1251CodeOf (c.letter), c.code) << std::hex << c.letter;
    }

   #if ! JUCE_WINDOWS
    // On non-Windows builds, every character from 32 up to 0x04ff, with and without Shift and with
    // two key codes, must be refused. ASSERT_FALSE stops at the first swallowed key, so a failure
    // reports only one character.
    TEST (PresetKeyboardInput, OnThisPlatformEveryKeyPassesUnchanged)
    {
        // The key event already carries the typed character here: nothing is
        // corrected and no key is swallowed, whatever its character.
        auto dialog = test::makeSaveDialog ({});
        // The save dialog's name field must be the one its keyboard input is attached to, so the
        // loop tests the real wiring.
        auto* field = dialog->getTextEditor (editor::PresetAlertWindow::nameFieldName);
        ASSERT_NE (field, nullptr);
        ASSERT_EQ (dialog->getKeyboardInput().getEditor(), field);

        for (juce::juce_wchar typed = 32; typed < 0x0500; ++typed)
        {
            for (const auto modifiers : { none, shift })
            {
                for (const auto keyCode : { static_cast<int> ('F'), static_cast<int> (typed) })
                {
                    const juce::KeyPress key (keyCode, juce::ModifierKeys (modifiers), typed);
                    ASSERT_FALSE (dialog->getKeyboardInput().keyPressed (key, field)) << typed;
                }
            }
        }

        EXPECT_TRUE (field->isEmpty());
    }
   #endif
} // namespace
