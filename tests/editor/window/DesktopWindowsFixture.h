#pragma once

// The set-up shared by the DesktopWindows tests (DesktopWindows*Test.cpp and
// WindowManagerFocusTest.cpp, which instantiates the suite for both
// desktops): the editor's windows driven as a user drives them, through the
// X server, on a display with openbox managing the windows or on one without
// a window manager. One fixture type for all the files, as GoogleTest wants
// of the tests of one suite.

#include "editor/EditorTestFixture.h"

#include "editor/presets/PresetAlertWindow.h"
#include "editor/presets/PresetMenuRow.h"
#include "editor/presets/PresetPopupContent.h"
#include "support/MessageLoop.h"
#include "support/RealInput.h"
#include "support/TemporaryFolder.h"
#include "support/WindowManager.h"
#include "support/XErrorLog.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ruvello::test
{

/** The desktop a test runs on. */
enum class Desktop
{
    noWindowManager,
    openbox
};

/** The first component of type T in c's tree, c included. */
template <typename T>
T* findInTree (juce::Component& c)
{
    if (auto* found = dynamic_cast<T*> (&c))
        return found;

    for (auto* child : c.getChildren())
        if (auto* found = findInTree<T> (*child))
            return found;

    return nullptr;
}

/** The real editor of a real processor in a window on the desktop, over a
    preset folder of the test's own, on the test process's own display,
    managed by openbox or by nothing. */
class DesktopWindows : public ::testing::TestWithParam<Desktop>
{
public:
    DesktopWindows()
    {
        // The library takes its folder from HOME while the processor is built.
        homeRedirection.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE (x.isOpen());

        if (! input.isAvailable())
            GTEST_SKIP() << "the X server has no XTest extension";

        if (GetParam() == Desktop::openbox)
        {
            windowManager = std::make_unique<test::WindowManager> (x);
            ASSERT_TRUE (windowManager->isRunning()) << "openbox did not start";
        }

        barrier = std::make_unique<test::JuceEventBarrier> (x);
    }

    /** Opens the editor on the desktop and waits until the window is on the
        screen (in a frame of the window manager's, when one runs). */
    RuvelloAudioProcessorEditor& showEditor()
    {
        f.openEditor();
        f.showOnDesktop();

        const auto shown = waitUntil ([this]
                                      {
                                          const auto window = editorWindow();
                                          return window != 0 && x.isViewable (window)
                                              && (windowManager == nullptr || x.getTopLevelOf (window) != window);
                                      });
        EXPECT_TRUE (shown) << "the editor's window did not appear: viewable " << x.isViewable (editorWindow())
                            << ", in a frame " << (x.getTopLevelOf (editorWindow()) != editorWindow());
        EXPECT_TRUE (settle());
        return f.editor();
    }

    /** Shows the editor inside a window of another program, as a host holds
        it; that window, or 0 when the editor did not show in it. */
    XWindowId showEditorInsideAnotherWindow()
    {
        auto& opened = f.openEditor();
        const auto holder = x.createMappedWindow ({ 40, 40, opened.getWidth(), opened.getHeight() });
        opened.addToDesktop (0, reinterpret_cast<void*> (static_cast<std::uintptr_t> (holder)));
        opened.setVisible (true);

        if (! waitUntil ([this] { return editorWindow() != 0 && x.isViewable (editorWindow()); }) || ! settle())
            return 0;

        return holder;
    }

    /** The editor on the screen with a My preset "Base" saved and selected,
        so the save dialog suggests "Base Edit"; null when that failed. */
    RuvelloAudioProcessorEditor* showEditorWithBaseSelected()
    {
        juce::String baseId;

        if (! library().saveUserPreset ("Base", baseId).wasOk())
            return nullptr;

        auto& e = showEditor();
        e.refreshPresetSelection();
        return settle() ? &e : nullptr;
    }

    XWindowId editorWindow() { return test::RealInput::windowOf (f.editor()); }

    /** The window manager (when one runs), then JUCE, has handled what
        reached it before. */
    bool catchUp()
    {
        return (windowManager == nullptr || windowManager->waitUntilIdle()) && barrier->wait();
    }

    /** Asks the X server a question on JUCE's connection, as code of the
        program or of a host may at any moment: the answer comes after every
        event the server sent JUCE before, which Xlib then holds in its queue.
        JUCE reads its connection only when there is something to read, so it
        gets to those events only once something more comes. [message thread] */
    static void pullEventsIntoJucesQueue() { test::syncDisplay (test::getJuceDisplay()); }

    /** Catches up twice over: what one of them does in answer to the other
        is handled too. */
    bool settle()
    {
        return catchUp() && catchUp();
    }

    /** A real click on a point of a component that is on the screen. */
    void click (const juce::Component& component, juce::Point<int> localPoint)
    {
        const auto pixel = input.findOnScreen (component, localPoint);
        ASSERT_TRUE (pixel.has_value());
        input.click (*pixel);
    }

    void click (const juce::Component& component) { click (component, component.getLocalBounds().getCentre()); }

    /** A point of target (or of a child of it, when children count) that a
        click on the screen reaches: the topmost component there is target,
        and it lies outside avoid (screen pixels). The centre when it will do. */
    std::optional<juce::Point<int>> findReachablePoint (juce::Component& target, bool childrenCount,
                                                        juce::Rectangle<int> avoid)
    {
        auto* peer = target.getPeer();

        if (peer == nullptr)
            return {};

        auto& windowComponent = peer->getComponent();

        auto reachable = [&] (juce::Point<int> local)
        {
            auto* hit = windowComponent.getComponentAt (windowComponent.getLocalPoint (&target, local));
            const auto pixel = input.findOnScreen (target, local);

            return pixel.has_value() && ! avoid.contains (*pixel)
                && (hit == &target || (childrenCount && target.isParentOf (hit)));
        };

        const auto area = target.getLocalBounds();

        if (reachable (area.getCentre()))
            return area.getCentre();

        for (int y = area.getY() + 4; y < area.getBottom(); y += 8)
            for (int xPos = area.getX() + 4; xPos < area.getRight(); xPos += 8)
                if (reachable ({ xPos, y }))
                    return juce::Point<int> { xPos, y };

        return {};
    }

    /** True when a's window is stacked above b's: among the root's children
        (the frames, under a window manager) and, when one runs, in its own
        stacking list of the clients. */
    bool isStackedAbove (XWindowId a, XWindowId b) const
    {
        auto above = [] (const std::vector<XWindowId>& bottomToTop, XWindowId upper, XWindowId lower)
        {
            const auto upperAt = std::find (bottomToTop.begin(), bottomToTop.end(), upper);
            const auto lowerAt = std::find (bottomToTop.begin(), bottomToTop.end(), lower);
            return upperAt != bottomToTop.end() && lowerAt != bottomToTop.end() && upperAt > lowerAt;
        };

        if (! above (x.getRootStacking(), x.getTopLevelOf (a), x.getTopLevelOf (b)))
            return false;

        return windowManager == nullptr || above (x.getClientStacking(), a, b);
    }

    bool hasFocus (XWindowId window) const
    {
        const auto focus = x.getInputFocus();
        return focus != 0 && window != 0 && x.shareTopLevel (focus, window);
    }

    PresetLibrary& library() { return f.processor->presetLibrary; }

    juce::StringArray userPresetNames()
    {
        juce::StringArray names;

        for (const auto& preset : library().getUserPresets())
            names.add (preset.name);

        return names;
    }

    /** The newest preset dialog while it is open. */
    editor::PresetAlertWindow* openDialog()
    {
        auto& dialogs = f.editor().presetDialogs;

        if (dialogs.empty() || dialogs.back() == nullptr || ! dialogs.back()->isCurrentlyModal (false))
            return nullptr;

        return dynamic_cast<editor::PresetAlertWindow*> (dialogs.back().get());
    }

    /** Waits until a preset dialog is on the screen with the X focus in its
        window: what a user sees before going on. */
    editor::PresetAlertWindow* waitForFocusedDialog()
    {
        waitUntil ([this]
                   {
                       auto* dialog = openDialog();
                       const auto window = dialog != nullptr ? test::RealInput::windowOf (*dialog) : 0;
                       return window != 0 && x.isViewable (window) && hasFocus (window);
                   });
        return openDialog();
    }

    /** Types a name into the save dialog that has the focus and saves it
        with Return, once the field holds the name. */
    ::testing::AssertionResult saveWithTypedName (editor::PresetAlertWindow& dialog, const juce::String& name)
    {
        input.typeText (name);

        if (! waitUntil ([&] { return dialog.getTextEditorContents (editor::PresetAlertWindow::nameFieldName) == name; }))
            return ::testing::AssertionFailure() << "the name field holds \""
                                                 << dialog.getTextEditorContents (editor::PresetAlertWindow::nameFieldName) << "\"";

        input.pressKey ("Return");

        if (! waitUntil ([this] { return openDialog() == nullptr; }))
            return ::testing::AssertionFailure() << "Return did not save";

        if (! userPresetNames().contains (name))
            return ::testing::AssertionFailure() << "saved: " << userPresetNames().joinIntoString (" | ");

        return ::testing::AssertionSuccess();
    }

    /** Waits until the dialog has been seen long enough that key answers
        it, presses key and waits until the dialog has gone. */
    ::testing::AssertionResult answerOnceRead (editor::PresetAlertWindow& dialog, const char* key = "Return")
    {
        if (! waitUntil ([&] { return dialog.getKeyboardModel().mayAnswer(); }))
            return ::testing::AssertionFailure() << "the dialog never got ready to take " << key;

        input.pressKey (key);

        if (! waitUntil ([this] { return openDialog() == nullptr; }))
            return ::testing::AssertionFailure() << key << " pressed once the dialog was read did nothing";

        return ::testing::AssertionSuccess();
    }

    float parameterValue (const char* id) { return f.value (id); }

    /** Opens the browser on My presets; its card of the one My preset, or null. */
    editor::PresetMenuRow* openMyPresetsInTheBrowserOf (RuvelloAudioProcessorEditor& e);

    /** Cancels the open dialogs and closes the browser, then saves the My
        preset "Doomed" again if a Return deleted it, so a next round starts
        as the first did. False when that failed. */
    bool closeDialogsAndKeepDoomed (RuvelloAudioProcessorEditor& e)
    {
        e.cancelOpenPresetDialogs();
        e.closeWhatIsOpenOverTheWindow();

        if (! waitUntil ([&] { return openDialog() == nullptr && e.presetSelector.getCurrentCallOut() == nullptr; }) || ! settle())
            return false;

        juce::String doomedId;
        return userPresetNames().contains ("Doomed") || library().saveUserPreset ("Doomed", doomedId).wasOk();
    }

    /** Runs the message loop until done() holds, for 10 s at most, making
        the window manager and JUCE catch up in each round. Each of them may
        hold back what it was sent, or what it asked for, until it next hears
        from the X server (on a real desktop something always comes along:
        the pointer moves, a clock redraws), and here nothing else would. */
    bool waitUntil (const std::function<bool()>& done)
    {
        return test::runMessageLoopUntil ([this, &done] { return catchUp() && done(); }, 10000);
    }

    const test::TemporaryFolder home { "ruvello-desktop-windows" };
    std::optional<test::ScopedEnvironmentVariable> homeRedirection { std::in_place, "HOME", home.getFile().getFullPathName() };
    test::TestXConnection x;
    test::RealInput input { x };
    std::unique_ptr<test::WindowManager> windowManager;
    std::unique_ptr<test::JuceEventBarrier> barrier;
    test::EditorFixture f;
};

/** Opens the preset browser on My presets with real clicks; its one card. */
inline editor::PresetMenuRow* openMyPresetsInTheBrowser (DesktopWindows& t, RuvelloAudioProcessorEditor& e)
{
    t.click (e.presetSelector);

    if (! t.waitUntil ([&e]
                       {
                           auto* box = e.presetSelector.getCurrentCallOut();
                           return box != nullptr && box->isShowing();
                       }))
        return nullptr;

    auto* browser = findInTree<editor::PresetPopupContent> (*e.presetSelector.getCurrentCallOut());

    if (browser == nullptr || ! t.settle())
        return nullptr;

    t.click (browser->getHeader());

    if (! t.waitUntil ([browser] { return browser->isShowingMyPresets() && browser->getRows().size() == 1; }) || ! t.settle())
        return nullptr;

    return browser->getRows().front().get();
}

inline editor::PresetMenuRow* DesktopWindows::openMyPresetsInTheBrowserOf (RuvelloAudioProcessorEditor& e)
{
    return openMyPresetsInTheBrowser (*this, e);
}

/** Opens the delete dialog of the browser's one My preset with real clicks;
    the dialog once it has the focus, settled, or null. */
inline editor::PresetAlertWindow* openDeleteDialogFromTheBrowser (DesktopWindows& t, RuvelloAudioProcessorEditor& e)
{
    auto* card = openMyPresetsInTheBrowser (t, e);

    if (card == nullptr)
        return nullptr;

    t.click (*card, card->getDeleteButtonBounds().getCentre());
    auto* dialog = t.waitForFocusedDialog();
    return dialog != nullptr && t.settle() ? dialog : nullptr;
}

/** The keys that reached the window's own component: what the editor leaves
    unused goes on there, and in a host on to the host. */
struct KeysReachingTheWindow final : juce::KeyListener
{
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        keys.add (key);
        return false;
    }

    bool hasHeard (int keyCode) const
    {
        return std::any_of (keys.begin(), keys.end(), [keyCode] (const juce::KeyPress& key) { return key.getKeyCode() == keyCode; });
    }

    juce::Array<juce::KeyPress> keys;
};

} // namespace ruvello::test
