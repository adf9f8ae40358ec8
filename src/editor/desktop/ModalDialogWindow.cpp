/*
 * Makes window-manager requests for a dialog's window, or checks its state, on the program's own X
 * connection. Each function returns early when that connection or the peer's native handle is
 * missing. Requests run inside a ScopedX11ErrorTrap, so the queries can check afterwards whether
 * the server reported an error while they ran.
 */
#include "editor/desktop/ModalDialogWindow.h"

#include "editor/desktop/PeerX11Window.h"
#include "editor/desktop/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ruvello::editor
{

void markWindowAsModalDialog (const juce::ComponentPeer& peer)
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || peer.getNativeHandle() == nullptr)
        return;

    const ScopedX11ErrorTrap trap (display);
    // False asks the server to create the atom when it does not exist yet, so both names always
    // yield a usable atom.
    const auto state = ::XInternAtom (display, "_NET_WM_STATE", False);
    const auto modal = ::XInternAtom (display, "_NET_WM_STATE_MODAL", False);
    const auto window = getX11WindowOf (peer);

    // Added to whatever state JUCE gave the window, once.
    if (const auto present = readWindowProperty32 (display, window, "_NET_WM_STATE", XA_ATOM, 32))
        for (auto atom : *present)
            if (atom == modal)
                return;

    // Xlib takes format-32 property data as an array of long, whatever the size of long on the
    // platform, so the one item is an unsigned long.
    const unsigned long items[] = { modal };
    ::XChangeProperty (display, window, state, XA_ATOM, 32, PropModeAppend,
                       reinterpret_cast<const unsigned char*> (items), 1);
    ::XFlush (display);
}

bool isWindowManagerRunning()
{
    auto* display = getOwnX11Connection();

    if (display == nullptr)
        return false;

    const ScopedX11ErrorTrap trap (display);
    const auto check = readWindowProperty32 (display, DefaultRootWindow (display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);

    // A missing property, an empty one or a zero window id all mean no window manager has
    // announced itself.
    if (! check.has_value() || check->empty() || check->front() == 0)
        return false;

    // A window manager that ended leaves its property behind, naming a window that is gone.
    return windowExists (display, check->front()) && ! trap.hasErrorOccurred();
}

void raiseWindowWithoutWindowManager (const juce::ComponentPeer& peer)
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || peer.getNativeHandle() == nullptr)
        return;

    const ScopedX11ErrorTrap trap (display);
    ::XRaiseWindow (display, getX11WindowOf (peer));
    // Raised before JUCE's connection sends anything more (the focus).
    ::XSync (display, False);
}

bool isWindowMinimised (const juce::ComponentPeer& peer)
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || peer.getNativeHandle() == nullptr)
        return false;

    const ScopedX11ErrorTrap trap (display);
    const auto state = readWindowProperty32 (display, getX11WindowOf (peer), "WM_STATE", AnyPropertyType, 1);
    // The first WM_STATE item is the state: IconicState (3) means minimised, and a trapped error
    // counts as not minimised.
    return state.has_value() && ! state->empty() && state->front() == IconicState && ! trap.hasErrorOccurred();
}

void restoreMinimisedWindow (const juce::ComponentPeer& peer)
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || peer.getNativeHandle() == nullptr)
        return;

    // XFlush sends the map request at once instead of leaving it in Xlib's buffer.
    const ScopedX11ErrorTrap trap (display);
    ::XMapWindow (display, getX11WindowOf (peer));
    ::XFlush (display);
}

} // namespace ruvello::editor
