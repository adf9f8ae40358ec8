#include "PrivateDisplay.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <signal.h>

namespace ruvello::test
{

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

    if (socket.exists())
    {
        EXPECT_TRUE (lockFile.exists()) << "a socket without a server was left behind";
    }
}

} // namespace ruvello::test
