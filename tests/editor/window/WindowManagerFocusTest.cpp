// The editor's windows driven as a user drives them: real clicks and key
// presses through the X server (XTest), on a display with openbox managing
// the windows and on one without a window manager. Which window is in front
// and which holds the keyboard focus is asked of the X server itself.

#include "editor/EditorTestFixture.h"

#include "core/ParameterIds.h"
#include "editor/panels/AutoStutterSettingsPanel.h"
#include "editor/panels/FollowSettingsPanel.h"
#include "editor/presets/PresetActions.h"
#include "editor/presets/PresetAlertWindow.h"
#include "editor/presets/PresetMenuRow.h"
#include "editor/presets/PresetPopupContent.h"
#include "editor/window/EditorWindowSize.h"
#include "editor/desktop/X11Connection.h"
#include "support/OtherProgramWindow.h"
#include "support/RealInput.h"
#include "support/TemporaryFolder.h"
#include "support/WindowManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace ruvello
{
namespace
{

using test::XWindowId;

enum class Desktop
{
    noWindowManager,
    openbox
};

std::string desktopName (const ::testing::TestParamInfo<Desktop>& info)
{
    return info.param == Desktop::openbox ? "Openbox" : "NoWindowManager";
}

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

//==============================================================================
/** Real key presses sent from another thread, through a connection of its
    own, at set times, while the test's thread runs the program's message
    loop: the program handles what comes when it comes, as it would for a
    user typing while it opens a dialog. */
class KeysFromAnotherThread
{
public:
    using Clock = std::chrono::steady_clock;

    /** Sends each key name of keys, the first at start and the next ones gap apart. */
    KeysFromAnotherThread (Clock::time_point start, std::vector<std::string> keys, std::chrono::milliseconds gap)
        : thread ([this, start, keys = std::move (keys), gap]
                  {
                      test::TestXConnection own;
                      test::RealInput input { own };
                      auto at = start;

                      for (const auto& key : keys)
                      {
                          std::this_thread::sleep_until (at);
                          input.pressKey (key.c_str());
                          own.sync();

                          if (sentFirst == Clock::time_point())
                              sentFirst = Clock::now();

                          at += gap;
                      }

                      done = true;
                  })
    {
    }

    /** Sends the key after the given time once window is viewable with the
        focus (as soon as it is, by default), asking the server every
        millisecond; gives up after 10 s. */
    KeysFromAnotherThread (XWindowId window, const char* key, std::chrono::milliseconds after = {})
    {
        sendOnceReady ([window] (test::TestXConnection& own)
                       {
                           const auto focus = own.getInputFocus();
                           return own.isViewable (window) && focus != 0 && own.shareTopLevel (focus, window) ? focus : XWindowId {};
                       },
                       key, after);
    }

    /** The window that has the focus among the windows of the screen
        created from now on. */
    struct NewWindowWithFocus
    {
    };

    /** Sends the key after the given time once a window created from now
        on is viewable with the focus, asking the server every millisecond;
        gives up after 10 s. The thread has seen that no such window exists
        when this returns, so the moment that one does is seen within the
        longest wait. */
    KeysFromAnotherThread (NewWindowWithFocus, const char* key, std::chrono::milliseconds after)
    {
        std::promise<void> looked;
        auto firstLook = looked.get_future();

        sendOnceReady ([looked = std::make_shared<std::promise<void>> (std::move (looked)),
                        known = std::make_shared<std::vector<XWindowId>>()] (test::TestXConnection& own) mutable
                       {
                           if (looked != nullptr)
                           {
                               *known = own.getRootStacking();
                               looked->set_value();
                               looked.reset();
                               return XWindowId {};
                           }

                           const auto focus = own.getInputFocus();
                           const auto isNew = focus != 0 && own.isViewable (focus)
                                           && std::find (known->begin(), known->end(), own.getTopLevelOf (focus)) == known->end();
                           return isNew ? focus : XWindowId {};
                       },
                       key, after);
        firstLook.wait();
    }

    ~KeysFromAnotherThread() { thread.join(); }

    /** The longest time between two questions of the window-waiting thread,
        or between its last question and the key; read once isDone. */
    Clock::duration getLongestWait() const noexcept { return longestWait; }

    bool isDone() const noexcept { return done; }

    /** When the window was found viewable with the focus; read once isDone. */
    Clock::time_point getReadyAt() const noexcept { return readyAt; }

    /** When the first key left; read once isDone. */
    Clock::time_point getFirstSent() const noexcept { return sentFirst; }

    /** The window that had the focus when the thread found it ready; read once isDone. */
    XWindowId getFocusWhenReady() const noexcept { return focusWhenReady; }

    /** The keys that type text (letters only). */
    static std::vector<std::string> lettersOf (const juce::String& text)
    {
        std::vector<std::string> keys;

        for (auto c : text)
            keys.push_back (juce::String::charToString (c).toStdString());

        return keys;
    }

private:
    std::atomic<bool> done { false };
    Clock::time_point sentFirst, readyAt;
    Clock::duration longestWait {};
    XWindowId focusWhenReady {};
    std::thread thread;

    /** ready answers the window with the focus once the key may go, 0 until then. */
    void sendOnceReady (std::function<XWindowId (test::TestXConnection&)> ready, const char* key, std::chrono::milliseconds after)
    {
        thread = std::thread ([this, ready = std::move (ready), key, after]
                              {
                                  test::TestXConnection own;
                                  test::RealInput input { own };
                                  const auto giveUp = Clock::now() + std::chrono::seconds (10);
                                  auto asked = Clock::now();

                                  for (;;)
                                  {
                                      const auto focus = ready (own);
                                      const auto now = Clock::now();
                                      longestWait = std::max (longestWait, now - asked);
                                      asked = now;

                                      if (focus != 0)
                                      {
                                          focusWhenReady = focus;
                                          break;
                                      }

                                      if (now > giveUp)
                                      {
                                          done = true;
                                          return;
                                      }

                                      std::this_thread::sleep_for (std::chrono::milliseconds (1));
                                  }

                                  readyAt = Clock::now();

                                  if (after > std::chrono::milliseconds())
                                  {
                                      std::this_thread::sleep_until (readyAt + after);
                                      asked = readyAt + after;
                                  }

                                  input.pressKey (key);
                                  own.sync();
                                  longestWait = std::max (longestWait, Clock::now() - asked);
                                  sentFirst = Clock::now();
                                  done = true;
                              });
    }
};

TEST_P (DesktopWindows, ADeleteDialogOverTheBrowserStaysInFrontWhenTheWindowBehindIsClicked)
{
    juce::String doomedId;
    ASSERT_TRUE (library().saveUserPreset ("Doomed", doomedId).wasOk());

    auto& e = showEditor();

    // The browser, My presets, the card's delete button: each a real click.
    click (e.presetSelector);
    ASSERT_TRUE (waitUntil ([&e]
                            {
                                auto* box = e.presetSelector.getCurrentCallOut();
                                return box != nullptr && box->isShowing();
                            }));
    auto* browserBox = e.presetSelector.getCurrentCallOut();
    auto* browser = findInTree<editor::PresetPopupContent> (*browserBox);
    ASSERT_NE (browser, nullptr);
    ASSERT_TRUE (settle());

    click (browser->getHeader());
    ASSERT_TRUE (waitUntil ([browser] { return browser->isShowingMyPresets() && browser->getRows().size() == 1; }));
    auto& card = *browser->getRows().front();
    ASSERT_TRUE (card.getEntry().user);
    ASSERT_TRUE (settle());

    click (card, card.getDeleteButtonBounds().getCentre());
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "no delete dialog with the focus";
    ASSERT_TRUE (settle());

    // Both are open: the dialog over the browser, which is modal in the window.
    ASSERT_TRUE (browserBox->isCurrentlyModal (false));
    const auto dialogWindow = test::RealInput::windowOf (*dialog);
    const auto window = editorWindow();
    ASSERT_TRUE (isStackedAbove (dialogWindow, window));

    const auto dialogArea = x.getScreenBounds (x.getTopLevelOf (dialogWindow));
    ASSERT_TRUE (dialogArea.has_value());
    const auto powerBefore = parameterValue (ids::power);

    struct Target
    {
        const char* name;
        juce::Component& component;
        bool childrenCount;
    };

    const Target targets[] {
        { "the window's background", e, false },
        { "POWER", e.powerButton, false },
        { "the browser", *browser, true },
    };

    for (const auto& target : targets)
    {
        SCOPED_TRACE (target.name);
        const auto point = findReachablePoint (target.component, target.childrenCount, *dialogArea);
        ASSERT_TRUE (point.has_value()) << "no point of it outside the dialog";

        click (target.component, *point);
        ASSERT_TRUE (settle());

        const auto dialogInFront = waitUntil ([&] { return isStackedAbove (dialogWindow, window) && hasFocus (dialogWindow); });
        EXPECT_TRUE (dialogInFront) << "dialog above the window: " << isStackedAbove (dialogWindow, window)
                                    << ", focus in the dialog: " << hasFocus (dialogWindow);
        EXPECT_EQ (openDialog(), dialog) << "the dialog stays open";
    }

    EXPECT_EQ (parameterValue (ids::power), powerBefore) << "the dialog blocks the window";
    EXPECT_TRUE (userPresetNames().contains ("Doomed"));
}

TEST_P (DesktopWindows, NamesTypedIntoSaveDialogsInARowAreSaved)
{
    auto& e = showEditor();

    // Five, as the field's missing the focus depended on the order in which
    // the window manager and JUCE came to the new window: each dialog had
    // it only now and then.
    const juce::String typedNames[] { "Quiet Room", "Loud Hall", "Third Take", "Dry Run", "Last Word" };
    juce::StringArray expectedNames;

    for (const auto& typed : typedNames)
    {
        SCOPED_TRACE (typed);
        click (e.savePresetButton);

        // Typing starts as soon as the dialog shows, with the focus in its
        // window: the user does not wait for anything inside it.
        auto* dialog = waitForFocusedDialog();
        ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
        const auto suggested = dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName);

        // The first dialog has nothing to suggest; the next ones suggest a name
        // from the preset just saved, which is then selected.
        EXPECT_EQ (suggested, expectedNames.isEmpty() ? juce::String() : expectedNames[expectedNames.size() - 1] + " Edit");

        input.typeText (typed);

        // A user's Return comes a moment after the last letter, when the field
        // has told the dialog of its text (which enables Save).
        ASSERT_TRUE (settle());
        input.pressKey ("Return");

        ASSERT_TRUE (waitUntil ([&] { return openDialog() == nullptr; }))
            << "Return did not save; the field holds \""
            << dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName) << "\"";

        // The field's text is selected when the field gains the focus, so
        // what is typed replaces a suggestion.
        expectedNames.add (typed);

        auto names = userPresetNames();
        names.sort (false);
        auto expected = expectedNames;
        expected.sort (false);
        EXPECT_EQ (names.joinIntoString (" | "), expected.joinIntoString (" | "));
    }
}

