#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// Xlib's display type, without Xlib's macros in every test that asks.
struct _XDisplay;

namespace ruvello::test
{

/** An X window id, as Xlib's Window holds it. */
using XWindowId = std::uint64_t;

/** A connection of the test's own to $DISPLAY, apart from JUCE's: what the
    X server says about windows (stacking, focus, position, properties) and
    what another client or a pager would do to them. Errors the server
    reports about windows that have gone are ignored. [message thread] */
class TestXConnection
{
public:
    TestXConnection();
    ~TestXConnection();

    /** False when no display could be opened. */
    bool isOpen() const noexcept { return display != nullptr; }

    ::_XDisplay* getDisplay() const noexcept { return display; }
    XWindowId getRootWindow() const noexcept { return root; }

    /** The serial number the next request on a connection will have; the
        difference of two counts the requests sent in between. */
    static std::uint64_t getNextRequestSerial (::_XDisplay* connection);

    /** Waits until the server has handled every request sent so far. */
    void sync() const;

    //==============================================================================
    /** The window that has the keyboard focus; 0 for None or PointerRoot. */
    XWindowId getInputFocus() const;

    /** The child of the root that holds window (a window manager's frame, or
        the window itself without one); 0 when the window is unknown. */
    XWindowId getTopLevelOf (XWindowId window) const;

    /** True when both windows lie in the same child of the root. */
    bool shareTopLevel (XWindowId a, XWindowId b) const;

    /** The root's children from bottom to top, as the server stacks them. */
    std::vector<XWindowId> getRootStacking() const;

    /** The window manager's _NET_CLIENT_LIST_STACKING, bottom to top; empty without one. */
    std::vector<XWindowId> getClientStacking() const;

    /** True when the window and all its ancestors are mapped. */
    bool isViewable (XWindowId window) const;

    /** The window's area on the screen, in pixels, its border included. */
    std::optional<juce::Rectangle<int>> getScreenBounds (XWindowId window) const;

    /** Where the window's top-left corner is on the screen, in pixels. */
    std::optional<juce::Point<int>> getScreenPosition (XWindowId window) const;

    /** A window property's 32-bit items (windows, cardinals, atoms);
        nothing when the window does not have it. */
    std::optional<std::vector<unsigned long>> readProperty (XWindowId window, const char* name) const;

    /** The names of every property the window has. */
    std::vector<std::string> listProperties (XWindowId window) const;

    /** The names of the atoms a property of atoms holds (_NET_WM_STATE);
        empty when the window does not have it. */
    std::vector<std::string> readAtomNames (XWindowId window, const char* name) const;

    /** The first window, the root's descendants searched, whose WM_CLASS
        instance name is name; 0 when none has it. */
    XWindowId findWindowByInstanceName (const std::string& name) const;

    //==============================================================================
    /** Sets the window's _NET_WM_PID, as a client that tells its process does. */
    void setProcessId (XWindowId window, long processId) const;

    void deleteProperty (XWindowId window, const char* name) const;

    /** Sets the window's WM_STATE (1 Normal, 3 Iconic), as a window manager
        tells a client how it keeps its window. */
    void setWindowManagerState (XWindowId window, long state) const;

    /** Asks the window manager to activate the window, as a pager or a task
        bar does (_NET_ACTIVE_WINDOW, source indication 2). */
    void requestActivation (XWindowId window) const;

    /** Gives the window the keyboard focus directly, as a program may
        without a window manager. */
    void setInputFocus (XWindowId window) const;

    /** Asks for the window to go above its siblings, as a program raises its
        own window (a window manager then decides how). */
    void raiseWindow (XWindowId window) const;

    /** Moves the window, leaving its place in the stack as it is. */
    void moveWindow (XWindowId window, juce::Point<int> position) const;

    /** Moves the window and puts it below all its siblings. */
    void moveWindowToBottom (XWindowId window, juce::Point<int> position) const;

    /** Sends a client message about window to the root, where the window
        manager hears it. */
    void sendToRoot (XWindowId window, const char* messageType, std::initializer_list<long> data) const;

    /** A top-level window of this connection, mapped, as another program's
        window that may hold one of ours. */
    XWindowId createMappedWindow (juce::Rectangle<int> area) const;

    /** Unmaps the window, as a program hides its window. */
    void unmapWindow (XWindowId window) const;

    /** Maps the window, as a program shows its window. */
    void mapWindow (XWindowId window) const;

    /** Asks the window manager to minimise the window (WM_CHANGE_STATE to
        Iconic), as XIconifyWindow does. */
    void requestMinimise (XWindowId window) const;

    /** Makes a new unmapped window of this connection the owner of the
        selection _NET_WM_CM_S<screen>, as a compositing manager announces
        itself; destroying the window gives the selection up. */
    XWindowId ownCompositingManagerSelection() const;

    /** Holds back every press of the left button on the window, as a window
        manager that focuses on click does: the press comes to this
        connection and the pointer freezes until releaseHeldClick. Keys go
        on meanwhile. */
    void holdClicksOn (XWindowId window) const;

    /** Lets the held press (and the release after it) go on to the window
        as if nothing had held them, and holds no more clicks on it. */
    void releaseHeldClick (XWindowId window) const;

    /** A 1 x 1 window of this connection that is never mapped. */
    XWindowId createUnmappedWindow() const;
    void destroyWindow (XWindowId window) const;

    TestXConnection (const TestXConnection&) = delete;
    TestXConnection& operator= (const TestXConnection&) = delete;

private:
    ::_XDisplay* display = nullptr;
    XWindowId root = 0;
};

} // namespace ruvello::test
