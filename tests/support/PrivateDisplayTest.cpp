#include "PrivateDisplay.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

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

    server.stop();

    EXPECT_TRUE (server.getDisplayName().empty());
    EXPECT_FALSE (lockFile.exists());
    EXPECT_FALSE (socket.exists());
}

} // namespace ruvello::test
