/*
 * Checks, on the program's own X connection, whether any client owns the _NET_WM_CM_S selection of
 * that connection's default screen.
 */
#include "editor/desktop/CompositingManager.h"

#include "editor/desktop/X11Connection.h"

#include <X11/Xlib.h>

#include <string>

namespace ruvello::editor
{

bool isCompositingManagerRunning()
{
    auto* display = getOwnX11Connection();

    if (display == nullptr)
        return false;

    const ScopedX11ErrorTrap trap (display);
    // Default screen 0 gives _NET_WM_CM_S0.
    const auto selectionName = "_NET_WM_CM_S" + std::to_string (DefaultScreen (display));

    // An atom no client created names a selection no one owns.
    const auto selection = ::XInternAtom (display, selectionName.c_str(), True);

    if (selection == None)
        return false;

    const auto owner = ::XGetSelectionOwner (display, selection);
    // An error caught by the trap answers false even when an owner came back.
    return owner != None && ! trap.hasErrorOccurred();
}

} // namespace ruvello::editor