TEST_P (DesktopWindows, ANameHalfTypedIsKeptWhenTheSaveDialogGetsTheFocusBack)
{
    auto& e = showEditor();
    click (e.savePresetButton);
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
    const auto typedName = [dialog] { return dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName); };

    input.typeText ("Ab");
    ASSERT_TRUE (waitUntil ([&] { return typedName() == "Ab"; }));

    // Away to another program's window, beside the editor's, and back with a
    // click on the dialog (not into its field).
    const auto editorArea = x.getScreenBounds (x.getTopLevelOf (editorWindow()));
    ASSERT_TRUE (editorArea.has_value());
    const test::OtherProgramWindow other (x, { juce::jmin (editorArea->getRight() + 20, 1180), 40 });
    ASSERT_NE (other.getWindow(), 0u) << "xmessage did not show its window";
    x.setInputFocus (other.getWindow());
    ASSERT_TRUE (waitUntil ([&other] { return other.hasFocus(); }));
    ASSERT_TRUE (settle());

    click (*dialog, { dialog->getWidth() / 2, 8 });
    const auto dialogWindow = test::RealInput::windowOf (*dialog);
    ASSERT_TRUE (waitUntil ([&] { return hasFocus (dialogWindow); })) << "the click did not bring the focus back";
    ASSERT_TRUE (settle());

    input.typeText ("cd");
    ASSERT_TRUE (settle());
    ASSERT_TRUE (settle());
    EXPECT_EQ (typedName(), "Abcd");
}

/** A dialog of the editor's that is still open, whatever its kind. */
juce::Component* findOpenEditorDialog (RuvelloAudioProcessorEditor& e)
{
    for (auto& dialog : e.presetDialogs)
        if (dialog != nullptr && dialog->isCurrentlyModal (false))
            return dialog.get();

    return nullptr;
}

TEST_P (DesktopWindows, TheEditorsWindowHasTheFocusBackAfterADialogCloses)
{
    auto& e = showEditor();

    // An open dialog other than before, on the screen with the focus.
    const auto waitForFocusedEditorDialog = [&] (const juce::Component* before)
    {
        const auto isShownWithFocus = [&]
        {
            auto* dialog = findOpenEditorDialog (e);
            const auto window = dialog != nullptr && dialog != before ? test::RealInput::windowOf (*dialog) : 0;
            return window != 0 && x.isViewable (window) && hasFocus (window);
        };

        return waitUntil (isShownWithFocus) ? findOpenEditorDialog (e) : nullptr;
    };

    {
        SCOPED_TRACE ("the save dialog");
        click (e.savePresetButton);
        ASSERT_NE (waitForFocusedEditorDialog (nullptr), nullptr) << "no save dialog with the focus";
        input.pressKey ("Escape");
        ASSERT_TRUE (waitUntil ([&] { return findOpenEditorDialog (e) == nullptr; })) << "Escape did not close the dialog";
        EXPECT_TRUE (waitUntil ([&] { return hasFocus (editorWindow()); })) << "the focus is on " << x.getInputFocus();
    }

    {
        SCOPED_TRACE ("the box telling that a save failed");
        // The folder's place is taken by a file: it can be neither made nor written.
        ASSERT_TRUE (library().presetFolder.getParentDirectory().createDirectory());
        ASSERT_TRUE (library().presetFolder.replaceWithText ("not a folder"));

        click (e.savePresetButton);
        auto* dialog = waitForFocusedEditorDialog (nullptr);
        ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
        input.typeText ("Blocked");
        ASSERT_TRUE (settle());
        input.pressKey ("Return");

        ASSERT_NE (waitForFocusedEditorDialog (dialog), nullptr) << "no warning box with the focus";
        ASSERT_TRUE (settle());
        input.pressKey ("Escape");
        ASSERT_TRUE (waitUntil ([&] { return findOpenEditorDialog (e) == nullptr; })) << "Escape did not close the box";
        EXPECT_TRUE (waitUntil ([&] { return hasFocus (editorWindow()); })) << "the focus is on " << x.getInputFocus();
        EXPECT_TRUE (library().presetFolder.deleteFile());
    }
}

/** A choice list in a settings box: the button that opens the box, the list
    in the box and the parameter it sets. */
struct ChoiceListCase
{
    const char* name;
    std::function<juce::Button& (RuvelloAudioProcessorEditor&)> opener;
    std::function<juce::ComboBox* (juce::Component& boxContent)> findList;
    const char* parameterId;
    /** The other program's window tells its process (_NET_WM_PID). */
    bool otherTellsItsProcess = true;
};

TEST_P (DesktopWindows, AChoiceListClosedByGoingToAnotherProgramLeavesItTheFocus)
{
    const ChoiceListCase cases[] {
        { "Auto Stutter FROM",
          [] (RuvelloAudioProcessorEditor& e) -> juce::Button& { return e.stutterKnob.settingsButton; },
          [] (juce::Component& content) -> juce::ComboBox*
          {
              auto* panel = findInTree<editor::AutoStutterSettingsPanel> (content);
              return panel != nullptr ? &panel->fromBox : nullptr;
          },
          ids::autoStutterFrom },
        { "GATE Follow MOVEMENT",
          [] (RuvelloAudioProcessorEditor& e) -> juce::Button& { return e.gateKnob.followButton; },
          [] (juce::Component& content) -> juce::ComboBox*
          {
              auto* panel = findInTree<editor::FollowSettingsPanel> (content);
              return panel != nullptr ? &panel->movementChoice : nullptr;
          },
          followParameterIds[0][followColumn::motion] },
        // Many programs' windows never say whose they are.
        { "Auto Stutter FROM, another program that tells no process",
          [] (RuvelloAudioProcessorEditor& e) -> juce::Button& { return e.stutterKnob.settingsButton; },
          [] (juce::Component& content) -> juce::ComboBox*
          {
              auto* panel = findInTree<editor::AutoStutterSettingsPanel> (content);
              return panel != nullptr ? &panel->fromBox : nullptr;
          },
          ids::autoStutterFrom,
          false },
    };

    auto& e = showEditor();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Beside the editor's window, not over it.
        const auto editorArea = x.getScreenBounds (x.getTopLevelOf (editorWindow()));
        ASSERT_TRUE (editorArea.has_value());
        test::OtherProgramWindow other (x, { juce::jmin (editorArea->getRight() + 20, 1180), 40 }, c.otherTellsItsProcess);
        ASSERT_NE (other.getWindow(), 0u) << "xmessage did not show its window";
        ASSERT_EQ (x.readProperty (other.getWindow(), "_NET_WM_PID").has_value(), c.otherTellsItsProcess);
        ASSERT_TRUE (settle());

        const auto numBoxesBefore = e.callOuts.size();
        click (c.opener (e));
        ASSERT_TRUE (waitUntil ([&] { return e.callOuts.size() > numBoxesBefore && e.callOuts.back()->box.isShowing(); }));
        // The editor deletes a box soon after it closes, the list with it.
        juce::Component::SafePointer<juce::CallOutBox> box (&e.callOuts.back()->box);
        juce::Component::SafePointer<juce::ComboBox> list (c.findList (e.callOuts.back()->getContent()));
        ASSERT_NE (list, nullptr);
        ASSERT_TRUE (settle());

        click (*list);
        ASSERT_TRUE (waitUntil ([list] { return list != nullptr && list->isPopupActive(); })) << "the list did not open";
        ASSERT_TRUE (settle());
        ASSERT_TRUE (hasFocus (editorWindow())) << "the click left the focus elsewhere";
        const auto valueBefore = parameterValue (c.parameterId);

        // To the other program's window, as a task bar or pager would go
        // there; without a window manager the focus is simply set.
        if (windowManager != nullptr)
            x.requestActivation (other.getWindow());
        else
            x.setInputFocus (other.getWindow());

        ASSERT_TRUE (waitUntil ([&other] { return other.hasFocus(); }))
            << "the other program never had the focus; it is on window " << x.getInputFocus()
            << (hasFocus (editorWindow()) ? ", in the editor's window" : "")
            << "; the list is " << (list != nullptr && list->isPopupActive() ? "open" : "closed")
            << ", the box " << (box != nullptr && box->isVisible() ? "open" : "closed");
        ASSERT_TRUE (settle());

        EXPECT_TRUE (waitUntil ([list] { return list == nullptr || ! list->isPopupActive(); })) << "the list stayed open";
        ASSERT_TRUE (settle());

        // Only a window manager names the active window, by which the box
        // knows this program is no longer in front.
        if (windowManager != nullptr)
        {
            EXPECT_TRUE (waitUntil ([box] { return box == nullptr || ! box->isVisible(); })) << "the box stayed open";
        }

        EXPECT_TRUE (other.hasFocus()) << "the focus was taken back";

        input.pressKey ("Down");
        input.pressKey ("Down");
        ASSERT_TRUE (settle());

        EXPECT_EQ (parameterValue (c.parameterId), valueBefore) << "keys meant for the other program changed the setting";
        EXPECT_TRUE (other.hasFocus());

        e.closeWhatIsOpenOverTheWindow();
        test::runMessageLoopFor (20);
    }
}

