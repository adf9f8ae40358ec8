#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace ruvello::test
{

/** A program started by the test, with no input and its output thrown away,
    that gets SIGTERM when the thread that started it ends, even by a crash,
    and otherwise when the object dies. */
class ChildProcess
{
public:
    /** Starts program (a path, or a name looked up in PATH) with arguments;
        isRunning() is false when it could not be started. */
    ChildProcess (const std::string& program, const std::vector<std::string>& arguments);

    /** Stops the program, if it still runs. */
    ~ChildProcess();

    /** True while the program was started and has not been seen to end. */
    bool isRunning();

    /** The program's process, or -1 when none was started. */
    pid_t getProcessId() const noexcept { return process; }

    /** Ends the program with SIGTERM and waits for it; SIGKILL only if it
        has not gone after a few seconds. */
    void stop();

    ChildProcess (const ChildProcess&) = delete;
    ChildProcess& operator= (const ChildProcess&) = delete;

private:
    pid_t process = -1;
};

/** In a child just forked by a test: the child gets SIGTERM when the thread
    that forked it ends (it exits at once if that already happened) and reads
    and writes /dev/null. Call it before exec. */
void detachForkedChild (pid_t parent);

/** Ends a child with SIGTERM and waits for it; SIGKILL only if it has not
    gone after a few seconds. Does nothing for a process id below 1. */
void terminateAndWait (pid_t process);

} // namespace ruvello::test
