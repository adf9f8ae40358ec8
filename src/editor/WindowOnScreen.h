#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::editor
{

/** Whether the component's window can be seen: the window and every window
    holding it are mapped (a host that hides its window for the plug-in
    unmaps it, and with it ours), or the window is minimised, which an icon
    stands for. Without a window, or with one the X server no longer knows,
    it cannot. [message thread] */
bool isWindowOnScreen (const juce::Component& component);

} // namespace ruvello::editor
