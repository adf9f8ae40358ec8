#include "editor/desktop/DisplayLoss.h"

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace ruvello::editor
{
namespace
{
    void (*callBeforeEnding)() = nullptr;
    ::XIOErrorHandler previousHandler = nullptr;
    std::atomic<bool> isEnding { false };

    /** The exit status Xlib ends the program with when its display is lost. */
    constexpr int lostDisplayStatus = 1;

    /** Xlib calls this once a connection to the X server is lost, and ends
        the program when it returns. */
    int endOnDisplayLoss (::Display* display)
    {
        // Only the message thread talks to X, so a second loss comes from
        // inside the exit() that Xlib called after the first: a connection
        // closed on the way out. Xlib would call exit() again on return.
        if (isEnding.exchange (true))
        {
            std::fflush (nullptr);
            ::_exit (lostDisplayStatus);
        }

        callBeforeEnding();
        return previousHandler != nullptr ? previousHandler (display) : 0;
    }

    void takeNoActionOnBrokenPipe (int) {}

    /** A write to a connection the server has closed raises SIGPIPE, which
        ends the program before Xlib learns of the loss when the message
        thread draws before it reads. Caught, the write fails with EPIPE and
        Xlib reports the loss to our handler. A handler rather than SIG_IGN:
        programs started from here get the default action back at exec. */
    void letWritesToALostConnectionFail()
    {
        struct sigaction action {};
        action.sa_handler = takeNoActionOnBrokenPipe;
        sigemptyset (&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction (SIGPIPE, &action, nullptr);
    }
} // namespace

void callBeforeEndingOnDisplayLoss (void (*beforeEnding)())
{
    if (callBeforeEnding != nullptr || beforeEnding == nullptr)
        return;

    callBeforeEnding = beforeEnding;
    letWritesToALostConnectionFail();
    juce::MessageManager::callAsync ([] { previousHandler = ::XSetIOErrorHandler (endOnDisplayLoss); });
}

} // namespace ruvello::editor
