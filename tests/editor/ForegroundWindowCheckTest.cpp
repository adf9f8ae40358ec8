/*
 * Tests the foreground query against X servers: a private Xvfb per test in the fixture, the shared
 * test display for a real JUCE window, and an unreachable display name. The fixture creates bare
 * windows, optionally tagged with a _NET_WM_PID, and writes or deletes _NET_ACTIVE_WINDOW on the
 * root window before each query. A table of cases then feeds queryForegroundAnswers into
 * isInFront, and the raw answer fields are checked for the embedded case.
 */
#include "editor/ForegroundWindowCheck.h"

#include "EditorTestSupport.h"
#include "support/PrivateDisplay.h"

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
        void SetUp() override
        {
            // Tests skip rather than fail on machines without Xvfb.
            if (! juce::File ("/usr/bin/Xvfb").existsAsFile())
                GTEST_SKIP() << "Xvfb is not installed";

            server = std::make_unique<test::XvfbServer> ("320x240x24");
            ASSERT_FALSE (server->getDisplayName().empty());
            name = server->getDisplayName();
            display = XOpenDisplay (name.toRawUTF8());
            ASSERT_NE (display, nullptr);
            // _NET_ACTIVE_WINDOW lives on the root window, so setActiveWindow writes there.
            root = DefaultRootWindow (display);
        }

        void TearDown() override
        {
            // SetUp may stop before opening the display, or be skipped, leaving it null.
            if (display != nullptr)
                XCloseDisplay (display);

            // Ended gently, the server removes its lock file and socket.
            server.reset();
        }

        ::Window makeWindow (::Window parentWindow, std::optional<long> pid)
        {
            const auto window = XCreateSimpleWindow (display, parentWindow, 0, 0, 50, 50, 0, 0, 0);

            // Without a pid the window carries no _NET_WM_PID at all, which the table uses as the
            // active window without a process.
            if (pid.has_value())
            {
                // Xlib takes format-32 property data as an array of long-sized values, hence
                // unsigned long rather than a 32-bit integer.
                const unsigned long value = static_cast<unsigned long> (*pid);
                XChangeProperty (display, window, XInternAtom (display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                                 PropModeReplace, reinterpret_cast<const unsigned char*> (&value), 1);
            }

            // The query opens its own connection by display name, so the window and its property
            // must reach the server first.
            XSync (display, False);
            return window;
        }

        void setActiveWindow (std::optional<::Window> window)
        {
            const auto atom = XInternAtom (display, "_NET_ACTIVE_WINDOW", False);

            // An empty optional removes the property, giving the case where no active window is
            // known.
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

    constexpr long otherProgram = 999991;
    constexpr long hostProgram = 999992;
} // namespace

TEST_F (PrivateXServer, ReadsTheActiveWindowAndTheProcessesFromTheServer)
{
    const long ownPid = static_cast<long> (::getpid());
    const auto ownWindow = makeWindow (root, ownPid);
    const auto otherWindow = makeWindow (root, otherProgram);
    const auto anonymousWindow = makeWindow (root, std::nullopt);
    const auto hostWindow = makeWindow (root, hostProgram);
    const auto hostToolWindow = makeWindow (root, hostProgram);
    // A child of hostWindow, so its top-level ancestor carries hostProgram, as an embedded plugin
    // view would.
    const auto pluginWindow = makeWindow (hostWindow, ownPid);
    const auto goneWindow = makeWindow (root, otherProgram);
    // The id is kept after destruction to stand as a stale active window.
    XDestroyWindow (display, goneWindow);
    XSync (display, False);

    struct Case
    {
        const char* name;
        std::optional<::Window> active;
        ::Window ours;
        bool expectedInFront;
    };

    // In this table the answer is false only when the active window belongs to a process other
    // than ours and other than the top-level owner; missing, None, anonymous or destroyed windows
    // count as in front.
    const Case cases[] = {
        { "no active window property", std::nullopt, ownWindow, true },
        { "active window None", ::Window (0), ownWindow, true },
        { "own window active", ownWindow, ownWindow, true },
        { "another program's window active", otherWindow, ownWindow, false },
        { "active window without a process", anonymousWindow, ownWindow, true },
        { "active window already destroyed", goneWindow, ownWindow, true },
        { "embedded: the host's other window active", hostToolWindow, pluginWindow, true },
        { "embedded: the embedding window active", hostWindow, pluginWindow, true },
        { "embedded: another program active", otherWindow, pluginWindow, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setActiveWindow (c.active);
        const auto answers = queryForegroundAnswers (name, c.ours);
        EXPECT_EQ (isInFront (answers), c.expectedInFront);
    }

    // With another program active, the embedded window's answers name both the active window's
    // process and the host's.
    setActiveWindow (otherWindow);
    const auto answers = queryForegroundAnswers (name, pluginWindow);
    ASSERT_TRUE (answers.activeWindow.has_value());
    EXPECT_EQ (*answers.activeWindow, static_cast<std::uint64_t> (otherWindow));
    EXPECT_EQ (answers.activeWindowProcess, std::optional<std::int64_t> (otherProgram));
    EXPECT_EQ (answers.rootOwnerProcess, std::optional<std::int64_t> (hostProgram));
    EXPECT_EQ (answers.ownProcess, static_cast<std::int64_t> (ownPid));
}

TEST (ForegroundQuery, AWindowOnTheDesktopIsTracedToThisProcess)
{
    juce::Component content;
    // Showing the component on the desktop gives it a peer, so the query can find its native
    // window.
    test::TestWindow window (content, 200, 100);
    const auto answers = queryForegroundAnswers (content);

    ASSERT_NE (window.getPeer(), nullptr);
    EXPECT_EQ (answers.ownProcess, static_cast<std::int64_t> (::getpid()));
    EXPECT_EQ (answers.rootOwnerProcess, std::optional<std::int64_t> (answers.ownProcess)) << "JUCE names its windows' process";
    EXPECT_TRUE (isForegroundOrEmbedded (content));
}

TEST (ForegroundQuery, AnUnreachableServerGivesNoAnswer)
{
    // No server listens here, so every answer is empty and isInFront falls back to true.
    const auto answers = queryForegroundAnswers ("/nonexistent/display:77", 0);
    EXPECT_FALSE (answers.activeWindow.has_value());
    EXPECT_TRUE (isInFront (answers));
}

} // namespace ruvello::editor