// The box holding a choice list may close before the list has read that the
// user went to another program: the box asks the window manager, which knows
// first. Its closing must not take the focus back either.
TEST_P (DesktopWindows, AChoiceListsBoxClosedBeforeTheFocusLossIsReadLeavesTheOtherProgramTheFocus)
{
    if (windowManager == nullptr)
        GTEST_SKIP() << "only a window manager names the active window, by which the box closes";

    auto& e = showEditor();
    const auto editorArea = x.getScreenBounds (x.getTopLevelOf (editorWindow()));
    ASSERT_TRUE (editorArea.has_value());
    test::OtherProgramWindow other (x, { juce::jmin (editorArea->getRight() + 20, 1180), 40 });
    ASSERT_NE (other.getWindow(), 0u) << "xmessage did not show its window";
    ASSERT_TRUE (settle());

    click (e.stutterKnob.settingsButton);
    ASSERT_TRUE (waitUntil ([&] { return ! e.callOuts.empty() && e.callOuts.back()->box.isShowing(); }));
    juce::Component::SafePointer<juce::CallOutBox> box (&e.callOuts.back()->box);
    auto* panel = findInTree<editor::AutoStutterSettingsPanel> (e.callOuts.back()->getContent());
    ASSERT_NE (panel, nullptr);
    juce::Component::SafePointer<juce::ComboBox> list (&panel->fromBox);
    ASSERT_TRUE (settle());
    click (*list);
    ASSERT_TRUE (waitUntil ([list] { return list != nullptr && list->isPopupActive(); })) << "the list did not open";
    ASSERT_TRUE (settle());

    // The window manager activates the other program's window; the program
    // runs nothing meanwhile, as a busy one would not, until the box's check
    // is due. Its timer is then handled before the X events that tell the
    // focus left.
    x.requestActivation (other.getWindow());
    const auto movedAt = juce::Time::getMillisecondCounter();
    const auto isActive = [&]
    {
        const auto active = x.readProperty (x.getRootWindow(), "_NET_ACTIVE_WINDOW");
        return other.hasFocus() && active.has_value() && ! active->empty() && active->front() == other.getWindow();
    };

    while (! isActive() && juce::Time::getMillisecondCounter() - movedAt < 10000)
        juce::Thread::sleep (5);

    ASSERT_TRUE (isActive()) << "the window manager did not activate the other program's window";
    juce::Thread::sleep (editor::OwnedCallOut::foregroundCheckIntervalMs + 100);

    EXPECT_TRUE (waitUntil ([box] { return box == nullptr || ! box->isVisible(); })) << "the box stayed open";
    EXPECT_TRUE (waitUntil ([list] { return list == nullptr || ! list->isPopupActive(); })) << "the list stayed open";
    ASSERT_TRUE (settle());
    EXPECT_TRUE (other.hasFocus()) << "the focus was taken back; it is on window " << x.getInputFocus()
                                   << (hasFocus (editorWindow()) ? ", in the editor's window" : "");
}

/** Where the editor's window is: a window of its own on the desktop, as in
    the standalone, or inside another program's window, as a host holds it. */
enum class EditorPlace
{
    ownWindow,
    insideAnotherWindow
};

// A save dialog lasts, with what was typed, while the window holding the
// editor is the user's: minimised or on another desktop as much as on the
// screen. Only hiding that window ends it, as Cancel. While it is open, each
// tick of the editor asks the X server once at most.
TEST_P (DesktopWindows, ASaveDialogLastsWhileTheWindowIsMinimisedOrOnAnotherDesktopAndEndsWhenItIsHidden)
{
    for (const auto place : { EditorPlace::ownWindow, EditorPlace::insideAnotherWindow })
    {
        SCOPED_TRACE (place == EditorPlace::ownWindow ? "a window of its own" : "inside another program's window");
        const juce::String keptName = place == EditorPlace::ownWindow ? "Kept Own" : "Kept Inside";
        XWindowId host = 0;

        if (place == EditorPlace::ownWindow)
        {
            showEditor();
        }
        else
        {
            host = showEditorInsideAnotherWindow();
            ASSERT_NE (host, 0u) << "the editor did not show inside the other window";
        }

        auto& e = f.editor();
        const auto window = editorWindow();
        // What the window manager manages, and the user minimises.
        const auto client = host != 0 ? host : window;

        // The editor's tick with the window in each state, not left to its timer.
        const auto tickKeepsDialog = [&] (editor::PresetAlertWindow* dialog)
        {
            e.timerCallback();
            return openDialog() == dialog;
        };

        const auto requestsPerTick = [&]
        {
            auto* own = editor::getOwnX11Connection();
            const auto before = test::TestXConnection::getNextRequestSerial (own);
            e.timerCallback();
            return static_cast<long> (test::TestXConnection::getNextRequestSerial (own) - before);
        };

        click (e.savePresetButton);
        auto* dialog = waitForFocusedDialog();
        ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
        input.typeText (keptName);
        ASSERT_TRUE (waitUntil ([&] { return dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName) == keptName; }));
        ASSERT_TRUE (tickKeepsDialog (dialog));

        // One GetProperty (WM_STATE) with a window manager; without one
        // XGetWindowAttributes, whose two requests share one round trip.
        EXPECT_LE (requestsPerTick(), windowManager != nullptr ? 1 : 2);

        if (windowManager != nullptr)
        {
            x.requestMinimise (client);
            ASSERT_TRUE (waitUntil ([&] { return ! x.isViewable (window); })) << "the window was not minimised";
            EXPECT_TRUE (tickKeepsDialog (dialog)) << "minimising the window ended the dialog";
            EXPECT_LE (requestsPerTick(), 1);

            x.requestActivation (client);
            ASSERT_TRUE (waitUntil ([&] { return x.isViewable (window); })) << "the window did not come back";
            EXPECT_TRUE (tickKeepsDialog (dialog));

            x.sendToRoot (x.getRootWindow(), "_NET_CURRENT_DESKTOP", { 1, 0 });
            ASSERT_TRUE (waitUntil ([&] { return ! x.isViewable (window); })) << "the desktop did not change";
            EXPECT_TRUE (tickKeepsDialog (dialog)) << "going to another desktop ended the dialog";
            EXPECT_LE (requestsPerTick(), 1);

            x.sendToRoot (x.getRootWindow(), "_NET_CURRENT_DESKTOP", { 0, 0 });
            ASSERT_TRUE (waitUntil ([&] { return x.isViewable (window); })) << "the desktop did not change back";
            EXPECT_TRUE (tickKeepsDialog (dialog));
        }

        ASSERT_EQ (openDialog(), dialog);
        EXPECT_EQ (dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName), keptName);

        // The user goes back to the dialog and saves.
        if (windowManager != nullptr)
            x.requestActivation (test::RealInput::windowOf (*dialog));

        ASSERT_EQ (openDialog(), dialog);
        ASSERT_TRUE (waitUntil ([&] { return hasFocus (test::RealInput::windowOf (*dialog)); }));
        ASSERT_TRUE (waitUntil ([dialog] { return dialog->getKeyboardModel().mayAnswer(); }));
        input.pressKey ("Return");
        ASSERT_TRUE (waitUntil ([&] { return openDialog() == nullptr; })) << "Return did not save";
        EXPECT_TRUE (userPresetNames().contains (keptName));

        // Hidden with a name typed: the dialog ends as Cancel.
        click (e.savePresetButton);
        dialog = waitForFocusedDialog();
        ASSERT_NE (dialog, nullptr) << "no second save dialog with the focus";
        input.typeText ("Not Kept");
        ASSERT_TRUE (waitUntil ([dialog] { return dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName) == "Not Kept"; }));
        ASSERT_TRUE (tickKeepsDialog (dialog));

        x.unmapWindow (client);

        ASSERT_TRUE (waitUntil ([&] { return ! x.isViewable (window); })) << "the window was not hidden";
        e.timerCallback();
        EXPECT_EQ (openDialog(), nullptr) << "hiding the window left the dialog open";
        EXPECT_TRUE (waitUntil ([&] { return e.presetDialogs.empty(); }));
        EXPECT_FALSE (userPresetNames().contains ("Not Kept"));

        if (host != 0)
            e.removeFromDesktop();

        f.closeEditor();

        if (host != 0)
            x.destroyWindow (host);

        ASSERT_TRUE (settle());
    }
}

