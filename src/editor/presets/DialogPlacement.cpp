/*
 * Places a preset dialog over the editor that opens it. findScreenArea takes the editor's area in
 * its window and adds the window's origin, converted to logical pixels; placeDialogOverEditor
 * centres the dialog on that area inside the display's usable area and then ties the dialog's
 * window to the editor's.
 */
#include "editor/presets/DialogPlacement.h"

#include "editor/desktop/WindowPlacement.h"

namespace ruvello::editor
{

juce::Rectangle<int> findScreenArea (const juce::Component& component)
{
    auto* peer = component.getPeer();

    if (peer == nullptr)
        return {};

    // With no origin from findWindowOrigin, JUCE's own screen bounds are used instead.
    const auto origin = findWindowOrigin (*peer);

    if (! origin.has_value())
        return component.getScreenBounds();

    auto& windowComponent = peer->getComponent();
    // Example on a single display at scale 2: a component at (20, 30) in its window, with the
    // window at physical (200, 100), gives (100, 50) + (20, 30) = (120, 80).
    const auto inWindow = windowComponent.getLocalArea (&component, component.getLocalBounds());
    const auto logicalOrigin = juce::Desktop::getInstance().getDisplays().physicalToLogical (*origin);
    return inWindow + logicalOrigin;
}

void placeDialogOverEditor (juce::Component& dialog, const juce::Component& editor)
{
    const auto editorArea = findScreenArea (editor);

    // An empty area (the editor has no window) leaves the dialog's bounds as they are, but the
    // transient link below is still tried.
    if (! editorArea.isEmpty())
    {
        auto area = dialog.getBounds().withCentre (editorArea.getCentre());

        if (const auto* shown = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editorArea))
            area = area.constrainedWithin (shown->userArea);

        dialog.setBounds (area);
    }

    auto* dialogPeer = dialog.getPeer();
    auto* editorPeer = editor.getPeer();

    // Both windows must exist; otherwise no link is made.
    if (dialogPeer != nullptr && editorPeer != nullptr)
        makeTransientFor (*dialogPeer, *editorPeer);
}

} // namespace ruvello::editor
