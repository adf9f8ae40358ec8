#pragma once

#include <juce_core/juce_core.h>

namespace ruvello
{

/** Tells a listing whether anything in its preset folder changed since it
    last asked, so an unchanged folder need not be read again.

    On Linux every watch of the process goes through one shared inotify
    instance (the system grants each user only a few); each watch keeps its
    own count of the changes it has seen, so a change one listing learns of
    is still news to another. Only local file systems are watched: on a
    network or FUSE file system a change made elsewhere sends no event.
    Elsewhere nothing is watched and every listing reads its folder. */
class PresetFolderWatch final
{
public:
    PresetFolderWatch() = default;
    ~PresetFolderWatch();

    /** Watches folder unless it is watched already; false when it cannot be. */
    bool watch (const juce::File& folder);

    /** True when folder is still the watched folder and nothing in it changed
        since the last question. */
    bool isUnchanged (const juce::File& folder);

private:
   #if JUCE_LINUX
    int watchId = -1;
    juce::uint64 device = 0;
    juce::uint64 inode = 0;
    juce::uint64 seenChanges = 0;

    bool isWatching() const noexcept { return watchId >= 0; }
    void stop();
   #endif

    JUCE_DECLARE_NON_COPYABLE (PresetFolderWatch)
};

} // namespace ruvello
