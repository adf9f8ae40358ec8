#include "PrivateDisplay.h"

#include "ChildProcess.h"

#include <cstdlib>

#include <unistd.h>

namespace ruvello::test
{

XvfbServer::XvfbServer (const char* screenGeometry)
{
    const char* server = "/usr/bin/Xvfb";

    if (access (server, X_OK) != 0)
        return;

    int numberPipe[2];

    if (pipe (numberPipe) != 0)
        return;

    const auto parent = getpid();
    serverProcess = fork();

    if (serverProcess == 0)
    {
        detachForkedChild (parent);
        close (numberPipe[0]);

        const auto fd = std::to_string (numberPipe[1]);
        execl (server, "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset",
               "-screen", "0", screenGeometry, static_cast<char*> (nullptr));
        _exit (127);
    }

    close (numberPipe[1]);

    if (serverProcess < 0)
    {
        close (numberPipe[0]);
        return;
    }

    // -displayfd writes the display number once the server accepts clients.
    std::string number;
    char c = 0;

    while (read (numberPipe[0], &c, 1) == 1 && c != '\n')
        number += c;

    close (numberPipe[0]);

    if (number.empty() || number.find_first_not_of ("0123456789") != std::string::npos)
    {
        stop();
        return;
    }

    displayName = ":" + number;
}

XvfbServer::~XvfbServer()
{
    if (! isKeptRunning)
        stop();
}

void XvfbServer::stop()
{
    terminateAndWait (serverProcess);
    serverProcess = -1;
    displayName.clear();
}

void XvfbServer::keepUntilProcessEnds() noexcept
{
    isKeptRunning = true;
}

PrivateDisplay::PrivateDisplay()
{
    if (server.getDisplayName().empty())
        return;

    setenv ("DISPLAY", server.getDisplayName().c_str(), 1);

    // Connections held in static objects close only after main returns, and
    // a server gone before them ends the process with an X error: the
    // parent-death signal stops this one when the process ends.
    server.keepUntilProcessEnds();
}

} // namespace ruvello::test
