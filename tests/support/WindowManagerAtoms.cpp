// JUCE's X11 windows set properties named by atoms that a window manager
// normally creates (WM_PROTOCOLS and friends) and looks them up without
// creating them. On a bare Xvfb display they do not exist, JUCE then writes a
// property with atom 0, and Xlib's default error handler ends the process as
// soon as any component goes on the desktop (every juce::AlertWindow does in
// its constructor). Creating the atoms before JUCE opens its display lets the
// tests and tools build real desktop windows without a window manager.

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
