#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// One step of JUCE's own message loop. MessageManager::runDispatchLoopUntil is
// compiled out while modal loops are off, so tests step the loop themselves.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace ruvello::test
{

/** Delivers timer callbacks and other queued messages for a while. Call it
    on the message thread (the test's main thread). */
inline void runMessageLoopFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

} // namespace ruvello::test
