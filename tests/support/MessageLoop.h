#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// One step of JUCE's own message loop. MessageManager::runDispatchLoopUntil is
// compiled out while modal loops are off, so tests step the loop themselves.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace ruvello::test
{

/** Delivers every message already queued, then timer callbacks and other
    queued messages for a while. The queued ones are delivered whatever the
    clock says, so a test process that waits long for the CPU on a busy
    machine still sees its posted messages. Call it on the message thread
    (the test's main thread). */
inline void runMessageLoopFor (int milliseconds)
{
    const auto drainQueue = []
    {
        // Bounded, in case something re-posts itself for ever.
        for (int i = 0; i < 100000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    };

    drainQueue();
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

    drainQueue();
}

/** Runs the message loop until done() holds or a generous limit passes. */
inline bool runMessageLoopUntil (const std::function<bool()>& done, int limitMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + limitMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;

        runMessageLoopFor (5);
    }

    return true;
}

} // namespace ruvello::test
