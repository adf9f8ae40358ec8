#pragma once

namespace ruvello
{

/** In the standalone program: a dialog window of JUCE's wrapper (the
    Audio/MIDI settings) that closes while its window has the X keyboard
    focus hands the focus to the main window. With no window manager X would
    give it to the root window, where keys reach no one until a click. One
    that closes after the user went to another program leaves the focus
    there. Never call it in a plug-in. Calls after the first do nothing.
    [message thread] */
void returnTheFocusToTheMainWindowFromClosingDialogs();

} // namespace ruvello
