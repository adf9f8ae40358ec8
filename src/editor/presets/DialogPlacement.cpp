#include "editor/presets/DialogPlacement.h"

#include "editor/desktop/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ruvello::editor
{

namespace
{
    ::Window windowOf (const juce::ComponentPeer& peer)
    {
        return static_cast<::Window> (reinterpret_cast<std::uintptr_t> (peer.getNativeHandle()));
    }

    /** Where the X server shows the window's top-left corner, in physical pixels. */
    std::optional<juce::Point<int>> findWindowOrigin (::Display* display, ::Window window)
    {
        const ScopedX11ErrorTrap trap (display);
        int x = 0, y = 0;
        ::Window child = None;

        if (::XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child) == 0
            || trap.hasErrorOccurred())
            return {};

        return juce::Point<int> (x, y);
    }

    /** Names the top-level window holding the editor's window as the one the
        dialog's window belongs to. Asked and told on the program's own
        connection, with errors trapped: a host may destroy its window at any
        moment, and many hosts end on an X error. */
    void makeTransientForEditorWindow (::Display* display, ::Window dialogWindow, ::Window editorWindow)
    {
        const ScopedX11ErrorTrap trap (display);
        const auto owner = findClientWindowOf (display, editorWindow);

        if (owner != 0 && owner != dialogWindow && ! trap.hasErrorOccurred())
            ::XSetTransientForHint (display, dialogWindow, static_cast<::Window> (owner));
    }
} // namespace

juce::Rectangle<int> findScreenArea (const juce::Component& component)
{
    auto* peer = component.getPeer();

    if (peer == nullptr)
        return {};

    auto& windowComponent = peer->getComponent();
    const auto inWindow = windowComponent.getLocalArea (&component, component.getLocalBounds());
    auto* display = getOwnX11Connection();

    if (display == nullptr || peer->getNativeHandle() == nullptr)
        return component.getScreenBounds();

    const auto origin = findWindowOrigin (display, windowOf (*peer));

    if (! origin.has_value())
        return component.getScreenBounds();

    const auto logicalOrigin = juce::Desktop::getInstance().getDisplays().physicalToLogical (*origin);
    return inWindow + logicalOrigin;
}

void placeDialogOverEditor (juce::Component& dialog, const juce::Component& editor)
{
    const auto editorArea = findScreenArea (editor);

    if (! editorArea.isEmpty())
    {
        auto area = dialog.getBounds().withCentre (editorArea.getCentre());

        if (const auto* shown = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editorArea))
            area = area.constrainedWithin (shown->userArea);

        dialog.setBounds (area);
    }

    auto* display = getOwnX11Connection();
    auto* dialogPeer = dialog.getPeer();
    auto* editorPeer = editor.getPeer();

    if (display != nullptr && dialogPeer != nullptr && editorPeer != nullptr
        && dialogPeer->getNativeHandle() != nullptr && editorPeer->getNativeHandle() != nullptr)
        makeTransientForEditorWindow (display, windowOf (*dialogPeer), windowOf (*editorPeer));
}

} // namespace ruvello::editor
