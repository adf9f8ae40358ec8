// Preset dialogs while the program cannot have its own connection to the X
// server (the server full, or refusing it, at that moment): a later dialog
// has it again; until then Return still answers a dialog that has been on
// the screen with the focus for a while, judged by what JUCE knows of its
// window, and never one that has just shown; the log says why, once. Real
// clicks and key presses through the X server (XTest), on a display with
// openbox managing the windows and on one without a window manager.

#include "editor/window/DesktopWindowsFixture.h"

#include "editor/desktop/X11Connection.h"
#include "support/KeysFromAnotherThread.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace ruvello::test
{
namespace
{

/** Has every open of the program's own X connection fail while it lives,
    or the first one only. The program starts afresh, without a connection,
    as it begins and as it ends. */
class OwnConnectionRefused final
{
public:
    enum class Times
    {
        always,
        once
    };

    explicit OwnConnectionRefused (Times t)
    {
        times = t;
        numRefused = 0;
        editor::setOwnX11ConnectionRefusalForTests (refuses);
    }

    ~OwnConnectionRefused() { editor::setOwnX11ConnectionRefusalForTests (nullptr); }

    OwnConnectionRefused (const OwnConnectionRefused&) = delete;
    OwnConnectionRefused& operator= (const OwnConnectionRefused&) = delete;

    static int getNumRefused() { return numRefused; }

    /** When the last open was refused, by juce::Time::getMillisecondCounter. */
    static juce::uint32 getLastRefusedAt() { return lastRefusedAt; }

private:
    static inline Times times = Times::always;
    static inline int numRefused = 0;
    static inline juce::uint32 lastRefusedAt = 0;

    static bool refuses()
    {
        if (times == Times::once && numRefused > 0)
            return false;

        ++numRefused;
        lastRefusedAt = juce::Time::getMillisecondCounter();
        return true;
    }
};

/** The lines written to JUCE's log while it lives. */
class LogLinesWritten final : public juce::Logger
{
public:
    LogLinesWritten() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~LogLinesWritten() override { juce::Logger::setCurrentLogger (previous); }

    int countContaining (const juce::String& text) const
    {
        return static_cast<int> (std::count_if (lines.begin(), lines.end(), [&text] (const juce::String& line) { return line.contains (text); }));
    }

private:
    juce::Logger* previous;
    juce::StringArray lines;

    void logMessage (const juce::String& message) override { lines.add (message); }

    JUCE_DECLARE_NON_COPYABLE (LogLinesWritten)
};

/** When a dialog first handled a Return (by juce::Time::getMillisecondCounter),
    heard by each of its components before their own handling. */
class ReturnHandledAt final : public juce::KeyListener
{
public:
    ReturnHandledAt() = default;

    ~ReturnHandledAt() override
    {
        for (auto& component : heard)
            if (auto* c = component.getComponent())
                c->removeKeyListener (this);
    }

    void listenTo (juce::Component& dialog)
    {
        heard.add (&dialog);
        dialog.addKeyListener (this);

        for (auto* child : dialog.getChildren())
            listenTo (*child);
    }

    std::optional<juce::uint32> at;

private:
    juce::Array<juce::Component::SafePointer<juce::Component>> heard;

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        if (key.isKeyCode (juce::KeyPress::returnKey) && ! at.has_value())
            at = juce::Time::getMillisecondCounter();

        return false;
    }
};

/** Calls back on each release of a mouse button in the program, once the
    component under it has handled it (a click that opens a dialog has). */
class AfterEachMouseRelease final : public juce::MouseListener
{
public:
    explicit AfterEachMouseRelease (std::function<void()> callback) : then (std::move (callback))
    {
        juce::Desktop::getInstance().addGlobalMouseListener (this);
    }

    ~AfterEachMouseRelease() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }

private:
    std::function<void()> then;

    void mouseUp (const juce::MouseEvent&) override { then(); }
};

/** The preset dialogs that answer Return by what they do. */
enum class AnsweredDialog
{
    save,
    deletion
};

/** Opens the dialog with real clicks; the dialog once its window has the X
    focus and JUCE's focus is in it, everything settled, or null. */
editor::PresetAlertWindow* openForReturn (DesktopWindows& t, RuvelloAudioProcessorEditor& e, AnsweredDialog kind)
{
    editor::PresetAlertWindow* dialog = nullptr;

    if (kind == AnsweredDialog::deletion)
    {
        dialog = openDeleteDialogFromTheBrowser (t, e);
    }
    else
    {
        t.click (e.savePresetButton);
        dialog = t.waitForFocusedDialog();
    }

    if (dialog == nullptr || ! t.waitUntil ([dialog] { return dialog->hasKeyboardFocus (true); }) || ! t.settle())
        return nullptr;

    return dialog->hasKeyboardFocus (true) ? dialog : nullptr;
}

/** A Return pressed 0.35 s after the dialog had the focus answers it: a
    save saves a preset more, a deletion deletes "Doomed". */
