#pragma once

namespace ruvello::editor
{

/** Has beforeEnding called when Xlib finds the connection to the X server
    lost, just before Xlib ends the program; the handler in force before
    (JUCE's, which stops the message loop) runs after it. Only the first loss
    is handled: the program is then ending, and a connection it closes on the
    way out (the program's own, once a dialog has opened it) reports the loss
    again; that ends the program at once, with Xlib's status, neither saving
    again nor calling exit() inside the exit() already running. The handler
    takes effect once the message loop runs, after JUCE has put its handlers
    in place with its first window. From this call on SIGPIPE no longer ends
    the program, so a write to the lost connection reports the loss too.
    Only for a program of our own: in a plug-in the handler is the host's.
    Calls after the first do nothing. [message thread] */
void callBeforeEndingOnDisplayLoss (void (*beforeEnding)());

} // namespace ruvello::editor
