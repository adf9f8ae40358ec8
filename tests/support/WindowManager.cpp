#include "support/WindowManager.h"

#include "support/MessageLoop.h"

#include <algorithm>

#include <signal.h>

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
    // A stopped process would not hear that it is to end.
    resume();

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

namespace ruvello::test
{

bool WindowManager::waitUntilIdleWithoutMessageLoop()
{
    if (! isReady || askingWindow == 0 || isPaused)
        return false;

    connection.deleteProperty (askingWindow, "_NET_FRAME_EXTENTS");
    const auto end = juce::Time::getMillisecondCounterHiRes() + waitLimitMs;
    auto askAt = 0.0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        if (juce::Time::getMillisecondCounterHiRes() >= askAt)
        {
            connection.sendToRoot (askingWindow, "_NET_REQUEST_FRAME_EXTENTS", {});
            askAt = juce::Time::getMillisecondCounterHiRes() + askAgainAfterMs;
        }

        if (connection.readProperty (askingWindow, "_NET_FRAME_EXTENTS").has_value())
            return true;

        juce::Thread::sleep (1);
    }

    return false;
}

void WindowManager::pause()
{
    if (process != nullptr && ! isPaused && ::kill (process->getProcessId(), SIGSTOP) == 0)
        isPaused = true;
}

void WindowManager::resume()
{
    if (process != nullptr && isPaused)
        ::kill (process->getProcessId(), SIGCONT);

    isPaused = false;
}

} // namespace ruvello::test
