#pragma once

#include "support/ChildProcess.h"
#include "support/TestXConnection.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace ruvello::test
{

/** The window of another program on the display: xmessage, started with a
    name of its own at a given place on the screen. Its window's _NET_WM_PID
    names its process, as most programs set it, or, when asked for, is
    absent, as with many X programs and windows shown from another machine.
    Stopped on destruction. [message thread] */
class OtherProgramWindow
{
public:
    OtherProgramWindow (const TestXConnection& connection, juce::Point<int> topLeft, bool tellsItsProcess = true);

    /** The program's top-level window once it is on the screen; 0 when it
        did not appear within 10 s. */
    XWindowId getWindow() const noexcept { return window; }

    /** True when the window holds the X keyboard focus (it or a child of it). */
    bool hasFocus() const;

private:
    const TestXConnection& connection;
    std::unique_ptr<ChildProcess> process;
    XWindowId window = 0;
};

} // namespace ruvello::test
