#include "editor/desktop/X11Connection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ruvello::editor
{
namespace
{
    using OwnDisplay = std::unique_ptr<::Display, X11DisplayCloser>;

    /** Records which connections' errors reach the handler that was there
        before a trap, and puts the handler that was there before it back. */
    class RecordingHandler
    {
    public:
        RecordingHandler() : previous (::XSetErrorHandler (record)) { errorDisplays().clear(); }
        ~RecordingHandler() { ::XSetErrorHandler (previous); }

        static std::vector<::Display*>& errorDisplays()
        {
            static std::vector<::Display*> displays;
            return displays;
        }

        static long count (::Display* display)
        {
            return std::count (errorDisplays().begin(), errorDisplays().end(), display);
        }

        static int record (::Display* display, ::XErrorEvent*)
        {
            errorDisplays().push_back (display);
            return 0;
        }

    private:
        ::XErrorHandler previous;
    };

    /** A window id the server does not know: one just destroyed. */
    ::Window makeGoneWindow (::Display* display)
    {
        const auto window = ::XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
        ::XDestroyWindow (display, window);
        ::XSync (display, False);
        return window;
    }
} // namespace

TEST (ScopedX11ErrorTrap, CountsOnlyErrorsOfItsOwnConnectionsRequestsSinceItStarted)
{
    const OwnDisplay own (::XOpenDisplay (nullptr));
    const OwnDisplay other (::XOpenDisplay (nullptr));
    ASSERT_NE (own, nullptr);
    ASSERT_NE (other, nullptr);

    const RecordingHandler before;
    const auto goneOfOwn = makeGoneWindow (own.get());
    const auto goneOfOther = makeGoneWindow (other.get());

    // Sent before the trap starts, its error not read yet.
    ::XMapWindow (own.get(), goneOfOwn);
    ::XFlush (own.get());

    {
        const ScopedX11ErrorTrap trap (own.get());

        // Another thread's failing request on its own connection.
        std::thread ([&other, goneOfOther]
                     {
                         ::XMapWindow (other.get(), goneOfOther);
                         ::XSync (other.get(), False);
                     })
            .join();

        EXPECT_FALSE (trap.hasErrorOccurred());
        EXPECT_EQ (RecordingHandler::count (other.get()), 1) << "another connection's error goes on to the handler before";
        EXPECT_EQ (RecordingHandler::count (own.get()), 1) << "an earlier request's error goes on to the handler before";

        ::XMapWindow (own.get(), goneOfOwn);
        EXPECT_TRUE (trap.hasErrorOccurred());
        EXPECT_EQ (RecordingHandler::count (own.get()), 1) << "the trap's own error is dropped";
    }

    EXPECT_EQ (::XSetErrorHandler (RecordingHandler::record), RecordingHandler::record) << "the handler before is back";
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