void expectAReturnAfterReadingAnswers (DesktopWindows& t, RuvelloAudioProcessorEditor& e, AnsweredDialog kind)
{
    SCOPED_TRACE (kind == AnsweredDialog::save ? "save" : "delete");
    const auto numPresets = t.userPresetNames().size();
    auto* dialog = openForReturn (t, e, kind);
    ASSERT_NE (dialog, nullptr) << "the dialog did not show with the focus";

    {
        const KeysFromAnotherThread user (KeysFromAnotherThread::Clock::now() + std::chrono::milliseconds (350), { "Return" }, {});
        ASSERT_TRUE (test::runMessageLoopUntil ([&user] { return user.isDone(); }, 20000));
    }

    EXPECT_TRUE (t.waitUntil ([&t] { return t.openDialog() == nullptr; })) << "the Return did nothing";

    if (kind == AnsweredDialog::save)
        EXPECT_EQ (t.userPresetNames().size(), numPresets + 1) << "the Return saved nothing";
    else
        EXPECT_FALSE (t.userPresetNames().contains ("Doomed")) << "the Return deleted nothing";

    ASSERT_TRUE (t.closeDialogsAndKeepDoomed (e));
}

TEST_P (DesktopWindows, WithoutItsOwnXConnectionADialogAnswersOnlyAReturnPressedOnceSeenAndTheLogSaysWhyOnce)
{
    juce::String doomedId;
    ASSERT_TRUE (library().saveUserPreset ("Doomed", doomedId).wasOk());
    auto& e = showEditor();
    const LogLinesWritten log;
    const OwnConnectionRefused refused (OwnConnectionRefused::Times::always);

    // Return the moment the save dialog has the focus. The verdict holds when
    // the program handled the key within 250 ms of the click: the dialog
    // cannot have had the focus before the click. A round the machine
    // delayed more is tried again.
    bool handledInTime = false;

    for (int attempt = 0; attempt < 5 && ! handledInTime; ++attempt)
    {
        SCOPED_TRACE ("Return right after the save dialog showed, attempt " + std::to_string (attempt + 1));
        const auto numPresets = userPresetNames().size();
        ASSERT_TRUE (settle());

        ReturnHandledAt handled;
        const AfterEachMouseRelease afterTheClick ([this, &handled]
                                                   {
                                                       if (auto* dialog = openDialog())
                                                           handled.listenTo (*dialog);
                                                   });

        {
            const KeysFromAnotherThread user (KeysFromAnotherThread::NewWindowWithFocus {}, "Return", {});
            const auto clickedAt = juce::Time::getMillisecondCounter();
            click (e.savePresetButton);
            x.sync();
            ASSERT_TRUE (test::runMessageLoopUntil ([&user] { return user.isDone(); }, 20000));
            ASSERT_NE (user.getFirstSent(), KeysFromAnotherThread::Clock::time_point()) << "the dialog never had the focus";
            ASSERT_TRUE (waitUntil ([&handled] { return handled.at.has_value(); })) << "the dialog never handled the Return";
            handledInTime = *handled.at - clickedAt < 250;
        }

        ASSERT_TRUE (settle());
        ASSERT_TRUE (settle());

        if (handledInTime)
        {
            EXPECT_EQ (userPresetNames().size(), numPresets) << "the Return saved a preset";
            EXPECT_NE (openDialog(), nullptr) << "the dialog was closed";
        }

        ASSERT_TRUE (closeDialogsAndKeepDoomed (e));
    }

    EXPECT_TRUE (handledInTime) << "the machine never handled the key in time";

    // Later dialogs, once the program may ask again (at most once a second): refused again.
    ASSERT_TRUE (test::runMessageLoopUntil ([] { return juce::Time::getMillisecondCounter() - OwnConnectionRefused::getLastRefusedAt() > 1100; }));

    for (const auto kind : { AnsweredDialog::deletion, AnsweredDialog::save })
        expectAReturnAfterReadingAnswers (*this, e, kind);

    EXPECT_GE (OwnConnectionRefused::getNumRefused(), 2) << "the program did not ask for its connection again";
    EXPECT_EQ (log.countContaining ("could not open a second connection to the X display"), 1);
}

TEST_P (DesktopWindows, ADialogOpenedAfterItsOwnXConnectionWasRefusedHasItAgain)
{
    juce::String doomedId;
    ASSERT_TRUE (library().saveUserPreset ("Doomed", doomedId).wasOk());
    auto& e = showEditor();
    const LogLinesWritten log;
    const OwnConnectionRefused refused (OwnConnectionRefused::Times::once);

    // The first dialog finds the connection refused.
    click (e.savePresetButton);
    ASSERT_NE (waitForFocusedDialog(), nullptr) << "the first dialog did not show with the focus";
    ASSERT_EQ (OwnConnectionRefused::getNumRefused(), 1);
    ASSERT_TRUE (closeDialogsAndKeepDoomed (e));

    // The program asks again at most once a second.
    ASSERT_TRUE (test::runMessageLoopUntil ([] { return juce::Time::getMillisecondCounter() - OwnConnectionRefused::getLastRefusedAt() > 1100; }));

    // What only the connection does: the window manager is told the window is a modal dialog.
    click (e.savePresetButton);
    auto* dialog = waitForFocusedDialog();
    ASSERT_NE (dialog, nullptr) << "the later dialog did not show with the focus";
    const auto state = x.readAtomNames (test::RealInput::windowOf (*dialog), "_NET_WM_STATE");
    EXPECT_TRUE (std::find (state.begin(), state.end(), "_NET_WM_STATE_MODAL") != state.end())
        << "the later dialog's window is not marked modal: the program has no connection of its own";
    ASSERT_TRUE (closeDialogsAndKeepDoomed (e));

    for (const auto kind : { AnsweredDialog::deletion, AnsweredDialog::save })
        expectAReturnAfterReadingAnswers (*this, e, kind);
}

} // namespace
} // namespace ruvello::test
