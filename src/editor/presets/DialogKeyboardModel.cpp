#include "editor/presets/DialogKeyboardModel.h"

#include "editor/desktop/KeyEventTime.h"
#include "editor/desktop/ModalDialogWindow.h"
#include "editor/desktop/WindowFocus.h"
#include "editor/desktop/WindowOnScreen.h"
#include "editor/presets/EditorAlertWindow.h"

namespace ruvello::editor
{

namespace
{
    constexpr int checkIntervalMs = 40;

    bool isReturn (const juce::KeyPress& key) { return key.isKeyCode (juce::KeyPress::returnKey); }
    bool isEscape (const juce::KeyPress& key) { return key.isKeyCode (juce::KeyPress::escapeKey); }
    bool isTab (const juce::KeyPress& key) { return key.isKeyCode (juce::KeyPress::tabKey); }

    // What answers or moves the focus is never held for the field.
    bool isForField (const juce::KeyPress& key) { return ! isReturn (key) && ! isEscape (key) && ! isTab (key); }

    /** A key that types into a text field: one that gives a character, or erases one. */
    bool isTypingKey (const juce::KeyPress& key)
    {
        const auto modifiers = key.getModifiers();

        if (modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown())
            return false;

        if (key.isKeyCode (juce::KeyPress::backspaceKey) || key.isKeyCode (juce::KeyPress::deleteKey))
            return true;

        // Control characters (Return, Tab, Escape) answer, move or cancel.
        const auto character = key.getTextCharacter();
        return character >= ' ' && character != 0x7f;
    }
} // namespace

DialogKeyboardModel::DialogKeyboardModel (juce::AlertWindow& d)
    : dialog (d)
{
    dialog.addKeyListener (this);
    startTimer (checkIntervalMs);
}

DialogKeyboardModel::~DialogKeyboardModel()
{
    dialog.removeKeyListener (this);

    if (auto* f = field.getComponent())
        f->removeKeyListener (this);

    for (auto& button : buttons)
        if (auto* b = button.getComponent())
            b->removeKeyListener (this);
}

void DialogKeyboardModel::attach (juce::TextEditor* newField, juce::Button* confirm)
{
    field = newField;
    confirmButton = confirm;

    if (newField != nullptr)
        newField->addKeyListener (this);

    for (auto* child : dialog.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            buttons.add (button);
            button->addKeyListener (this);
        }
    }
}

//==============================================================================
bool DialogKeyboardModel::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    if (origin == nullptr || origin == &dialog)
        return false; // the dialog's own handling decides

    if (origin == field.getComponent())
    {
        if (isTypingKey (key))
            noteKeyTypedIntoField();

        return false;
    }

    for (auto& button : buttons)
    {
        if (button.getComponent() == origin)
        {
            if (! isReturn (key))
                return false;

            answerWith (*button.getComponent());
            return true;
        }
    }

    // Typed into a window the dialog blocks: what answers or moves the
    // focus stays there; the rest is meant for the field.
    if (field != nullptr && isForField (key))
        holdForField (key);

    return true;
}

bool DialogKeyboardModel::handleDialogKey (const juce::KeyPress& key)
{
    if (isEscape (key))
    {
        dialog.exitModalState (0);
        return true;
    }

    if (isReturn (key))
    {
        if (auto* confirm = confirmButton.getComponent())
            answerWith (*confirm);
        else if (const auto pressTime = getKeyServerTime())
            window.takeConfirmKey (*pressTime);

        return true;
    }

    // Keys the field left unused go on to JUCE's handling.
    if (isTab (key) || field == nullptr || field->hasKeyboardFocus (false))
        return false;

    // The window has the focus and its field not yet.
    holdForField (key);
    return true;
}

void DialogKeyboardModel::answerWith (juce::Button& button)
{
    update();

    // The watch's record of this very press, named by the server's time of
    // it (older records go with it: those keys were used elsewhere). A key
    // that did not come through the X server counts as pressed now; one the
    // watch did not hear go down in the window (pressed before it listened)
    // has no record and answers nothing.
    const auto pressTime = getKeyServerTime();
    const auto key = pressTime.has_value() && window.isListening() ? window.takeConfirmKey (*pressTime)
                                                                   : std::optional (keyPressedNow());

    if (&button != confirmButton.getComponent())
    {
        dialog.exitModalState (button.getCommandID());
        return;
    }

    if (button.isEnabled() && key.has_value() && answers (*key))
        dialog.exitModalState (button.getCommandID());
}

WindowWatch::ConfirmKey DialogKeyboardModel::keyPressedNow()
{
    if (focusOnly.isInUse())
        return focusOnly.keyHandledNow();

    WindowWatch::ConfirmKey key;

    if (const auto now = window.stampNow())
    {
        key.time = *now;
        key.downSince = now;
        key.seenSince = window.getSeenSince();
        key.seenStretch = window.getSeenNow().seenStretch;
    }

    return key;
}

bool DialogKeyboardModel::answers (const WindowWatch::ConfirmKey& key) const
{
    if (! key.downSince.has_value())
        return false;

    const auto pressed = *key.downSince;

    // Typed into the field while the window was seen, in the same stretch
    // as this key and before it went down: the user knows what the dialog
    // asks. This holds also before the program has stamped when that
    // stretch began (a name and Return typed the moment the dialog had the
    // focus back): a key pressed while the window was not seen is never
    // counted in a stretch of its being seen.
    if (lastKeyTypedIntoField.has_value() && lastKeyTypedIntoField->seen.seenStretch == key.seenStretch
        && ! isServerTimeBefore (pressed, lastKeyTypedIntoField->time))
        return true;

    if (! key.seenSince.has_value())
        return false;

    const auto seen = *key.seenSince;

    // Down before the window was seen: the key was on its way already.
    if (isServerTimeBefore (pressed, seen))
        return false;

    // The server's clock wraps: the difference is what counts.
    return static_cast<std::int32_t> (pressed - seen) >= static_cast<std::int32_t> (answerWaitMs);
}