/** Opens the preset browser on My presets with real clicks; its one card. */
editor::PresetMenuRow* openMyPresetsInTheBrowser (DesktopWindows& t, RuvelloAudioProcessorEditor& e)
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

editor::PresetMenuRow* DesktopWindows::openMyPresetsInTheBrowserOf (RuvelloAudioProcessorEditor& e)
{
    return openMyPresetsInTheBrowser (*this, e);
}

/** Opens the delete dialog of the browser's one My preset with real clicks;
    the dialog once it has the focus, settled, or null. */
editor::PresetAlertWindow* openDeleteDialogFromTheBrowser (DesktopWindows& t, RuvelloAudioProcessorEditor& e)
{
    auto* card = openMyPresetsInTheBrowser (t, e);

    if (card == nullptr)
        return nullptr;

    t.click (*card, card->getDeleteButtonBounds().getCentre());
    auto* dialog = t.waitForFocusedDialog();
    return dialog != nullptr && t.settle() ? dialog : nullptr;
}

/** How a key reaches a delete dialog that the user cannot see in front with the focus. */
enum class UnseenDialog
{
    mainWindowActivated,
    dialogMinimised,
    dialogCoveredWithTheFocus
};

// A dialog minimised (by the user, or by the window manager with the window
// it belongs to) still waits for its answer, whatever JUCE hears of its
// window meanwhile: a move used to end it as Cancel, losing the typed name.
TEST_P (DesktopWindows, AMinimisedSaveDialogKeepsWaitingWithItsName)
{
    if (windowManager == nullptr)
        GTEST_SKIP() << "only a window manager minimises a window";

    auto& e = showEditor();
    click (e.savePresetButton);
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";

    const juce::String keptName ("Kept While Minimised");
    input.typeText (keptName);
    ASSERT_TRUE (waitUntil ([&] { return dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName) == keptName; }));

    const auto dialogWindow = test::RealInput::windowOf (*dialog);
    x.requestMinimise (dialogWindow);
    ASSERT_TRUE (waitUntil ([dialog] { return dialog->getPeer() != nullptr && dialog->getPeer()->isMinimised(); }))
        << "the window manager did not minimise the dialog";

    // Anything that makes JUCE look at the dialog's window again.
    dialog->setTopLeftPosition (dialog->getX() + 8, dialog->getY());
    ASSERT_TRUE (settle());
    e.timerCallback();
    EXPECT_EQ (openDialog(), dialog) << "the minimised dialog ended";

    x.requestActivation (dialogWindow);
    ASSERT_TRUE (waitUntil ([&] { return x.isViewable (dialogWindow) && hasFocus (dialogWindow); }))
        << "the dialog did not come back with the focus";

    // Back on the screen, the dialog is read again before Return answers it.
    ASSERT_TRUE (waitUntil ([dialog] { return dialog->getKeyboardModel().mayAnswer(); }));
    input.pressKey ("Return");
    ASSERT_TRUE (waitUntil ([&] { return openDialog() == nullptr; })) << "Return did not save";
    EXPECT_TRUE (userPresetNames().contains (keptName)) << userPresetNames().joinIntoString (" | ");
}

TEST_P (DesktopWindows, ReturnDeletesNothingWhileTheDeleteDialogIsNotTheFocusedWindowOnTheScreen)
{
    juce::String doomedId;
    ASSERT_TRUE (library().saveUserPreset ("Doomed", doomedId).wasOk());
    auto& e = showEditor();

    struct Case
    {
        const char* name;
        UnseenDialog way;
        std::optional<Desktop> onlyOn;
    };

    // Minimised last: the dialog is not shown again for the next case.
    const Case cases[] {
        { "the main window activated over the dialog", UnseenDialog::mainWindowActivated, {} },
        // Where no window manager hands a new window the focus (or one
        // that maps new windows without it).
        { "another window over the whole dialog, the focus kept", UnseenDialog::dialogCoveredWithTheFocus, Desktop::noWindowManager },
        { "the dialog minimised", UnseenDialog::dialogMinimised, Desktop::openbox },
    };

    for (const auto& c : cases)
    {
        if (c.onlyOn.has_value() && *c.onlyOn != GetParam())
            continue;

        SCOPED_TRACE (c.name);
        auto* dialog = openDeleteDialogFromTheBrowser (*this, e);
        ASSERT_NE (dialog, nullptr) << "no delete dialog with the focus";
        const auto dialogWindow = test::RealInput::windowOf (*dialog);
        XWindowId cover = 0;

        // Its window belongs to the main window, above which a window manager keeps it.
        const auto owner = x.readProperty (dialogWindow, "WM_TRANSIENT_FOR");
        EXPECT_TRUE (owner.has_value() && owner->size() == 1 && static_cast<XWindowId> (owner->front()) == editorWindow())
            << "the dialog's window is not a transient of the main window";

        if (c.way == UnseenDialog::mainWindowActivated)
        {
            // As a task bar or Alt+Tab comes back to the program. The program
            // may take the focus back for the dialog at any moment, so the
            // focus is then set on the main window and the key follows at once.
            if (windowManager != nullptr)
            {
                x.requestActivation (editorWindow());
                ASSERT_TRUE (settle());
            }

            x.setInputFocus (editorWindow());
            input.pressKey ("Return");
        }
        else if (c.way == UnseenDialog::dialogCoveredWithTheFocus)
        {
            // Covered for longer than a dialog must be seen before Return
            // answers, with the keys still going to it: covered is not seen.
            const auto dialogArea = x.getScreenBounds (dialogWindow);
            ASSERT_TRUE (dialogArea.has_value());
            cover = x.createMappedWindow (dialogArea->expanded (20));
            ASSERT_TRUE (waitUntil ([&] { return x.isViewable (cover) && isStackedAbove (cover, dialogWindow) && hasFocus (dialogWindow); }))
                << "the other window is not over the dialog with the focus left in the dialog";
            test::runMessageLoopFor (600);
            input.pressKey ("Return");
        }
        else if (c.way == UnseenDialog::dialogMinimised)
        {
            // Minimised (with the main window, as openbox minimises a
            // transient's owner too), then the main window activated as a
            // task bar does: the window manager shows the dialog again with
            // the focus, and the Return follows the moment it does. Asked
            // every millisecond, so it leaves well within the 0.3 s that a
            // dialog must have been seen; a round the machine delayed more
            // than 100 ms proves nothing and is tried again.
            bool reachedInTime = false;

            for (int attempt = 0; attempt < 5 && ! reachedInTime; ++attempt)
            {
                x.sendToRoot (dialogWindow, "WM_CHANGE_STATE", { 3 });   // IconicState
                ASSERT_TRUE (waitUntil ([&] { return ! x.isViewable (dialogWindow); })) << "the dialog was not minimised";
                ASSERT_TRUE (settle());

                const KeysFromAnotherThread user (dialogWindow, "Return");
                x.requestActivation (editorWindow());
                ASSERT_TRUE (test::runMessageLoopUntil ([&user] { return user.isDone(); }, 20000));
                ASSERT_NE (user.getFirstSent(), KeysFromAnotherThread::Clock::time_point())
                    << "the dialog did not come back with the focus";
                reachedInTime = user.getLongestWait() < std::chrono::milliseconds (100);
            }

            EXPECT_TRUE (reachedInTime) << "the machine never sent the key in time";
        }

        ASSERT_TRUE (settle());
        ASSERT_TRUE (settle());

        EXPECT_TRUE (userPresetNames().contains ("Doomed")) << "Return deleted the preset";
        EXPECT_EQ (openDialog(), dialog) << "the dialog was closed";

        if (cover != 0)
        {
            x.destroyWindow (std::exchange (cover, XWindowId {}));
            ASSERT_TRUE (settle());
        }

        ASSERT_TRUE (closeDialogsAndKeepDoomed (e));
    }
}

/** Waits until done() holds, asking the X server through the test's own
    connection every millisecond and running nothing of the program's, so
    the program hears of nothing meanwhile; 10 s at most. */
