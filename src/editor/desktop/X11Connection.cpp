/*
 * Keeps one process-wide X connection, opened on first use and retried at most once per
 * retryInterval while it fails, with a test hook that can make each open fail. It also answers
 * questions about windows on any given display: 32-bit properties, viewability, existence, the
 * chain of ancestors, and the two senses of a top-level window. findClientWindowOf builds on
 * getWindowAndAncestors and readWindowProperty32. windowExists traps its own errors, while the
 * other questions leave theirs to the caller.
 */
#include "editor/desktop/X11Connection.h"

#include <juce_core/juce_core.h>

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <utility>

namespace ruvello::editor
{
namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr auto retryInterval = std::chrono::seconds (1);

    struct OwnConnection
    {
        std::unique_ptr<::Display, X11DisplayCloser> display;
        bool (*refuses)() = nullptr;
        std::optional<Clock::time_point> lastTried;
        bool hasSaidItIsMissing = false;
    };

    OwnConnection& getOwnConnection()
    {
        // A function-local static: built on the first call, and its unique_ptr closes the display
        // at exit.
        static OwnConnection connection;
        return connection;
    }
} // namespace

void X11DisplayCloser::operator() (::_XDisplay* display) const
{
    if (display != nullptr)
        ::XCloseDisplay (display);
}

::_XDisplay* getOwnX11Connection()
{
    auto& own = getOwnConnection();

    // An open connection comes back at once, and so does null until retryInterval has passed since
    // the last try; e.g. after a failed try at 0 s, a call at 0.4 s returns null without trying,
    // and one at 1.2 s tries again.
    if (own.display != nullptr || (own.lastTried.has_value() && Clock::now() - *own.lastTried < retryInterval))
        return own.display.get();

    // Stamped before the open, so a slow open that fails still counts as the latest try.
    own.lastTried = Clock::now();

    // A refusing test hook leaves display null, just as a failed open does, so the log line below
    // still comes once.
    if (own.refuses == nullptr || ! own.refuses())
        own.display.reset (::XOpenDisplay (nullptr));

    // The dialogs then judge by less exact means (FocusOnlyWatch): said
    // once, for whoever wonders why.
    if (own.display == nullptr && ! std::exchange (own.hasSaidItIsMissing, true))
        juce::Logger::writeToLog ("Ruvello: could not open a second connection to the X display; "
                                  "preset dialogs judge Return by the window's focus alone");

    return own.display.get();
}

void setOwnX11ConnectionRefusalForTests (bool (*refuses)())
{
    auto& own = getOwnConnection();
    own.display.reset();
    own.refuses = refuses;
    own.lastTried.reset();
    own.hasSaidItIsMissing = false;
}

std::optional<std::vector<unsigned long>> readWindowProperty32 (::_XDisplay* display, std::uint64_t window,
                                                                const char* name, unsigned long type, long maxItems)
{
    // only_if_exists is True: an atom never interned cannot name a property, so nothing comes back
    // and no atom is created.
    const auto atom = ::XInternAtom (display, name, True);

    if (atom == None)
        return {};

    ::Atom actualType = None;
    int actualFormat = 0;
    unsigned long numItems = 0, bytesAfter = 0;
    unsigned char* data = nullptr;

    const auto status = ::XGetWindowProperty (display, static_cast<::Window> (window), atom, 0, maxItems, False, type,
                                              &actualType, &actualFormat, &numItems, &bytesAfter, &data);
    std::optional<std::vector<unsigned long>> items;

    // A missing property gives actualType None, and a type that does not match hands over no
    // items, only the actual type.
    if (status == Success && actualType != None && (type == AnyPropertyType || actualType == type) && actualFormat == 32)
    {
        const auto* values = reinterpret_cast<const unsigned long*> (data);
        items.emplace (values, values + numItems);
    }

    // Freed on every path, including the rejected ones.
    if (data != nullptr)
        ::XFree (data);

    return items;
}

std::optional<bool> isViewable (::_XDisplay* display, std::uint64_t window)
{
    ::XWindowAttributes attributes {};

    if (::XGetWindowAttributes (display, static_cast<::Window> (window), &attributes) == 0)
        return {};

    return attributes.map_state == IsViewable;
}

bool windowExists (::_XDisplay* display, std::uint64_t window)
{
    const ScopedX11ErrorTrap trap (display);
    // An error such as BadWindow also means gone; hasErrorOccurred waits for the answers first, so
    // a late error is counted.
    return isViewable (display, window).has_value() && ! trap.hasErrorOccurred();
}

std::vector<std::uint64_t> getWindowAndAncestors (::_XDisplay* display, std::uint64_t window)
{
    std::vector<std::uint64_t> chain;

    // Bounded: a tree deeper than this is no window tree a program builds.
    for (int depth = 0; window != None && depth < 64; ++depth)
    {
        ::Window root = None, parent = None;
        ::Window* children = nullptr;
        unsigned int numChildren = 0;

        // A failed query drops the whole chain, not just the windows found so far.
        if (::XQueryTree (display, static_cast<::Window> (window), &root, &parent, &children, &numChildren) == 0)
            return {};

        if (children != nullptr)
            ::XFree (children);

        // The root is never part of the chain, so asking about the root itself gives an empty
        // chain.
        if (window == root)
            break;

        chain.push_back (window);
        window = parent;
    }

    return chain;
}

std::uint64_t findClientWindowOf (::_XDisplay* display, std::uint64_t window)
{
    const auto chain = getWindowAndAncestors (display, window);

    for (const auto w : chain)
        if (readWindowProperty32 (display, w, "WM_STATE", AnyPropertyType, 1).has_value())
            return w;

    // Innermost first, so the nearest window with WM_STATE wins; an empty chain gives 0.
    return chain.empty() ? 0 : chain.back();
}

std::uint64_t findTopLevelWindowOf (::_XDisplay* display, std::uint64_t window)
{
    // Stops at the child of the root without asking about the root itself.
    while (window != None)
    {
        ::Window root = None, parent = None;
        ::Window* children = nullptr;
        unsigned int numChildren = 0;

        if (::XQueryTree (display, static_cast<::Window> (window), &root, &parent, &children, &numChildren) == 0)
            return 0;

        if (children != nullptr)
            ::XFree (children);

        // For a client C in frame F under root R: C's parent F is not R, so F is asked next, and
        // its parent R makes F the answer.
        if (parent == root)
            return window;

        window = parent;
    }

    // Reached for the root: its parent is None, which ends the loop.
    return 0;
}

} // namespace ruvello::editor
