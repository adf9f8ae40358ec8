#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace ruvello::editor
{

/** Where the X server shows the top-left corner of a peer's window, in
    physical pixels, asked on the program's own connection: JUCE's own idea
    of a window inside a host's window goes stale when the host moves its
    window. Nothing without a display or a window, or when the server no
    longer knows the window. [message thread] */
std::optional<juce::Point<int>> findWindowOrigin (const juce::ComponentPeer& peer);

/** Names the top-level window holding owner's window (the main window, or a
    host's plug-in window) as the one dialog's window belongs to, so the
    window manager keeps it above that window. Asked and told on the
    program's own connection, with errors trapped: a host may destroy its
    window at any moment, and many hosts end on an X error. Does nothing
    without a display or windows. [message thread] */
void makeTransientFor (const juce::ComponentPeer& dialog, const juce::ComponentPeer& owner);

} // namespace ruvello::editor
