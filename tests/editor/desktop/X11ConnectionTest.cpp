#include "editor/desktop/X11Connection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// XESetWireToError: the hook of one connection's errors, as an X extension's
// library would set it.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace ruvello::editor
{
namespace
{
    using OwnDisplay = std::unique_ptr<::Display, X11DisplayCloser>;
    using WireToError = Bool (*) (::Display*, ::XErrorEvent*, ::xError*);

    /** A handler for the whole process, as a host sets one: records which
        connections' errors reach it. Puts the handler before it back. */
    class HostHandler
    {
    public:
        explicit HostHandler (::XErrorHandler handlerToSet) : previous (::XSetErrorHandler (handlerToSet)) {}
        ~HostHandler() { ::XSetErrorHandler (previous); }

        HostHandler (const HostHandler&) = delete;
        HostHandler& operator= (const HostHandler&) = delete;

    private:
        ::XErrorHandler previous;
    };

    /** The connections whose errors reached a recording handler, one list per handler. */
    template <int handlerNumber>
    struct ErrorsHeard
    {
        static std::vector<::Display*>& displays()
        {
            static std::vector<::Display*> list;
            return list;
        }

        static long count (::Display* display) { return std::count (displays().begin(), displays().end(), display); }

        static int record (::Display* display, ::XErrorEvent*)
        {
            displays().push_back (display);
            return 0;
        }

        static Bool recordWire (::Display* display, ::XErrorEvent*, ::xError*)
        {
            displays().push_back (display);
            return True;
        }
    };

    /** The handler of the process in force, seen by swapping it out and back. */
    ::XErrorHandler getHandlerInForce()
    {
        const auto inForce = ::XSetErrorHandler (ErrorsHeard<0>::record);
        ::XSetErrorHandler (inForce);
        return inForce;
    }

    /** A window id the server does not know: one just destroyed. */
    ::Window makeGoneWindow (::Display* display)
    {
        const auto window = ::XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
        ::XDestroyWindow (display, window);
        ::XSync (display, False);
        return window;
    }

    /** Two connections of the test's own, each with a window id that the server does not know. */
    struct TwoConnections
    {
        TwoConnections()
        {
            if (own != nullptr && other != nullptr)
            {
                goneOfOwn = makeGoneWindow (own.get());
                goneOfOther = makeGoneWindow (other.get());
            }
        }

        bool areOpen() const { return goneOfOwn != None && goneOfOther != None; }

        const OwnDisplay own { ::XOpenDisplay (nullptr) };
        const OwnDisplay other { ::XOpenDisplay (nullptr) };
        ::Window goneOfOwn = None, goneOfOther = None;
    };

    /** A request that fails, sent and answered on another thread. */
    void failOnAnotherThread (::Display* display, ::Window gone)
    {
        std::thread ([display, gone]
                     {
                         ::XMapWindow (display, gone);
                         ::XSync (display, False);
                     })
            .join();
    }
} // namespace

TEST (ScopedX11ErrorTrap, CountsOnlyErrorsOfItsOwnConnectionsRequestsSinceItStarted)
{
    const TwoConnections connections;
    ASSERT_TRUE (connections.areOpen());
    const auto& [own, other, goneOfOwn, goneOfOther] = connections;

    using Host = ErrorsHeard<1>;
    Host::displays().clear();
    const HostHandler host (Host::record);

    // The other connection's requests get higher serial numbers than any of
    // the trap's, so that only the connection tells its errors apart.
    while (NextRequest (other.get()) < NextRequest (own.get()) + 1000)
        ::XNoOp (other.get());

    ::XSync (other.get(), False);

    // Sent before the trap starts, and still unsent: its error cannot have
    // been read before the trap exists.
    ::XMapWindow (own.get(), goneOfOwn);

    {
        const ScopedX11ErrorTrap trap (own.get());

        failOnAnotherThread (other.get(), goneOfOther);
        EXPECT_EQ (Host::count (other.get()), 1) << "another connection's error goes on to the host";

        // Another connection with a trap of its own, on another thread.
        std::thread ([&connections]
                     {
                         const ScopedX11ErrorTrap otherTrap (connections.other.get());
                         ::XMapWindow (connections.other.get(), connections.goneOfOther);
                         EXPECT_TRUE (otherTrap.hasErrorOccurred());
                     })
            .join();

        EXPECT_FALSE (trap.hasErrorOccurred());
        EXPECT_EQ (Host::count (other.get()), 1) << "the other trap's error is its own";
        EXPECT_EQ (Host::count (own.get()), 1) << "an earlier request's error goes on to the host";

        ::XMapWindow (own.get(), goneOfOwn);
        EXPECT_TRUE (trap.hasErrorOccurred());
        EXPECT_EQ (Host::count (own.get()), 1) << "the trap's own error is dropped";
    }

    ::XMapWindow (own.get(), goneOfOwn);
    ::XSync (own.get(), False);
    EXPECT_EQ (Host::count (own.get()), 2) << "a request after the trap's end goes on to the host";
}

// A host's error handler is the whole process's. Whatever handler the host has
// in force, before or while a trap lives, hears every error but the trap's.
TEST (ScopedX11ErrorTrap, LeavesTheProcessHandlerToTheHost)
{
    const TwoConnections connections;
    ASSERT_TRUE (connections.areOpen());
    const auto& [own, other, goneOfOwn, goneOfOther] = connections;

    using Before = ErrorsHeard<1>;
    using Meanwhile = ErrorsHeard<2>;
    Before::displays().clear();
    Meanwhile::displays().clear();
    const HostHandler before (Before::record);

    {
        const ScopedX11ErrorTrap trap (own.get());
        EXPECT_EQ (getHandlerInForce(), Before::record) << "a trap put a handler of its own in the host's place";
        failOnAnotherThread (other.get(), goneOfOther);
        EXPECT_EQ (Before::count (other.get()), 1);

        // The host sets another handler while the trap lives.
        ::XSetErrorHandler (Meanwhile::record);
        ::XMapWindow (own.get(), goneOfOwn);
        EXPECT_TRUE (trap.hasErrorOccurred());
    }

    EXPECT_EQ (getHandlerInForce(), Meanwhile::record) << "the trap's end undid the host's handler";
    failOnAnotherThread (other.get(), goneOfOther);
    ::XMapWindow (own.get(), goneOfOwn);
    ::XSync (own.get(), False);
    EXPECT_EQ (Meanwhile::count (other.get()), 1);
    EXPECT_EQ (Meanwhile::count (own.get()), 1);
    EXPECT_EQ (Before::count (own.get()), 0) << "the trap's own error reached the host";
}

// A connection may be shared by threads: one thread's trap is not another's.
// While the trap lives, the other thread's failing request must still reach
// the host, never be counted as the trap's.
TEST (ScopedX11ErrorTrap, LeavesErrorsOfAnotherThreadOnTheSameConnectionToTheHost)
{
    // Xlib lets threads share a connection only with its thread support on
    // (libX11 1.8 turns it on by itself): a connection opened after this has it.
    ASSERT_NE (::XInitThreads(), 0);
    const OwnDisplay own (::XOpenDisplay (nullptr));
    ASSERT_NE (own, nullptr);
    const auto gone = makeGoneWindow (own.get());

    using Host = ErrorsHeard<1>;
    Host::displays().clear();
    const HostHandler host (Host::record);

    std::promise<void> hasAsked;
    auto asked = hasAsked.get_future();
    std::thread other;

    {
        const ScopedX11ErrorTrap trap (own.get());

        other = std::thread ([display = own.get(), gone, hasAsked = std::move (hasAsked)]() mutable
                             {
                                 ::XWindowAttributes attributes {};
                                 ::XGetWindowAttributes (display, gone, &attributes);
                                 ::XSync (display, False);
                                 hasAsked.set_value();
                             });

        // The other thread's question may be answered while the trap lives, or
        // wait for its end: either way it is not the trap's.
        asked.wait_for (std::chrono::seconds (1));
        EXPECT_FALSE (trap.hasErrorOccurred()) << "the trap counted another thread's error";

        ::XMapWindow (own.get(), gone);
        EXPECT_TRUE (trap.hasErrorOccurred());
    }

    other.join();
    EXPECT_EQ (Host::displays(), std::vector<::Display*> { own.get() }) << "the host heard other than the other thread's error";
}

// An X extension's library may hook into a connection's errors itself: the
// trap passes on to that hook what is not its own, and leaves in place a hook
// set over it while it lives.
TEST (ScopedX11ErrorTrap, PassesOtherErrorsToTheConnectionsOwnHookAndLeavesItInPlace)
{
    const OwnDisplay own (::XOpenDisplay (nullptr));
    ASSERT_NE (own, nullptr);

    using Earlier = ErrorsHeard<1>;
    using Later = ErrorsHeard<2>;
    Earlier::displays().clear();
    Later::displays().clear();
    using Host = ErrorsHeard<3>;
    Host::displays().clear();
    const HostHandler host (Host::record);
    const auto gone = makeGoneWindow (own.get());
    const auto original = ::XESetWireToError (own.get(), BadWindow, Earlier::recordWire);

    ::XMapWindow (own.get(), gone);

    {
        const ScopedX11ErrorTrap trap (own.get());
        ::XMapWindow (own.get(), gone);
        EXPECT_TRUE (trap.hasErrorOccurred());
        EXPECT_EQ (Earlier::count (own.get()), 1) << "the earlier request's error reaches the connection's hook";
        EXPECT_EQ (Host::count (own.get()), 1) << "and goes on to the host as that hook asks";

        // Another library hooks in while the trap lives.
        ::XESetWireToError (own.get(), BadWindow, Later::recordWire);
    }

    ::XMapWindow (own.get(), gone);
    ::XSync (own.get(), False);
    EXPECT_EQ (Later::count (own.get()), 1) << "the hook set while the trap lived was not left in place";
    EXPECT_EQ (::XESetWireToError (own.get(), BadWindow, original), Later::recordWire);
    EXPECT_EQ (Earlier::count (own.get()), 1);
}

TEST (X11WindowTree, WalksUpToTheTopLevelAndFindsTheManagedWindow)
{
    const OwnDisplay display (::XOpenDisplay (nullptr));
    ASSERT_NE (display, nullptr);
    auto* d = display.get();
    const auto root = DefaultRootWindow (d);

    const auto makeChild = [d] (::Window parent)
    {
        return static_cast<std::uint64_t> (::XCreateSimpleWindow (d, parent, 0, 0, 10, 10, 0, 0, 0));
    };

    // A frame, the client in it that a window manager marks, and two windows inside.
    const auto frame = makeChild (root);
    const auto client = makeChild (frame);
    const auto inner = makeChild (client);
    const auto innermost = makeChild (inner);
    const auto bare = makeChild (root);
    const auto bareChild = makeChild (bare);
    const unsigned long normalState[] { 1, None };
    ::XChangeProperty (d, client, ::XInternAtom (d, "WM_STATE", False), ::XInternAtom (d, "WM_STATE", False), 32,
                       PropModeReplace, reinterpret_cast<const unsigned char*> (normalState), 2);
    const auto gone = makeGoneWindow (d);

    EXPECT_EQ (getWindowAndAncestors (d, innermost), (std::vector<std::uint64_t> { innermost, inner, client, frame }));
    EXPECT_EQ (getWindowAndAncestors (d, frame), (std::vector<std::uint64_t> { frame }));
    EXPECT_TRUE (getWindowAndAncestors (d, root).empty());

    struct Case
    {
        const char* name;
        std::uint64_t window;
        std::uint64_t expected;
    };

    const Case cases[] {
        { "inside the managed window", innermost, client },
        { "the managed window itself", client, client },
        { "no window has WM_STATE", bareChild, bare },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (findClientWindowOf (d, c.window), c.expected);
    }

    const ScopedX11ErrorTrap trap (d);
    EXPECT_TRUE (getWindowAndAncestors (d, gone).empty());
    EXPECT_EQ (findClientWindowOf (d, gone), 0u);
    EXPECT_TRUE (trap.hasErrorOccurred());
}

} // namespace ruvello::editor
