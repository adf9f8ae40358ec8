#include "editor/panels/OwnedCallOut.h"

#include "editor/desktop/ForegroundWindowCheck.h"

namespace ruvello::editor
{

OwnedCallOut::OwnedCallOut (std::unique_ptr<juce::Component> contentToShow, juce::Rectangle<int> areaToPointTo, juce::Component* parent)
    : content (std::move (contentToShow)),
      box (*content, areaToPointTo, parent)
{
    box.setVisible (true);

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
    box.setVisible (false);

    // Clearing a look-and-feel of the box's own sends the change through the
    // box and its children while the content still exists; without one this
    // changes nothing.
    box.setLookAndFeel (nullptr);
}

void OwnedCallOut::onModalDismissed (int, juce::Component::SafePointer<juce::CallOutBox> safeBox)
{
    if (auto* closedBox = safeBox.getComponent())
        closedBox->setVisible (false);
}

void OwnedCallOut::timerCallback()
{
    if (! isForegroundOrEmbedded (box))
        box.dismiss();
}

} // namespace ruvello::editor
