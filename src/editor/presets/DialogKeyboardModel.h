#pragma once

#include "editor/desktop/DialogWindowState.h"
#include "editor/presets/FocusOnlyWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>

namespace ruvello::editor
{

/** How a preset dialog and the keyboard meet: every key that may reach a
    dialog, whichever window the X server gives it to, is judged here.

    Opening, and later. The characters and editing keys typed once a dialog
    is open are meant for it: the ones typed into the window it blocks (the
    user typed before the dialog had the focus, or came back to the window
    under it) and the ones its window takes before its field has the
    keyboard focus are held here in order and go into the field as soon as
    it has the focus, the first replacing the selected suggestion. None is
    dropped and none acts on the window under the dialog. Return, Escape and
    Tab typed into another window stay there and do nothing.

    Seen before answered. Return and keypad Enter, the keys that confirm,
    act only once the dialog's window has been on the screen, not covered
    whole, with the keyboard focus, for answerWaitMs without a break when the key
    was pressed. Each key is judged by what the window had gone through when
    it was pressed, in the X server's order and by its clock (WindowWatch),
    not by what the program has read by the time it handles the key. The
    moment starts afresh whenever the window comes back (mapped again after
    a minimise, uncovered, focus regained) and whenever more of it is covered. Once the user has typed into the
    window since then, a confirming key acts with no wait. One pressed
    before the dialog was seen (into another window, or into its window
    while covered or before it had the focus) never answers. Escape and the
    Cancel button cancel at once: nothing is lost. A dialog that began
    without the program's own X connection is judged by what JUCE knows
    instead (FocusOnlyWatch).

    Coming back, never taking the focus. The window is marked a modal
    dialog before it maps (window managers then bring it, with the focus,
    above the window it blocks whenever the user returns there); with no
    window manager it is raised whenever JUCE brings it to the front, which
    is also when JUCE focuses it (EditorAlertWindow, for every dialog of an
    editor). A window manager can miss: its request to focus a dialog that
    just mapped may be dated before the focus JUCE set on the editor's
    window at the click, and X ignores it. A host may also bring its window
    for the plug-in forward over the dialog and leave the focus on it
    (Ardour's toggle does, when the dialog covers part of the window). So
    when the X focus is at the window the dialog blocks (its editor's
    window, or a window that holds it, such as the host's window: the user
    is at that window, not at another editor beside it) while the dialog is
    without it, the dialog is brought to the front with the focus, raised
    first, once each time the focus comes to that window; one minimised on
    its own is restored first. Nothing here takes the focus from another
    window, or raises a dialog over it. What closes under the dialog (the
    browser, closing once the user has gone to another program) brings it
    to the front only while the X server says a window of this program has
    the focus (cmake/PatchedJuce.cmake).
    [message thread] */
class DialogKeyboardModel final : private juce::KeyListener,
                                  private juce::Timer
{
public:
    /** How long the window must have been seen before Return answers.
        A person's quickest reaction to something new on the screen takes
        about a quarter of a second, so a key pressed sooner was on its way
        before the dialog could be read; a user who reads the question and
        then presses Return never feels 0.3 s. */
    static constexpr std::uint32_t answerWaitMs = 300;

    explicit DialogKeyboardModel (juce::AlertWindow& dialog);
    ~DialogKeyboardModel() override;

    /** Listens to the dialog, its buttons and its field (null for none);
        confirm is the button Return presses. Call once the controls exist. */
    void attach (juce::TextEditor* field, juce::Button* confirm);

    /** The dialog's own key handling: Return answers when allowed, Escape
        cancels, keys that reached the dialog before its field had the focus
        wait for it. True when the key was used (or dropped on purpose). */
    bool handleDialogKey (const juce::KeyPress& key);

    /** Called when the keyboard focus moved inside or out of the dialog. */
    void focusChanged();

    /** Starts hearing what the X server says of the dialog's window; call
        it once the window exists, before it shows. */
    void watchWindow();

    /** Keys typed for the dialog before it showed, oldest first: the field
        gets them as it gets the focus, as if typed into it then. */
    void holdTypedKeys (const juce::Array<juce::KeyPress>& keys);

    /** True while a Return pressed now would answer the dialog. */
    bool mayAnswer();

    /** Keys held for the field. */
    int getNumHeldKeys() const noexcept { return heldKeys.size(); }

private:
    juce::AlertWindow& dialog;
    juce::Component::SafePointer<juce::TextEditor> field;
    juce::Component::SafePointer<juce::Button> confirmButton;
    juce::Array<juce::Component::SafePointer<juce::Button>> buttons;
    /** The focus that came to the blocked window was handed on already. */
    bool focusTakenFromBlockedWindow = false;
    juce::Array<juce::KeyPress> heldKeys;
    WindowWatch window;
    /** Judges in the watch's place for a dialog that began without the program's own X connection. */
    FocusOnlyWatch focusOnly { dialog };
    bool isReplaying = false;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void timerCallback() override;

    /** Brings the dialog, raised and focused, in front of the window it
        blocks when the X focus is inside that top-level window. */
    void takeFocusLeftInBlockedWindow();
    /** Reads what the window went through since last asked. */
    void update();
    void holdForField (const juce::KeyPress& key);
    void replayHeldKeys();
    void answerWith (juce::Button& button);
    /** A key pressed now, as the window stands now. */
    WindowWatch::ConfirmKey keyPressedNow();
    /** True when that key answers the dialog. */
    static bool answers (const WindowWatch::ConfirmKey& key);

    JUCE_DECLARE_NON_COPYABLE (DialogKeyboardModel)
};

} // namespace ruvello::editor
