#include "editor/presets/PresetListViewport.h"

namespace ruvello::editor
{

PresetListViewport::PresetListViewport() = default;

PresetListViewport::~PresetListViewport() = default;

void PresetListViewport::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // JUCE's own handling passes an unused movement to the parent, and the
    // browser hands wheel events back down here: the movement ends here instead.
    useMouseWheelMoveIfNeeded (e.getEventRelativeTo (this), wheel);
}

} // namespace ruvello::editor
