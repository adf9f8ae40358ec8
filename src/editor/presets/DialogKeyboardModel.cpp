#include "editor/presets/DialogKeyboardModel.h"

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
        return false;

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
        else
            window.takeConfirmKey();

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

    // This key is the oldest one the server reported and the program has
    // not handled yet; one that did not come through the X server (nothing
    // to take) counts as pressed now.
    const auto key = window.takeConfirmKey();

    if (&button != confirmButton.getComponent())
    {
        dialog.exitModalState (button.getCommandID());
        return;
    }

    if (button.isEnabled() && answers (key.has_value() ? *key : keyPressedNow()))
        dialog.exitModalState (button.getCommandID());
}

WindowWatch::ConfirmKey DialogKeyboardModel::keyPressedNow()
{
    if (focusOnly.isInUse())
        return focusOnly.keyHandledNow();

    WindowWatch::ConfirmKey key;
    const auto now = window.stampNow();
    key.pressTime = now.value_or (0);

    if (now.has_value())
    {
        key.seenSince = window.getSeenSince();
        key.typedSinceSeen = window.isTypedSinceSeen();
    }

    return key;
}

bool DialogKeyboardModel::answers (const WindowWatch::ConfirmKey& key)
{
    if (! key.seenSince.has_value())
        return false;

    // Typed into the field since it was seen: the user knows what the dialog asks.
    if (key.typedSinceSeen)
        return true;

    // The server's clock wraps: the difference is what counts.
    return static_cast<std::int32_t> (key.pressTime - *key.seenSince) >= static_cast<std::int32_t> (answerWaitMs);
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
    for (const auto& key : keys)
        if (field != nullptr && isForField (key))
            holdForField (key);
}

void DialogKeyboardModel::holdForField (const juce::KeyPress& key)
{
    heldKeys.add (key);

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

    if (isReplaying || heldKeys.isEmpty() || peer == nullptr || field == nullptr || ! field->hasKeyboardFocus (false))
        return;

    // Each key takes the way a key typed into the field takes.
    const juce::Component::SafePointer<juce::Component> safeDialog (&dialog);
    isReplaying = true;

    while (! heldKeys.isEmpty() && field != nullptr && field->hasKeyboardFocus (false))
    {
        peer->handleKeyPress (heldKeys.removeAndReturn (0));

        if (safeDialog == nullptr)
            return;
    }

    isReplaying = false;
}

} // namespace ruvello::editor
