// Two editors of one process, each with or without a dialog, in windows of
// their own or in one host window, driven as a user drives them: real clicks
// and key presses through the X server (XTest), on a display with openbox
// managing the windows and on one without a window manager. Which window is
// in front and which holds the keyboard focus is asked of the X server
// itself.

#include "editor/window/DesktopWindowsFixture.h"

#include "editor/window/EditorWindowSize.h"

#include <optional>
#include <vector>

namespace ruvello::test
{
namespace
{

/** Two editors of one process, as a host runs two instances, each with or
    without an open dialog. Real clicks on a button of each: an editor whose
    own dialog is open takes none, and its own dialog comes to the front with
    the focus; the other takes it as if no dialog were open anywhere, and
    under a window manager its window stays above the other's dialog. */
TEST_P (DesktopWindows, ADialogBlocksOnlyItsOwnEditorOfTwoInOneProcess)
{
    enum class Kind
    {
        save,
        deletion,
        warning
    };

    struct Case
    {
        const char* name;
        Kind kind;
        std::vector<int> openedInOrder; // 0 is the first editor, 1 the second
    };

    const Case cases[] = {
        { "save, first only", Kind::save, { 0 } },
        { "save, second only", Kind::save, { 1 } },
        { "save, first then second", Kind::save, { 0, 1 } },
        { "save, second then first", Kind::save, { 1, 0 } },
        { "delete, first only", Kind::deletion, { 0 } },
        { "delete, second then first", Kind::deletion, { 1, 0 } },
        { "warning, second only", Kind::warning, { 1 } },
        { "warning, first then second", Kind::warning, { 0, 1 } },
    };

    juce::String doomedId;
    ASSERT_TRUE (library().saveUserPreset ("Doomed", doomedId).wasOk());

    // A second instance over the same preset folder.
    std::optional<test::ScopedEnvironmentVariable> secondHome { std::in_place, "HOME", home.getFile().getFullPathName() };
    test::EditorFixture second;
    secondHome.reset();

    // Side by side as far as the screen allows, each at its smallest.
    test::EditorFixture* fixtures[] = { &f, &second };
    const juce::Point<int> places[] = { { 0, 0 }, { 505, 495 } };

    for (int i = 0; i < 2; ++i)
    {
        fixtures[i]->openEditorSized (editor::minEditorWidth, editor::minEditorHeight);
        fixtures[i]->showOnDesktop();
        fixtures[i]->editor().getTopLevelComponent()->setTopLeftPosition (places[i]);
    }

    auto editorAt = [&] (int i) -> RuvelloAudioProcessorEditor& { return fixtures[i]->editor(); };
    auto windowOf = [] (const juce::Component& c) { return test::RealInput::windowOf (c); };

    ASSERT_TRUE (waitUntil ([&] { return x.isViewable (windowOf (editorAt (0))) && x.isViewable (windowOf (editorAt (1))); }));
    ASSERT_TRUE (settle());

    auto openDialogOf = [&] (int i) -> juce::Component*
    {
        auto& dialogs = editorAt (i).presetDialogs;

        if (dialogs.empty() || dialogs.back() == nullptr || ! dialogs.back()->isCurrentlyModal (false))
            return nullptr;

        return dialogs.back().get();
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        for (auto i : c.openedInOrder)
        {
            auto& e = editorAt (i);

            if (c.kind == Kind::save)
                e.showSavePresetDialog ("Kept");
            else if (c.kind == Kind::deletion)
                e.showDeletePresetDialog ("U" + doomedId);
            else
                e.showPresetWarning ("Preset could not be saved", "The folder is not writable.");

            ASSERT_TRUE (waitUntil ([&] { return openDialogOf (i) != nullptr && x.isViewable (windowOf (*openDialogOf (i))); }));
        }

        ASSERT_TRUE (settle());

        for (int i = 0; i < 2; ++i)
        {
            SCOPED_TRACE (i == 0 ? "a click on the first editor" : "a click on the second editor");
            auto& e = editorAt (i);
            auto* ownDialog = openDialogOf (i);
            auto* otherDialog = openDialogOf (1 - i);
            const auto otherArea = x.getScreenBounds (x.getTopLevelOf (windowOf (editorAt (1 - i)))).value_or (juce::Rectangle<int>());
            const auto point = findReachablePoint (e.reverseButton, false, otherArea);
            ASSERT_TRUE (point.has_value());

            const auto before = e.reverseButton.getToggleState();
            click (e.reverseButton, *point);

            if (ownDialog != nullptr)
            {
                EXPECT_TRUE (waitUntil ([&] { return hasFocus (windowOf (*ownDialog)); }))
                    << "its own dialog did not come to the front with the focus";
                ASSERT_TRUE (settle());
                EXPECT_EQ (e.reverseButton.getToggleState(), before) << "the click reached an editor its dialog blocks";

                // A letter typed now lands in its own name field, replacing the suggestion.
                if (auto* field = dynamic_cast<juce::AlertWindow&> (*ownDialog).getTextEditor (editor::PresetAlertWindow::nameFieldName))
                {
                    input.typeText ("q");
                    EXPECT_TRUE (waitUntil ([&] { return field->getText() == "q"; })) << "its own field holds \"" << field->getText() << "\"";
                }

                if (otherDialog != nullptr)
                {
                    EXPECT_TRUE (isStackedAbove (windowOf (*ownDialog), windowOf (*otherDialog)));
                }
            }
            else
            {
                EXPECT_TRUE (waitUntil ([&] { return e.reverseButton.getToggleState() != before; }))
                    << "the other editor's dialog blocked the click";
                ASSERT_TRUE (settle());

                // A key typed now reaches its window: the other editor's
                // dialog does not take it. It presses the clicked button
                // no second time.
                KeysReachingTheWindow reaching;
                e.getTopLevelComponent()->addKeyListener (&reaching);
                input.pressKey ("Return");
                EXPECT_TRUE (waitUntil ([&] { return reaching.hasHeard (juce::KeyPress::returnKey); }))
                    << "the other editor's dialog blocked the key";
                e.getTopLevelComponent()->removeKeyListener (&reaching);
                EXPECT_NE (e.reverseButton.getToggleState(), before) << "Return pressed the clicked button again";

                // A window manager raises the clicked window; nothing may put the other's dialog back over it.
                if (windowManager != nullptr && otherDialog != nullptr)
                {
                    EXPECT_TRUE (isStackedAbove (windowOf (e), windowOf (*otherDialog))) << "the other editor's dialog came over it";
                }
            }
        }

        for (int i = 0; i < 2; ++i)
            editorAt (i).cancelOpenPresetDialogs();

        ASSERT_TRUE (waitUntil ([&] { return juce::Component::getNumCurrentlyModalComponents() == 0; }));
        ASSERT_TRUE (settle());
    }
}

// A host may show two plug-in views in one window. A dialog blocks its own
// editor only: the user clicking into the other editor keeps the focus there.
TEST_P (DesktopWindows, ADialogLeavesTheFocusToAnotherEditorInTheSameHostWindow)
{
    std::optional<test::ScopedEnvironmentVariable> secondHome { std::in_place, "HOME", home.getFile().getFullPathName() };
    test::EditorFixture second;
    secondHome.reset();

    auto& first = f.openEditorSized (editor::minEditorWidth, editor::minEditorHeight);
    auto& other = second.openEditorSized (editor::minEditorWidth, editor::minEditorHeight);
    const auto holder = x.createMappedWindow ({ 20, 20, first.getWidth() + other.getWidth() + 10, first.getHeight() });
    const auto holderHandle = reinterpret_cast<void*> (static_cast<std::uintptr_t> (holder));
    first.addToDesktop (0, holderHandle);
    other.addToDesktop (0, holderHandle);
    other.setTopLeftPosition (first.getWidth() + 10, 0);
    first.setVisible (true);
    other.setVisible (true);

    const auto firstWindow = test::RealInput::windowOf (first);
    const auto otherWindow = test::RealInput::windowOf (other);
    ASSERT_TRUE (waitUntil ([&] { return x.isViewable (firstWindow) && x.isViewable (otherWindow); }));
    ASSERT_TRUE (settle());

    click (first.savePresetButton);
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
    ASSERT_TRUE (settle());

    // The host hands the click's focus to the other view.
    x.setInputFocus (otherWindow);
    ASSERT_TRUE (waitUntil ([&] { return x.getInputFocus() == otherWindow; }));

    for (int i = 0; i < 5; ++i)
    {
        test::runMessageLoopFor (100);
        ASSERT_TRUE (settle());
    }

    EXPECT_EQ (x.getInputFocus(), otherWindow) << "the other editor lost the focus (the dialog's window is "
                                               << test::RealInput::windowOf (*dialog) << ")";

    f.editor().cancelOpenPresetDialogs();
    ASSERT_TRUE (waitUntil ([this] { return openDialog() == nullptr; }));
    first.removeFromDesktop();
    other.removeFromDesktop();
    x.destroyWindow (holder);
}

} // namespace
} // namespace ruvello::test