bool waitWithoutTheProgram (const std::function<bool()>& done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (! done())
    {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}

// Going to another program with the delete dialog open over the browser:
// the browser closes, as this program is no longer in front, and nothing may
// then bring the dialog over the other program or give it the keys. The
// browser's own check asks the window manager, whose answer comes before the
// program has read the focus loss from its X connection (always so on a busy
// machine). Each round closes the browser at that moment: the focus has left,
// by the X server's word, and the program has handled nothing since.
TEST_P (DesktopWindows, GoingToAnotherProgramFromTheDeleteDialogOverTheBrowserLeavesItTheFocus)
{
    juce::String doomedId;
    ASSERT_TRUE (library().saveUserPreset ("Doomed", doomedId).wasOk());
    auto& e = showEditor();

    // Beside the editor's window, where no dialog of the editor's opens.
    const auto editorArea = x.getScreenBounds (x.getTopLevelOf (editorWindow()));
    ASSERT_TRUE (editorArea.has_value());
    const test::OtherProgramWindow other (x, { juce::jmin (editorArea->getRight() + 20, 1180), 40 });
    ASSERT_NE (other.getWindow(), 0u) << "xmessage did not show its window";
    const auto otherArea = x.getScreenBounds (other.getWindow());
    ASSERT_TRUE (otherArea.has_value());
    ASSERT_TRUE (settle());

    for (int round = 1; round <= 3; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        auto* dialog = openDeleteDialogFromTheBrowser (*this, e);
        ASSERT_NE (dialog, nullptr) << "no delete dialog with the focus";
        juce::Component::SafePointer<juce::CallOutBox> browser (e.presetSelector.getCurrentCallOut());
        ASSERT_TRUE (browser != nullptr && browser->isCurrentlyModal (false)) << "the browser is not open under the dialog";
        const auto dialogWindow = test::RealInput::windowOf (*dialog);

        // A click on the other program's window, as a user goes there under a
        // window manager (which then raises and focuses it); with none, its
        // window is focused.
        if (windowManager != nullptr)
        {
            input.click (otherArea->getTopLeft() + juce::Point<int> (10, 10));
        }
        else
        {
            x.raiseWindow (other.getWindow());
            x.setInputFocus (other.getWindow());
        }

        ASSERT_TRUE (waitWithoutTheProgram ([&other] { return other.hasFocus(); }))
            << "the other program did not get the focus";

        // What the browser does when it finds the program no longer in front.
        browser->exitModalState (0);
        ASSERT_TRUE (waitUntil ([browser] { return browser == nullptr || ! browser->isVisible(); })) << "the browser stayed open";
        ASSERT_TRUE (settle());
        ASSERT_TRUE (settle());

        EXPECT_TRUE (other.hasFocus()) << "the focus was taken back, by " << x.getInputFocus()
                                       << " (the dialog's window is " << dialogWindow << ")";

        EXPECT_TRUE (isStackedAbove (other.getWindow(), dialogWindow)) << "the dialog was raised over the other program";

        // Typed once the user has read what is in front: a dialog that had
        // taken the focus would by then answer its Return.
        ASSERT_TRUE (waitUntil ([&] { return ! hasFocus (dialogWindow) || dialog->getKeyboardModel().mayAnswer(); }));
        input.pressKey ("Return");
        ASSERT_TRUE (settle());
        ASSERT_TRUE (settle());

        EXPECT_TRUE (userPresetNames().contains ("Doomed")) << "a Return typed in the other program deleted the preset";
        EXPECT_EQ (openDialog(), dialog) << "the dialog was closed";

        ASSERT_TRUE (closeDialogsAndKeepDoomed (e));
    }
}

TEST_P (DesktopWindows, ANameTypedTheMomentTheSaveDialogShowsReplacesTheSuggestion)
{
    auto* shown = showEditorWithBaseSelected();
    ASSERT_NE (shown, nullptr);
    auto& e = *shown;

    click (e.savePresetButton);

    // From the moment the window is on the screen, without waiting for the focus.
    ASSERT_TRUE (waitUntil ([this]
                            {
                                auto* dialog = openDialog();
                                return dialog != nullptr && x.isViewable (test::RealInput::windowOf (*dialog));
                            }));
    auto* dialog = openDialog();
    input.typeText ("abcdefghijklmnop");

    ASSERT_TRUE (settle());
    ASSERT_TRUE (settle());
    EXPECT_EQ (dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName), "abcdefghijklmnop");
    input.pressKey ("Return");

    ASSERT_TRUE (waitUntil ([this] { return openDialog() == nullptr; })) << "Return did not save";
    auto names = userPresetNames();
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (" | "), "Base | abcdefghijklmnop");
}

// The keys are sent a set time after the click, as a quick user types; the
// verdict depends on no time at all: every letter lands in the field in order
// however late the dialog's window shows or takes the focus.
TEST_P (DesktopWindows, LettersTypedRightAfterTheSaveClickLandInTheFieldInOrder)
{
    auto* shown = showEditorWithBaseSelected();
    ASSERT_NE (shown, nullptr);
    auto& e = *shown;

    struct Case
    {
        const char* name;
        int startMs;          // after the click; -1: once the dialog's window is mapped
        const char* typed;
    };

    const Case cases[] {
        { "at once", 0, "avcbqyxuuurivozb" },
        { "50 ms after the click", 50, "qwertzuiopasdfgh" },
        { "100 ms after the click", 100, "mnbvcxylkjhgfdsa" },
        { "from the dialog's map", -1, "plokijuhzgtfrdes" },
    };

    juce::StringArray expected { "Base" };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        click (e.savePresetButton);
        auto start = KeysFromAnotherThread::Clock::now() + std::chrono::milliseconds (juce::jmax (0, c.startMs));

        if (c.startMs < 0)
        {
            ASSERT_TRUE (test::runMessageLoopUntil ([this]
                                                    {
                                                        auto* dialog = openDialog();
                                                        return dialog != nullptr && x.isViewable (test::RealInput::windowOf (*dialog));
                                                    }, 10000));
            start = KeysFromAnotherThread::Clock::now();
        }

        {
            // 40 ms apart, while the program opens the dialog.
            const KeysFromAnotherThread typist (start, KeysFromAnotherThread::lettersOf (c.typed), std::chrono::milliseconds (40));
            ASSERT_TRUE (test::runMessageLoopUntil ([&typist] { return typist.isDone(); }, 20000));
        }

        const auto landed = waitUntil ([this, &c]
                                       {
                                           auto* dialog = openDialog();
                                           return dialog != nullptr
                                               && dialog->getTextEditorContents (editor::PresetAlertWindow::nameFieldName) == c.typed;
                                       });

        // A case that failed still lets the next ones run.
        if (! landed)
        {
            ADD_FAILURE() << "the field holds \""
                          << (openDialog() != nullptr ? openDialog()->getTextEditorContents (editor::PresetAlertWindow::nameFieldName)
                                                      : juce::String ("(no dialog)"))
                          << "\"";
            e.cancelOpenPresetDialogs();
            ASSERT_TRUE (waitUntil ([this] { return openDialog() == nullptr; }));
            ASSERT_TRUE (settle());
            continue;
        }

        auto* dialog = openDialog();
        ASSERT_TRUE (waitUntil ([dialog] { return dialog->getKeyboardModel().mayAnswer(); }));
        input.pressKey ("Return");
        ASSERT_TRUE (waitUntil ([this] { return openDialog() == nullptr; })) << "Return did not save";
        ASSERT_TRUE (settle());

        expected.add (c.typed);
        auto names = userPresetNames();
        names.sort (false);
        expected.sort (false);
        EXPECT_EQ (names.joinIntoString (" | "), expected.joinIntoString (" | "));
    }
}

// A window manager that focuses on click holds a click on a window back
// until it has focused the window, then lets it go on; keys typed meanwhile
// reach the window first, before the dialog exists. The test holds the click
// itself, as such a window manager does, so the keys always come first.
TEST_P (DesktopWindows, LettersTypedWhileTheClickOnSaveIsHeldBackLandInTheField)
{
    if (GetParam() != Desktop::noWindowManager)
        GTEST_SKIP() << "a window manager holds the clicks itself, and only one client may";

    auto* shown = showEditorWithBaseSelected();
    ASSERT_NE (shown, nullptr);
    auto& e = *shown;
    const auto window = editorWindow();
    x.setInputFocus (window);
    ASSERT_TRUE (settle());

    // A letter typed before the click is not the name's.
    input.typeText ("x");
    ASSERT_TRUE (settle());

    x.holdClicksOn (window);
    click (e.savePresetButton);
    input.typeText ("ab");
    x.releaseHeldClick (window);

    ASSERT_TRUE (waitUntil ([this]
                            {
                                auto* dialog = openDialog();
                                return dialog != nullptr && dialog->getKeyboardModel().getNumHeldKeys() == 0;
                            }));
    EXPECT_EQ (openDialog()->getTextEditorContents (editor::PresetAlertWindow::nameFieldName), "ab");
}

/** The preset dialogs a click opens. */
enum class DialogKind
{
    save,
    deletion
};

const char* nameOf (DialogKind kind) { return kind == DialogKind::save ? "save" : "delete"; }

