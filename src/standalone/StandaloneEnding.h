#pragma once

namespace ruvello
{

/** In the standalone program: SIGTERM, SIGINT and SIGHUP end it the way its
    close button does, with its settings saved; when that close has not
    finished a few seconds later (its display or audio device hangs), or a
    second of those signals comes, the program ends at once, as the signal
    would have ended it uncaught. When its X display goes away it saves its
    settings before Xlib ends it. Never call it in a plug-in: a host's
    signals and X connection are the host's. Calls after the first do
    nothing. [message thread] */
void endStandaloneAsItsCloseButtonDoes();

} // namespace ruvello
