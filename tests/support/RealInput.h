#pragma once

#include "support/TestXConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace ruvello::test
{

/** Clicks and key presses that the X server itself makes (XTest), through a
    test's own connection: they reach whichever window is under the pointer
    or holds the focus, pass a window manager's grabs on the way, and move
    the real pointer, exactly as a user's would. [message thread] */
class RealInput
{
public:
    explicit RealInput (const TestXConnection& connection);

    /** False when the server lacks the XTest extension. */
    bool isAvailable() const noexcept { return hasXTest; }

    /** Moves the pointer to the screen pixel, presses and releases a button
        (1 the left, 3 the right). */
    void click (juce::Point<int> screenPixel, unsigned int button = 1) const;

    /** Presses and releases a key given by its X key name ("Down", "Return",
        "Escape", "a"), holding Shift when the name needs it. */
    void pressKey (const char* keyName) const;

    /** Presses a key given by its X key name and leaves it down, as a user
        holds it: the server's auto-repeat then presses it again and again. */
    void holdKeyDown (const char* keyName) const;

    /** Releases a key held down. */
    void releaseKey (const char* keyName) const;

    /** Types text key by key: letters, digits and spaces. */
    void typeText (const juce::String& text) const;

    /** The screen pixel of a point of a component on the screen, from where
        the X server puts the component's window; nothing while the component
        has no window. */
    std::optional<juce::Point<int>> findOnScreen (const juce::Component& component, juce::Point<int> localPoint) const;

    /** The centre of the component on the screen. */
    std::optional<juce::Point<int>> findCentreOnScreen (const juce::Component& component) const;

    /** The component's window as the X server knows it; 0 without one. */
    static XWindowId windowOf (const juce::Component& component);

private:
    const TestXConnection& connection;
    bool hasXTest = false;

    void pressKeySymbol (unsigned long keySymbol) const;
};

/** Waits until JUCE has handled every X event the server sent it before the
    wait began: an invisible window of JUCE's is moved through the test's
    connection, after whatever came before, and JUCE handles its events in
    order. [message thread] */
class JuceEventBarrier
{
public:
    explicit JuceEventBarrier (const TestXConnection& connection);
    ~JuceEventBarrier();

    /** JUCE has then also written to the server what it asked of it
        meanwhile (it writes when it reads). False when JUCE did not catch up
        within 10 s. */
    bool wait();

private:
    const TestXConnection& connection;
    std::unique_ptr<juce::Component> probe;
};

} // namespace ruvello::test
