/*
 * Runs a label's click action after the label's own mouse-up, only when the mouse did not drag.
 */
#include "editor/knob/ClickableLabel.h"

namespace ruvello::editor
{

ClickableLabel::~ClickableLabel()
{
    onClick = nullptr;
}

void ClickableLabel::mouseUp (const juce::MouseEvent& event)
{
    juce::Label::mouseUp (event);

    if (! event.mouseWasDraggedSinceMouseDown() && onClick != nullptr)
        onClick();
}

} // namespace ruvello::editor
