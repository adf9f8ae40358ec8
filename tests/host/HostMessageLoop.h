#pragma once

namespace ruvello::test
{

/** Delivers everything the host has queued, so that nothing queued
    outlives the plug-in's window. JUCE 7.0.5's XEmbedComponent, which
    holds the plug-in's X window in the host, answers a ConfigureNotify of
    that window by posting a callback that captures a raw pointer to
    itself; deleting the window while one is queued makes the callback
    run on freed memory. Bounded, as the plug-in's own timers keep
    posting while it is attached. */
void deliverPendingHostMessages();

/** Runs the host's message loop for about that long. */
void pumpHostMessages (int milliseconds);

/** Runs the host's message loop until the condition holds, for at most
    about ten seconds; true when it held. */
template <typename Condition>
bool pumpHostMessagesUntil (Condition&& isDone)
{
    for (int step = 0; step < 500; ++step)
    {
        if (isDone())
            return true;

        pumpHostMessages (20);
    }

    return isDone();
}

} // namespace ruvello::test
