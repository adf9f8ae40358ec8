// JUCE's X11 code asked about windows that another client may destroy at any
// moment (a host's window, a window manager's frame) and freed shared memory
// the X server might not have attached yet. Each failed request reaches the
// process's X error handler, and many hosts end on any error. These tests
// bring about each such moment for real and read what reached the handler.
// One more: a hidden window's unmap waited in JUCE's buffer.

#include "support/MessageLoop.h"
#include "support/ReplacedXFunction.h"
#include "support/TestXConnection.h"
#include "support/XErrorLog.h"

#include <gtest/gtest.h>

// JUCE's X11 declarations (XWindowSystem, X11Symbols) come with Xlib's
// headers, whose macros (None, Bool) break GoogleTest's: included last.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xproto.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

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

/** Errors reported about requests of the given connection since the log began. */
std::vector<test::XErrorReport> getErrorsOf (const test::XErrorLog& log, ::Display* display)
{
    test::syncDisplay (display);
    auto all = log.getReports();
    all.erase (std::remove_if (all.begin(), all.end(), [display] (const auto& r) { return r.display != display; }), all.end());
    return all;
}

/** Errors reported about JUCE's requests since the log began. */
std::vector<test::XErrorReport> getJuceErrors (const test::XErrorLog& log)
{
    return getErrorsOf (log, test::getJuceDisplay());
}

/** A window id that the X server does not know: one another client made and destroyed. */
::Window makeGoneWindow (const test::TestXConnection& other)
{
    const auto window = other.createUnmappedWindow();
    other.destroyWindow (window);
    other.sync();
    return static_cast<::Window> (window);
}

using test::ReplacedXFunction;

/** Another client destroys a window at JUCE's restack, after JUCE has
    walked up the window tree to the windows to restack and right before the
    request goes out. JUCE's own function is called then: the one in place
    once JUCE has loaded Xlib's, not the stand-in that sends nothing. */
struct GoesBeforeTheRestack
{
    GoesBeforeTheRestack (const test::TestXConnection& c, ::Window w)
        : hook (juce::X11Symbols::getInstance()->xRestackWindows, restack)
    {
        connection = &c;
        window = w;
        numRestacks = 0;
        numRequestsSent = 0;
        wasRestacked = false;
        original = hook.original;
    }

    static void restack (::Display* display, ::Window* windows, int numWindows)
    {
        ++numRestacks;

        if (window != 0)
        {
            wasRestacked = std::find (windows, windows + numWindows, window) != windows + numWindows;
            connection->destroyWindow (window);
            connection->sync();
            window = 0;
        }

        const auto before = test::TestXConnection::getNextRequestSerial (display);
        original (display, windows, numWindows);
        numRequestsSent += test::TestXConnection::getNextRequestSerial (display) - before;
    }

    static inline const test::TestXConnection* connection = nullptr;
    static inline ::Window window = 0;
    static inline int numRestacks = 0;
    static inline std::uint64_t numRequestsSent = 0;
    static inline bool wasRestacked = false;
    static inline juce::X11Symbols::XRestackWindows original = nullptr;
    const ReplacedXFunction<juce::X11Symbols::XRestackWindows> hook;
};

