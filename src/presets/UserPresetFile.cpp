#include "presets/UserPresetFile.h"

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>

#if JUCE_LINUX
 #include <cerrno>
 #include <dirent.h>
 #include <sys/inotify.h>
 #include <sys/stat.h>
 #include <sys/vfs.h>
 #include <unistd.h>
#endif

namespace ruvello
{
namespace
{
    /** A "*.xml" file of a folder, as the listing needs it. */
    struct FoundFile
    {
        juce::String name;
        juce::int64 size;
        juce::int64 modifiedStamp;   // only ever compared with itself
    };

    /** The folder's "*.xml" files (hidden ones included, no sub-folders), in
        the file system's order; nothing when the folder does not exist. */
    std::vector<FoundFile> findPresetFiles (const juce::File& folder)
    {
        std::vector<FoundFile> found;
        const auto ignoreCase = ! juce::File::areFileNamesCaseSensitive();

       #if JUCE_LINUX
        // One stat per file, relative to the open folder, and nanosecond
        // modification times: the browser asks for this list ten times a second.
        auto* directory = opendir (folder.getFullPathName().toRawUTF8());

        if (directory == nullptr)
            return found;

        const auto descriptor = dirfd (directory);

        while (const auto* entry = readdir (directory))
        {
            const auto name = juce::String::fromUTF8 (entry->d_name);
            struct stat info;

            if (name.matchesWildcard ("*.xml", ignoreCase)
                && fstatat (descriptor, entry->d_name, &info, 0) == 0
                && S_ISREG (info.st_mode))
            {
                found.push_back ({ name, (juce::int64) info.st_size,
                                   (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec });
            }
        }

        closedir (directory);
       #else
        juce::ignoreUnused (ignoreCase);

        if (folder.isDirectory())
            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.xml", juce::File::findFiles))
                found.push_back ({ entry.getFile().getFileName(), entry.getFileSize(),
                                   entry.getModificationTime().toMilliseconds() });
       #endif

        return found;
    }
}

bool isValidUserPresetId (const juce::String& userId)
{
    return userId.isNotEmpty() && userId.containsOnly (userPresetIdCharacters);
}

juce::int64 parseLeadingInt64 (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const auto isNegative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    using Magnitude = juce::uint64;
    const auto limit = isNegative ? (Magnitude) std::numeric_limits<juce::int64>::max() + 1u
                                  : (Magnitude) std::numeric_limits<juce::int64>::max();
    Magnitude magnitude = 0;

    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
    {
        const auto digit = (Magnitude) (c - '0');
        magnitude = magnitude > (limit - digit) / 10u ? limit : magnitude * 10u + digit;
    }

    if (! isNegative)
        return (juce::int64) magnitude;

    return magnitude == limit ? std::numeric_limits<juce::int64>::min() : -(juce::int64) magnitude;
}

std::optional<UserPresetInfo> readUserPresetInfo (const juce::File& file)
{
    // Parsed from text, so an entity in the file can never pull in another file.
    auto xml = juce::XmlDocument (file.loadFileAsString()).getDocumentElement();

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (userPresetRootTag))
        return std::nullopt;

    UserPresetInfo info;
    info.id = file.getFileNameWithoutExtension();
    info.name = xml->getStringAttribute ("name").trim();
    info.createdAt = parseLeadingInt64 (xml->getStringAttribute ("createdAt"));

    if (info.name.isEmpty())
        info.name = info.id;

    return info;
}

bool writeUserPresetFile (const juce::XmlElement& preset, const juce::File& target)
{
    // Not "*.xml": a file left behind by a crash is never listed as a preset.
    juce::TemporaryFile temporary (target, target.getSiblingFile (target.getFileNameWithoutExtension() + ".tmp"));

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed())
            return false;

        preset.writeTo (out, {});
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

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
} // namespace

/** One listing's view of its folder's watch. Only local file systems are
    watched: on a network or FUSE file system a change made elsewhere sends no
    event. */
class UserPresetListing::FolderWatch final
{
public:
    FolderWatch() = default;
    ~FolderWatch() { stop(); }

    /** Watches folder unless it is watched already; false when it cannot be. */
    bool watch (const juce::File& folder)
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

    /** True when folder is still the watched folder and nothing in it changed
        since the last question. */
    bool isUnchanged (const juce::File& folder)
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

private:
    int watchId = -1;
    dev_t device = 0;
    ino_t inode = 0;
    juce::uint64 seenChanges = 0;

    bool isWatching() const noexcept { return watchId >= 0; }

    void stop()
    {
        if (watchId >= 0)
            SharedFolderWatcher::get().remove (watchId);

        watchId = -1;
    }

    static bool isOnLocalFileSystem (const char* path)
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
};
#else
/** Without a way to learn of changes, every listing reads the folder. */
class UserPresetListing::FolderWatch final
{
public:
    bool watch (const juce::File&) { return false; }
    bool isUnchanged (const juce::File&) { return false; }
};
#endif

UserPresetListing::UserPresetListing()
    : folderWatch (std::make_unique<FolderWatch>())
{
}

UserPresetListing::~UserPresetListing() = default;

std::vector<UserPresetInfo> UserPresetListing::list (const juce::File& folder)
{
    if (folder != listedFolder)
    {
        entriesByName.clear();
        listedFolder = folder;
        lastListingIsCurrent = false;
    }

    // The browser asks ten times a second; a large folder costs a system call
    // per file to look at, so an unchanged one is not looked at again.
    const auto isUnchanged = folderWatch->isUnchanged (folder);

    if (lastListingIsCurrent && isUnchanged)
        return lastListing;

    // Watched before it is read, so a change made during the reading shows
    // at the next listing.
    const auto isWatched = folderWatch->watch (folder);
    const auto thisListing = ++listingNumber;
    std::vector<UserPresetInfo> presets;

    for (const auto& found : findPresetFiles (folder))
    {
        auto [position, isNew] = entriesByName.try_emplace (found.name);
        auto& entry = position->second;

        if (isNew || entry.size != found.size || entry.modifiedStamp != found.modifiedStamp)
        {
            entry.size = found.size;
            entry.modifiedStamp = found.modifiedStamp;
            entry.info = readUserPresetInfo (folder.getChildFile (found.name));
        }

        entry.lastSeen = thisListing;

        if (entry.info.has_value())
            presets.push_back (*entry.info);
    }

    for (auto entry = entriesByName.begin(); entry != entriesByName.end();)
        entry = entry->second.lastSeen == thisListing ? std::next (entry) : entriesByName.erase (entry);

    std::stable_sort (presets.begin(), presets.end(), [] (const UserPresetInfo& a, const UserPresetInfo& b)
    {
        if (a.createdAt != b.createdAt)
            return a.createdAt < b.createdAt;

        return a.name.compareIgnoreCase (b.name) < 0;
    });

    lastListing = presets;
    lastListingIsCurrent = isWatched;
    return presets;
}

} // namespace ruvello
