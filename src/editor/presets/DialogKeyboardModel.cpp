#include "editor/presets/DialogKeyboardModel.h"

#include "editor/presets/EditorAlertWindow.h"

namespace ruvello::editor
{

namespace
{
    constexpr int checkIntervalMs = 40;

    bool isReturn (const juce::KeyPress& key) { return key.isKeyCode (juce::KeyPress::returnKey); }
    bool isEscape (const juce::KeyPress& key) { return key.isKeyCode (juce::KeyPress::escapeKey); }
    bool isTab (const juce::KeyPress& key) { return key.isKeyCode (juce::KeyPress::tabKey); }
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
        update();

        if (! isReturn (key) && ! isEscape (key) && ! isTab (key))
            typedSinceSeen = true;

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
    if (field != nullptr && ! isReturn (key) && ! isEscape (key) && ! isTab (key))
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
            window.takeReturnPressTime();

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
    if (&button != confirmButton.getComponent())
    {
        window.takeReturnPressTime();
        dialog.exitModalState (button.getCommandID());
        return;
    }

    update();

    // A Return that did not come through the X server (nothing to take) counts as pressed now.
    auto pressTime = window.takeReturnPressTime();

    if (! pressTime.has_value())
        pressTime = window.stampNow();

    if (button.isEnabled() && answersAt (pressTime))
        dialog.exitModalState (button.getCommandID());
}

bool DialogKeyboardModel::answersAt (std::optional<std::uint32_t> pressTime) const
{
    if (! seenSince.has_value() || ! pressTime.has_value())
        return false;

    // Typed into the field since it was seen: the user knows what the dialog asks.
    if (typedSinceSeen)
        return true;

    // The server's clock wraps: the difference is what counts.
    return static_cast<std::int32_t> (*pressTime - *seenSince) >= static_cast<std::int32_t> (answerWaitMs);
}

//==============================================================================
bool DialogKeyboardModel::mayAnswer()
{
    update();
    return answersAt (window.stampNow());
}

void DialogKeyboardModel::update()
{
    if (auto* peer = dialog.getPeer())
        window.watch (*peer);

    const auto interrupted = window.takeInterruptions();
    const auto seen = isSeenNow();

    if (seenSince.has_value() && (interrupted || ! seen))
        restartMoment();

    // Stamped after the question: the moment starts no earlier than it truly did.
    if (seen && ! seenSince.has_value())
        seenSince = window.stampNow();
}

bool DialogKeyboardModel::isSeenNow() const
{
    auto* peer = dialog.getPeer();

    if (peer == nullptr || ! dialog.isShowing() || peer->isMinimised() || ! peer->isFocused())
        return false;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused == &dialog || dialog.isParentOf (focused);
}

void DialogKeyboardModel::restartMoment()
{
    seenSince.reset();
    typedSinceSeen = false;
}

void DialogKeyboardModel::focusChanged()
{
    if (isReplaying)
        return;

    update();
    replayHeldKeys();
}

void DialogKeyboardModel::broughtToFront()
{
    // The dialog raised itself first, where no window manager would.
    restartMoment();
}

void DialogKeyboardModel::timerCallback()
{
    if (! dialog.isVisible())
        return;

    takeFocusLeftInBlockedWindow();
    update();
    replayHeldKeys();
}

void DialogKeyboardModel::takeFocusLeftInBlockedWindow()
{
    auto* peer = dialog.getPeer();
    // The window it blocks is its editor's (a dialog of no editor blocks no window of its own).
    auto* editor = EditorAlertWindow::findEditor (dialog);
    auto* blockedPeer = editor != nullptr ? editor->getPeer() : nullptr;

    // The dialog's own focus is the common case, and the quickest to ask.
    if (peer == nullptr || blockedPeer == nullptr || peer->isFocused() || ! isFocusInsideTopLevelOf (*blockedPeer))
    {
        focusTakenFromBlockedWindow = false;
        return;
    }

    // A dialog the window manager has not put on the screen yet (or that
    // is minimised) waits; the focus is handed on once per visit.
    if (focusTakenFromBlockedWindow || ! dialog.isShowing() || peer->isMinimised() || ! isWindowViewable (*peer))
        return;

    focusTakenFromBlockedWindow = true;

    if (! isWindowManagerRunning())
        raiseWindowWithoutWindowManager (*peer);

    dialog.toFront (true);
}

//==============================================================================
void DialogKeyboardModel::holdForField (const juce::KeyPress& key)
{
    heldKeys.add (key);

    // A key that reached the dialog's own window while it has the focus
    // hands the field the focus the window already has.
    if (auto* peer = dialog.getPeer(); peer != nullptr && field != nullptr && ! field->hasKeyboardFocus (false)
                                         && dialog.isShowing() && peer->isFocused())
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