// A window held in another client's window, which that client destroys
// before JUCE walks up the window tree or between the walk and the restack:
// putting a window behind it fails no request.
TEST (JuceX11Requests, PuttingAWindowBehindOneThatGoesFailsNoRequest)
{
    test::TestXConnection other;
    ASSERT_TRUE (other.isOpen());

    for (const auto goesBeforeTheRestack : { false, true })
    {
        SCOPED_TRACE (goesBeforeTheRestack ? "gone between the walk and the restack" : "gone before the walk");
        const auto holder = other.createUnmappedWindow();

        DesktopWindow front;
        DesktopWindow held (reinterpret_cast<void*> (static_cast<std::uintptr_t> (holder)));
        ASSERT_NE (held.component.getPeer(), nullptr);
        test::syncDisplay (test::getJuceDisplay());

        test::XErrorLog log;

        {
            const GoesBeforeTheRestack goes (other, goesBeforeTheRestack ? static_cast<::Window> (holder) : 0);

            // Gone with its holder, behind JUCE's back.
            if (! goesBeforeTheRestack)
            {
                other.destroyWindow (holder);
                other.sync();
            }

            front.component.toBehind (&held.component);

            if (goesBeforeTheRestack)
            {
                EXPECT_EQ (GoesBeforeTheRestack::numRestacks, 1);
                EXPECT_TRUE (GoesBeforeTheRestack::wasRestacked) << "the window that went was not one to restack";
                EXPECT_GT (GoesBeforeTheRestack::numRequestsSent, 0u) << "the restack sent no request";
            }
            else
            {
                EXPECT_EQ (GoesBeforeTheRestack::numRestacks, 0);
            }
        }

        // The restack's error, if any, comes with the server's next answer:
        // this waits for it while the log still records.
        const auto errors = getJuceErrors (log);
        EXPECT_TRUE (errors.empty()) << test::describe (errors);

        // Destroying a window that has gone fails too, whatever JUCE does: the
        // log stays until the server has answered.
        held.component.removeFromDesktop();
        test::syncDisplay (test::getJuceDisplay());
    }
}

/** JUCE's walk up the window tree from the focused window, brought about
    with everything else that may happen meanwhile: JUCE's question for the
    focused window is answered, then another client destroys that window and
    a request JUCE sent fails (its error not read yet); while JUCE asks about
    the window tree, a request of another thread fails too. */
struct FocusedWindowGoesMidWalk
{
    FocusedWindowGoesMidWalk (const test::TestXConnection& c, ::Window focused, ::Window goneForJuce, ::Window goneForThread)
    {
        connection = &c;
        window = focused;
        juceRequestFails = goneForJuce;
        threadRequestFails = goneForThread;
        numFailedQuestions = 0;
    }

    static void getInputFocus (::Display* display, ::Window* focus, int* revertTo)
    {
        originalGetInputFocus (display, focus, revertTo);

        if (window != 0)
        {
            connection->destroyWindow (window);
            connection->sync();
            window = 0;

            XMapWindow (display, juceRequestFails);
        }
    }

    static Status queryTree (::Display* display, ::Window w, ::Window* root, ::Window* parent, ::Window** children,
                             unsigned int* numChildren)
    {
        if (threadRequestFails != 0)
        {
            std::thread ([other = connection->getDisplay(), gone = threadRequestFails]
                         {
                             XMapWindow (other, gone);
                             XSync (other, False);
                         })
                .join();

            threadRequestFails = 0;
        }

        const auto result = originalQueryTree (display, w, root, parent, children, numChildren);

        if (result == 0)
            ++numFailedQuestions;

        return result;
    }

    bool hasGone() const noexcept { return window == 0; }

    static inline const test::TestXConnection* connection = nullptr;
    static inline ::Window window = 0, juceRequestFails = 0, threadRequestFails = 0;
    static inline int numFailedQuestions = 0;
    static inline juce::X11Symbols::XGetInputFocus originalGetInputFocus = nullptr;
    static inline juce::X11Symbols::XQueryTree originalQueryTree = nullptr;
};

