/*
 * Acts as a user at the X screen through a connection of its own: XTest fakes the pointer and
 * keys, and queries of the window tree, attributes, properties and focus report windows as the
 * server sees them. Methods check the connection first and do nothing, or return an empty result,
 * when it failed to open. Questions about windows run under a ScopedX11ErrorTrap, since other
 * clients own those windows. The pointer and key methods end with XSync, so the server has the
 * events before the call returns.
 */
#include "ScreenUser.h"

#include "editor/desktop/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <sstream>

namespace ruvello::test
{

namespace
{
    // The header keeps the connection as void*, so X types stay out of it; this casts it back.
    Display* asDisplay (void* display) { return static_cast<Display*> (display); }

    /** A window's place in the tree; a parent of None when the server does not know the window. */
    struct TreePlace
    {
        // Stays None when XQueryTree fails, which callers read as a window the server does not
        // know.
        Window parent = None;
        std::vector<Window> children;   // bottom to top
    };

    TreePlace queryTree (Display* display, Window window)
    {
        Window root = None;
        Window* children = nullptr;
        unsigned int numChildren = 0;
        TreePlace place;

        // A failed query gives an empty place: parent None and no children.
        if (XQueryTree (display, window, &root, &place.parent, &children, &numChildren) == 0)
            return {};

        // The list XQueryTree allocates is copied and then released with XFree; it is null when
        // there are no children.
        if (children != nullptr)
        {
            place.children.assign (children, children + numChildren);
            XFree (children);
        }

        return place;
    }

    bool isViewableWindow (Display* display, Window window)
    {
        XWindowAttributes attributes {};
        // A failed attributes request counts as not viewable; IsViewable needs the window and
        // every ancestor mapped.
        return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    /** A property of 8-bit text, whatever its encoding's name (JUCE writes
        WM_NAME as UTF8_STRING, which XFetchName does not read). */
    std::string readTextProperty (Display* display, Window window, Atom property)
    {
        Atom actualType = None;
        int actualFormat = 0;
        unsigned long numItems = 0, bytesAfter = 0;
        unsigned char* data = nullptr;
        std::string text;

        // Offset and length are in 32-bit units, so up to 4096 bytes are read, of any type,
        // without deleting the property; a format other than 8 gives an empty string.
        if (XGetWindowProperty (display, window, property, 0, 1024, False, AnyPropertyType, &actualType, &actualFormat,
                                &numItems, &bytesAfter, &data) == Success
            && data != nullptr && actualFormat == 8)
        {
            text.assign (reinterpret_cast<const char*> (data), numItems);
        }

        // Data can come back even when the format is not 8, so it is freed whenever set.
        if (data != nullptr)
            XFree (data);

        return text;
    }

    bool hasTitle (Display* display, Window window, const std::string& title)
    {
        if (readTextProperty (display, window, XA_WM_NAME) == title)
            return true;

        // With only_if_exists True, an atom no client has made yields None, so no window can carry
        // it and the check is skipped.
        const auto netName = XInternAtom (display, "_NET_WM_NAME", True);
        return netName != None && readTextProperty (display, window, netName) == title;
    }

    void pressAndRelease (Display* display, KeySym keysym)
    {
        // A keysym with no key in the current keyboard map gives keycode 0, and nothing is pressed
        // for it.
        const auto keycode = XKeysymToKeycode (display, keysym);

        if (keycode == 0)
            return;

        XTestFakeKeyEvent (display, keycode, True, CurrentTime);
        XTestFakeKeyEvent (display, keycode, False, CurrentTime);
    }
} // namespace

// The questions about windows are asked inside a trap of this connection's:
// the windows belong to other connections, which may destroy them at any moment.

ScreenUser::ScreenUser()
    : display (XOpenDisplay (nullptr))
{
}

ScreenUser::~ScreenUser()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void ScreenUser::click (int x, int y) const
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    // Screen -1 means the current screen; x and y are root coordinates.
    XTestFakeMotionEvent (d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent (d, Button1, True, CurrentTime);
    XTestFakeButtonEvent (d, Button1, False, CurrentTime);
    XSync (d, False);
}

void ScreenUser::type (const std::string& text) const
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);

    // Space is named by its keysym; any other character is looked up by its one-character keysym
    // name, so 'a' gives XK_a and '7' gives XK_7.
    for (const auto c : text)
        pressAndRelease (d, c == ' ' ? XK_space : XStringToKeysym (std::string (1, c).c_str()));

    XSync (d, False);
}

void ScreenUser::pressKey (const char* keysymName) const
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    pressAndRelease (d, XStringToKeysym (keysymName));
    XSync (d, False);
}

unsigned long ScreenUser::findShownWindow (const std::string& title) const
{
    if (display == nullptr)
        return 0;

    auto* d = asDisplay (display);
    const editor::ScopedX11ErrorTrap trap (d);

    // Children of the root come first, bottom to top, then the window manager's clients, which sit
    // inside frames and so are not children of the root; the first viewable window with the title
    // wins.
    auto candidates = queryTree (d, DefaultRootWindow (d)).children;

    // A window manager puts each client window into a frame of its own.
    if (const auto clients = ruvello::editor::readWindowProperty32 (d, DefaultRootWindow (d), "_NET_CLIENT_LIST", XA_WINDOW, 4096))
        candidates.insert (candidates.end(), clients->begin(), clients->end());

    for (const auto window : candidates)
        if (isViewableWindow (d, window) && hasTitle (d, window, title))
            return window;

    return 0;
}

