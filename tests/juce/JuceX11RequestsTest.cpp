// JUCE's X11 code asked about windows that another client may destroy at any
// moment (a host's window, a window manager's frame) and freed shared memory
// the X server might not have attached yet. Each failed request reaches the
// process's X error handler, and many hosts end on any error. These tests
// bring about each such moment for real and read what reached the handler.

#include "support/TestXConnection.h"
#include "support/XErrorLog.h"

#include <gtest/gtest.h>

// JUCE's X11 declarations (XWindowSystem, X11Symbols) come with Xlib's
// headers, whose macros (None, Bool) break GoogleTest's: included last.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdint>

namespace ruvello
{
namespace
{

/** A window of JUCE's own, on the desktop while it exists. */
struct DesktopWindow
{
    explicit DesktopWindow (void* nativeParent = nullptr)
    {
        component.setBounds (20, 20, 240, 160);
        component.setOpaque (true);
        component.addToDesktop (0, nativeParent);
        component.setVisible (true);
    }

    ~DesktopWindow() { component.removeFromDesktop(); }

    juce::ComponentPeer& getPeer() { return *component.getPeer(); }

    juce::Component component;
};

/** Errors reported about JUCE's requests since the log began. */
std::vector<test::XErrorReport> getJuceErrors (const test::XErrorLog& log)
{
    auto* display = test::getJuceDisplay();
    test::syncDisplay (display);
    auto all = log.getReports();
    all.erase (std::remove_if (all.begin(), all.end(), [display] (const auto& r) { return r.display != display; }), all.end());
    return all;
}

// A window held in another client's window, which that client destroys:
// putting a window behind it can find no top-level window for it.
TEST (JuceX11Requests, PuttingAWindowBehindOneThatHasGoneFailsNoRequest)
{
    test::TestXConnection other;
    ASSERT_TRUE (other.isOpen());
    const auto holder = other.createUnmappedWindow();

    DesktopWindow front;
    DesktopWindow held (reinterpret_cast<void*> (static_cast<std::uintptr_t> (holder)));
    ASSERT_NE (held.component.getPeer(), nullptr);
    test::syncDisplay (test::getJuceDisplay());

    // Gone with its holder, behind JUCE's back.
    other.destroyWindow (holder);
    other.sync();

    test::XErrorLog log;
    front.component.toBehind (&held.component);
    const auto errors = getJuceErrors (log);
    EXPECT_TRUE (errors.empty()) << test::describe (errors);

    // Destroying a window that has gone fails too, whatever JUCE does: the
    // log stays until the server has answered.
    held.component.removeFromDesktop();
    test::syncDisplay (test::getJuceDisplay());
}

/** JUCE's question for the window with the keyboard focus, answered, after
    which another client destroys that window before JUCE asks more. */
struct FocusedWindowGoesAfterTheAnswer
{
    explicit FocusedWindowGoesAfterTheAnswer (const test::TestXConnection& c, ::Window w)
    {
        connection = &c;
        window = w;
        original = juce::X11Symbols::getInstance()->xGetInputFocus;
        juce::X11Symbols::getInstance()->xGetInputFocus = [] (::Display* display, ::Window* focus, int* revertTo)
        {
            original (display, focus, revertTo);

            if (window != 0)
            {
                connection->destroyWindow (window);
                connection->sync();
                window = 0;
            }
        };
    }

    ~FocusedWindowGoesAfterTheAnswer() { juce::X11Symbols::getInstance()->xGetInputFocus = original; }

    bool hasGone() const noexcept { return window == 0; }

    static inline const test::TestXConnection* connection = nullptr;
    static inline ::Window window = 0;
    static inline juce::X11Symbols::XGetInputFocus original = nullptr;
};

// JUCE asks whether its window holds the focus by walking up from the
// focused window, which may belong to another client and go mid-walk.
TEST (JuceX11Requests, AskingForTheFocusWhileTheFocusedWindowGoesFailsNoRequest)
{
    test::TestXConnection other;
    ASSERT_TRUE (other.isOpen());
    auto* otherDisplay = other.getDisplay();
    const auto focused = XCreateSimpleWindow (otherDisplay, other.getRootWindow(), 300, 300, 60, 40, 0, 0, 0);
    XMapWindow (otherDisplay, focused);
    other.sync();
    ASSERT_TRUE (other.isViewable (focused));
    other.setInputFocus (focused);
    ASSERT_EQ (other.getInputFocus(), focused);

    DesktopWindow window;
    test::syncDisplay (test::getJuceDisplay());

    test::XErrorLog log;
    bool isFocused = true;

    {
        const FocusedWindowGoesAfterTheAnswer goes (other, focused);
        isFocused = window.getPeer().isFocused();
        ASSERT_TRUE (goes.hasGone()) << "JUCE did not ask for the focused window";
    }

    EXPECT_FALSE (isFocused);
    const auto errors = getJuceErrors (log);
    EXPECT_TRUE (errors.empty()) << test::describe (errors);
}

// A window's image lives in memory shared with the X server (MIT-SHM) when
// the server offers it, as Xvfb does. An image painted into a window and
// freed at once (a window closed right after a paint, an image replaced by a
// larger one) is freed before the server may have attached its memory.
TEST (JuceX11Requests, AWindowImageFreedRightAfterItsPaintFailsNoRequest)
{
    DesktopWindow window;
    auto& x11 = *juce::XWindowSystem::getInstance();
    const auto windowId = static_cast<::Window> (reinterpret_cast<std::uintptr_t> (window.getPeer().getNativeHandle()));
    test::syncDisplay (test::getJuceDisplay());
    test::XErrorLog log;

    for (int round = 0; round < 20; ++round)
    {
        const juce::Rectangle<int> area { 0, 0, 64, 48 };
        auto image = x11.createImage (false, area.getWidth(), area.getHeight(), false);
        juce::Graphics (image).fillAll (juce::Colours::orange);
        x11.blitToWindow (windowId, image, area, area);
    }

    const auto errors = getJuceErrors (log);
    EXPECT_TRUE (errors.empty()) << errors.size() << " failed:\n" << test::describe (errors);
}

} // namespace
} // namespace ruvello
