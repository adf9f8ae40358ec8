#include "support/RealInput.h"

#include "support/MessageLoop.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace ruvello::test
{

namespace
{
    // Where the barrier's window goes, in turn: off the screen.
    constexpr int probeXs[] { -300, -299 };
    constexpr int probeY = -300;
    constexpr int barrierLimitMs = 10000;
} // namespace

RealInput::RealInput (const TestXConnection& c)
    : connection (c)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    hasXTest = connection.isOpen()
               && ::XTestQueryExtension (connection.getDisplay(), &eventBase, &errorBase, &major, &minor) != 0;
}

void RealInput::click (juce::Point<int> screenPixel, unsigned int button) const
{
    auto* display = connection.getDisplay();
    ::XTestFakeMotionEvent (display, -1, screenPixel.x, screenPixel.y, CurrentTime);
    ::XTestFakeButtonEvent (display, button, True, CurrentTime);
    ::XTestFakeButtonEvent (display, button, False, CurrentTime);
    connection.sync();
}

void RealInput::pressKeySymbol (unsigned long keySymbol) const
{
    auto* display = connection.getDisplay();
    const auto keyCode = ::XKeysymToKeycode (display, static_cast<::KeySym> (keySymbol));

    if (keyCode == 0)
        return;

    // A symbol on the key's second level (capitals, mostly) needs Shift.
    const auto needsShift = ::XkbKeycodeToKeysym (display, keyCode, 0, 0) != static_cast<::KeySym> (keySymbol)
                            && ::XkbKeycodeToKeysym (display, keyCode, 0, 1) == static_cast<::KeySym> (keySymbol);
    const auto shift = ::XKeysymToKeycode (display, XK_Shift_L);

    if (needsShift)
        ::XTestFakeKeyEvent (display, shift, True, CurrentTime);

    ::XTestFakeKeyEvent (display, keyCode, True, CurrentTime);
    ::XTestFakeKeyEvent (display, keyCode, False, CurrentTime);

    if (needsShift)
        ::XTestFakeKeyEvent (display, shift, False, CurrentTime);

    connection.sync();
}

void RealInput::pressKey (const char* keyName) const
{
    pressKeySymbol (::XStringToKeysym (keyName));
}

void RealInput::holdKeyDown (const char* keyName) const
{
    auto* display = connection.getDisplay();

    if (const auto keyCode = ::XKeysymToKeycode (display, ::XStringToKeysym (keyName)); keyCode != 0)
        ::XTestFakeKeyEvent (display, keyCode, True, CurrentTime);

    connection.sync();
}

void RealInput::releaseKey (const char* keyName) const
{
    auto* display = connection.getDisplay();

    if (const auto keyCode = ::XKeysymToKeycode (display, ::XStringToKeysym (keyName)); keyCode != 0)
        ::XTestFakeKeyEvent (display, keyCode, False, CurrentTime);

    connection.sync();
}

void RealInput::typeText (const juce::String& text) const
{
    // Latin-1 characters have key symbols equal to their codes.
    for (auto c : text)
        if (c == ' ' || juce::CharacterFunctions::isLetterOrDigit (c))
            pressKeySymbol (static_cast<unsigned long> (c));
}

XWindowId RealInput::windowOf (const juce::Component& component)
{
    auto* peer = component.getPeer();
    return peer != nullptr ? static_cast<XWindowId> (reinterpret_cast<std::uintptr_t> (peer->getNativeHandle())) : 0;
}

std::optional<juce::Point<int>> RealInput::findOnScreen (const juce::Component& component, juce::Point<int> localPoint) const
{
    auto* peer = component.getPeer();

    if (peer == nullptr)
        return {};

    const auto origin = connection.getScreenPosition (windowOf (component));

    if (! origin.has_value())
        return {};

    // The window's own component may be scaled to the display.
    const auto inWindow = peer->getComponent().getLocalPoint (&component, localPoint.toFloat()) * (float) peer->getPlatformScaleFactor();
    return *origin + inWindow.roundToInt();
}

std::optional<juce::Point<int>> RealInput::findCentreOnScreen (const juce::Component& component) const
{
    return findOnScreen (component, component.getLocalBounds().getCentre());
}

//==============================================================================
JuceEventBarrier::JuceEventBarrier (const TestXConnection& c)
    : connection (c), probe (std::make_unique<juce::Component>())
{
    // Never shown, and left alone by a window manager, it is in nobody's way.
    probe->setBounds (probeXs[0], probeY, 1, 1);
    probe->addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
}

JuceEventBarrier::~JuceEventBarrier()
{
    probe->removeFromDesktop();
}

bool JuceEventBarrier::wait()
{
    const auto window = RealInput::windowOf (*probe);

    if (window == 0)
        return false;

    const auto target = probe->getX() == probeXs[0] ? probeXs[1] : probeXs[0];

    // At the bottom of the stack its window is never taken for one brought
    // to the front, which JUCE would answer by bringing its modal
    // components to the front (and activating their window).
    connection.moveWindowToBottom (window, { target, probeY });

    // JUCE learns of the move from the event it is sent, after every event
    // sent to it before.
    return runMessageLoopUntil ([this, target]
                                { return probe->getX() == target; },
                                barrierLimitMs);
}

} // namespace ruvello::test
