/*
 * Reads and sets a peer window's placement on the program's own X connection, with errors trapped:
 * where its top-left corner lies on the root window, and which top-level window a dialog is
 * transient for.
 */
#include "editor/desktop/WindowPlacement.h"

#include "editor/desktop/PeerX11Window.h"
#include "editor/desktop/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ruvello::editor
{
std::optional<juce::Point<int>> findWindowOrigin (const juce::ComponentPeer& peer)
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || peer.getNativeHandle() == nullptr)
        return {};

    const ScopedX11ErrorTrap trap (display);
    int x = 0, y = 0;
    ::Window child = None;

    // Translating the window's (0, 0) into root coordinates gives its corner;
    // XTranslateCoordinates returns 0 when the two windows are on different screens.
    if (::XTranslateCoordinates (display, getX11WindowOf (peer), DefaultRootWindow (display), 0, 0, &x, &y, &child) == 0
        || trap.hasErrorOccurred())
        return {};

    return juce::Point<int> (x, y);
}

void makeTransientFor (const juce::ComponentPeer& dialog, const juce::ComponentPeer& owner)
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || dialog.getNativeHandle() == nullptr || owner.getNativeHandle() == nullptr)
        return;

    const ScopedX11ErrorTrap trap (display);
    const auto dialogWindow = getX11WindowOf (dialog);
    const auto ownerWindow = findClientWindowOf (display, getX11WindowOf (owner));

    // The hint is skipped when no holding window was found or it is the dialog's own window, so a
    // dialog is never made its own transient.
    if (ownerWindow != 0 && ownerWindow != dialogWindow && ! trap.hasErrorOccurred())
        ::XSetTransientForHint (display, dialogWindow, static_cast<::Window> (ownerWindow));
}

} // namespace ruvello::editor
