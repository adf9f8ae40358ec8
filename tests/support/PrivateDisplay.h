#pragma once

#include <sys/types.h>

namespace ruvello::test
{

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
    ~PrivateDisplay();

    PrivateDisplay (const PrivateDisplay&) = delete;
    PrivateDisplay& operator= (const PrivateDisplay&) = delete;

private:
    pid_t serverProcess = -1;
};

/** Creates the atoms a window manager normally creates, on the current
    display, and keeps a connection open so the server keeps them. Call it
    once, before JUCE opens its display. */
void createWindowManagerAtoms();

} // namespace ruvello::test
