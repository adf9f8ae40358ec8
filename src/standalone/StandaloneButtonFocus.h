#pragma once

namespace ruvello
{

/** In the standalone program: the buttons of JUCE's wrapper window
    ("Options" in the title bar, "Settings..." of the notice under it) take
    no keyboard focus; they still act on a click. JUCE gave the first of them
    the focus whenever the window gained it with none of its components
    focused, as after a click on the editor's background, and a Return or
    space then opened the Audio/MIDI settings. Never call it in a plug-in.
    [message thread] */
void keepTheWrapperButtonsFromTheKeyboardFocus();

} // namespace ruvello
