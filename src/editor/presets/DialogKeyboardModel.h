#pragma once

#include "editor/desktop/WindowWatch.h"
#include "editor/presets/FocusOnlyWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <deque>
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
    act only when the key went down once the dialog's window had been on
    the screen, not covered whole, with the keyboard focus, for
    answerWaitMs without a break. The moment starts afresh whenever the
    window comes back (mapped again after a minimise, uncovered, focus
    regained) and whenever more of it is covered. A key counts from its
    first press: the auto-repeat of a key held down since before the moment
    (the Return that opened the dialog, still held) answers nothing until
    it is released and pressed again. A key pressed before the dialog was
    seen (into another window, or into its window while covered or before
    it had the focus) never answers. Once a key the name field took was
    pressed after the window was seen, in the same stretch and before the
    confirming key, the key acts with no wait: the user is at the dialog.
    Letters the field did not take (a dialog with no field, another window,
    keys typed ahead before the dialog existed) tell nothing. Escape and
    the Cancel button cancel at once: nothing is lost.

    A key's way. The X server sends each key press to JUCE's connection and,
    for the dialog's window, to the program's own connection as well. On
    the own connection the dialog's WindowWatch reads, in the server's order
    and with the server's times, what the window went through (mapped,
    covered, focused), which keys are down, and each press of a confirming
    key, recorded with how the window stood when that key went down; it is
    read whenever the model asks, however late the program gets to the key.
    JUCE's X code hands the key to the window with its press time, the
    server's own among them (ScopedKeyEventTime); the window's key
    listeners, then the focused component and its parents, see it; a key
    for a window that the dialog blocks is offered to the dialog's
    listeners (cmake/PatchedJuce.cmake), which hold what types for the
    field. Here a confirming key is paired with
    the watch's record of that same press by its server time: a record
    left by a Return that something above the dialog used (a menu over its
    field) goes with the next key handled, and judges none. A key that did
    not come through the X server (a test's, a program's) counts as pressed
    now; one the watch never heard in the window answers nothing. Times are
    compared modulo 2^32, as the server's clock wraps. A dialog that began
    without the program's own X connection is judged by what JUCE knows
    instead (FocusOnlyWatch): its window shown and focused for answerWaitMs
    when the key is handled.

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
    int getNumHeldKeys() const noexcept { return static_cast<int> (heldKeys.size()); }

private:
    juce::AlertWindow& dialog;
    juce::Component::SafePointer<juce::TextEditor> field;
    juce::Component::SafePointer<juce::Button> confirmButton;
    juce::Array<juce::Component::SafePointer<juce::Button>> buttons;
    /** The focus that came to the blocked window was handed on already. */
    bool focusTakenFromBlockedWindow = false;
    /** A press of a key in the dialog's window, by the server's time, and
        how the window stood then. */
    struct KeyPressInWindow
    {
        std::uint32_t time;
        WindowWatch::KeyPressSeen seen;
    };

    /** A key held for the field, with its press (none for a key typed
        before the dialog existed, or into another window). */
    struct HeldKey
    {
        juce::KeyPress key;
        std::optional<KeyPressInWindow> press;
    };

    std::deque<HeldKey> heldKeys;
    WindowWatch window;
    /** Judges in the watch's place for a dialog that began without the program's own X connection. */
    FocusOnlyWatch focusOnly { dialog };
    bool isReplaying = false;
    std::optional<KeyPressInWindow> replayedKeyPress;
    /** The latest press of a key that typed into the field while the window was seen. */
    std::optional<KeyPressInWindow> lastKeyTypedIntoField;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void timerCallback() override;

    /** Brings the dialog, raised and focused, in front of the window it
        blocks when the X focus is inside that top-level window. */
    void takeFocusLeftInBlockedWindow();
    /** Reads what the window went through since last asked. */
    void update();
    /** Holds the key being handled now, with its press. */
    void holdForField (const juce::KeyPress& key);
    void holdForField (const juce::KeyPress& key, std::optional<KeyPressInWindow> press);
    void replayHeldKeys();
    void answerWith (juce::Button& button);
    /** A key pressed now, as the window stands now. */
    WindowWatch::ConfirmKey keyPressedNow();
    /** The press of the key being handled, as the watch heard it in the
        window (none when it did not), or now for a key that did not come
        through the X server. */
    std::optional<KeyPressInWindow> findPressOfKeyNow();
    /** The field took a key that types. */
    void noteKeyTypedIntoField();
    /** True when that key answers the dialog. */
    bool answers (const WindowWatch::ConfirmKey& key) const;

    JUCE_DECLARE_NON_COPYABLE (DialogKeyboardModel)
};

} // namespace ruvello::editor
