#pragma once

namespace ruvello::editor
{

/** True while a compositing manager runs on the screen of the program's own
    X connection (a client owns the selection _NET_WM_CM_S<screen>, as such
    a manager must): only then does a window's see-through part show what
    lies behind it. Without one it shows black. False without a display.
    One round trip to the X server. [message thread] */
bool isCompositingManagerRunning();

} // namespace ruvello::editor
