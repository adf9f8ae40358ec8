// The save dialog's window gaining the focus from outside (a window manager
// focusing it, the user coming back to it from another program) while
// nothing inside holds the focus: the name field takes it, so what the user
// types goes into the name.

#include "editor/PresetDialogTestSupport.h"
#include "support/RealInput.h"
#include "support/TestXConnection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace ruvello
{
namespace
{

TEST (SaveDialogFocus, TheNameFieldTakesTheFocusWhenTheDialogsWindowIsFocusedFromOutside)
{
    test::TestXConnection x;
    ASSERT_TRUE (x.isOpen());

    struct Case
    {
        const char* name;
        std::function<void (editor::PresetAlertWindow&)> beforeTheFocus;
    };

    const Case cases[] {
        { "as built", [] (editor::PresetAlertWindow&) {} },
        // JUCE's alert layout runs again, as when its message changes.
        { "laid out anew", [] (editor::PresetAlertWindow& dialog) { dialog.setMessage ("Enter a name."); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Shown inside another program's window that is not on the screen
        // yet, the dialog's own request for the focus is refused.
        const auto holder = x.createMappedWindow ({ 0, 0, 600, 400 });
        x.unmapWindow (holder);
        auto dialog = test::makeSaveDialog ("Night Drive");
        ASSERT_NE (dialog->getPeer(), nullptr);
        const auto styleFlags = dialog->getPeer()->getStyleFlags();
        dialog->removeFromDesktop();
        dialog->addToDesktop (styleFlags, reinterpret_cast<void*> (static_cast<std::uintptr_t> (holder)));
        dialog->setVisible (true);
        test::runMessageLoopFor (20);
        ASSERT_FALSE (dialog->hasKeyboardFocus (true));

        c.beforeTheFocus (*dialog);
        x.mapWindow (holder);
        const auto window = test::RealInput::windowOf (*dialog);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return window != 0 && x.isViewable (window); }));
        x.setInputFocus (window);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return dialog->hasKeyboardFocus (true); }, 10000))
            << "JUCE did not hear of the focus";

        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_EQ (focused, dialog->getTextEditor (editor::PresetAlertWindow::nameFieldName))
            << "the focus went to " << (focused != nullptr ? focused->getName() : juce::String ("nothing"));
    }
}

} // namespace
} // namespace ruvello
