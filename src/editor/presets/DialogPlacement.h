#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::editor
{

/** The component's area on the screen, in JUCE's logical pixels, with its
    window's place asked of the X server: JUCE's own idea of a window inside
    a host's window goes stale when the host moves its window. JUCE's idea
    where no server answers; empty without a window. [message thread] */
juce::Rectangle<int> findScreenArea (const juce::Component& component);

/** Puts a dialog's window (a desktop component) centred over the editor that
    opens it, kept within the usable area of the editor's display, and makes
    it a transient of the top-level window that holds the editor (the main
    window, or a host's plug-in window), so the window manager keeps it above
    that window. Call it before the dialog shows. [message thread] */
void placeDialogOverEditor (juce::Component& dialog, const juce::Component& editor);

} // namespace ruvello::editor
