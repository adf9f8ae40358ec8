#include "presets/UserPresetFile.h"

#include <algorithm>
#include <chrono>
#include <limits>

#if JUCE_LINUX
 #include <cerrno>
 #include <dirent.h>
 #include <sys/stat.h>
#endif

namespace ruvello
{
namespace
{
    /** A "*.xml" file of a folder, as the listing needs it. */
    struct FoundFile
    {
        juce::String name;
        UserPresetListing::FileStamp stamp;
    };

   #if JUCE_LINUX
    juce::int64 nanosecondsOf (const struct timespec& time)
    {
        return (juce::int64) time.tv_sec * 1000000000 + (juce::int64) time.tv_nsec;
    }
   #endif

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
                found.push_back ({ name, { (juce::int64) info.st_size, nanosecondsOf (info.st_mtim),
                                           nanosecondsOf (info.st_ctim), (juce::uint64) info.st_ino } });
            }
        }

        closedir (directory);
       #else
        juce::ignoreUnused (ignoreCase);

        if (folder.isDirectory())
            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.xml", juce::File::findFiles))
                found.push_back ({ entry.getFile().getFileName(),
                                   { entry.getFileSize(), entry.getModificationTime().toMilliseconds() } });
       #endif

        return found;
    }
}

bool isValidUserPresetId (const juce::String& userId)
{
    return userId.isNotEmpty() && ! userId.containsChar ('/') && ! userId.containsChar (juce::File::getSeparatorChar());
}

juce::File userPresetFileIn (const juce::File& folder, const juce::String& userId)
{
    if (folder.getFullPathName().isEmpty() || ! isValidUserPresetId (userId))
        return {};

    // Not getChildFile: it takes "~x.xml" for a home folder and strips a
    // leading "./", so a listed name would lead to another file.
    const auto fileName = userId + ".xml";
    const juce::File file (juce::File::addTrailingSeparator (folder.getFullPathName()) + fileName);

    if (file.getParentDirectory() != folder || file.getFileName() != fileName)
        return {};

    return file;
}

bool isSurelyAbsent (const juce::File& file)
{
   #if JUCE_LINUX
    const auto path = file.getFullPathName();
    struct stat info;

    // Any failure but "no such name" leaves the name possibly there.
    if (path.isEmpty() || stat (path.toRawUTF8(), &info) == 0 || errno != ENOENT)
        return false;

    // A link is there itself, even one to something missing.
    if (lstat (path.toRawUTF8(), &info) == 0 || errno != ENOENT)
        return false;

    // The name is missing from its folder, or a folder on the way is.
    const auto parent = file.getParentDirectory();
    return parent != file && (parent.isDirectory() || isSurelyAbsent (parent));
   #else
    return ! file.exists();
   #endif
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

UserPresetListing::UserPresetListing (std::chrono::nanoseconds recentChangeWindow)
    : recentChangeWindowNs ((juce::int64) recentChangeWindow.count())
{
}

const std::vector<UserPresetInfo>& UserPresetListing::list (const juce::File& folder)
{
    if (folder != listedFolder)
    {
        entriesByName.clear();
        listedFolder = folder;
        lastListingIsCurrent = false;
    }

    // The browser asks ten times a second; a large folder costs a system call
    // per file to look at, so an unchanged one is not looked at again.
    const auto isUnchanged = folderWatch.isUnchanged (folder);

    if (lastListingIsCurrent && isUnchanged)
        return lastListing;

    // Watched before it is read, so a change made during the reading shows
    // at the next listing.
    const auto isWatched = folderWatch.watch (folder);
    const auto thisListing = ++listingNumber;
    std::vector<UserPresetInfo> presets;

    const auto settledBefore = (juce::int64) std::chrono::duration_cast<std::chrono::nanoseconds> (
                                   std::chrono::system_clock::now().time_since_epoch()).count() - recentChangeWindowNs;

    for (const auto& found : findPresetFiles (folder))
    {
        auto [position, isNew] = entriesByName.try_emplace (found.name);
        auto& entry = position->second;

        if (isNew || ! entry.isSettled || entry.stamp != found.stamp)
        {
            entry.stamp = found.stamp;
            entry.isSettled = found.stamp.changed < settledBefore;
            // Read through the file its identifier names, so that what is
            // listed is exactly what loading and deleting reach.
            const auto file = userPresetFileIn (folder, found.name.dropLastCharacters (4));
            entry.info = file != juce::File() ? readUserPresetInfo (file) : std::nullopt;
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

    if (presets != lastListing)
    {
        lastListing = std::move (presets);
        ++version;
    }

    lastListingIsCurrent = isWatched;
    return lastListing;
}

} // namespace ruvello
