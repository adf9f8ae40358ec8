#include "support/WindowManager.h"

#include "support/MessageLoop.h"

#include <algorithm>

namespace ruvello::test
{

namespace
{
    constexpr int waitLimitMs = 10000;
    constexpr int askAgainAfterMs = 100;
} // namespace

WindowManager::WindowManager (const TestXConnection& c)
    : connection (c)
{
    if (! connection.isOpen())
        return;

    rootPropertiesBefore = connection.listProperties (connection.getRootWindow());

    // Its own configuration only (HOME is the test process's own), and no
    // session manager to talk to.
    process = std::make_unique<ChildProcess> ("openbox", std::vector<std::string> { "--sm-disable" });

    if (! process->isRunning())
        return;

    isReady = runMessageLoopUntil ([this]
                                   { return hasAnnouncedItself() || ! process->isRunning(); },
                                   waitLimitMs)
              && process->isRunning();

    askingWindow = connection.createUnmappedWindow();
}

WindowManager::~WindowManager()
{
    if (askingWindow != 0)
        connection.destroyWindow (askingWindow);

    process.reset();

    if (! connection.isOpen())
        return;

    const auto root = connection.getRootWindow();

    for (const auto& name : connection.listProperties (root))
        if (std::find (rootPropertiesBefore.begin(), rootPropertiesBefore.end(), name) == rootPropertiesBefore.end())
            connection.deleteProperty (root, name.c_str());
}

bool WindowManager::hasAnnouncedItself() const
{
    // The check window names itself, and exists only while its owner runs.
    const auto root = connection.readProperty (connection.getRootWindow(), "_NET_SUPPORTING_WM_CHECK");

    if (! root.has_value() || root->empty())
        return false;

    const auto own = connection.readProperty ((*root)[0], "_NET_SUPPORTING_WM_CHECK");
    return own.has_value() && ! own->empty() && (*own)[0] == (*root)[0];
}

bool WindowManager::waitUntilIdle()
{
    if (! isReady || askingWindow == 0)
        return false;

    connection.deleteProperty (askingWindow, "_NET_FRAME_EXTENTS");
    const auto end = juce::Time::getMillisecondCounterHiRes() + waitLimitMs;

    // Asked again now and then: openbox may have read a request from the
    // server while doing something else and then wait for the next one
    // before handling it. An answer to any of them comes after everything
    // sent before the first.
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        connection.sendToRoot (askingWindow, "_NET_REQUEST_FRAME_EXTENTS", {});

        if (runMessageLoopUntil ([this]
                                 { return connection.readProperty (askingWindow, "_NET_FRAME_EXTENTS").has_value(); },
                                 askAgainAfterMs))
            return true;
    }

    return false;
}

} // namespace ruvello::test
