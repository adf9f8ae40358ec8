#pragma once

#include <string>

#include <sys/types.h>

namespace ruvello::test
{

/** An Xvfb server started by this process on a display number the server
    picks itself, so servers started side by side never collide. The server
    gets SIGTERM when the thread that started it ends, even by a crash. */
class XvfbServer
{
public:
    /** Starts the server with one screen of the given geometry ("320x240x24");
        getDisplayName() is empty when none could be started. */
    explicit XvfbServer (const char* screenGeometry);

    /** Stops the server, unless keepUntilProcessEnds was called. */
    ~XvfbServer();

    /** ":<number>", or empty when no server runs. */
    const std::string& getDisplayName() const noexcept { return displayName; }

    /** The server's process, or -1 when none was started. */
    pid_t getProcessId() const noexcept { return serverProcess; }

    /** Ends the server with SIGTERM and waits for it, so that it removes its
        lock file and socket; SIGKILL only if it has not gone after a while. */
    void stop();

    /** Leaves the server running until this process ends, for connections
        that close only after main returns. */
    void keepUntilProcessEnds() noexcept;

    XvfbServer (const XvfbServer&) = delete;
    XvfbServer& operator= (const XvfbServer&) = delete;

private:
    pid_t serverProcess = -1;
    std::string displayName;
    bool isKeptRunning = false;
};

/** An X server of this test process's own, from construction until the
    process ends.

    Test processes run side by side, and windows on one shared display take
    the keyboard focus from each other: a value being typed in one test closes
    when another test's window grabs the focus. With a display each, what a
    test sees depends on nothing but the test. When no X server can be started
    the display the process was given stays in use. */
class PrivateDisplay
{
public:
    PrivateDisplay();

private:
    XvfbServer server { "1280x1024x24" };
};

/** Creates the atoms a window manager normally creates, on the current
    display, and keeps a connection open so the server keeps them. Call it
    once, before JUCE opens its display. */
void createWindowManagerAtoms();

} // namespace ruvello::test
