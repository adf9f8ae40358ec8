#pragma once

#include "support/ChildProcess.h"
#include "support/TestXConnection.h"

#include <memory>
#include <string>
#include <vector>

namespace ruvello::test
{

/** Openbox managing the current display (the test process's own X server)
    for the object's life. On destruction it is stopped and every property it
    left on the root window is removed, so the display is as it was: a test
    that runs later without a window manager reads no stale active window.
    [message thread] */
class WindowManager
{
public:
    explicit WindowManager (const TestXConnection& connection);
    ~WindowManager();

    /** True once the window manager has announced itself on the root window
        (_NET_SUPPORTING_WM_CHECK); false when it could not be started. */
    bool isRunning() const noexcept { return isReady; }

    /** Waits until the window manager has handled everything the X server
        sent it before the call (each request it was sent, each window it was
        asked to stack or activate): it answers a request for a window's
        frame extents only after those. False when it did not answer within 10 s. */
    bool waitUntilIdle();

    /** The same, with the program's own messages left waiting (the message
        thread busy elsewhere): only the window manager moves meanwhile. */
    bool waitUntilIdleWithoutMessageLoop();

    /** Stops the window manager until resume (or its end): what the X
        server sends it waits, as when it is slow to get the CPU. */
    void pause();
    void resume();

    WindowManager (const WindowManager&) = delete;
    WindowManager& operator= (const WindowManager&) = delete;

private:
    const TestXConnection& connection;
    std::vector<std::string> rootPropertiesBefore;
    std::unique_ptr<ChildProcess> process;
    XWindowId askingWindow = 0;
    bool isReady = false;
    bool isPaused = false;

    bool hasAnnouncedItself() const;
};

} // namespace ruvello::test
