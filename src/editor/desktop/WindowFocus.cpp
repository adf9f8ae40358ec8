/*
 * Answers focus questions about the program's windows. hasKeyboardFocus uses JUCE's own focus
 * flag; the rest call XGetInputFocus anew on the program's own X connection and compare the answer
 * with a window's chain of ancestors. noteWindowGoing stores the chain of a dialog's window and
 * the time it was noted, in one shared record. For two seconds after that, isFocusAtGoingWindow
 * checks the current focus against the stored chain.
 */
#include "editor/desktop/WindowFocus.h"

#include "editor/desktop/PeerX11Window.h"
#include "editor/desktop/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace ruvello::editor
{

namespace
{
    // How long a noted window still counts as going: two seconds on the hi-res millisecond
    // counter.
    constexpr double goingWindowMemoryMs = 2000.0;

    struct GoingWindows
    {
        // The going window followed by its ancestors, as getWindowAndAncestors returned them.
        std::vector<std::uint64_t> windows;
        double notedAt = 0.0;
    };

    /** The windows of the dialog that went last. */
    GoingWindows& goingWindows()
    {
        // One record for the whole program: each noteWindowGoing replaces it, so only the last
        // dialog's windows are remembered.
        static GoingWindows going;
        return going;
    }
} // namespace

bool hasKeyboardFocus (const juce::ComponentPeer& peer)
{
    // JUCE's flag, with no round trip to the server.
    return peer.isFocused();
}

juce::ComponentPeer* findWindowWithKeyboardFocus()
{
    // Counts down from the last index: with three peers it checks 2, 1, then 0 and returns the
    // first that has the focus.
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i); hasKeyboardFocus (*peer))
            return peer;

    return nullptr;
}

namespace
{
    /** The window with the X focus; nothing when none has it or it follows the pointer. */
    std::optional<std::uint64_t> readFocusWindow (::Display* display)
    {
        ::Window focused = None;
        int revertTo = 0;
        ::XGetInputFocus (display, &focused, &revertTo);

        // None and PointerRoot both give nothing, so a focus that follows the pointer counts as
        // inside no window.
        if (focused == None || focused == PointerRoot)
            return {};

        return static_cast<std::uint64_t> (focused);
    }

    /** True when inner is outer or lies inside it. */
    bool isWindowInside (::Display* display, std::uint64_t inner, std::uint64_t outer)
    {
        // The chain starts with inner itself, so inner equal to outer also counts as inside.
        const auto chain = getWindowAndAncestors (display, inner);
        return std::find (chain.begin(), chain.end(), outer) != chain.end();
    }
} // namespace

bool isFocusInWindow (::_XDisplay* display, std::uint64_t window)
{
    const auto focused = readFocusWindow (display);
    return focused.has_value() && isWindowInside (display, *focused, window);
}

bool isFocusAtWindowOf (const juce::ComponentPeer& peer)
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || peer.getNativeHandle() == nullptr)
        return false;

    const ScopedX11ErrorTrap trap (display);
    const auto focused = readFocusWindow (display);

    if (! focused.has_value())
        return false;

    const auto window = getX11WindowOf (peer);

    // Inside the window, or on a window that holds it.
    const auto isAt = isWindowInside (display, *focused, window) || isWindowInside (display, window, *focused);
    return isAt && ! trap.hasErrorOccurred();
}

void noteWindowGoing (const juce::ComponentPeer& peer)
{
    auto* display = getOwnX11Connection();

    if (display == nullptr || peer.getNativeHandle() == nullptr)
        return;

    const ScopedX11ErrorTrap trap (display);
    auto windows = getWindowAndAncestors (display, getX11WindowOf (peer));

    // On an error the previous record is kept rather than replaced by a partial chain.
    if (trap.hasErrorOccurred())
        return;

    goingWindows() = { std::move (windows), juce::Time::getMillisecondCounterHiRes() };
}

bool isFocusAtGoingWindow()
{
    const auto& going = goingWindows();

    // Example: noted at 10000 ms and asked at 12500 ms, 2500 > 2000, so the answer is false
    // without asking the server.
    if (going.windows.empty() || juce::Time::getMillisecondCounterHiRes() - going.notedAt > goingWindowMemoryMs)
        return false;

    const auto focus = findFocusedWindow();
    // A focus of 0 means no window and is never taken as a match.
    return focus.has_value() && *focus != 0 && std::find (going.windows.begin(), going.windows.end(), *focus) != going.windows.end();
}

std::optional<std::uint64_t> findFocusedWindow()
{
    auto* display = getOwnX11Connection();

    if (display == nullptr)
        return std::nullopt;

    ::Window focused = None;
    int revertTo = 0;
    ::XGetInputFocus (display, &focused, &revertTo);

    // Returns 0, a value, not nothing: callers can tell "no window has the focus" from "no
    // connection".
    if (focused == None || focused == PointerRoot || focused == DefaultRootWindow (display))
        return 0;

    // A window manager with no window to focus may focus a window of its
    // own, the one it names on the root window.
    const ScopedX11ErrorTrap trap (display);
    const auto check = readWindowProperty32 (display, DefaultRootWindow (display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);

    // The window manager's check window counts as no window, as in the case above.
    if (check.has_value() && ! check->empty() && check->front() == focused)
        return 0;

    return static_cast<std::uint64_t> (focused);
}

} // namespace ruvello::editor
