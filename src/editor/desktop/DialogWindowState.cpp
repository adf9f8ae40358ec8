#include "editor/desktop/DialogWindowState.h"

#include "editor/desktop/PeerX11Window.h"
#include "editor/desktop/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

    /** A key that types into a text field: one that gives a character, or erases one. */
    bool isTypingKey (const ::XKeyEvent& key)
    {
        char text[8] {};
        ::KeySym keysym = NoSymbol;
        const auto length = ::XLookupString (const_cast<::XKeyEvent*> (&key), text, sizeof (text), &keysym, nullptr);

        if (keysym == XK_BackSpace || keysym == XK_Delete || keysym == XK_KP_Delete)
            return true;

        // Control characters (Return, Tab, Escape) answer, move or cancel.
        return length > 0 && static_cast<unsigned char> (text[0]) >= 0x20 && text[0] != 0x7f;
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
    const auto window = getX11WindowOf (peer);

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
    return state.has_value() && ! state->empty() && state->front() == IconicState && ! trap.hasErrorOccurred();
}

void restoreMinimisedWindow (const juce::ComponentPeer& peer)
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || peer.getNativeHandle() == nullptr)
        return;

    const ScopedX11ErrorTrap trap (display);
    ::XMapWindow (display, getX11WindowOf (peer));
    ::XFlush (display);
}

//==============================================================================
WindowWatch::~WindowWatch()
{
    stop();
}

void WindowWatch::watch (const juce::ComponentPeer& peer)
{
    const auto newWindow = getX11WindowOf (peer);

    if (newWindow == window)
        return;

    stop();
    auto* display = getOwnX11Connection();

    if (display == nullptr || newWindow == 0)
        return;

    window = newWindow;

    {
        const ScopedX11ErrorTrap trap (display);
        ::XSelectInput (display, static_cast<::Window> (window), watchMask);
    }

    readInitialState();
}

void WindowWatch::readInitialState()
{
    auto* display = getOwnX11Connection();
    const ScopedX11ErrorTrap trap (display);

    // Asked after listening began: what changes later is heard.
    ::XWindowAttributes attributes {};
    mapped = ::XGetWindowAttributes (display, static_cast<::Window> (window), &attributes) != 0
          && attributes.map_state == IsViewable;

    // How much of a window already on the screen is covered is told only
    // when it changes; until then it counts as uncovered.
    coverage = VisibilityUnobscured;

    ::Window focus = None;
    int revertTo = 0;
    ::XGetInputFocus (display, &focus, &revertTo);
    const auto chain = focus != None && focus != PointerRoot ? getWindowAndAncestors (display, focus)
                                                             : std::vector<std::uint64_t>();
    focused = std::find (chain.begin(), chain.end(), window) != chain.end();

    if (trap.hasErrorOccurred())
        mapped = focused = false;

    seen = mapped && coverage != VisibilityFullyObscured && focused;
}

void WindowWatch::update()
{
    drain();

    // Stamped after the server reported it seen: the moment starts no earlier than it truly did.
    if (seen && ! seenSince.has_value())
        stampNow();
}

void WindowWatch::wakeTheWindowsProgram()
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || window == 0)
        return;

    // With no event mask the event goes to the client that made the window.
    ::XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<::Window> (window);
    event.xclient.message_type = ::XInternAtom (display, "_RUVELLO_WAKE", False);
    event.xclient.format = 32;

    const ScopedX11ErrorTrap trap (display);
    ::XSendEvent (display, static_cast<::Window> (window), False, NoEventMask, &event);
    ::XFlush (display);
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

std::optional<WindowWatch::ConfirmKey> WindowWatch::takeConfirmKey()
{
    drain();

    if (confirmKeys.empty())
        return {};

    const auto key = confirmKeys.front();
    confirmKeys.pop_front();
    return key;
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

    ::XEvent event {};

    while (::XCheckWindowEvent (display, static_cast<::Window> (window), watchMask, &event))
        handle (event);
}

void WindowWatch::handle (const ::XEvent& event)
{
    switch (event.type)
    {
        case MapNotify:
            mapped = true;
            break;

        case UnmapNotify:
        case DestroyNotify:
            mapped = false;
            break;

        // A focus move to or from a child of the window keeps the keys in it.
        case FocusIn:
            focused = true;
            break;

        case FocusOut:
            focused = event.xfocus.detail == NotifyInferior;
            break;

        case VisibilityNotify:
        {
            // Covered a little more than before: what was read may be hidden
            // now, so the moment starts afresh. Covered whole, it is not seen.
            const auto wasCoveredLess = event.xvisibility.state > coverage;
            coverage = event.xvisibility.state;

            if (wasCoveredLess)
            {
                seenSince.reset();
                typedSinceSeen = false;
            }

            break;
        }

        case KeyPress:
        {
            const auto keysym = ::XLookupKeysym (const_cast<::XKeyEvent*> (&event.xkey), 0);

            if (keysym == XK_Return || keysym == XK_KP_Enter)
                confirmKeys.push_back ({ static_cast<std::uint32_t> (event.xkey.time), seenSince, typedSinceSeen });
            else if (seen && isTypingKey (event.xkey))
                typedSinceSeen = true;

            break;
        }

        case PropertyNotify:
        {
            if (event.xproperty.atom != ::XInternAtom (event.xany.display, stampProperty, True))
                break;

            lastStamp = static_cast<std::uint32_t> (event.xproperty.time);

            if (seen && ! seenSince.has_value())
                seenSince = lastStamp;

            break;
        }

        default:
            break;
    }

    seen = mapped && coverage != VisibilityFullyObscured && focused;

    if (! seen)
    {
        seenSince.reset();
        typedSinceSeen = false;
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
    mapped = focused = seen = false;
    coverage = 0;
    seenSince.reset();
    typedSinceSeen = false;
    confirmKeys.clear();
}

} // namespace ruvello::editor