// Return or keypad Enter sent 0 to 20 ms after the click on save or on a
// card's delete button comes before anyone could read the question. The
// verdict holds whenever the key left within 100 ms of the click: the dialog
// cannot have been on the screen before the click, so no such key follows
// 0.3 s of it being seen. A round whose key left later (a busy machine) is
// sent again.
TEST_P (DesktopWindows, AConfirmingKeyRightAfterTheClickOnSaveOrDeleteAnswersNothing)
{
    juce::String doomedId;
    ASSERT_TRUE (library().saveUserPreset ("Doomed", doomedId).wasOk());
    auto& e = showEditor();

    for (const auto kind : { DialogKind::deletion, DialogKind::save })
    {
        for (const auto* key : { "Return", "KP_Enter" })
        {
            for (const int delayMs : { 0, 10, 20 })
            {
                SCOPED_TRACE (std::string (nameOf (kind)) + ", " + key + " " + std::to_string (delayMs) + " ms after the click");
                bool sentInTime = false;

                for (int attempt = 0; attempt < 5 && ! sentInTime; ++attempt)
                {
                    const auto numPresets = userPresetNames().size();
                    ASSERT_TRUE (settle());
                    const auto* card = kind == DialogKind::deletion ? openMyPresetsInTheBrowser (*this, e) : nullptr;
                    ASSERT_TRUE (kind == DialogKind::save || card != nullptr) << "the browser did not show the My preset";
                    const auto pixel = kind == DialogKind::save
                                           ? input.findOnScreen (e.savePresetButton, e.savePresetButton.getLocalBounds().getCentre())
                                           : input.findOnScreen (*card, card->getDeleteButtonBounds().getCentre());
                    ASSERT_TRUE (pixel.has_value());

                    const auto clicked = KeysFromAnotherThread::Clock::now();
                    input.click (*pixel);
                    x.sync();

                    {
                        const KeysFromAnotherThread user (clicked + std::chrono::milliseconds (delayMs), { key }, {});
                        ASSERT_TRUE (test::runMessageLoopUntil ([&user] { return user.isDone(); }, 20000));
                        sentInTime = user.getFirstSent() - clicked < std::chrono::milliseconds (delayMs + 100);
                    }

                    // The program has handled the key.
                    ASSERT_TRUE (settle());

                    if (sentInTime)
                    {
                        ASSERT_TRUE (userPresetNames().contains ("Doomed")) << "the key deleted the preset";
                        ASSERT_EQ (userPresetNames().size(), numPresets) << "the key saved a preset";
                    }

                    auto* dialog = waitForFocusedDialog();
                    ASSERT_NE (dialog, nullptr) << "no dialog with the focus";
                    ASSERT_TRUE (settle());

                    // Read, then answered: the dialog still takes the key.
                    ASSERT_TRUE (waitUntil ([dialog] { return dialog->getKeyboardModel().mayAnswer(); }));
                    input.pressKey (key);
                    ASSERT_TRUE (waitUntil ([this] { return openDialog() == nullptr; })) << "the key after reading did nothing";
                    EXPECT_EQ (userPresetNames().contains ("Doomed"), kind == DialogKind::save);

                    ASSERT_TRUE (closeDialogsAndKeepDoomed (e));
                }

                EXPECT_TRUE (sentInTime) << "the machine never sent the key in time";
            }
        }
    }
}

// With no window manager, nothing raises a window that the program focuses:
// the main window focused (a click, another program's doing) handed the
// focus to a dialog that another program's window covered, and Return acted
// on a question no one could see.
TEST_P (DesktopWindows, ADialogTakingTheFocusFromItsMainWindowComesAboveWhatCoveredIt)
{
    if (windowManager != nullptr)
        GTEST_SKIP() << "a window manager raises what it focuses";

    juce::String doomedId;
    ASSERT_TRUE (library().saveUserPreset ("Doomed", doomedId).wasOk());
    auto& e = showEditor();
    auto* dialog = openDeleteDialogFromTheBrowser (*this, e);
    ASSERT_NE (dialog, nullptr) << "no delete dialog with the focus";
    const auto dialogWindow = test::RealInput::windowOf (*dialog);
    const auto dialogArea = x.getScreenBounds (dialogWindow);
    ASSERT_TRUE (dialogArea.has_value());

    // Another program's window opens over the dialog, and the main window is focused.
    test::OtherProgramWindow other (x, dialogArea->getPosition() + juce::Point<int> (10, 10));
    ASSERT_NE (other.getWindow(), 0u);
    ASSERT_TRUE (waitUntil ([&] { return isStackedAbove (other.getWindow(), dialogWindow); }));
    x.setInputFocus (editorWindow());
    ASSERT_TRUE (waitUntil ([&] { return hasFocus (dialogWindow); })) << "the dialog did not take the focus";
    ASSERT_TRUE (settle());

    EXPECT_TRUE (isStackedAbove (dialogWindow, other.getWindow())) << "the dialog has the focus under another window";
    EXPECT_TRUE (userPresetNames().contains ("Doomed"));
}

// A window manager focuses a dialog that maps, but its request may be dated
// before the focus JUCE put on the editor's window at the click, and X then
// ignores it: the focus stays in the window the dialog blocks. The dialog
// takes it from there, as it does whenever the focus comes back to that window.
TEST_P (DesktopWindows, TheFocusLeftInTheWindowASaveDialogBlocksGoesToTheDialog)
{
    auto& e = showEditor();
    click (e.savePresetButton);
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
    const auto dialogWindow = test::RealInput::windowOf (*dialog);
    ASSERT_TRUE (settle());

    // As if the window manager's focus had been refused.
    x.setInputFocus (editorWindow());
    ASSERT_TRUE (waitUntil ([&] { return hasFocus (dialogWindow); }))
        << "the focus stayed in the window the dialog blocks";

    EXPECT_TRUE (saveWithTypedName (*dialog, "Taken Back"));
}

// In a host, the window that holds the editor is the one a dialog blocks. A
// host may bring it forward over the dialog and leave the X focus on it, not
// on the editor's window inside: Ardour's toggle does when the dialog covers
// part of it. The dialog then comes back above it with the focus.
TEST_P (DesktopWindows, ADialogComesBackWithTheFocusOverTheWindowHoldingTheEditorBroughtForward)
{
    const auto host = showEditorInsideAnotherWindow();
    ASSERT_NE (host, 0u) << "the editor did not show inside the other window";

    click (f.editor().savePresetButton);
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
    const auto dialogWindow = test::RealInput::windowOf (*dialog);
    ASSERT_TRUE (settle());

    // The host presents its window: raised, with the focus on it.
    x.raiseWindow (host);
    x.setInputFocus (host);
    ASSERT_TRUE (waitUntil ([&] { return hasFocus (dialogWindow); }))
        << "the focus stayed on the window holding the editor";
    ASSERT_TRUE (settle());
    EXPECT_TRUE (isStackedAbove (dialogWindow, host)) << "the dialog has the focus under the window holding the editor";

    EXPECT_TRUE (saveWithTypedName (*dialog, "Brought Back"));
}

