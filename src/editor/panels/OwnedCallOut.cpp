#include "editor/panels/OwnedCallOut.h"

#include "editor/desktop/WindowFocus.h"

namespace ruvello::editor
{

namespace
{
    /** Hiding a box that holds the keyboard focus hands the focus to its
        parent, and JUCE then asks the X server to focus the parent's window.
        A box that closes because the user went to another window may do so
        before JUCE has read that the focus left, and took the focus back
        from that window. Without its window's X focus, the box lets the
        keyboard focus go instead. */
    void letFocusGoIfTheWindowHasItNot (juce::CallOutBox& box)
    {
        if (box.hasKeyboardFocus (true))
            if (auto* peer = box.getPeer(); peer != nullptr && ! hasKeyboardFocus (*peer))
                box.giveAwayKeyboardFocus();
    }
} // namespace

OwnedCallOut::OwnedCallOut (std::unique_ptr<juce::Component> contentToShow, juce::Rectangle<int> areaToPointTo, juce::Component* parent)
    : content (std::move (contentToShow)),
      box (*content, areaToPointTo, parent)
{
    box.setVisible (true);

    // The box's controls take the focus as JUCE gives it, the first one as
    // it opens; an editor's own may take it by Tab only.
    box.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    // The callback holds only a safe pointer: it may run after the owner has
    // deleted the box, and must then do nothing.
    juce::Component::SafePointer<juce::CallOutBox> safeBox (&box);
    box.enterModalState (true,
                         juce::ModalCallbackFunction::create ([safeBox] (int result) { onModalDismissed (result, safeBox); }),
                         false);

    startTimer (foregroundCheckIntervalMs);
}

OwnedCallOut::~OwnedCallOut()
{
    stopTimer();
    box.exitModalState (0);
    letFocusGoIfTheWindowHasItNot (box);
    box.setVisible (false);

    // Clearing a look-and-feel of the box's own sends the change through the
    // box and its children while the content still exists; without one this
    // changes nothing.
    box.setLookAndFeel (nullptr);
}

void OwnedCallOut::onModalDismissed (int, juce::Component::SafePointer<juce::CallOutBox> safeBox)
{
    if (auto* closedBox = safeBox.getComponent())
    {
        letFocusGoIfTheWindowHasItNot (*closedBox);
        closedBox->setVisible (false);
    }
}

void OwnedCallOut::timerCallback()
{
    if (! isForegroundOrEmbedded (box))
    {
        letFocusGoIfTheWindowHasItNot (box);
        box.dismiss();
    }
}

} // namespace ruvello::editor
