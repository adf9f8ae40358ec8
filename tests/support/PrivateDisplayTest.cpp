#include "PrivateDisplay.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace ruvello::test
{

namespace
{
    bool acceptsConnections (const juce::File& socketFile)
    {
        const auto descriptor = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

        if (descriptor < 0)
            return false;

        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        socketFile.getFullPathName().copyToUTF8 (address.sun_path, sizeof (address.sun_path));
        const auto connected = connect (descriptor, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
        close (descriptor);
        return connected;
    }
} // namespace

TEST (XvfbServer, StopsGentlyAndLeavesNoSocketOrLockFile)
{
    if (! juce::File ("/usr/bin/Xvfb").existsAsFile())
        GTEST_SKIP() << "Xvfb is not installed";

    XvfbServer server ("320x240x24");
    ASSERT_FALSE (server.getDisplayName().empty());

    const auto number = juce::String (server.getDisplayName()).fromFirstOccurrenceOf (":", false, false);
    const juce::File lockFile ("/tmp/.X" + number + "-lock");
    const juce::File socket ("/tmp/.X11-unix/X" + number);
    EXPECT_TRUE (socket.exists());

    const auto process = server.getProcessId();
    server.stop();

    EXPECT_TRUE (server.getDisplayName().empty());
    EXPECT_EQ (kill (process, 0), -1) << "the server has ended and been waited for";

    // Other test processes start servers all the time, and one of them may
    // already have taken the freed number: what is there must not be ours.
    EXPECT_NE (lockFile.loadFileAsString().trim().getIntValue(), (int) process);

    // The servers of other test processes (which make no lock file when they
    // pick their own number) may take the freed number at once, or be ending
    // on it just now. A socket left behind is one that nothing answers at,
    // however often it is asked.
    const auto socketWithoutServer = [&] { return socket.exists() && ! acceptsConnections (socket); };
    auto leftBehind = socketWithoutServer();

    for (int look = 0; leftBehind && look < 50; ++look)
    {
        juce::Thread::sleep (10);
        leftBehind = socketWithoutServer();
    }

    EXPECT_FALSE (leftBehind) << "a socket without a server was left behind";
}

} // namespace ruvello::test
