#pragma once

// Helpers for driving editor components headlessly (under xvfb-run) as a user
// would: a desktop window to hold them, pointer and wheel input delivered
// through the window's peer so that JUCE's own mouse source hit-tests,
// counts clicks and tracks the button state, key presses, rendering and
// pumping the message loop.

#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace ruvello::test
{

/** A window on the desktop with one component at its top-left corner.
    The look-and-feel, when given, is set on the window, so the content and
    its children inherit it. [message thread] */
class TestWindow final : public juce::Component
{
public:
    TestWindow (juce::Component& contentToHold, int width, int height, juce::LookAndFeel* windowLook = nullptr)
        : content (contentToHold)
    {
        if (windowLook != nullptr)
            setLookAndFeel (windowLook);

        setOpaque (true);
        setBounds (40, 40, width, height);
        addAndMakeVisible (content);

        if (content.getWidth() == 0 && content.getHeight() == 0)
            content.setBounds (0, 0, width, height);

        addToDesktop (0);
        setVisible (true);
    }

    ~TestWindow() override
    {
        removeChildComponent (&content);
        removeFromDesktop();
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xfff7f4ef));
    }

private:
    juce::Component& content;

    JUCE_DECLARE_NON_COPYABLE (TestWindow)
};

/** Pointer, wheel and key input for components. Mouse and wheel events go
    through the peer of the window that shows the target, as real input
    would; each event is 5 ms after the one before, so double-clicks are
    recognised and JUCE's duplicate-wheel filter never drops an event. A
    target without a window gets its handlers called directly. */
class UserInput
{
public:
    /** Milliseconds between two events; wait more than the double-click
        timeout with pause() to keep two clicks apart. */
    static constexpr juce::int64 eventSpacingMs = 5;

    /** Presses the button mods name, the left one when they name none. */
    static void mouseDown (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods = {})
    {
        send (target, local, withButton (mods), Kind::down);
    }

    static void mouseDrag (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods = {})
    {
        send (target, local, withButton (mods), Kind::drag);
    }

    static void mouseUp (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods = {})
    {
        send (target, local, mods.withoutMouseButtons(), Kind::up);
    }

    /** Moves the pointer over the target without a button held. */
    static void mouseMove (juce::Component& target, juce::Point<float> local)
    {
        send (target, local, {}, Kind::move);
    }

    static void click (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods = {})
    {
        mouseDown (target, local, mods);
        mouseUp (target, local, mods);
    }

    static void click (juce::Component& target, juce::ModifierKeys mods = {})
    {
        click (target, target.getLocalBounds().toFloat().getCentre(), mods);
    }

    static void doubleClick (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods = {})
    {
        click (target, local, mods);
        click (target, local, mods);
    }