// JUCE asks whether its window holds the focus by walking up from the
// focused window, which may belong to another client and go mid-walk. The
// walk's own failing question reaches no error handler; every other error
// (an earlier request's, another thread's) reaches the process's handler.
TEST (JuceX11Requests, AskingForTheFocusWhileTheFocusedWindowGoesReportsOnlyTheErrorsOfOthers)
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
    const auto goneForJuce = makeGoneWindow (other);
    const auto goneForThread = makeGoneWindow (other);

    DesktopWindow window;
    test::syncDisplay (test::getJuceDisplay());

    test::XErrorLog log;
    bool isFocused = true;
    auto& x11 = *juce::X11Symbols::getInstance();
    FocusedWindowGoesMidWalk::originalGetInputFocus = x11.xGetInputFocus;
    FocusedWindowGoesMidWalk::originalQueryTree = x11.xQueryTree;

    {
        const FocusedWindowGoesMidWalk goes (other, focused, goneForJuce, goneForThread);
        const ReplacedXFunction<juce::X11Symbols::XGetInputFocus> focusHook (x11.xGetInputFocus,
                                                                            FocusedWindowGoesMidWalk::getInputFocus);
        const ReplacedXFunction<juce::X11Symbols::XQueryTree> treeHook (x11.xQueryTree, FocusedWindowGoesMidWalk::queryTree);
        isFocused = window.getPeer().isFocused();
        ASSERT_TRUE (goes.hasGone()) << "JUCE did not ask for the focused window";
        ASSERT_GT (FocusedWindowGoesMidWalk::numFailedQuestions, 0) << "no question of the walk failed";
    }

    EXPECT_FALSE (isFocused);

    const auto isOnlyFailureOf = [] (const std::vector<test::XErrorReport>& errors, int requestCode, ::Window resource)
    {
        return errors.size() == 1 && errors[0].requestCode == requestCode && errors[0].resource == resource;
    };

    const auto juceErrors = getJuceErrors (log);
    EXPECT_TRUE (isOnlyFailureOf (juceErrors, X_MapWindow, goneForJuce))
        << "only the earlier request's error must reach the handler:\n" << test::describe (juceErrors);

    const auto otherErrors = getErrorsOf (log, otherDisplay);
    EXPECT_TRUE (isOnlyFailureOf (otherErrors, X_MapWindow, goneForThread))
        << "the other thread's error must reach the handler:\n" << test::describe (otherErrors);
}

/** The frame holding the focused window goes in the middle of JUCE's walk
    up from that window: right after JUCE has learnt that the frame holds it
    and before JUCE asks about the frame, as when a window manager takes down
    a dialog's frame while a focus change is handled. */
struct FrameGoesMidWalk
{
    FrameGoesMidWalk (const test::TestXConnection& c, ::Window focusedWindow, ::Window frameWindow)
        : hook (juce::X11Symbols::getInstance()->xQueryTree, queryTree)
    {
        connection = &c;
        focused = focusedWindow;
        frame = frameWindow;
        original = hook.original;
        hasGone = false;
        numQuestionsAboutTheGoneFrame = 0;
    }

    static Status queryTree (::Display* display, ::Window w, ::Window* root, ::Window* parent, ::Window** children,
                             unsigned int* numChildren)
    {
        if (w == frame && hasGone)
            ++numQuestionsAboutTheGoneFrame;

        const auto result = original (display, w, root, parent, children, numChildren);

        if (w == focused && ! hasGone && result != 0 && *parent == frame)
        {
            connection->destroyWindow (frame);
            connection->sync();
            hasGone = true;
        }

        return result;
    }

    static inline const test::TestXConnection* connection = nullptr;
    static inline ::Window focused = 0, frame = 0;
    static inline bool hasGone = false;
    static inline int numQuestionsAboutTheGoneFrame = 0;
    static inline juce::X11Symbols::XQueryTree original = nullptr;
    const ReplacedXFunction<juce::X11Symbols::XQueryTree> hook;
};

// The focus goes from JUCE's window to another client's window, held in a
// frame that goes while JUCE handles the focus loss: JUCE's walk up from the
// focused window asks about the frame after it has gone. That question
// reaches no error handler, and the window still hears that it lost the focus.
TEST (JuceX11Requests, LosingTheFocusWhileTheFocusedWindowsFrameGoesFailsNoRequest)
{
    test::TestXConnection other;
    ASSERT_TRUE (other.isOpen());
    auto* otherDisplay = other.getDisplay();
    const auto frame = static_cast<::Window> (other.createMappedWindow ({ 300, 300, 80, 60 }));
    const auto focused = XCreateSimpleWindow (otherDisplay, frame, 10, 10, 40, 30, 0, 0, 0);
    XMapWindow (otherDisplay, focused);
    other.sync();
    ASSERT_TRUE (other.isViewable (focused));

    DesktopWindow window;
    window.component.setWantsKeyboardFocus (true);
    const auto windowId = reinterpret_cast<std::uintptr_t> (window.getPeer().getNativeHandle());
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return other.isViewable (windowId); }, 10000));

    other.setInputFocus (windowId);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return window.component.hasKeyboardFocus (false); }, 10000))
        << "JUCE's window did not take the focus";

    test::XErrorLog log;

    {
        const FrameGoesMidWalk goes (other, focused, frame);
        other.setInputFocus (focused);
        other.sync();

        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return ! window.component.hasKeyboardFocus (true); }, 10000))
            << "the window did not hear that it lost the focus";
        ASSERT_TRUE (FrameGoesMidWalk::hasGone) << "JUCE did not walk up from the focused window";
        ASSERT_GT (FrameGoesMidWalk::numQuestionsAboutTheGoneFrame, 0) << "JUCE did not ask about the frame that went";
    }

    const auto errors = getJuceErrors (log);
    EXPECT_TRUE (errors.empty()) << test::describe (errors);
}

