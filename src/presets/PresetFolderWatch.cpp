#include "presets/PresetFolderWatch.h"

#if JUCE_LINUX
 #include <cerrno>
 #include <map>
 #include <mutex>
 #include <optional>
 #include <sys/inotify.h>
 #include <sys/stat.h>
 #include <sys/vfs.h>
 #include <unistd.h>
#endif

namespace ruvello
{
#if JUCE_LINUX
namespace
{
    /** The process's one inotify instance and the folders watched through it.
        The system grants each user few instances (128 by default), shared by
        the host, every plug-in instance in it and the user's other programs,
        so all listings of the process share this one. Each watch counts the
        changes reported for it; a listing compares the count with the one it
        saw last, so a change read by one listing is not lost to another. */
    class SharedFolderWatcher final
    {
    public:
        static SharedFolderWatcher& get()
        {
            static SharedFolderWatcher watcher;
            return watcher;
        }

        /** Watches path (more users of one folder share its watch) and
            returns the watch, or -1 when the system refuses one. */
        int add (const char* path)
        {
            const std::lock_guard<std::mutex> lock (mutex);

            if (descriptor < 0)
                descriptor = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);

            if (descriptor < 0)
                return -1;

            constexpr auto changes = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM
                                   | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
            const auto watch = inotify_add_watch (descriptor, path, changes);

            if (watch < 0)
            {
                closeWhenUnused();
                return -1;
            }

            ++watches[watch].users;
            return watch;
        }

        void remove (int watch)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            const auto found = watches.find (watch);

            if (found == watches.end() || --found->second.users > 0)
                return;

            if (! found->second.ended)
                inotify_rm_watch (descriptor, watch);

            watches.erase (found);
            closeWhenUnused();
        }

        /** The number of changes reported for watch so far, after taking the
            events waiting; nullopt once the watch has ended. */
        std::optional<juce::uint64> changeCount (int watch)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            takeEvents();
            const auto found = watches.find (watch);

            if (found == watches.end() || found->second.ended)
                return std::nullopt;

            return found->second.changes;
        }

    private:
        struct Watch
        {
            int users = 0;
            juce::uint64 changes = 0;
            bool ended = false;
        };

        std::mutex mutex;
        int descriptor = -1;
        std::map<int, Watch> watches;

        SharedFolderWatcher() = default;
        ~SharedFolderWatcher()
        {
            if (descriptor >= 0)
                close (descriptor);
        }

        void closeWhenUnused()
        {
            if (watches.empty() && descriptor >= 0)
            {
                close (descriptor);
                descriptor = -1;
            }
        }

        void takeEvents()
        {
            alignas (struct inotify_event) char events[4096];

            while (descriptor >= 0)
            {
                const auto numBytes = read (descriptor, events, sizeof (events));

                if (numBytes < 0 && errno == EINTR)
                    continue;

                if (numBytes <= 0)
                {
                    // Nothing more waiting; any other failure ends every watch,
                    // whose listings then read their folders each time.
                    if (numBytes == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                        for (auto& watch : watches)
                            watch.second.ended = true;

                    return;
                }

                for (ssize_t offset = 0; offset < numBytes;)
                {
                    const auto* event = reinterpret_cast<const struct inotify_event*> (events + offset);
                    offset += (ssize_t) (sizeof (struct inotify_event) + event->len);

                    // Events were lost: any folder may have changed.
                    if ((event->mask & IN_Q_OVERFLOW) != 0)
                    {
                        for (auto& watch : watches)
                            ++watch.second.changes;

                        continue;
                    }

                    const auto found = watches.find (event->wd);

                    if (found == watches.end())
                        continue;

                    ++found->second.changes;

                    if ((event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) != 0)
                        found->second.ended = true;
                }
            }
        }

        JUCE_DECLARE_NON_COPYABLE (SharedFolderWatcher)
    };

    /** False on network and FUSE file systems, where a change made elsewhere
        sends no event. */
    bool isOnLocalFileSystem (const char* path)
    {
        struct statfs info;

        if (statfs (path, &info) != 0)
            return false;

        const auto type = (juce::uint32) info.f_type;

        for (const juce::uint32 remote : { 0x6969u /* NFS */, 0x517Bu /* SMB */, 0xFF534D42u /* CIFS */, 0xFE534D42u /* SMB2 */,
                                           0x65735546u /* FUSE */, 0x01021997u /* 9P */, 0x00C36400u /* Ceph */,
                                           0x5346414Fu /* AFS */, 0x73757245u /* Coda */ })
            if (type == remote)
                return false;

        return true;
    }
} // namespace

PresetFolderWatch::~PresetFolderWatch()
{
    stop();
}

bool PresetFolderWatch::watch (const juce::File& folder)
{
    struct stat info;
    const auto* path = folder.getFullPathName().toRawUTF8();

    if (isWatching() && stat (path, &info) == 0 && info.st_dev == device && info.st_ino == inode)
        return true;

    stop();

    if (! isOnLocalFileSystem (path))
        return false;

    auto& watcher = SharedFolderWatcher::get();
    watchId = watcher.add (path);

    // Taken after the watch exists: a folder put in its place meanwhile
    // differs from what the next question finds, or sent an event.
    const auto changes = watchId >= 0 ? watcher.changeCount (watchId) : std::nullopt;

    if (! changes.has_value() || stat (path, &info) != 0)
    {
        stop();
        return false;
    }

    device = info.st_dev;
    inode = info.st_ino;
    seenChanges = *changes;
    return true;
}

bool PresetFolderWatch::isUnchanged (const juce::File& folder)
{
    if (! isWatching())
        return false;

    struct stat info;

    // A parent renamed or a link pointed elsewhere sends the folder no event.
    if (stat (folder.getFullPathName().toRawUTF8(), &info) != 0 || info.st_dev != device || info.st_ino != inode)
    {
        stop();
        return false;
    }

    const auto changes = SharedFolderWatcher::get().changeCount (watchId);

    if (! changes.has_value())
    {
        stop();
        return false;
    }

    const auto unchanged = *changes == seenChanges;
    seenChanges = *changes;
    return unchanged;
}

void PresetFolderWatch::stop()
{
    if (watchId >= 0)
        SharedFolderWatcher::get().remove (watchId);

    watchId = -1;
}
#else
// Without a way to learn of changes, every listing reads the folder.
PresetFolderWatch::~PresetFolderWatch() = default;

bool PresetFolderWatch::watch (const juce::File&)
{
    return false;
}

bool PresetFolderWatch::isUnchanged (const juce::File&)
{
    return false;
}
#endif
} // namespace ruvello