    /** Presses at from, drags in steps to to and releases there. */
    static void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps = 8,
                      juce::ModifierKeys mods = {})
    {
        mouseDown (target, from, mods);

        for (int i = 1; i <= steps; ++i)
            mouseDrag (target, from + (to - from) * (static_cast<float> (i) / static_cast<float> (steps)), mods);

        mouseUp (target, to, mods);
    }

    /** One wheel event over the target at local. */
    static void wheel (juce::Component& target, juce::Point<float> local, float deltaY, float deltaX = 0.0f,
                       bool isReversed = false)
    {
        juce::MouseWheelDetails details;
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        details.isReversed = isReversed;
        details.isSmooth = false;
        details.isInertial = false;

        const auto time = nextEventTime();

        if (auto* peer = target.getPeer())
        {
            peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                    peerPosition (*peer, target, local), time.toMilliseconds(), details);
            return;
        }

        target.mouseWheelMove (makeEvent (target, local, {}, time, 1), details);
    }

    static void wheel (juce::Component& target, float deltaY)
    {
        wheel (target, target.getLocalBounds().toFloat().getCentre(), deltaY);
    }

    /** Delivers a key press to the target and, while unused, to its parents,
        as the window does for the component with the keyboard focus. */
    static bool pressKey (juce::Component& target, const juce::KeyPress& key)
    {
        for (auto* c = &target; c != nullptr; c = c->getParentComponent())
            if (c->keyPressed (key))
                return true;

        return false;
    }

    /** Types each character of text as a key press. */
    static void typeText (juce::Component& target, const juce::String& text)
    {
        for (auto c : text)
            pressKey (target, juce::KeyPress (static_cast<int> (c), juce::ModifierKeys(), c));
    }

    /** Return, then the message loop runs briefly: a juce::TextEditor
        reports Return and Escape through a posted message. */
    static bool pressReturn (juce::Component& target)
    {
        const auto used = pressKey (target, juce::KeyPress (juce::KeyPress::returnKey));
        runMessageLoopFor (10);
        return used;
    }

    static bool pressEscape (juce::Component& target)
    {
        const auto used = pressKey (target, juce::KeyPress (juce::KeyPress::escapeKey));
        runMessageLoopFor (10);
        return used;
    }

    /** Lets time pass between events (for example beyond the double-click timeout). */
    static void pause (juce::int64 milliseconds)
    {
        clock() += milliseconds;
    }

private:
    enum class Kind
    {
        down,
        drag,
        up,
        move
    };

    static juce::ModifierKeys withButton (juce::ModifierKeys mods)
    {
        return mods.isAnyMouseButtonDown() ? mods : mods.withFlags (juce::ModifierKeys::leftButtonModifier);
    }

    /** Holds the given keyboard modifiers as JUCE's current ones for one event. */
    struct ScopedKeyModifiers
    {
        explicit ScopedKeyModifiers (juce::ModifierKeys mods)
            : previous (juce::ModifierKeys::currentModifiers)
        {
            juce::ModifierKeys::currentModifiers = previous.withoutFlags (juce::ModifierKeys::allKeyboardModifiers)
                                                       .withFlags (mods.getRawFlags() & juce::ModifierKeys::allKeyboardModifiers);
        }

        ~ScopedKeyModifiers()
        {
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers
                                                       .withoutFlags (juce::ModifierKeys::allKeyboardModifiers)
                                                       .withFlags (previous.getRawFlags() & juce::ModifierKeys::allKeyboardModifiers);
        }

        juce::ModifierKeys previous;
    };

    static std::atomic<juce::int64>& clock()
    {
        static std::atomic<juce::int64> now { juce::Time::currentTimeMillis() };
        return now;
    }

    static juce::Time nextEventTime()
    {
        return juce::Time (clock() += eventSpacingMs);
    }

    static juce::Point<float> peerPosition (juce::ComponentPeer& peer, juce::Component& target, juce::Point<float> local)
    {
        return peer.getComponent().getLocalPoint (&target, local);
    }

    static juce::MouseEvent makeEvent (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods,
                                       juce::Time time, int clicks)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &target, &target, time, local, time, clicks, false);
    }

    static void send (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods, Kind kind)
    {
        const auto time = nextEventTime();

        if (auto* peer = target.getPeer())
        {
            // JUCE's mouse source takes the keys held from the global state.
            const ScopedKeyModifiers keys (mods);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peerPosition (*peer, target, local),
                                    mods, juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, time.toMilliseconds());
            return;
        }

        const auto event = makeEvent (target, local, mods, time, 1);

        switch (kind)
        {
            case Kind::down: target.mouseDown (event); break;
            case Kind::drag: target.mouseDrag (event); break;
            case Kind::up: target.mouseUp (event); break;
            case Kind::move: target.mouseMove (event); break;
        }
    }
};

/** The component with its children, as the screen would show it, at a display scale. */
inline juce::Image snapshot (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

/** Runs queued messages (async calls, timers, repaints) for a while. */
inline void pumpMessages (int milliseconds = 20)
{
    runMessageLoopFor (milliseconds);
}

} // namespace ruvello::test