std::optional<DialogKeyboardModel::KeyPressInWindow> DialogKeyboardModel::findPressOfKeyNow()
{
    // The watch's record of this press: none for a key pressed into another window.
    if (const auto pressTime = getKeyServerTime())
    {
        if (const auto seen = window.findKeyPress (*pressTime))
            return KeyPressInWindow { *pressTime, *seen };

        return {};
    }

    update();

    if (const auto now = window.stampNow())
        return KeyPressInWindow { *now, window.getSeenNow() };

    return {};
}

void DialogKeyboardModel::noteKeyTypedIntoField()
{
    // A held key replayed into the field keeps its own press.
    const auto press = isReplaying ? replayedKeyPress : findPressOfKeyNow();

    if (! press.has_value() || ! press->seen.seen)
        return;

    if (! lastKeyTypedIntoField.has_value() || isServerTimeBefore (lastKeyTypedIntoField->time, press->time))
        lastKeyTypedIntoField = press;
}

//==============================================================================
bool DialogKeyboardModel::mayAnswer()
{
    update();
    return answers (keyPressedNow());
}

void DialogKeyboardModel::watchWindow()
{
    focusOnly.watch();

    if (auto* peer = dialog.getPeer(); peer != nullptr && ! focusOnly.isInUse())
        window.watch (*peer);
}

void DialogKeyboardModel::update()
{
    watchWindow();
    window.update();
    focusOnly.update();
}

void DialogKeyboardModel::focusChanged()
{
    if (isReplaying)
        return;

    update();
    replayHeldKeys();
}

void DialogKeyboardModel::timerCallback()
{
    if (! dialog.isVisible())
        return;

    update();
    takeFocusLeftInBlockedWindow();
    replayHeldKeys();

    // A key waiting in JUCE's queue is handled within a tick.
    window.wakeTheWindowsProgram();
}

void DialogKeyboardModel::takeFocusLeftInBlockedWindow()
{
    auto* peer = dialog.getPeer();
    // The window it blocks is its editor's (a dialog of no editor blocks no window of its own).
    auto* editor = EditorAlertWindow::findEditor (dialog);
    auto* blockedPeer = editor != nullptr ? editor->getPeer() : nullptr;

    // Everything here asks on the program's own connection: a question on
    // JUCE's would read events that JUCE then leaves unhandled until the
    // next one comes.
    if (peer == nullptr || blockedPeer == nullptr || window.hasFocus() || ! isFocusAtWindowOf (*blockedPeer))
    {
        focusTakenFromBlockedWindow = false;
        return;
    }

    // The focus is handed on once per visit.
    if (focusTakenFromBlockedWindow)
        return;

    // Minimised on its own: restored first, and focused once it is back
    // (a window manager may take a moment). One the window manager has not
    // put on the screen yet waits for it.
    if (! isWindowViewable (*peer))
    {
        if (isWindowMinimised (*peer))
            restoreMinimisedWindow (*peer);

        return;
    }

    focusTakenFromBlockedWindow = true;

    if (! isWindowManagerRunning())
        raiseWindowWithoutWindowManager (*peer);

    dialog.toFront (true);
}

//==============================================================================
void DialogKeyboardModel::holdTypedKeys (const juce::Array<juce::KeyPress>& keys)
{
    // Pressed before the dialog existed: they type, but tell nothing of
    // whether the user has seen it.
    for (const auto& key : keys)
        if (field != nullptr && isForField (key))
            holdForField (key, std::nullopt);
}

void DialogKeyboardModel::holdForField (const juce::KeyPress& key)
{
    holdForField (key, findPressOfKeyNow());
}

void DialogKeyboardModel::holdForField (const juce::KeyPress& key, std::optional<KeyPressInWindow> press)
{
    heldKeys.push_back ({ key, press });

    // A key that reached the dialog's own window while it has the focus
    // hands the field the focus the window already has.
    if (auto* peer = dialog.getPeer(); peer != nullptr && field != nullptr && ! field->hasKeyboardFocus (false)
                                         && dialog.isShowing() && hasKeyboardFocus (*peer))
        field->grabKeyboardFocus();

    replayHeldKeys();
}

void DialogKeyboardModel::replayHeldKeys()
{
    auto* peer = dialog.getPeer();

    if (isReplaying || heldKeys.empty() || peer == nullptr || field == nullptr || ! field->hasKeyboardFocus (false))
        return;

    // Each key takes the way a key typed into the field takes.
    const juce::Component::SafePointer<juce::Component> safeDialog (&dialog);
    isReplaying = true;

    while (! heldKeys.empty() && field != nullptr && field->hasKeyboardFocus (false))
    {
        const auto held = heldKeys.front();
        heldKeys.pop_front();
        replayedKeyPress = held.press;
        peer->handleKeyPress (held.key);

        if (safeDialog == nullptr)
            return;
    }

    isReplaying = false;
    replayedKeyPress.reset();
}

} // namespace ruvello::editor
