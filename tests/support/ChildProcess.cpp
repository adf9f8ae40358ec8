#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ruvello::test
{

ChildProcess::ChildProcess (const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back (const_cast<char*> (program.c_str()));

    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));

    argv.push_back (nullptr);

    const auto parent = getpid();
    process = fork();

    if (process == 0)
    {
        detachForkedChild (parent);
        execvp (program.c_str(), argv.data());
        _exit (127);
    }
}

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::isRunning()
{
    if (process <= 0)
        return false;

    if (waitpid (process, nullptr, WNOHANG) == 0)
        return true;

    process = -1;
    return false;
}

void ChildProcess::stop()
{
    terminateAndWait (process);
    process = -1;
}

void detachForkedChild (pid_t parent)
{
    // The child goes when the test goes, even when the test crashes, and
    // holds none of the test runner's output pipes open.
    prctl (PR_SET_PDEATHSIG, SIGTERM);

    if (getppid() != parent)
        _exit (1);

    const auto devNull = open ("/dev/null", O_RDWR);
    dup2 (devNull, STDIN_FILENO);
    dup2 (devNull, STDOUT_FILENO);
    dup2 (devNull, STDERR_FILENO);
}

void terminateAndWait (pid_t process)
{
    if (process <= 0)
        return;

    kill (process, SIGTERM);

    // A program that ignores SIGTERM must still not hang the test run.
    for (int attempt = 0; attempt < 500; ++attempt)
    {
        if (waitpid (process, nullptr, WNOHANG) != 0)
            return;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    kill (process, SIGKILL);
    waitpid (process, nullptr, 0);
}

} // namespace ruvello::test
