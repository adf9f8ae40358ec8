#pragma once

namespace ruvello
{

/** In the standalone program: the buttons of JUCE's wrapper window
    ("Options" in the title bar, "Settings..." of the notice under it) take
    the keyboard focus by Tab only, as the editor's controls do. Tab goes on
    from the editor's last control to them, and from them to the editor's
    first control; Shift-Tab the other way. A click on them acts and leaves
    no focus behind, and they are never chosen for the focus otherwise: JUCE
    gave the notice's button the focus after a click on the editor's
    background, and a Return or space then opened the Audio/MIDI settings.
    Never call it in a plug-in. [message thread] */
void letTheWrapperButtonsTakeTheFocusByTabOnly();

} // namespace ruvello
