/*
 * Asks the X server whether the component's window is viewable, falling back to JUCE's own view
 * when there is no connection.
 */
#include "editor/WindowOnScreen.h"

#include "editor/X11Connection.h"

#include <X11/Xlib.h>

namespace ruvello::editor
{

bool isWindowOnScreen (const juce::Component& component)
{
    auto* peer = component.getPeer();

    if (peer == nullptr || peer->getNativeHandle() == nullptr)
        return false;

    // A minimised window counts as on screen without asking the server.
    if (peer->isMinimised())
        return true;

    auto* display = getOwnX11Connection();

    // Nothing to ask: JUCE's own idea of the window is all there is.
    if (display == nullptr)
        return component.isShowing();

    const auto window = static_cast<::Window> (reinterpret_cast<std::uintptr_t> (peer->getNativeHandle()));
    ::XWindowAttributes attributes {};
    const ScopedX11ErrorTrap trap (display);

    if (::XGetWindowAttributes (display, window, &attributes) == 0 || trap.hasErrorOccurred())
        return false;

    // IsViewable holds only when the window and all its ancestors are mapped.
    return attributes.map_state == IsViewable;
}

} // namespace ruvello::editor
