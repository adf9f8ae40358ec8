#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ruvello::test
{

/** A user at the X server's screen, through a connection of its own: clicks
    and keys go through the server (XTest) as a user's do, and the windows are
    seen as the server shows them, whoever made them. Windows are X window ids;
    points are in the root window's coordinates. */
class ScreenUser
{
public:
    /** Opens a connection of its own to the current display. */
    ScreenUser();
    ~ScreenUser();

    bool isConnected() const noexcept { return display != nullptr; }

    //==============================================================================
    /** Moves the pointer to the point and clicks the left button there. */
    void click (int x, int y) const;

    /** Types the text key by key: lower-case letters, digits and spaces. */
    void type (const std::string& text) const;

    /** Presses and releases one key, named by its keysym ("Return", "Escape"). */
    void pressKey (const char* keysymName) const;

    //==============================================================================
    /** A viewable window titled title (WM_NAME or _NET_WM_NAME), a child of
        the root or a window manager's client; 0 when there is none. */
    unsigned long findShownWindow (const std::string& title) const;

    /** The window exists and is viewable: it and all its ancestors are mapped. */
    bool isViewable (unsigned long window) const;

    /** The window's top-left corner on the root; nothing when the server does not know the window. */
    std::optional<std::pair<int, int>> findPosition (unsigned long window) const;

    /** The children of the root, bottom to top. */
    std::vector<unsigned long> getStackingOrder() const;

    /** The X input focus is on the window or inside it. */
    bool hasInputFocus (unsigned long window) const;

    /** Takes the X input focus from whichever window holds it, back to the
        pointer's (PointerRoot), as when no window has asked for it. */
    void releaseInputFocus() const;

    /** Moves the pointer to the point, pressing nothing. */
    void movePointer (int x, int y) const;

    /** Gives the window the X input focus, as a task bar or a program may. */
    void focus (unsigned long window) const;

    /** The window's size; nothing when the server does not know the window. */
    std::optional<std::pair<int, int>> findSize (unsigned long window) const;

    /** The window named by the window's WM_TRANSIENT_FOR; 0 without one. */
    unsigned long findTransientOwner (unsigned long window) const;

    /** Says where the X input focus is, for a failure message: on which
        window, and how that window relates to the given ones (a window, or
        a window inside it, named by what it is to the test). */
    std::string describeInputFocus (const std::vector<std::pair<unsigned long, std::string>>& knownWindows) const;

    ScreenUser (const ScreenUser&) = delete;
    ScreenUser& operator= (const ScreenUser&) = delete;

private:
    void* display = nullptr;
};

} // namespace ruvello::test
