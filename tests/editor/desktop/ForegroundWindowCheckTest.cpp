/*
 * Tests the check of whether the program's window is in front under X11. A fixture starts a
 * private Xvfb display, where the root window's _NET_ACTIVE_WINDOW can be set freely, and creates
 * windows tagged with _NET_WM_PID. Table cases set the active window and compare isInFront of
 * queryForegroundAnswers with the expected verdict, both for a standalone program and for an
 * embedded plug-in view. Two more tests run isForegroundOrEmbedded on real JUCE windows of the
 * shared test display, and query a display that cannot be reached.
 */
#include "editor/desktop/ForegroundWindowCheck.h"

#include "editor/EditorTestSupport.h"
#include "support/PrivateDisplay.h"
#include "support/RealInput.h"
#include "support/TestXConnection.h"

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ruvello::editor
{
namespace
{
    /** An X server of the test's own, so setting the active window touches
        no other test's display. */
    struct PrivateXServer : ::testing::Test
    {
        // Without Xvfb the tests are skipped rather than failed; a small 320x240 display at 24
        // bits is enough for windows that are never drawn.
        void SetUp() override
        {
            if (! juce::File ("/usr/bin/Xvfb").existsAsFile())
                GTEST_SKIP() << "Xvfb is not installed";

            server = std::make_unique<test::XvfbServer> ("320x240x24");
            ASSERT_FALSE (server->getDisplayName().empty());
            name = server->getDisplayName();
            display = XOpenDisplay (name.toRawUTF8());
            ASSERT_NE (display, nullptr);
            root = DefaultRootWindow (display);
        }

        void TearDown() override
        {
            if (display != nullptr)
                XCloseDisplay (display);

            // Ended gently, the server removes its lock file and socket.
            server.reset();
        }

        ::Window makeWindow (::Window parentWindow, std::optional<long> pid)
        {
            // The window is created but never mapped; only its place in the window tree and its
            // pid property matter to the check.
            const auto window = XCreateSimpleWindow (display, parentWindow, 0, 0, 50, 50, 0, 0, 0);

            if (pid.has_value())
            {
                // Xlib reads format-32 property data as an array of long, so the pid is widened to
                // unsigned long before being passed as one CARDINAL.
                const unsigned long value = static_cast<unsigned long> (*pid);
                XChangeProperty (display, window, XInternAtom (display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                                 PropModeReplace, reinterpret_cast<const unsigned char*> (&value), 1);
            }

            // XSync makes the server hold the window and property before the query, which opens
            // its own connection by display name, looks for them.
            XSync (display, False);
            return window;
        }

        // An empty optional deletes the property, so the query sees no active window at all, a
        // different case from the value 0 (None).
        void setActiveWindow (std::optional<::Window> window)
        {
            const auto atom = XInternAtom (display, "_NET_ACTIVE_WINDOW", False);

            if (window.has_value())
                XChangeProperty (display, root, atom, XA_WINDOW, 32, PropModeReplace,
                                 reinterpret_cast<const unsigned char*> (&*window), 1);
            else
                XDeleteProperty (display, root, atom);

            XSync (display, False);
        }

        std::unique_ptr<test::XvfbServer> server;
        juce::String name;
        ::Display* display = nullptr;
        ::Window root = 0;
    };

    // A pid the test takes to be no process of its own, so windows carrying it count as another
    // program's.
    constexpr long otherProgram = 999991;
} // namespace

TEST_F (PrivateXServer, CountsOnlyItsOwnWindowsAndWindowsHoldingThemAsInFront)
{
    const long ownPid = static_cast<long> (::getpid());
    const auto ownWindow = makeWindow (root, ownPid);
    const auto ownDialog = makeWindow (root, ownPid);
    const auto otherWindow = makeWindow (root, otherProgram);
    const auto anonymousWindow = makeWindow (root, std::nullopt);
    // A plug-in's window inside a host's: the host's windows are of this
    // process too, as the plug-in runs in the host's process.
    const auto hostWindow = makeWindow (root, ownPid);
    // hostFrame sits inside hostWindow, and pluginWindow sits inside hostFrame without a pid, as a
    // plug-in's view inside a host's window.
    const auto hostFrame = makeWindow (hostWindow, ownPid);
    const auto hostMainWindow = makeWindow (root, ownPid);
    const auto pluginWindow = makeWindow (hostFrame, std::nullopt);
    const auto goneWindow = makeWindow (root, otherProgram);
    // Destroyed at once, so the active window can name an id the server no longer knows; the table
    // expects that to count as in front.
    XDestroyWindow (display, goneWindow);
    XSync (display, False);

    struct Case
    {
        const char* name;
        std::optional<::Window> active;
        std::vector<std::uint64_t> ours;
        bool expectedInFront;
    };

    const std::vector<std::uint64_t> standalone { ownWindow, ownDialog };
    const std::vector<std::uint64_t> plugin { pluginWindow };

    // ours lists the windows counted as the program's own: both top-level windows when standalone,
    // only the view when embedded. In the embedded cases, a window holding the view counts but
    // another host window of the same pid does not.
    const Case cases[] = {
        { "no active window property", std::nullopt, standalone, true },
        { "active window None", ::Window (0), standalone, true },
        { "own window active", ownWindow, standalone, true },
        { "another of the own windows active", ownDialog, standalone, true },
        { "another program's window active", otherWindow, standalone, false },
        { "a window that tells no process active", anonymousWindow, standalone, false },
        { "active window already destroyed", goneWindow, standalone, true },
        { "embedded: the window holding the view active", hostWindow, plugin, true },
        { "embedded: the view itself active", pluginWindow, plugin, true },
        { "embedded: the host's other window active", hostMainWindow, plugin, false },
        { "embedded: another program active", otherWindow, plugin, false },
        { "embedded: a window that tells no process active", anonymousWindow, plugin, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setActiveWindow (c.active);
        const auto answers = queryForegroundAnswers (name, c.ours);
        EXPECT_EQ (isInFront (answers), c.expectedInFront);

        // activeWindow is compared only when a live window was set; for no property, None and a
        // destroyed window only the verdict is checked.
        if (c.active.has_value() && *c.active != 0 && *c.active != goneWindow)
        {
            EXPECT_EQ (answers.activeWindow, std::optional<std::uint64_t> (*c.active));
        }
    }
}

TEST (ForegroundQuery, EachOfThisProgramsWindowsCountsAsItsOwn)
{
    test::TestXConnection x;
    ASSERT_TRUE (x.isOpen());

    juce::Component content, otherContent;
    test::TestWindow window (content, 200, 100);
    test::TestWindow otherWindow (otherContent, 200, 100);
    ASSERT_NE (window.getPeer(), nullptr);
    ASSERT_NE (otherWindow.getPeer(), nullptr);

    const auto foreign = x.createUnmappedWindow();

    // The active window as a window manager names it, taken away again
    // whatever happens: later tests of this process share the display.
    struct ActiveWindowProperty
    {
        // Holds the test connection and deletes the root's _NET_ACTIVE_WINDOW on destruction, so
        // an early ASSERT return still leaves the shared display clean.
        explicit ActiveWindowProperty (const test::TestXConnection& c) : connection (c) {}
        ~ActiveWindowProperty() { connection.deleteProperty (connection.getRootWindow(), "_NET_ACTIVE_WINDOW"); }

        void set (std::uint64_t window) const
        {
            const auto value = static_cast<::Window> (window);
            XChangeProperty (connection.getDisplay(), connection.getRootWindow(), XInternAtom (connection.getDisplay(), "_NET_ACTIVE_WINDOW", False),
                             XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (&value), 1);
            connection.sync();
        }

        const test::TestXConnection& connection;
    };

    struct Case
    {
        const char* name;
        std::uint64_t active;
        bool expectedInFront;
    };

    const Case cases[] = {
        { "the component's own window", test::RealInput::windowOf (content), true },
        { "another window of the program", test::RealInput::windowOf (otherContent), true },
        { "a window of another connection", foreign, false },
    };

    {
        const ActiveWindowProperty activeWindow (x);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // An id of 0 would read as None and pass for a reason other than the window being the
            // program's.
            ASSERT_NE (c.active, 0u);
            activeWindow.set (c.active);
            EXPECT_EQ (isForegroundOrEmbedded (content), c.expectedInFront);
        }
    }

    x.destroyWindow (foreign);
    // The property is deleted by now and the foreign window is gone, so no window manager answers,
    // and the check falls back to in front.
    EXPECT_TRUE (isForegroundOrEmbedded (content)) << "no answer from a window manager";
}

TEST (ForegroundQuery, AnUnreachableServerGivesNoAnswer)
{
    // No server listens at this name, so the query yields no active window, which isInFront treats
    // as in front.
    const auto answers = queryForegroundAnswers ("/nonexistent/display:77", {});
    EXPECT_FALSE (answers.activeWindow.has_value());
    EXPECT_TRUE (isInFront (answers));
}

} // namespace ruvello::editor
