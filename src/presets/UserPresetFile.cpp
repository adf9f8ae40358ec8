#include "presets/UserPresetFile.h"

#include <algorithm>
#include <limits>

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
/** An inotify watch on one folder. Only local file systems are watched: on a
    network or FUSE file system a change made elsewhere sends no event. */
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

        descriptor = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);

        if (descriptor < 0)
            return false;

        constexpr auto changes = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO
                               | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
        watchDescriptor = inotify_add_watch (descriptor, path, changes);

        // Taken after the watch exists: a folder put in its place meanwhile
        // differs from what the next question finds, or sent an event.
        if (watchDescriptor < 0 || stat (path, &info) != 0)
        {
            stop();
            return false;
        }

        device = info.st_dev;
        inode = info.st_ino;
        return true;
    }

    /** True when folder is still the watched folder and nothing in it changed
        since the last question; takes the events reported meanwhile. */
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

        alignas (struct inotify_event) char events[4096];
        auto changed = false;
        auto watchEnded = false;

        for (;;)
        {
            const auto numBytes = read (descriptor, events, sizeof (events));

            if (numBytes < 0 && errno == EINTR)
                continue;

            if (numBytes < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;

            if (numBytes <= 0)
            {
                stop();
                return false;
            }

            changed = true;

            for (ssize_t offset = 0; offset < numBytes;)
            {
                const auto* event = reinterpret_cast<const struct inotify_event*> (events + offset);
                watchEnded = watchEnded || (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW | IN_UNMOUNT)) != 0;
                offset += (ssize_t) (sizeof (struct inotify_event) + event->len);
            }
        }

        if (watchEnded)
            stop();

        return ! changed;
    }

private:
    int descriptor = -1;
    int watchDescriptor = -1;
    dev_t device = 0;
    ino_t inode = 0;

    bool isWatching() const noexcept { return watchDescriptor >= 0; }

    void stop()
    {
        if (descriptor >= 0)
            close (descriptor);

        descriptor = -1;
        watchDescriptor = -1;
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
