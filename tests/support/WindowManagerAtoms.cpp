// JUCE looks up the atoms that a window manager creates (WM_STATE,
// _NET_WM_STATE and friends) once, when it opens its display, without
// creating them. A test process whose first tests run without a window
// manager and whose later ones start openbox would leave JUCE without them
// for good: it could never tell that openbox minimised a window. Created
// before JUCE opens its display, they are there as on a user's desktop.

#include "PrivateDisplay.h"

#include <X11/Xlib.h>

#include <initializer_list>

namespace
{
    class WindowManagerAtoms
    {
    public:
        WindowManagerAtoms()
        {
            display = XOpenDisplay (nullptr);

            if (display == nullptr)
                return;

            for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                      "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                      "_NET_WM_STATE_HIDDEN" })
                XInternAtom (display, name, False);

            XSync (display, False);
        }

        // The connection stays open while the process runs: a display server
        // without clients resets and forgets its atoms.
        ~WindowManagerAtoms()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        WindowManagerAtoms (const WindowManagerAtoms&) = delete;
        WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;

    private:
        Display* display = nullptr;
    };

} // namespace

void ruvello::test::createWindowManagerAtoms()
{
    // Closed only when static objects go, after JUCE's own connection; a
    // process's own X server lives until the process has ended.
    static const WindowManagerAtoms atoms;
}
