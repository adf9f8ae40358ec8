#include "editor/knob/ValueFieldLabel.h"

#include "editor/desktop/WindowFocus.h"

namespace ruvello::editor
{

namespace
{
    constexpr int checkIntervalMs = 10;

    /** An alert window of this program that was answered and is going: an
        alert window is on the desktop as a modal one, so one that is no
        longer modal has had its answer. */
    bool hasAnsweredDialog()
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* dialog = dynamic_cast<juce::AlertWindow*> (&juce::ComponentPeer::getPeer (i)->getComponent());
                dialog != nullptr && ! dialog->isCurrentlyModal (false))
                return true;

        return false;
    }

    /** The X focus is in the field's window, or on one that holds it. */
    bool isFocusAtFieldWindow (const juce::Component& field)
    {
        auto* peer = field.getPeer();
        return peer != nullptr && isFocusAtWindowOf (*peer);
    }
} // namespace

ValueFieldLabel::~ValueFieldLabel()
{
    stopTimer();
}

void ValueFieldLabel::textEditorFocusLost (juce::TextEditor&)
{
    if (! isBeingEdited() || hasKeyboardFocus (true))
        return;

    // JUCE has heard of the focus going, but it is back already, or it went
    // to (or through) a dialog that is going: the window manager hands it
    // back once the dialog has gone.
    const auto focus = findFocusedWindow();

    if (focus.has_value() && (isFocusAtFieldWindow (*this) || hasAnsweredDialog() || isFocusAtGoingWindow()))
    {
        focusWhenLost = *focus;
        waitEnd = juce::Time::getMillisecondCounterHiRes() + maxWaitMs;
        startTimer (checkIntervalMs);
        return;
    }

    endWithoutFocus();
}

void ValueFieldLabel::timerCallback()
{
    if (! isBeingEdited() || hasKeyboardFocus (true))
    {
        stopTimer();
        return;
    }

    // Still where it went (the dialog's frame stays until the window manager
    // has seen the dialog go), or on no window, between the dialog going and
    // the window manager handing the focus on.
    const auto focus = findFocusedWindow();
    auto keepWaiting = hasAnsweredDialog() || isFocusAtGoingWindow() || (focus.has_value() && (*focus == 0 || *focus == focusWhenLost));

    if (isFocusAtFieldWindow (*this))
    {
        // JUCE gives the focus back to the field when it hears of it, or to
        // the window itself when the focus went before the field had it;
        // a control the user chose meanwhile keeps it.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        keepWaiting = focused == nullptr || focused == &getPeer()->getComponent();

        if (auto* openField = getCurrentTextEditor(); keepWaiting && openField != nullptr)
        {
            openField->grabKeyboardFocus();

            if (hasKeyboardFocus (true))
            {
                stopTimer();
                return;
            }
        }
    }

    if (keepWaiting && juce::Time::getMillisecondCounterHiRes() < waitEnd)
        return;

    stopTimer();
    endWithoutFocus();
}

void ValueFieldLabel::endWithoutFocus()
{
    // Also while another component is modal, where JUCE's label would keep a
    // field that has no focus, and so no way to end it from the keyboard.
    if (isBeingEdited() && ! hasKeyboardFocus (true))
        hideEditor (false);
}

} // namespace ruvello::editor
