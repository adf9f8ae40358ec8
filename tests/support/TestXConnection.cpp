/*
 * Wraps a connection of the test's own to the X display named by DISPLAY, for inspecting and
 * changing other clients' windows from outside JUCE. Queries run under a ScopedX11ErrorTrap, so a
 * window that is gone or an id that is bad yields 0, false, an empty list or no value instead of
 * an error reaching the process's handler. Requests that change something end with sync(), so the
 * server has handled them before the call returns. Tree walks go through queryTree; ClientMessages
 * to a window manager go through sendToRoot.
 */
#include "support/TestXConnection.h"

#include "editor/desktop/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace ruvello::test
{

namespace
{
    using editor::ScopedX11ErrorTrap;

    /** The window's children, bottom to top, and its parent. */
    struct Tree
    {
        // ok is false when XQueryTree failed, and children is then empty.
        bool ok = false;
        ::Window parent = None;
        std::vector<XWindowId> children;
    };

    Tree queryTree (::Display* display, XWindowId window)
    {
        Tree tree;
        ::Window rootReturn = None;
        ::Window* children = nullptr;
        unsigned int numChildren = 0;

        // XQueryTree returns zero on failure; on success the children come bottom to top.
        if (::XQueryTree (display, static_cast<::Window> (window), &rootReturn, &tree.parent, &children, &numChildren) != 0)
        {
            tree.ok = true;

            for (unsigned int i = 0; i < numChildren; ++i)
                tree.children.push_back (children[i]);
        }

        // The list is allocated by Xlib and freed once it has been copied.
        if (children != nullptr)
            ::XFree (children);

        return tree;
    }

} // namespace

// With no server reachable, display stays null and root is never set.
TestXConnection::TestXConnection()
    : display (::XOpenDisplay (nullptr))
{
    if (display != nullptr)
        root = DefaultRootWindow (display);
}

TestXConnection::~TestXConnection()
{
    if (display != nullptr)
        ::XCloseDisplay (display);
}

// XNextRequest gives the serial the next request on that connection will carry, so every request
// made afterwards has a serial at least this large.
std::uint64_t TestXConnection::getNextRequestSerial (::_XDisplay* connection)
{
    return ::XNextRequest (connection);
}

// False keeps queued events; the call returns once the server has handled every request sent, and
// their errors have been reported.
void TestXConnection::sync() const
{
    ::XSync (display, False);
}

XWindowId TestXConnection::getInputFocus() const
{
    ::Window focus = None;
    int revertTo = 0;
    ::XGetInputFocus (display, &focus, &revertTo);
    // None is already 0, and PointerRoot is mapped to 0 as well, so 0 means that no single window
    // holds the focus.
    return focus == PointerRoot ? 0 : focus;
}

XWindowId TestXConnection::getTopLevelOf (XWindowId window) const
{
    const ScopedX11ErrorTrap trap (display);
    const auto chain = editor::getWindowAndAncestors (display, window);
    // The last window of the chain is taken as the top-level; an error during the walk, such as a
    // window destroyed meanwhile, gives 0 rather than the end of a partial chain.
    return chain.empty() || trap.hasErrorOccurred() ? 0 : chain.back();
}

bool TestXConnection::shareTopLevel (XWindowId a, XWindowId b) const
{
    const auto topA = getTopLevelOf (a);
    // Two windows without a top-level do not count as sharing one.
    return topA != 0 && topA == getTopLevelOf (b);
}

std::vector<XWindowId> TestXConnection::getRootStacking() const
{
    // The root's direct children, bottom to top, including any window manager's frames.
    return queryTree (display, root).children;
}

std::vector<XWindowId> TestXConnection::getClientStacking() const
{
    // The property is kept by a window manager; without one it is absent and the result is empty.
    if (auto list = readProperty (root, "_NET_CLIENT_LIST_STACKING"))
        return { list->begin(), list->end() };

    return {};
}

bool TestXConnection::isViewable (XWindowId window) const
{
    const ScopedX11ErrorTrap trap (display);
    ::XWindowAttributes attributes {};

    // IsViewable needs the window and all of its ancestors mapped; a failed call or an error gives
    // false.
    return ::XGetWindowAttributes (display, static_cast<::Window> (window), &attributes) != 0
           && ! trap.hasErrorOccurred()
           && attributes.map_state == IsViewable;
}

std::optional<juce::Rectangle<int>> TestXConnection::getScreenBounds (XWindowId window) const
{
    const ScopedX11ErrorTrap trap (display);
    ::XWindowAttributes attributes {};
    // The position is the inside corner, so the bounds grow by the border on each side: position
    // (100, 50), border 2, 300x200 gives (98, 48, 304, 204).
    const auto position = getScreenPosition (window);

    if (! position.has_value() || ::XGetWindowAttributes (display, static_cast<::Window> (window), &attributes) == 0
        || trap.hasErrorOccurred())
        return {};

    const auto border = attributes.border_width;
    return juce::Rectangle<int> (position->x - border, position->y - border, attributes.width + 2 * border, attributes.height + 2 * border);
}

std::optional<juce::Point<int>> TestXConnection::getScreenPosition (XWindowId window) const
{
    const ScopedX11ErrorTrap trap (display);
    int x = 0, y = 0;
    ::Window child = None;

    // Translating the origin to root coordinates takes in the offsets of any frames around the
    // window.
    if (::XTranslateCoordinates (display, static_cast<::Window> (window), static_cast<::Window> (root), 0, 0, &x, &y, &child) == 0
        || trap.hasErrorOccurred())
        return {};

    return juce::Point<int> { x, y };
}

std::optional<std::vector<unsigned long>> TestXConnection::readProperty (XWindowId window, const char* name) const
{
    const ScopedX11ErrorTrap trap (display);
    auto items = editor::readWindowProperty32 (display, window, name, AnyPropertyType, 4096);

    // An X error, such as the window being gone, gives no value at all rather than an empty list.
    if (trap.hasErrorOccurred())
        return {};

    return items;
}

std::vector<std::string> TestXConnection::readAtomNames (XWindowId window, const char* name) const
{
    std::vector<std::string> names;

    // A missing property reads as no atoms; an atom whose name cannot be fetched is skipped, each
    // under its own trap.
    for (const auto atom : readProperty (window, name).value_or (std::vector<unsigned long>()))
    {
        const ScopedX11ErrorTrap trap (display);

        if (auto* atomName = ::XGetAtomName (display, static_cast<::Atom> (atom)))
        {
            names.emplace_back (atomName);
            ::XFree (atomName);
        }
    }

    return names;
}

std::vector<std::string> TestXConnection::listProperties (XWindowId window) const
{
    const ScopedX11ErrorTrap trap (display);
    int count = 0;
    std::vector<std::string> names;

    // The names are freed one by one, then the array.
    if (auto* atoms = ::XListProperties (display, static_cast<::Window> (window), &count))
    {
        for (int i = 0; i < count; ++i)
        {
            if (auto* name = ::XGetAtomName (display, atoms[i]))
            {
                names.emplace_back (name);
                ::XFree (name);
            }
        }

        ::XFree (atoms);
    }

    return names;
}

XWindowId TestXConnection::findWindowByInstanceName (const std::string& name) const
{
    const ScopedX11ErrorTrap trap (display);
    // toVisit grows as children are appended; the cap bounds the walk, and the root itself is
    // never matched.
    std::vector<XWindowId> toVisit { root };

    // Breadth first: a window manager puts a client inside a frame or two.
    for (size_t i = 0; i < toVisit.size() && i < 100000; ++i)
    {
        const auto window = toVisit[i];
        ::XClassHint hint {};

        // XGetClassHint returns zero without WM_CLASS; both strings are freed before a possible
        // return.
        if (window != root && ::XGetClassHint (display, static_cast<::Window> (window), &hint) != 0)
        {
            const auto matches = hint.res_name != nullptr && name == hint.res_name;

            if (hint.res_name != nullptr)
                ::XFree (hint.res_name);

            if (hint.res_class != nullptr)
                ::XFree (hint.res_class);

            if (matches)
                return window;
        }

        const auto tree = queryTree (display, window);
        toVisit.insert (toVisit.end(), tree.children.begin(), tree.children.end());
    }

    return 0;
}

void TestXConnection::setProcessId (XWindowId window, long processId) const
{
    // Xlib takes format-32 property data as longs, whatever the size of long.
    const unsigned long value = static_cast<unsigned long> (processId);
    ::XChangeProperty (display, static_cast<::Window> (window), ::XInternAtom (display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (&value), 1);
    sync();
}

void TestXConnection::setWindowManagerState (XWindowId window, long state) const
{
    const auto atom = ::XInternAtom (display, "WM_STATE", False);
    // WM_STATE holds the state followed by an icon window, None here, and has the WM_STATE atom as
    // its own type.
    const unsigned long value[] = { static_cast<unsigned long> (state), None };
    ::XChangeProperty (display, static_cast<::Window> (window), atom, atom, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (value), 2);
    sync();
}

void TestXConnection::deleteProperty (XWindowId window, const char* name) const
{
    // An atom that was never interned means no window can carry the property, so nothing is
    // deleted; the sync still runs.
    const auto atom = ::XInternAtom (display, name, True);

    if (atom != None)
        ::XDeleteProperty (display, static_cast<::Window> (window), atom);

    sync();
}

void TestXConnection::requestActivation (XWindowId window) const
{
    // Source 2: a pager acting for the user, which no focus-stealing rule stops.
    sendToRoot (window, "_NET_ACTIVE_WINDOW", { 2, CurrentTime, 0 });
}

void TestXConnection::setInputFocus (XWindowId window) const
{
    // A window that is not on the screen (minimised with the window it
    // belongs to) cannot take the focus: the request fails and changes nothing.
    const ScopedX11ErrorTrap trap (display);
    ::XSetInputFocus (display, static_cast<::Window> (window), RevertToParent, CurrentTime);
}

void TestXConnection::raiseWindow (XWindowId window) const
{
    ::XRaiseWindow (display, static_cast<::Window> (window));
    sync();
}

void TestXConnection::moveWindow (XWindowId window, juce::Point<int> position) const
{
    ::XMoveWindow (display, static_cast<::Window> (window), position.x, position.y);
    sync();
}

void TestXConnection::moveWindowToBottom (XWindowId window, juce::Point<int> position) const
{
    ::XWindowChanges changes {};
    changes.x = position.x;
    changes.y = position.y;
    changes.stack_mode = Below;
    ::XConfigureWindow (display, static_cast<::Window> (window), CWX | CWY | CWStackMode, &changes);
    sync();
}

// A synchronous pointer grab: after a left press on the window the server freezes pointer events
// until releaseHeldClick.
void TestXConnection::holdClicksOn (XWindowId window) const
{
    ::XGrabButton (display, Button1, AnyModifier, static_cast<::Window> (window), False, ButtonPressMask, GrabModeSync,
                   GrabModeAsync, None, None);
    sync();
}

// ReplayPointer sends the frozen press on as if the grab had not been there, and the grab is then
// removed.
void TestXConnection::releaseHeldClick (XWindowId window) const
{
    ::XAllowEvents (display, ReplayPointer, CurrentTime);
    ::XUngrabButton (display, Button1, AnyModifier, static_cast<::Window> (window));
    sync();
}

void TestXConnection::sendToRoot (XWindowId window, const char* messageType, std::initializer_list<long> data) const
{
    ::XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.send_event = True;
    event.xclient.window = static_cast<::Window> (window);
    event.xclient.message_type = ::XInternAtom (display, messageType, False);
    event.xclient.format = 32;

    int i = 0;

    // data.l holds five longs: extra values are dropped, and missing ones stay 0 from the zeroed
    // event.
    for (auto value : data)
        if (i < 5)
            event.xclient.data.l[i++] = value;

    ::XSendEvent (display, static_cast<::Window> (root), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    sync();
}

XWindowId TestXConnection::createMappedWindow (juce::Rectangle<int> area) const
{
    const auto window = ::XCreateSimpleWindow (display, static_cast<::Window> (root), area.getX(), area.getY(),
                                               static_cast<unsigned int> (area.getWidth()), static_cast<unsigned int> (area.getHeight()), 0, 0, 0);
    ::XMapWindow (display, window);
    // The sync makes the window exist before its id is returned; with a window manager running,
    // the map is redirected to it, so the window need not be viewable yet.
    sync();
    return window;
}

void TestXConnection::unmapWindow (XWindowId window) const
{
    ::XUnmapWindow (display, static_cast<::Window> (window));
    sync();
}

void TestXConnection::mapWindow (XWindowId window) const
{
    ::XMapWindow (display, static_cast<::Window> (window));
    sync();
}

void TestXConnection::requestMinimise (XWindowId window) const
{
    // A window manager iconifies on this request; with no window manager running, nothing changes.
    sendToRoot (window, "WM_CHANGE_STATE", { IconicState });
}

XWindowId TestXConnection::createUnmappedWindow() const
{
    // A 1x1 window at 0, 0 that is never mapped.
    const auto window = ::XCreateSimpleWindow (display, static_cast<::Window> (root), 0, 0, 1, 1, 0, 0, 0);
    sync();
    return window;
}

XWindowId TestXConnection::ownCompositingManagerSelection() const
{
    const auto window = createUnmappedWindow();
    // One selection per screen, e.g. "_NET_WM_CM_S0" on screen 0; ownership ends when the owning
    // window is destroyed.
    const auto name = "_NET_WM_CM_S" + std::to_string (DefaultScreen (display));
    ::XSetSelectionOwner (display, ::XInternAtom (display, name.c_str(), False), static_cast<::Window> (window), CurrentTime);
    sync();
    return window;
}

void TestXConnection::destroyWindow (XWindowId window) const
{
    // The trap keeps an already-destroyed window from raising an error in the process's handler.
    const ScopedX11ErrorTrap trap (display);
    ::XDestroyWindow (display, static_cast<::Window> (window));
}

} // namespace ruvello::test