bool ScreenUser::isViewable (unsigned long window) const
{
    if (display == nullptr || window == 0)
        return false;

    auto* d = asDisplay (display);
    const editor::ScopedX11ErrorTrap trap (d);
    return isViewableWindow (d, window);
}

std::optional<std::pair<int, int>> ScreenUser::findPosition (unsigned long window) const
{
    if (display == nullptr || window == 0)
        return {};

    auto* d = asDisplay (display);
    const editor::ScopedX11ErrorTrap trap (d);
    int x = 0, y = 0;
    Window child = None;

    // Translating (0, 0) from the window to the root gives its top-left corner in root
    // coordinates, across any frames around it.
    if (XTranslateCoordinates (d, window, DefaultRootWindow (d), 0, 0, &x, &y, &child) == 0)
        return {};

    return std::make_pair (x, y);
}

std::vector<unsigned long> ScreenUser::getStackingOrder() const
{
    if (display == nullptr)
        return {};

    auto* d = asDisplay (display);
    const editor::ScopedX11ErrorTrap trap (d);
    // Only direct children of the root, so a managed window appears here as its frame.
    const auto children = queryTree (d, DefaultRootWindow (d)).children;
    return { children.begin(), children.end() };
}

bool ScreenUser::hasInputFocus (unsigned long window) const
{
    if (display == nullptr || window == 0)
        return false;

    auto* d = asDisplay (display);
    const editor::ScopedX11ErrorTrap trap (d);
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus (d, &focus, &revertTo);

    // None and PointerRoot name no window, so neither can be inside the given one.
    if (focus == None || focus == PointerRoot)
        return false;

    // The focus counts when the window is the focused one or any of its ancestors, as when a child
    // of a dialog holds the keys.
    const auto chain = ruvello::editor::getWindowAndAncestors (d, focus);
    return std::find (chain.begin(), chain.end(), window) != chain.end();
}

void ScreenUser::releaseInputFocus() const
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    XSetInputFocus (d, PointerRoot, RevertToPointerRoot, CurrentTime);
    // Synced so that the focus has moved before the caller waits for a window to take it back.
    XSync (d, False);
}

void ScreenUser::movePointer (int x, int y) const
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    XTestFakeMotionEvent (d, -1, x, y, CurrentTime);
    XSync (d, False);
}

void ScreenUser::focus (unsigned long window) const
{
    if (display == nullptr || window == 0)
        return;

    auto* d = asDisplay (display);
    const editor::ScopedX11ErrorTrap trap (d);
    // RevertToParent: when the window stops being viewable, the focus passes to its nearest
    // viewable ancestor.
    XSetInputFocus (d, window, RevertToParent, CurrentTime);
}

std::optional<std::pair<int, int>> ScreenUser::findSize (unsigned long window) const
{
    if (display == nullptr || window == 0)
        return {};

    auto* d = asDisplay (display);
    const editor::ScopedX11ErrorTrap trap (d);
    XWindowAttributes attributes {};

    // Width and height are the inside size, without the border.
    if (XGetWindowAttributes (d, window, &attributes) == 0)
        return {};

    return std::make_pair (attributes.width, attributes.height);
}

unsigned long ScreenUser::findTransientOwner (unsigned long window) const
{
    if (display == nullptr || window == 0)
        return 0;

    auto* d = asDisplay (display);
    const editor::ScopedX11ErrorTrap trap (d);
    Window owner = None;
    // Nonzero only when the hint is set; owner is then the window it names.
    return XGetTransientForHint (d, window, &owner) != 0 ? owner : 0;
}

std::string ScreenUser::describeInputFocus (const std::vector<std::pair<unsigned long, std::string>>& knownWindows) const
{
    if (display == nullptr)
        return "no X connection";

    auto* d = asDisplay (display);
    const editor::ScopedX11ErrorTrap trap (d);
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus (d, &focus, &revertTo);

    // The special focus values name no window, so they are reported before any search.
    if (focus == None)
        return "the X focus is on no window (None)";

    if (focus == PointerRoot)
        return "the X focus follows the pointer (PointerRoot)";

    if (focus == DefaultRootWindow (d))
        return "the X focus is on the root window";

    std::ostringstream out;
    out << "the X focus is on window 0x" << std::hex << focus << std::dec;

    const auto chain = ruvello::editor::getWindowAndAncestors (d, focus);

    // Known windows are tried in the caller's order: the first that is the focus, or one of its
    // ancestors, names it.
    for (const auto& [window, name] : knownWindows)
    {
        if (window == focus)
            return out.str() + ", " + name;

        if (std::find (chain.begin(), chain.end(), window) != chain.end())
            return out.str() + ", inside " + name;
    }

    // Unknown to the caller: its title says what it is, or the window it holds.
    for (const auto window : chain)
    {
        // WM_NAME then _NET_WM_NAME, for each window of the chain in its order; an atom no client
        // has made is skipped.
        for (const auto property : { static_cast<Atom> (XA_WM_NAME), XInternAtom (d, "_NET_WM_NAME", True) })
        {
            if (property == None)
                continue;

            if (const auto title = readTextProperty (d, window, property); ! title.empty())
                return out.str() + (window == focus ? "" : ", inside a window") + " titled \"" + title + "\"";
        }
    }

    // Last, a focused frame is named by a known window among its direct children.
    for (const auto child : queryTree (d, focus).children)
        for (const auto& [window, name] : knownWindows)
            if (child == window)
                return out.str() + ", a frame holding " + name;

    return out.str() + ", a window the test does not know";
}

} // namespace ruvello::test
