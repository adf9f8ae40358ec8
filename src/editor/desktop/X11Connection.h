#pragma once

// The questions below leave their errors to the caller's trap.
#include "editor/desktop/X11ErrorTrap.h"

#include <cstdint>
#include <optional>
#include <vector>

// Xlib's display type, without Xlib's macros in every file that asks.
struct _XDisplay;

namespace ruvello::editor
{

/** The program's own connection to $DISPLAY for its questions to the X
    server, opened on first use and kept open. Null while it cannot be
    opened (no display, or a server that is full or refuses): it is tried
    again on a later call, at most once a second, since a failed open may
    wait on the server and callers ask many times a second. The first time
    it cannot be opened is said once in the log. [message thread] */
::_XDisplay* getOwnX11Connection();

/** For tests: starts the program's own connection afresh, as if the
    program had just started (closed, not tried yet, nothing said in the
    log), and from now on has each open of it fail, as a server that is full
    would, whenever refuses() says so; null refuses none. Call it while no
    window is watched on the connection. [message thread] */
void setOwnX11ConnectionRefusalForTests (bool (*refuses)());

/** The items of a window's property of 32-bit items (windows, cardinals,
    atoms; Xlib hands each over in a long), at most maxItems: only a property
    of the given type, or of any type for 0 (AnyPropertyType). Nothing when
    the property or its atom does not exist. Errors are the caller's to trap. */
std::optional<std::vector<unsigned long>> readWindowProperty32 (::_XDisplay* display, std::uint64_t window,
                                                                const char* name, unsigned long type, long maxItems);

/** Whether the window is viewable: it and every window holding it are
    mapped. Nothing when the server knows no such window. Errors are the
    caller's to trap. */
std::optional<bool> isViewable (::_XDisplay* display, std::uint64_t window);

/** Whether the server knows the window: one destroyed (named by a property
    that its program left behind) is gone. Traps its own error. */
bool windowExists (::_XDisplay* display, std::uint64_t window);

/** The window and its ancestors below the root, innermost first; empty
    when the server knows no such window. Errors are the caller's to trap. */
std::vector<std::uint64_t> getWindowAndAncestors (::_XDisplay* display, std::uint64_t window);

/*  The top-level window of a window, in two senses. A window manager puts
    its frame around the window a program gave it, so the two differ:
    findClientWindowOf finds the program's window, which the window manager
    reads properties of (WM_STATE, a dialog's owner), and
    findTopLevelWindowOf finds the frame, the child of the root that is
    stacked against the others. Without a window manager both are the same. */

/** The top-level window holding window as a window manager sees it: the
    nearest of window and its ancestors that has WM_STATE; where none has
    it (no window manager), the outermost one below the root. 0 when the
    server knows no such window. Errors are the caller's to trap. */
std::uint64_t findClientWindowOf (::_XDisplay* display, std::uint64_t window);

/** The outermost window holding window below the root (window itself when
    it is a child of the root); with a window manager, its frame. 0 when
    the server knows no such window or one on the way, or for the root. One
    round trip for each window on the way. Errors are the caller's to trap.
    JUCE's XWindowSystem::findTopLevelWindowOf asks this (see
    cmake/PatchedJuce.cmake). */
std::uint64_t findTopLevelWindowOf (::_XDisplay* display, std::uint64_t window);

/** Closes a display connection, for a std::unique_ptr that owns one. */
struct X11DisplayCloser
{
    void operator() (::_XDisplay* display) const;
};

} // namespace ruvello::editor
