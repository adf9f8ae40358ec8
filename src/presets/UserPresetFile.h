#pragma once

#include "presets/PresetFolderWatch.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ruvello
{

/** One listed user preset. */
struct UserPresetInfo
{
    juce::String id;            // the file name without ".xml"
    juce::String name;          // trimmed "name", or the id when that is empty
    juce::int64 createdAt = 0;  // ms since 1970-01-01 UTC

    bool operator== (const UserPresetInfo& other) const
    {
        return id == other.id && name == other.name && createdAt == other.createdAt;
    }

    bool operator!= (const UserPresetInfo& other) const { return ! operator== (other); }
};

/** Root element of a user preset file. */
inline constexpr const char* userPresetRootTag = "RuvelloUserPreset";

/** Whether text can name a preset file without leaving the preset folder:
    it is not empty and holds no path separator. Saving makes 32 hexadecimal
    digits, but files copied in by hand carry any name, and every one the
    listing shows must load and delete. */
bool isValidUserPresetId (const juce::String& userId);

/** folder / (userId + ".xml"), built without reading the identifier as a
    path (a leading "~" or "." means nothing); the empty file for an invalid
    identifier or an empty folder. The file need not exist. */
juce::File userPresetFileIn (const juce::File& folder, const juce::String& userId);

/** True only when the file system says that nothing is at file's path: the
    lookup found the name, or a folder on the way, missing in a folder it
    could look in. False when something is there, and whenever the lookup
    fails otherwise (no permission, a file in a folder's place, links in a
    loop, a link to something missing, as a drive not mounted leaves it):
    then the name may still be there. */
bool isSurelyAbsent (const juce::File& file);

/** Leading white space, an optional sign, then digits up to the first other
    character; 0 without digits. Saturates instead of overflowing. */
juce::int64 parseLeadingInt64 (const juce::String& text);

/** The listing entry of a preset file; nothing when it does not parse or its
    root is another element. */
std::optional<UserPresetInfo> readUserPresetInfo (const juce::File& file);

/** Writes a preset document next to target under a name the listing ignores,
    then moves it over target in one step; the temporary file never stays. */
bool writeUserPresetFile (const juce::XmlElement& preset, const juce::File& target);

/** Lists the preset files of a folder, parsing only files that are new or
    whose stamp changed since the last listing. Where the system reports
    changes in a folder, an unchanged folder is not read again at all. */
class UserPresetListing final
{
public:
    /** A file system stamps changes from a clock that moves in steps (of
        some milliseconds, or of seconds on some file systems): a second change
        in the step of the first leaves the stamp as it was. A file changed
        less than recentChangeWindow before a listing is therefore read again
        at the next one; the default lies above FAT's 2 s step. */
    explicit UserPresetListing (std::chrono::nanoseconds recentChangeWindow = std::chrono::seconds (3));

    /** The sorted listing of folder: ascending by creation time, then by name
        ignoring case, then in the file system's order. It stays valid until
        the next call. [message thread] */
    const std::vector<UserPresetInfo>& list (const juce::File& folder);

    /** A number that changes whenever a listing differs from the one before,
        so a caller that keeps what it showed knows when to look again. */
    juce::uint64 getVersion() const noexcept { return version; }

    /** What tells one version of a file from another without reading it.
        Size and modification time alone do not: cp -p, rsync -a and touch -r
        put an old time on new contents of the same size. The change time
        (and, for a file moved in, the inode) still differs; both are known
        on Linux only, and 0 elsewhere. */
    struct FileStamp
    {
        juce::int64 size = 0;
        juce::int64 modified = 0;   // only ever compared with itself
        juce::int64 changed = 0;    // ns since 1970-01-01 UTC
        juce::uint64 inode = 0;

        bool operator== (const FileStamp& other) const noexcept
        {
            return size == other.size && modified == other.modified && changed == other.changed && inode == other.inode;
        }

        bool operator!= (const FileStamp& other) const noexcept { return ! operator== (other); }
    };

private:
    struct Entry
    {
        FileStamp stamp;
        bool isSettled = false;   // stamped so long after its last change that another would show
        std::optional<UserPresetInfo> info;
        juce::uint64 lastSeen = 0;
    };

    const juce::int64 recentChangeWindowNs;
    juce::File listedFolder;
    std::unordered_map<juce::String, Entry> entriesByName;
    juce::uint64 listingNumber = 0;
    PresetFolderWatch folderWatch;
    std::vector<UserPresetInfo> lastListing;
    bool lastListingIsCurrent = false;
    juce::uint64 version = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserPresetListing)
};

} // namespace ruvello
