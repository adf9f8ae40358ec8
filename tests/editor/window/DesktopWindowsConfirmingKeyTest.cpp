// Return and keypad Enter in a dialog: they answer only a question the user
// has seen in front with the focus, and then the first time. Real clicks and
// key presses through the X server (XTest), on a display with openbox
// managing the windows and on one without a window manager. Which window is
// in front and which holds the keyboard focus is asked of the X server
// itself.

#include "editor/window/DesktopWindowsFixture.h"

#include "support/KeysFromAnotherThread.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace ruvello::test
{
namespace
{

/** How a key reaches a delete dialog that the user cannot see in front with the focus. */
enum class UnseenDialog
{
    mainWindowActivated,
    dialogMinimised,
    dialogCoveredWithTheFocus
};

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
            // focus is then set on the main window and the key follows at
            // once. The program then gives the dialog the focus back, and a
            // Return that follows the moment it has taken that in answers
            // nothing either: the dialog was not seen long enough again. A
            // round whose second key went down after the dialog had been seen
            // long enough proves nothing, and is tried again.
            bool reachedInTime = false;

            for (int attempt = 0; attempt < 5 && ! reachedInTime && openDialog() == dialog; ++attempt)
            {
                if (windowManager != nullptr)
                {
                    x.requestActivation (editorWindow());
                    ASSERT_TRUE (settle());
                }

                x.setInputFocus (editorWindow());
                input.pressKey ("Return");
                x.sync();

                ASSERT_TRUE (test::runMessageLoopUntil ([&]
                                                        {
                                                            auto* focused = juce::Component::getCurrentlyFocusedComponent();
                                                            return hasFocus (dialogWindow) && (focused == dialog || dialog->isParentOf (focused));
                                                        },
                                                        10000))
                    << "the dialog did not take the focus back";
                input.pressKey ("Return");
                x.sync();
                // The dialog had not been seen long enough even once the key
                // was down, by the server's clock; else the round proves
                // nothing (the machine may have run the program long before
                // this thread saw the focus back).
                reachedInTime = ! dialog->getKeyboardModel().mayAnswer();
                ASSERT_TRUE (settle());
            }

            EXPECT_TRUE (reachedInTime) << "the machine never sent the key in time";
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

/** The preset dialogs a click opens. */
enum class DialogKind
{
    save,
    deletion
};

const char* nameOf (DialogKind kind) { return kind == DialogKind::save ? "save" : "delete"; }

/** Where a key sent right after the click on save or delete lands. */
enum class KeyLands
{
    /** Sent a set time after the click, the program running on: it mostly
        reaches the main window before the dialog exists. */
    beforeTheDialogShows,
    /** Sent a set time after the dialog has the focus and the program has
        taken that in; the program is then busy for longer than a dialog must
        be seen, and reads the key, in the dialog's window, only after. */
    inTheDialogReadLate
};

// Return or keypad Enter sent 0 to 20 ms after the click on save or on a
// card's delete button, or 0 to 20 ms after its dialog took the focus, comes
// before anyone could read the question, however late the program reads it.
// The verdict holds whenever the key left within 100 ms (and the set time)
// of the click: the dialog cannot have been on the screen before the click,
// so no such key follows 0.3 s of it being seen. A round whose key left
// later (a busy machine) is sent again.
TEST_P (DesktopWindows, AConfirmingKeyRightAfterTheClickOnSaveOrDeleteAnswersNothing)
{
    juce::String doomedId;
    ASSERT_TRUE (library().saveUserPreset ("Doomed", doomedId).wasOk());
    auto& e = showEditor();

    // Every delete dialog before the first save: the browser shows one My preset.
    for (const auto kind : { DialogKind::deletion, DialogKind::save })
    {
        for (const auto lands : { KeyLands::beforeTheDialogShows, KeyLands::inTheDialogReadLate })
        {
            for (const auto* key : { "Return", "KP_Enter" })
            {
                for (const int delayMs : { 0, 10, 20 })
                {
                    SCOPED_TRACE (std::string (nameOf (kind)) + ", " + key + " " + std::to_string (delayMs) + " ms after "
                                  + (lands == KeyLands::beforeTheDialogShows ? "the click" : "the dialog took the focus, read late"));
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

                        if (lands == KeyLands::beforeTheDialogShows)
                        {
                            const KeysFromAnotherThread user (clicked + std::chrono::milliseconds (delayMs), { key }, {});
                            ASSERT_TRUE (test::runMessageLoopUntil ([&user] { return user.isDone(); }, 20000));
                            sentInTime = user.getFirstSent() - clicked < std::chrono::milliseconds (delayMs + 100);
                        }
                        else
                        {
                            // The dialog on the screen with the focus, as the X
                            // server and JUCE have it, and taken in by the
                            // program: it counts as seen from here.
                            ASSERT_TRUE (test::runMessageLoopUntil ([this]
                                                                    {
                                                                        auto* shown = openDialog();
                                                                        const auto window = shown != nullptr ? test::RealInput::windowOf (*shown) : 0;
                                                                        auto* focused = juce::Component::getCurrentlyFocusedComponent();
                                                                        return window != 0 && x.isViewable (window) && hasFocus (window)
                                                                            && (focused == shown || shown->isParentOf (focused));
                                                                    },
                                                                    10000))
                                << "no dialog with the focus";
                            static_cast<void> (openDialog()->getKeyboardModel().mayAnswer());

                            // Busy from here: the key comes and waits.
                            const KeysFromAnotherThread user (KeysFromAnotherThread::Clock::now() + std::chrono::milliseconds (delayMs), { key }, {});

                            while (! user.isDone())
                                std::this_thread::sleep_for (std::chrono::milliseconds (1));

                            // Sent before the dialog had been seen long enough
                            // to be answered, by the server's clock (asked on
                            // the program's own connection: JUCE still reads
                            // the key late); else the round proves nothing.
                            sentInTime = ! openDialog()->getKeyboardModel().mayAnswer();
                            std::this_thread::sleep_for (std::chrono::milliseconds (400));
                        }

                        // The program has handled the key.
                        ASSERT_TRUE (settle());
                        ASSERT_TRUE (settle());

                        // A key that left late proves nothing, and may have answered.
                        if (! sentInTime)
                        {
                            ASSERT_TRUE (closeDialogsAndKeepDoomed (e));
                            continue;
                        }

                        ASSERT_TRUE (userPresetNames().contains ("Doomed")) << "the key deleted the preset";
                        ASSERT_EQ (userPresetNames().size(), numPresets) << "the key saved a preset";

                        auto* dialog = waitForFocusedDialog();
                        ASSERT_NE (dialog, nullptr) << "no dialog with the focus";
                        ASSERT_TRUE (settle());

                        // Read, then answered: the dialog still takes the key.
                        ASSERT_TRUE (answerOnceRead (*dialog, key));
                        EXPECT_EQ (userPresetNames().contains ("Doomed"), kind == DialogKind::save);

                        ASSERT_TRUE (closeDialogsAndKeepDoomed (e));
                    }

                    EXPECT_TRUE (sentInTime) << "the machine never sent the key in time";
                }
            }
        }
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

/** What happens between a Return and the program reading it. */
enum class WhileTheKeyWaits
{
    /** Nothing: the key waits in the program's queue, read from the
        connection already, and nothing more comes to wake the program. */
    nothing,
    /** The focus moves to another window right after the key. */
    focusMovesAway
};

// A user who reads the question and then presses Return gets an answer the
// first time, however long the dialog has been on the screen. The program is
// busy when the key comes, and a question on its connection pulls the key
// into its queue before it handles it: nothing else happens on the display
// meanwhile, as on a quiet desktop, or the focus moves on to another window
// before the program gets to the key. What the program reads late, of its
// windows or of its keys, must not count against a key pressed well after
// the dialog was seen.
TEST_P (DesktopWindows, AReturnPressedOnceTheDialogWasReadAnswersTheFirstTime)
{
    juce::String doomedId;
    ASSERT_TRUE (library().saveUserPreset ("Doomed", doomedId).wasOk());
    auto& e = showEditor();

    // Another program's window, away from the editor and its dialogs.
    const auto elsewhere = x.createMappedWindow ({ 1200, 940, 60, 60 });
    ASSERT_TRUE (waitUntil ([&] { return x.isViewable (elsewhere); }));
    x.setInputFocus (editorWindow());
    ASSERT_TRUE (settle());

    // Every delete dialog before the first save: the browser shows one My preset.
    for (const auto kind : { DialogKind::deletion, DialogKind::save })
    {
        for (const auto meanwhile : { WhileTheKeyWaits::nothing, WhileTheKeyWaits::focusMovesAway })
        {
            for (const int afterMs : { 500, 1000 })
            {
                for (int round = 1; round <= 3; ++round)
                {
                    SCOPED_TRACE (std::string (nameOf (kind)) + ", Return " + std::to_string (afterMs) + " ms after the dialog showed, "
                                  + (meanwhile == WhileTheKeyWaits::nothing ? "nothing else" : "the focus moving away")
                                  + " before it is read, round " + std::to_string (round));
                    const auto numPresets = userPresetNames().size();
                    bool sentInTime = false;

                    for (int attempt = 0; attempt < 5 && ! sentInTime; ++attempt)
                    {
                        const auto dialogWindow = clickToOpen (*this, e, kind);
                        ASSERT_NE (dialogWindow, 0u) << "the dialog did not open";

                        // The program runs until shortly before the key leaves, and is busy from then.
                        const KeysFromAnotherThread user (dialogWindow, "Return", std::chrono::milliseconds (afterMs));
                        const auto keyLeavesAt = [&user, afterMs] { return user.getReadyAt() + std::chrono::milliseconds (afterMs); };
                        ASSERT_TRUE (test::runMessageLoopUntil ([&]
                                                                {
                                                                    return user.isDone()
                                                                        || (user.getReadyAt() != KeysFromAnotherThread::Clock::time_point()
                                                                            && KeysFromAnotherThread::Clock::now() + std::chrono::milliseconds (100) >= keyLeavesAt());
                                                                },
                                                                20000));
                        const auto busyFrom = KeysFromAnotherThread::Clock::now();

                        while (! user.isDone())
                            std::this_thread::sleep_for (std::chrono::milliseconds (1));

                        ASSERT_NE (user.getFirstSent(), KeysFromAnotherThread::Clock::time_point()) << "the dialog never had the focus";
                        sentInTime = user.getLongestWait() < std::chrono::milliseconds (100) && busyFrom < keyLeavesAt();

                        pullEventsIntoJucesQueue();

                        if (meanwhile == WhileTheKeyWaits::focusMovesAway)
                        {
                            x.setInputFocus (elsewhere);
                            x.sync();
                        }

                        if (sentInTime)
                        {
                            // Only the program itself, or the focus moving, wakes it.
                            EXPECT_TRUE (test::runMessageLoopUntil ([this] { return openDialog() == nullptr; }, 3000))
                                << "the Return did nothing";
                        }

                        ASSERT_TRUE (closeDialogsAndKeepDoomed (e));
                        x.setInputFocus (editorWindow());
                        ASSERT_TRUE (settle());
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

    x.destroyWindow (elsewhere);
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

} // namespace
} // namespace ruvello::test
