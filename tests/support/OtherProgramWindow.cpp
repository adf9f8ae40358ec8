/*
 * Opens a window from another program: xmessage runs as a child, named uniquely and placed at
 * topLeft. The message loop then runs for up to 10 s until that window is viewable. If it never
 * shows, window stays 0.
 */
#include "support/OtherProgramWindow.h"

#include "support/MessageLoop.h"

#include <atomic>
#include <string>

#include <unistd.h>

namespace ruvello::test
{

OtherProgramWindow::OtherProgramWindow (const TestXConnection& c, juce::Point<int> topLeft, bool tellsItsProcess)
    : connection (c)
{
    static std::atomic<int> count { 0 };
    // Process id plus counter keeps names apart across calls and parallel test processes, e.g.
    // "ruvello-other-4242-1".
    const auto name = "ruvello-other-" + std::to_string (::getpid()) + "-" + std::to_string (++count);
    // topLeft (100, 50) gives "+100+50".
    const auto geometry = "+" + std::to_string (topLeft.x) + "+" + std::to_string (topLeft.y);

    process = std::make_unique<ChildProcess> ("xmessage", std::vector<std::string> { "-name", name, "-geometry", geometry, "Another program" });

    // The search repeats each step until found, and stops early once xmessage has ended, for
    // instance when it could not be started.
    runMessageLoopUntil ([this, &name]
                         {
                             if (window == 0)
                                 window = connection.findWindowByInstanceName (name);

                             return (window != 0 && connection.isViewable (window)) || ! process->isRunning(); },
                         10000);

    if (window == 0 || ! connection.isViewable (window))
    {
        // A window found but never viewable is dropped too, so 0 means failure.
        window = 0;
        return;
    }

    // Set or taken away after the window shows, by when the program has set
    // whatever it sets itself.
    if (tellsItsProcess)
        connection.setProcessId (window, static_cast<long> (process->getProcessId()));
    else
        connection.deleteProperty (window, "_NET_WM_PID");
}

bool OtherProgramWindow::hasFocus() const
{
    const auto focus = connection.getInputFocus();
    // The focus may sit in a child of the window, so top levels are compared.
    return window != 0 && focus != 0 && connection.shareTopLevel (focus, window);
}

} // namespace ruvello::test
