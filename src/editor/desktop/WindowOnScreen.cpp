#include "editor/desktop/WindowOnScreen.h"

#include "editor/desktop/PeerX11Window.h"
#include "editor/desktop/X11Connection.h"

#include <X11/Xlib.h>

namespace ruvello::editor
{
namespace
{
    // ICCCM's WM_STATE values.
    constexpr unsigned long withdrawnState = 0;
    constexpr unsigned long normalState = 1;
    constexpr unsigned long iconicState = 3;
} // namespace

bool WindowOnScreen::isOnScreen (const juce::Component& component)
{
    auto* peer = component.getPeer();

    if (peer == nullptr || peer->getNativeHandle() == nullptr)
    {
        forget();
        return false;
    }

    auto* display = getOwnX11Connection();

    // Nothing to ask: JUCE's own idea of the window is all there is.
    if (display == nullptr)
        return component.isShowing();

    const auto window = getX11WindowOf (*peer);

    if (window != componentWindow)
    {
        forget();
        componentWindow = window;
    }

    if (managedWindow != 0 && ask (display) == Answer::shown)
        return true;

    // Hidden, gone, or never looked for: the window manager may have come or
    // gone, or the window may be in another one now.
    findManagedWindow (display);
    return managedWindow != 0 && ask (display) == Answer::shown;
}

bool isWindowViewable (const juce::ComponentPeer& peer)
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || peer.getNativeHandle() == nullptr)
        return false;

    const ScopedX11ErrorTrap trap (display);
    const auto viewable = isViewable (display, getX11WindowOf (peer));
    return viewable.has_value() && ! trap.hasErrorOccurred() && *viewable;
}

void WindowOnScreen::forget() noexcept
{
    componentWindow = 0;
    managedWindow = 0;
    isManaged = false;
}

WindowOnScreen::Answer WindowOnScreen::ask (::_XDisplay* display) const
{
    const ScopedX11ErrorTrap trap (display);

    if (isManaged)
    {
        const auto state = readWindowProperty32 (display, managedWindow, "WM_STATE", AnyPropertyType, 1);

        if (trap.hasErrorOccurred())
            return Answer::unknown;

        if (! state.has_value() || state->empty() || state->front() == withdrawnState)
            return Answer::hidden;

        return state->front() == normalState || state->front() == iconicState ? Answer::shown : Answer::hidden;
    }

    // Viewable: the window and every window holding it are mapped. A host
    // that hides its window for the plug-in unmaps it, and with it ours.
    const auto viewable = isViewable (display, componentWindow);

    if (! viewable.has_value() || trap.hasErrorOccurred())
        return Answer::unknown;

    return *viewable ? Answer::shown : Answer::hidden;
}

void WindowOnScreen::findManagedWindow (::_XDisplay* display)
{
    const ScopedX11ErrorTrap trap (display);
    const auto found = findClientWindowOf (display, componentWindow);
    const auto hasState = found != 0 && readWindowProperty32 (display, found, "WM_STATE", AnyPropertyType, 1).has_value();

    managedWindow = trap.hasErrorOccurred() ? 0 : found;
    isManaged = managedWindow != 0 && hasState;
}

} // namespace ruvello::editor