TEST_P (DesktopWindows, ADialogOpensCentredOverItsEditorWithinTheScreen)
{
    auto& e = showEditor();
    const auto screen = juce::Rectangle<int> (0, 0, 1280, 1024);

    struct Case
    {
        const char* name;
        juce::Point<int> editorAt;
        bool fitsOverTheEditor;
    };

    // Off the screen's centre, then with a corner off the screen.
    const Case cases[] {
        { "editor at the top left", { 10, 20 }, true },
        { "editor over the bottom left corner", { -300, 700 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        e.getTopLevelComponent()->setTopLeftPosition (c.editorAt);
        ASSERT_TRUE (waitUntil ([&]
                                {
                                    const auto at = x.getScreenPosition (editorWindow());
                                    return at.has_value() && at->getDistanceFrom (c.editorAt) <= 40;
                                }))
            << "the editor's window did not move";
        ASSERT_TRUE (settle());
        const auto editorArea = x.getScreenBounds (editorWindow());
        ASSERT_TRUE (editorArea.has_value());

        click (e.savePresetButton);
        auto* dialog = waitForFocusedDialog();
        ASSERT_NE (dialog, nullptr);
        ASSERT_TRUE (settle());
        const auto dialogArea = x.getScreenBounds (test::RealInput::windowOf (*dialog));
        ASSERT_TRUE (dialogArea.has_value());

        EXPECT_TRUE (screen.contains (*dialogArea)) << dialogArea->toString().toStdString();

        if (c.fitsOverTheEditor)
        {
            EXPECT_LE (dialogArea->getCentre().getDistanceFrom (editorArea->getCentre()), 4)
                << "dialog " << dialogArea->toString() << ", editor " << editorArea->toString();
        }
        else
        {
            // As near the editor's centre as the screen allows.
            EXPECT_EQ (dialogArea->getX(), screen.getX()) << dialogArea->toString();
            EXPECT_EQ (dialogArea->getBottom(), screen.getBottom()) << dialogArea->toString();
        }

        input.pressKey ("Escape");
        ASSERT_TRUE (waitUntil ([this] { return openDialog() == nullptr; })) << "Escape did not close the dialog";
    }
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
        fixtures[i]->openEditorSized (minEditorWidth, minEditorHeight);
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

/** Clicks the button that opens the dialog (for deletion, in the browser
    showing the My preset "Doomed"), and runs the program only until the
    dialog's window exists, asking the X server nothing through the test's
    connection meanwhile: what comes next is as a user's desktop would have
    it, where nothing wakes the program. The dialog's window, or 0. */
XWindowId clickToOpen (DesktopWindows& t, RuvelloAudioProcessorEditor& e, DialogKind kind,
                       const std::function<void()>& justBeforeTheClick = {})
{
    if (kind == DialogKind::save)
    {
        if (! t.settle())
            return 0;

        if (justBeforeTheClick != nullptr)
            justBeforeTheClick();

        t.click (e.savePresetButton);
    }
    else
    {
        auto* card = t.openMyPresetsInTheBrowserOf (e);

        if (card == nullptr)
            return 0;

        if (justBeforeTheClick != nullptr)
            justBeforeTheClick();

        t.click (*card, card->getDeleteButtonBounds().getCentre());
    }

    t.x.sync();

    if (! test::runMessageLoopUntil ([&t] { return t.openDialog() != nullptr && t.openDialog()->getPeer() != nullptr; }, 10000))
        return 0;

    return test::RealInput::windowOf (*t.openDialog());
}

// A user who reads the question and then presses Return gets an answer the
// first time, however long the dialog has been on the screen. Nothing else
// happens on the display meanwhile, as on a quiet desktop: what the program
// reads late of its windows must not count against a key pressed well after
// the dialog was seen.
TEST_P (DesktopWindows, AReturnPressedOnceTheDialogWasReadAnswersTheFirstTime)
{
    juce::String doomedId;
    ASSERT_TRUE (library().saveUserPreset ("Doomed", doomedId).wasOk());
    auto& e = showEditor();

    for (const auto kind : { DialogKind::deletion, DialogKind::save })
    {
        for (const int afterMs : { 500, 1000 })
        {
            for (int round = 1; round <= 3; ++round)
            {
                SCOPED_TRACE (std::string (nameOf (kind)) + ", Return " + std::to_string (afterMs) + " ms after the dialog showed, round "
                              + std::to_string (round));
                const auto numPresets = userPresetNames().size();
                bool sentInTime = false;

                for (int attempt = 0; attempt < 5 && ! sentInTime; ++attempt)
                {
                    const auto dialogWindow = clickToOpen (*this, e, kind);
                    ASSERT_NE (dialogWindow, 0u) << "the dialog did not open";

                    const KeysFromAnotherThread user (dialogWindow, "Return", std::chrono::milliseconds (afterMs));
                    ASSERT_TRUE (test::runMessageLoopUntil ([&user] { return user.isDone(); }, 20000));
                    ASSERT_NE (user.getFirstSent(), KeysFromAnotherThread::Clock::time_point()) << "the dialog never had the focus";
                    sentInTime = user.getLongestWait() < std::chrono::milliseconds (100);

                    if (sentInTime)
                    {
                        // Only the key wakes the program.
                        EXPECT_TRUE (test::runMessageLoopUntil ([this] { return openDialog() == nullptr; }, 3000))
                            << "the Return did nothing";
                    }

                    ASSERT_TRUE (closeDialogsAndKeepDoomed (e));
                }

                EXPECT_TRUE (sentInTime) << "the machine never sent the key in time";

                if (kind == DialogKind::save)
                {
                    EXPECT_EQ (userPresetNames().size(), numPresets + 1) << "the Return saved nothing";
                }
            }
        }
    }
}

// A key is judged by when it was pressed, not by when the program gets to
// it: Return or keypad Enter pressed just after the dialog showed, while
// the program is busy for longer than a dialog must be seen, answers
// nothing once the program reads it.
TEST_P (DesktopWindows, AConfirmingKeyPressedJustAfterTheDialogShowedAnswersNothingWhenReadLate)
{
    juce::String doomedId;
    ASSERT_TRUE (library().saveUserPreset ("Doomed", doomedId).wasOk());
    auto& e = showEditor();

    for (const auto* key : { "KP_Enter", "Return" })
    {
        SCOPED_TRACE (key);
        bool sentInTime = false;

        for (int attempt = 0; attempt < 5 && ! sentInTime; ++attempt)
        {
            // The key leaves 150 ms after the dialog is on the screen with the
            // focus; by then the program has taken in all that happened to
            // the window and found it seen, and is then busy. The thread
            // looks before the click, so it sees the moment the dialog shows.
            std::optional<KeysFromAnotherThread> user;
            const auto dialogWindow = clickToOpen (*this, e, DialogKind::deletion, [&user, key]
                                                   { user.emplace (KeysFromAnotherThread::NewWindowWithFocus {}, key,
                                                                   std::chrono::milliseconds (150)); });
            ASSERT_NE (dialogWindow, 0u) << "the dialog did not open";
            ASSERT_TRUE (user.has_value());
            auto* dialog = openDialog();

            ASSERT_TRUE (test::runMessageLoopUntil ([&]
                                                    {
                                                        auto* focused = juce::Component::getCurrentlyFocusedComponent();
                                                        return user->getReadyAt() != KeysFromAnotherThread::Clock::time_point()
                                                            && (focused == dialog || dialog->isParentOf (focused));
                                                    },
                                                    10000));
            ASSERT_TRUE (settle());
            static_cast<void> (dialog->getKeyboardModel().mayAnswer());
            std::this_thread::sleep_for (std::chrono::milliseconds (400));

            ASSERT_TRUE (test::runMessageLoopUntil ([&user] { return user->isDone(); }, 20000));
            // From the dialog showing to the key: at most the time between
            // two looks of the thread, then its wait.
            sentInTime = x.shareTopLevel (user->getFocusWhenReady(), dialogWindow)
                      && user->getLongestWait() + (user->getFirstSent() - user->getReadyAt()) < std::chrono::milliseconds (250);
            ASSERT_TRUE (settle());
            ASSERT_TRUE (settle());

            if (sentInTime)
            {
                EXPECT_TRUE (userPresetNames().contains ("Doomed")) << "the key deleted the preset";
                EXPECT_EQ (openDialog(), dialog) << "the dialog was closed";
            }

            ASSERT_TRUE (closeDialogsAndKeepDoomed (e));
        }

        EXPECT_TRUE (sentInTime) << "the machine never sent the key in time";
    }
}

// With no window manager, the program raises a dialog it brings to the
// front itself; JUCE also says a window came to the front when it merely
// hears that the window moved or mapped. Nothing may raise a dialog over
// the program the user has gone to.
TEST_P (DesktopWindows, ADialogMovedWhileTheUserIsInAnotherProgramStaysBehindIt)
{
    if (windowManager != nullptr)
        GTEST_SKIP() << "a window manager stacks the windows";

    auto& e = showEditor();
    click (e.savePresetButton);
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
    const auto dialogWindow = test::RealInput::windowOf (*dialog);
    const auto dialogPosition = x.getScreenPosition (dialogWindow);
    ASSERT_TRUE (dialogPosition.has_value());
    ASSERT_TRUE (settle());

    // The user goes to a program whose window lies over the dialog.
    const test::OtherProgramWindow other (x, *dialogPosition + juce::Point<int> (10, 10));
    ASSERT_NE (other.getWindow(), 0u) << "xmessage did not show its window";
    x.raiseWindow (other.getWindow());
    x.setInputFocus (other.getWindow());
    ASSERT_TRUE (waitUntil ([&] { return other.hasFocus() && isStackedAbove (other.getWindow(), dialogWindow); }));

    x.moveWindow (dialogWindow, *dialogPosition + juce::Point<int> (1, 1));
    ASSERT_TRUE (settle());
    ASSERT_TRUE (settle());

    EXPECT_TRUE (isStackedAbove (other.getWindow(), dialogWindow)) << "the dialog was raised over the other program";
    EXPECT_TRUE (other.hasFocus());
}

// A window manager may minimise a dialog apart from the window it blocks
// (openbox minimises both). Coming back to that window brings the dialog
// back above it with the focus: otherwise the question is out of sight and
// the window takes no key. The test minimises the dialog as a window
// manager does (unmapped, WM_STATE Iconic), where none runs.
TEST_P (DesktopWindows, ADialogMinimisedOnItsOwnComesBackWhenItsWindowIsActivated)
{
    if (windowManager != nullptr)
        GTEST_SKIP() << "openbox minimises a dialog with its window";

    // Opened from the keyboard: the save button, reached with Tab, keeps
    // the window's focus, which it has back when the window is activated.
    auto& e = showEditor();
    e.savePresetButton.grabKeyboardFocus();
    ASSERT_TRUE (e.savePresetButton.hasKeyboardFocus (false));
    input.pressKey ("Return");
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "no save dialog with the focus";
    const auto dialogWindow = test::RealInput::windowOf (*dialog);
    ASSERT_TRUE (settle());

    x.unmapWindow (dialogWindow);
    x.setWindowManagerState (dialogWindow, 3);
    ASSERT_TRUE (waitUntil ([&] { return ! x.isViewable (dialogWindow); }));
    ASSERT_TRUE (settle());

    // The user activates the main window.
    x.setInputFocus (editorWindow());
    EXPECT_TRUE (waitUntil ([&] { return x.isViewable (dialogWindow) && hasFocus (dialogWindow); }))
        << "the dialog stayed hidden: viewable " << x.isViewable (dialogWindow) << ", focus on " << x.getInputFocus();
    ASSERT_TRUE (settle());
    EXPECT_TRUE (isStackedAbove (dialogWindow, editorWindow()));

    x.setWindowManagerState (dialogWindow, 1);
    EXPECT_TRUE (saveWithTypedName (*dialog, "Restored"));
}

// A host may show two plug-in views in one window. A dialog blocks its own
// editor only: the user clicking into the other editor keeps the focus there.
TEST_P (DesktopWindows, ADialogLeavesTheFocusToAnotherEditorInTheSameHostWindow)
{
    std::optional<test::ScopedEnvironmentVariable> secondHome { std::in_place, "HOME", home.getFile().getFullPathName() };
    test::EditorFixture second;
    secondHome.reset();

    auto& first = f.openEditorSized (minEditorWidth, minEditorHeight);
    auto& other = second.openEditorSized (minEditorWidth, minEditorHeight);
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

/** The control of the editor that holds the keyboard focus; null for none. */
juce::Component* findFocusedControl (RuvelloAudioProcessorEditor& e)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && e.isParentOf (focused) ? focused : nullptr;
}

/** A control as a failure message names it: its tooltip, or its kind. */
std::string describeControl (juce::Component* control)
{
    if (control == nullptr)
        return "nothing";

    if (auto* tooltipped = dynamic_cast<juce::SettableTooltipClient*> (control); tooltipped != nullptr && tooltipped->getTooltip().isNotEmpty())
        return "\"" + tooltipped->getTooltip().toStdString() + "\"";

    return typeid (*control).name();
}

/** What the user does in the window before typing. */
enum class WindowAction
{
    clickBackground,
    clickTitle,
    clickNextPreset,
    pressTab
};

/** Gives the editor's window the X focus afresh, from a window of another
    client: JUCE hears that its window gained the focus. */
::testing::AssertionResult focusTheWindowAfresh (DesktopWindows& t, XWindowId elsewhere)
{
    if (! t.waitUntil ([&] { return t.x.isViewable (elsewhere); }))
        return ::testing::AssertionFailure() << "the other window never showed";

    t.x.setInputFocus (elsewhere);

    if (! t.waitUntil ([&] { return ! t.hasFocus (t.editorWindow()); }))
        return ::testing::AssertionFailure() << "the focus stayed in the editor's window";

    t.x.setInputFocus (t.editorWindow());

    if (! t.waitUntil ([&] { return t.hasFocus (t.editorWindow()); }) || ! t.settle())
        return ::testing::AssertionFailure() << "the editor's window did not get the focus";

    return ::testing::AssertionSuccess();
}

/** Does one action as the user would, and waits until the program has handled it. */
void doWindowAction (DesktopWindows& t, RuvelloAudioProcessorEditor& e, WindowAction action)
{
    switch (action)
    {
        case WindowAction::clickBackground:
        case WindowAction::clickTitle:
        {
            auto& target = action == WindowAction::clickTitle ? static_cast<juce::Component&> (e.titleLabel) : e;
            const auto point = t.findReachablePoint (target, false, {});
            ASSERT_TRUE (point.has_value()) << "no point of it takes a click";
            t.click (target, *point);
            break;
        }

        case WindowAction::clickNextPreset:
            t.click (e.nextPresetButton);
            break;

        case WindowAction::pressTab:
            t.input.pressKey ("Tab");
            ASSERT_TRUE (t.waitUntil ([&e] { return findFocusedControl (e) != nullptr; })) << "Tab reached no control";
            break;
    }

    ASSERT_TRUE (t.settle());
}

// The window gaining the focus, or a click on its background, leaves no
// control with the keyboard focus; a click on a button acts once and leaves
// nothing behind. A Return or a space typed later then changes nothing, and
// the editor lets them go on unused (in a host, to the host).
TEST_P (DesktopWindows, ReturnAndSpaceAfterTheWindowIsFocusedOrClickedPressNothingAgain)
{
    struct Case
    {
        const char* name;
        std::vector<WindowAction> actions;
        int presetSteps;
    };

    const Case cases[] {
        { "the window gaining the focus", {}, 0 },
        { "a click on the background", { WindowAction::clickBackground }, 0 },
        { "a click on the title, which takes no click", { WindowAction::clickTitle }, 0 },
        { "a click on the next-preset button", { WindowAction::clickNextPreset }, 1 },
        { "a click on the next-preset button, then on the background", { WindowAction::clickNextPreset, WindowAction::clickBackground }, 1 },
        { "Tab to a control, then a click on the background", { WindowAction::pressTab, WindowAction::clickBackground }, 0 },
    };

    auto& e = showEditor();
    const auto elsewhere = x.createMappedWindow ({ 1180, 940, 60, 40 });
    KeysReachingTheWindow reaching;
    e.getTopLevelComponent()->addKeyListener (&reaching);
    constexpr int startPreset = 20;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        e.selectPresetById (PresetLibrary::makeFactoryPresetId (startPreset));
        ASSERT_EQ (library().getSelectedFactoryPreset(), startPreset);
        ASSERT_TRUE (focusTheWindowAfresh (*this, elsewhere));

        for (const auto action : c.actions)
            ASSERT_NO_FATAL_FAILURE (doWindowAction (*this, e, action));

        auto expectedPreset = startPreset;

        for (int step = 0; step < c.presetSteps; ++step)
            expectedPreset = editor::stepFactoryPresetIndex (expectedPreset, 1);

        ASSERT_TRUE (waitUntil ([&] { return library().getSelectedFactoryPreset() == expectedPreset; }))
            << "the clicks left preset " << library().getSelectedFactoryPreset();
        EXPECT_EQ (findFocusedControl (e), nullptr) << "the keyboard focus is on " << describeControl (findFocusedControl (e));

        reaching.keys.clear();
        input.pressKey ("Return");
        ASSERT_TRUE (settle());
        input.pressKey ("space");
        ASSERT_TRUE (settle());

        EXPECT_TRUE (waitUntil ([&] { return reaching.hasHeard (juce::KeyPress::returnKey) && reaching.hasHeard (juce::KeyPress::spaceKey); }))
            << "the editor kept a key: Return went on " << reaching.hasHeard (juce::KeyPress::returnKey)
            << ", space went on " << reaching.hasHeard (juce::KeyPress::spaceKey);
        EXPECT_EQ (library().getSelectedFactoryPreset(), expectedPreset) << "a key changed the preset";
    }

    e.getTopLevelComponent()->removeKeyListener (&reaching);
    x.destroyWindow (elsewhere);
}

// With no control holding the focus, Tab and Shift-Tab still reach the
// controls, in JUCE's order, and Return then presses the one reached.
TEST_P (DesktopWindows, TabReachesTheControlsFromTheBackground)
{
    auto& e = showEditor();
    const auto elsewhere = x.createMappedWindow ({ 1180, 940, 60, 40 });
    ASSERT_TRUE (focusTheWindowAfresh (*this, elsewhere));
    ASSERT_NO_FATAL_FAILURE (doWindowAction (*this, e, WindowAction::clickBackground));
    ASSERT_EQ (findFocusedControl (e), nullptr);

    const auto controls = e.createKeyboardFocusTraverser()->getAllComponents (&e);
    ASSERT_GE (controls.size(), 2u);

    struct Case
    {
        const char* name;
        const char* key;
        juce::Component* reached;
    };

    const Case cases[] {
        { "Tab", "Tab", controls.front() },
        { "Shift-Tab", "ISO_Left_Tab", controls.back() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        input.pressKey (c.key);
        EXPECT_TRUE (waitUntil ([&] { return findFocusedControl (e) == c.reached; }))
            << "the keyboard focus is on " << describeControl (findFocusedControl (e));

        // The next Tab moves on from there, as JUCE's does.
        input.pressKey ("Tab");
        EXPECT_TRUE (waitUntil ([&] { return findFocusedControl (e) != nullptr && findFocusedControl (e) != c.reached; }));

        ASSERT_NO_FATAL_FAILURE (doWindowAction (*this, e, WindowAction::clickBackground));
        EXPECT_EQ (findFocusedControl (e), nullptr);
    }

    // A keyboard user presses what Tab reached.
    auto* first = dynamic_cast<juce::Button*> (controls.front());
    ASSERT_NE (first, nullptr) << "the first control is " << describeControl (controls.front()) << ", no button";

    struct ClickCount final : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++count; }
        int count = 0;
    } clicks;

    first->addListener (&clicks);
    input.pressKey ("Tab");
    EXPECT_TRUE (waitUntil ([&] { return findFocusedControl (e) == first; }));
    input.pressKey ("Return");
    EXPECT_TRUE (waitUntil ([&] { return clicks.count == 1; })) << "Return did not press " << describeControl (first);
    first->removeListener (&clicks);

    x.destroyWindow (elsewhere);
}

INSTANTIATE_TEST_SUITE_P (WindowManagerFocus, DesktopWindows,
                          ::testing::Values (Desktop::noWindowManager, Desktop::openbox), desktopName);

} // namespace
} // namespace ruvello