/** Another client holds the X server (a grab): until it lets go, the server
    handles no request of JUCE's. It lets go when JUCE waits for the server,
    which could never end otherwise, or when it goes. */
struct ServerHeldBack
{
    explicit ServerHeldBack (const test::TestXConnection& c)
        : hook (juce::X11Symbols::getInstance()->xSync, sync)
    {
        connection = &c;
        original = hook.original;
        XGrabServer (c.getDisplay());
        c.sync();
    }

    ~ServerHeldBack() { letGo(); }

    static void letGo()
    {
        if (connection != nullptr)
        {
            XUngrabServer (connection->getDisplay());
            connection->sync();
            connection = nullptr;
        }
    }

    static void sync (::Display* display, Bool discard)
    {
        letGo();
        original (display, discard);
    }

    static inline const test::TestXConnection* connection = nullptr;
    static inline juce::X11Symbols::XSync original = nullptr;
    const ReplacedXFunction<juce::X11Symbols::XSync> hook;
};

// A window's image lives in memory shared with the X server (MIT-SHM) when
// the server offers it, as Xvfb does. An image painted into a window and
// freed at once (a window closed right after a paint, an image replaced by a
// larger one) is freed before the server may have attached its memory: here
// the server handles nothing of JUCE's before the image has gone, unless
// JUCE waits for it.
TEST (JuceX11Requests, AWindowImageFreedRightAfterItsPaintFailsNoRequest)
{
    DesktopWindow window;
    auto& x11 = *juce::XWindowSystem::getInstance();
    const auto windowId = static_cast<::Window> (reinterpret_cast<std::uintptr_t> (window.getPeer().getNativeHandle()));
    const juce::Rectangle<int> area { 0, 0, 64, 48 };

    const auto paintAndFree = [&]
    {
        auto image = x11.createImage (false, area.getWidth(), area.getHeight(), false);
        juce::Graphics (image).fillAll (juce::Colours::orange);
        x11.blitToWindow (windowId, image, area, area);
    };

    // The first image finds out whether the server shares memory, which asks the server.
    paintAndFree();
    test::syncDisplay (test::getJuceDisplay());

    test::TestXConnection other;
    ASSERT_TRUE (other.isOpen());
    test::XErrorLog log;

    {
        const ServerHeldBack heldBack (other);
        paintAndFree();
    }

    const auto errors = getJuceErrors (log);
    EXPECT_TRUE (errors.empty()) << errors.size() << " failed:\n" << test::describe (errors);
}

// A window hidden while the program goes on to other work (a preset dialog
// answered with Return, then the preset saved) leaves the screen, and with it
// the focus, before that work ends: its unmap does not wait in JUCE's buffer
// for JUCE's next read of its connection. Here the message thread stays busy
// after the hide, so nothing of JUCE's runs until the test is done.
TEST (JuceX11Requests, AHiddenWindowLeavesTheScreenWhileTheProgramIsBusy)
{
    const test::TestXConnection x;
    DesktopWindow window;
    const auto windowId = reinterpret_cast<std::uintptr_t> (window.getPeer().getNativeHandle());
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return x.isViewable (windowId); }, 10000));

    window.component.setVisible (false);

    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (x.isViewable (windowId) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    EXPECT_FALSE (x.isViewable (windowId)) << "the window stayed on the screen while the program was busy";
}

} // namespace
} // namespace ruvello
