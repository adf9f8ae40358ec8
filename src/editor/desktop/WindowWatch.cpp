#include "editor/desktop/WindowWatch.h"

#include "editor/desktop/KeyEventTime.h"
#include "editor/desktop/PeerX11Window.h"
#include "editor/desktop/WindowFocus.h"
#include "editor/desktop/X11Connection.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <utility>

namespace ruvello::editor
{

namespace
{
    constexpr long watchMask = StructureNotifyMask | FocusChangeMask | VisibilityChangeMask | KeyPressMask
                               | KeyReleaseMask | KeymapStateMask | PropertyChangeMask;

    /** What a watch reads, in the order the server sent it: the events of
        its window, and the keymaps the server sends as the focus or the
        pointer comes into a watched window. Xlib names no window for a
        keymap; which keys are down is the same for every window. */
    Bool isWatchedEvent (::Display*, ::XEvent* event, ::XPointer window)
    {
        if (event->type == KeymapNotify)
            return True;

        // Extension events have no window where the core ones have theirs.
        return event->type < GenericEvent && event->xany.window == reinterpret_cast<::Window> (window) ? True : False;
    }

    /** How many of the latest key presses a watch keeps: more than a user
        types while a dialog's field waits for the focus. */
    constexpr std::size_t numRecentKeyPresses = 64;

    /** The property a watch appends nothing to, to learn the server's time. */
    constexpr const char* stampProperty = "_RUVELLO_TIME_STAMP";
} // namespace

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
        // Auto-repeat then comes to this connection as presses alone, with
        // no release between them: a key held down stays down.
        Bool detectable = False;
        ::XkbSetDetectableAutoRepeat (display, True, &detectable);
        ::XSelectInput (display, static_cast<::Window> (window), watchMask);
    }

    readInitialState();
}

void WindowWatch::readInitialState()
{
    auto* display = getOwnX11Connection();
    const ScopedX11ErrorTrap trap (display);

    // Asked after listening began: what changes later is heard.
    mapped = isViewable (display, window).value_or (false);

    // How much of a window already on the screen is covered is told only
    // when it changes; until then it counts as uncovered.
    coverage = VisibilityUnobscured;

    focused = isFocusInWindow (display, window);

    // Keys already down went down unheard: the Return that opened the
    // dialog may still be held, pressed into the window under it.
    char keyVector[32] {};
    ::XQueryKeymap (display, keyVector);
    readKeysDown (keyVector);

    // Keymaps still queued are older than the one just read.
    ::XEvent older {};

    while (::XCheckTypedEvent (display, KeymapNotify, &older))
    {
    }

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

std::optional<WindowWatch::ConfirmKey> WindowWatch::takeConfirmKey (std::uint32_t pressTime)
{
    drain();

    while (! confirmKeys.empty() && isServerTimeBefore (confirmKeys.front().time, pressTime))
        confirmKeys.pop_front();

    if (confirmKeys.empty() || confirmKeys.front().time != pressTime)
        return {};

    const auto key = confirmKeys.front();
    confirmKeys.pop_front();
    return key;
}

std::optional<WindowWatch::KeyPressSeen> WindowWatch::findKeyPress (std::uint32_t pressTime)
{
    drain();

    for (auto record = recentKeyPresses.rbegin(); record != recentKeyPresses.rend(); ++record)
        if (record->time == pressTime)
            return record->seen;

    return {};
}

void WindowWatch::readKeysDown (const char* keyVector)
{
    for (std::size_t code = 0; code < keysDown.size(); ++code)
    {
        auto& key = keysDown[code];
        const auto isDown = (static_cast<unsigned char> (keyVector[code / 8]) & (1u << (code % 8))) != 0;

        if (! isDown)
            key = {};
        else if (! key.isDown)
            key = { true, std::nullopt };
    }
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

    while (::XCheckIfEvent (display, &event, isWatchedEvent, reinterpret_cast<::XPointer> (static_cast<::Window> (window))))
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
                ++seenStretch;
            }

            break;
        }

        case KeyPress:
        {
            // A key counts from its first press: an auto-repeat press of a
            // key held down keeps the time it went down (or none, when that
            // was not heard).
            const auto time = static_cast<std::uint32_t> (event.xkey.time);
            auto& key = keysDown[event.xkey.keycode % keysDown.size()];

            if (! key.isDown)
                key = { true, time };

            const auto keysym = ::XLookupKeysym (const_cast<::XKeyEvent*> (&event.xkey), 0);

            if (keysym == XK_Return || keysym == XK_KP_Enter)
                confirmKeys.push_back ({ time, key.since, seenSince, seenStretch });

            if (recentKeyPresses.size() >= numRecentKeyPresses)
                recentKeyPresses.pop_front();

            recentKeyPresses.push_back ({ time, { seen, seenStretch } });

            break;
        }

        case KeyRelease:
            keysDown[event.xkey.keycode % keysDown.size()] = {};
            break;

        // Which keys are down as the focus or the pointer comes in: one
        // released while the focus was elsewhere is up again.
        case KeymapNotify:
            readKeysDown (event.xkeymap.key_vector);
            break;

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
        ++seenStretch;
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

    while (::XCheckIfEvent (display, &event, isWatchedEvent, reinterpret_cast<::XPointer> (static_cast<::Window> (window))))
    {
    }

    window = 0;
    mapped = focused = seen = false;
    coverage = 0;
    seenSince.reset();
    keysDown = {};
    ++seenStretch;
    confirmKeys.clear();
    recentKeyPresses.clear();
}

} // namespace ruvello::editor
