#include "editor/desktop/DialogWindowState.h"

#include "editor/desktop/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <utility>

namespace ruvello::editor
{

namespace
{
    constexpr long watchMask = StructureNotifyMask | FocusChangeMask | VisibilityChangeMask | KeyPressMask | PropertyChangeMask;

    /** The property a watch appends nothing to, to learn the server's time. */
    constexpr const char* stampProperty = "_RUVELLO_TIME_STAMP";

    ::Window windowOf (const juce::ComponentPeer& peer)
    {
        return static_cast<::Window> (reinterpret_cast<std::uintptr_t> (peer.getNativeHandle()));
    }

    bool isInterruption (const ::XEvent& event)
    {
        switch (event.type)
        {
            case UnmapNotify:
            case DestroyNotify:
                return true;

            // A focus move inside the window (to or from a child) keeps it the user's.
            case FocusOut:
                return event.xfocus.detail != NotifyInferior;

            case VisibilityNotify:
                return event.xvisibility.state != VisibilityUnobscured;

            default:
                return false;
        }
    }
} // namespace

void markWindowAsModalDialog (const juce::ComponentPeer& peer)
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || peer.getNativeHandle() == nullptr)
        return;

    const ScopedX11ErrorTrap trap (display);
    const auto state = ::XInternAtom (display, "_NET_WM_STATE", False);
    const auto modal = ::XInternAtom (display, "_NET_WM_STATE_MODAL", False);
    const auto window = windowOf (peer);

    // Added to whatever state JUCE gave the window, once.
    if (const auto present = readWindowProperty32 (display, window, "_NET_WM_STATE", XA_ATOM, 32))
        for (auto atom : *present)
            if (atom == modal)
                return;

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

    if (! check.has_value() || check->empty() || check->front() == 0)
        return false;

    // A window manager that ended leaves its property behind, naming a window that is gone.
    ::XWindowAttributes attributes {};
    return ::XGetWindowAttributes (display, static_cast<::Window> (check->front()), &attributes) != 0
           && ! trap.hasErrorOccurred();
}

void raiseWindowWithoutWindowManager (const juce::ComponentPeer& peer)
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || peer.getNativeHandle() == nullptr)
        return;

    const ScopedX11ErrorTrap trap (display);
    ::XRaiseWindow (display, windowOf (peer));
    // Raised before JUCE's connection sends anything more (the focus).
    ::XSync (display, False);
}

bool isWindowViewable (const juce::ComponentPeer& peer)
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || peer.getNativeHandle() == nullptr)
        return false;

    const ScopedX11ErrorTrap trap (display);
    ::XWindowAttributes attributes {};
    return ::XGetWindowAttributes (display, windowOf (peer), &attributes) != 0
           && ! trap.hasErrorOccurred() && attributes.map_state == IsViewable;
}

bool isFocusInsideTopLevelOf (const juce::ComponentPeer& peer)
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || peer.getNativeHandle() == nullptr)
        return false;

    const ScopedX11ErrorTrap trap (display);
    ::Window focused = None;
    int revertTo = 0;
    ::XGetInputFocus (display, &focused, &revertTo);

    if (focused == None || focused == PointerRoot)
        return false;

    const auto topLevel = findClientWindowOf (display, windowOf (peer));
    const auto chain = getWindowAndAncestors (display, focused);
    return topLevel != 0 && ! trap.hasErrorOccurred() && std::find (chain.begin(), chain.end(), topLevel) != chain.end();
}

//==============================================================================
WindowWatch::~WindowWatch()
{
    stop();
}

void WindowWatch::watch (const juce::ComponentPeer& peer)
{
    const auto newWindow = static_cast<std::uint64_t> (windowOf (peer));

    if (newWindow == window)
        return;

    stop();
    auto* display = getOwnX11Connection();

    if (display == nullptr || newWindow == 0)
        return;

    window = newWindow;
    const ScopedX11ErrorTrap trap (display);
    ::XSelectInput (display, static_cast<::Window> (window), watchMask);
}

bool WindowWatch::takeInterruptions()
{
    drain();
    return std::exchange (interrupted, false);
}

std::optional<std::uint32_t> WindowWatch::stampNow()
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || window == 0)
        return {};

    {
        // Appending nothing to a property still makes the server report
        // the change, with its time.
        const ScopedX11ErrorTrap trap (display);
        ::XChangeProperty (display, static_cast<::Window> (window), ::XInternAtom (display, stampProperty, False),
                           XA_CARDINAL, 32, PropModeAppend, nullptr, 0);
    }

    lastStamp.reset();
    drain();
    return std::exchange (lastStamp, std::nullopt);
}

std::optional<std::uint32_t> WindowWatch::takeReturnPressTime()
{
    drain();

    if (returnPressTimes.empty())
        return {};

    const auto time = returnPressTimes.front();
    returnPressTimes.pop_front();
    return time;
}

void WindowWatch::drain()
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || window == 0)
        return;

    {
        // Everything the server did before this question is in the queue after it.
        const ScopedX11ErrorTrap trap (display);
        ::XSync (display, False);
    }

    const auto stampAtom = ::XInternAtom (display, stampProperty, False);
    ::XEvent event {};

    while (::XCheckWindowEvent (display, static_cast<::Window> (window), watchMask, &event))
    {
        if (isInterruption (event))
            interrupted = true;
        else if (event.type == KeyPress && ::XLookupKeysym (&event.xkey, 0) == XK_Return)
            returnPressTimes.push_back (static_cast<std::uint32_t> (event.xkey.time));
        else if (event.type == PropertyNotify && event.xproperty.atom == stampAtom)
            lastStamp = static_cast<std::uint32_t> (event.xproperty.time);
    }
}

void WindowWatch::stop()
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || window == 0)
        return;

    {
        const ScopedX11ErrorTrap trap (display);
        ::XSelectInput (display, static_cast<::Window> (window), NoEventMask);
        ::XSync (display, False);
    }

    ::XEvent event {};

    while (::XCheckWindowEvent (display, static_cast<::Window> (window), watchMask, &event))
    {
    }

    window = 0;
    interrupted = false;
    returnPressTimes.clear();
}

} // namespace ruvello::editor
