// A dialog's window minimised by the window manager, with the window it
// belongs to, still waits for the user. JUCE looks at the window's WM_STATE
// whenever it hears of a move (a window manager that sends a synthetic
// ConfigureNotify to a window it has just minimised, as fluxbox does, or the
// program moving it), several times in a row; a user who restores the window
// meanwhile must not end the dialog. The test brings about the restore right
// after each of those reads, its own X connection acting as the window
// manager.

#include "support/ReplacedXFunction.h"
#include "support/TestXConnection.h"
#include "support/XErrorLog.h"

#include <gtest/gtest.h>

// JUCE's X11 declarations (X11Symbols) come with Xlib's headers, whose macros
// (None, Bool) break GoogleTest's: included last.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace ruvello
{
namespace
{

constexpr long normalWindowState = 1;   // ICCCM's NormalState
constexpr long iconicWindowState = 3;   // ICCCM's IconicState

/** Sets a window's WM_STATE as a window manager does when it minimises or restores it. */
void setWindowState (const test::TestXConnection& wm, ::Window window, long state)
{
    auto* display = wm.getDisplay();
    const auto wmState = XInternAtom (display, "WM_STATE", False);
    const long data[] = { state, 0 };
    XChangeProperty (display, window, wmState, wmState, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (data), 2);
    wm.sync();
}

/** The window manager restores the window right after JUCE's given read
    of its WM_STATE (counted from 1); 0 never. */
struct RestoredWhileJuceLooks
{
    RestoredWhileJuceLooks (const test::TestXConnection& c, ::Window w, int afterRead)
    {
        wm = &c;
        window = w;
        restoreAfterRead = afterRead;
        numReads = 0;
        wmState = XInternAtom (c.getDisplay(), "WM_STATE", False);
    }

    static int getWindowProperty (::Display* display, ::Window w, Atom property, long offset, long length, Bool shouldDelete,
                                  Atom requestedType, Atom* actualType, int* actualFormat, unsigned long* numItems,
                                  unsigned long* bytesAfter, unsigned char** data)
    {
        const auto result = original (display, w, property, offset, length, shouldDelete, requestedType,
                                      actualType, actualFormat, numItems, bytesAfter, data);

        if (w == window && property == wmState && ++numReads == restoreAfterRead)
            setWindowState (*wm, window, normalWindowState);

        return result;
    }

    static inline const test::TestXConnection* wm = nullptr;
    static inline ::Window window = 0;
    static inline Atom wmState = 0;
    static inline int restoreAfterRead = 0, numReads = 0;
    static inline juce::X11Symbols::XGetWindowProperty original = nullptr;
};

/** A dialog of its own on the desktop, modal while the test runs. */
struct ModalDialogWindow
{
    ModalDialogWindow()
    {
        component.setBounds (60, 60, 300, 180);
        component.setOpaque (true);
        component.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        component.setVisible (true);
        component.enterModalState (false);
    }

    ~ModalDialogWindow()
    {
        component.exitModalState (0);
        component.removeFromDesktop();
    }

    ::Window getWindow() { return static_cast<::Window> (reinterpret_cast<std::uintptr_t> (component.getPeer()->getNativeHandle())); }

    /** What makes JUCE look at the window's state again: a move heard of. */
    void move() { component.setTopLeftPosition (component.getX() + 4, component.getY()); }

    juce::Component component;
};

TEST (JuceModalWindowRestored, AMinimisedDialogRestoredWhileJuceLooksAtItsWindowKeepsWaiting)
{
    test::TestXConnection wm;
    ASSERT_TRUE (wm.isOpen());
    ModalDialogWindow dialog;
    ASSERT_NE (dialog.component.getPeer(), nullptr);
    ASSERT_TRUE (dialog.component.isCurrentlyModal (false));
    const auto window = dialog.getWindow();
    auto& getWindowProperty = juce::X11Symbols::getInstance()->xGetWindowProperty;
    RestoredWhileJuceLooks::original = getWindowProperty;
    int numReadsOfAMove = 0;

    // Minimised and not restored first: the number of JUCE's reads to cover.
    for (int afterRead = 0; afterRead == 0 || afterRead <= numReadsOfAMove; ++afterRead)
    {
        SCOPED_TRACE ("restored after JUCE's read " + std::to_string (afterRead) + " of its state");
        setWindowState (wm, window, iconicWindowState);

        {
            const RestoredWhileJuceLooks restore (wm, window, afterRead);
            const test::ReplacedXFunction<juce::X11Symbols::XGetWindowProperty> hook (getWindowProperty,
                                                                                     RestoredWhileJuceLooks::getWindowProperty);
            dialog.move();

            if (afterRead == 0)
                numReadsOfAMove = RestoredWhileJuceLooks::numReads;
        }

        EXPECT_TRUE (dialog.component.isCurrentlyModal (false)) << "the dialog ended";

        // Back on the screen, as JUCE sees it at the next move.
        setWindowState (wm, window, normalWindowState);
        dialog.move();
        ASSERT_FALSE (dialog.component.getPeer()->isMinimised());
        dialog.component.enterModalState (false);
    }

    EXPECT_GE (numReadsOfAMove, 2) << "JUCE no longer looks at a minimised window's state when it moves";

    // Hidden, unlike minimised, still ends it.
    dialog.component.setVisible (false);
    EXPECT_FALSE (dialog.component.isCurrentlyModal (false)) << "hiding the dialog left it waiting";
}

} // namespace
} // namespace ruvello
