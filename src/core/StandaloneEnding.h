#pragma once

namespace ruvello
{

/** In the standalone program: SIGTERM, SIGINT and SIGHUP end it the way its
    close button does, with its settings saved, and when its X display goes
    away it saves its settings before Xlib ends it. Never call it in a
    plug-in: a host's signals and X connection are the host's. Calls after
    the first do nothing. [message thread] */
void endStandaloneAsItsCloseButtonDoes();

} // namespace ruvello
