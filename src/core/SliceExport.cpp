/*
 * Turns the newest captured slice into a WAV file on disk for dragging out. exportSlice reads the
 * slice from the snapshot buffer, reverses and fades it as heard, finds a folder with
 * privateExportFolder, claims a new name with createNewFile and fills it with writeWav, deleting
 * the file when the write fails. The folder and file helpers use POSIX calls that do not follow
 * links and reject entries owned by another user, since the folder lives under a temporary folder
 * shared by every user.
 */
#include "core/SliceExport.h"

#include "engine/Rounding.h"
#include "engine/SliceFades.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ruvello
{
namespace
{
    constexpr int bitsPerSample = 24;
    constexpr int streamBufferBytes = 32768;
    constexpr int maximumNameAttempts = 1000;

    /** A real folder (not a link) that only this user can write. The temporary
        folder is shared by every user: anyone may have made the usual
        folder first, or planted a link in its place. */
    bool isPrivateFolder (const juce::File& folder)
    {
        struct stat info {};

        // lstat reports a link itself rather than its target, so a planted link fails the
        // directory test below.
        if (lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
            return false;

        if (! S_ISDIR (info.st_mode) || info.st_uid != geteuid())
            return false;

        // A folder of ours with group or other permission bits is narrowed to 0700, and rejected
        // when that fails.
        if ((info.st_mode & 077) != 0 && chmod (folder.getFullPathName().toRawUTF8(), 0700) != 0)
            return false;

        return true;
    }

    /** Makes a new folder readable and writable by this user only. */
    bool makePrivateFolder (const juce::File& folder)
    {
        // An existing entry is accepted here only because the caller then checks it with
        // isPrivateFolder.
        return mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || errno == EEXIST;
    }

    juce::File freshPrivateFolder (const juce::File& temporaryFolder)
    {
        auto pattern = temporaryFolder.getChildFile (juce::String (exportFolderName) + "-XXXXXX")
                           .getFullPathName()
                           .toStdString();

        // mkdtemp replaces the six X characters in the string in place and creates the folder with
        // mode 0700, so the result is new and ours.
        if (mkdtemp (pattern.data()) == nullptr)
            return {};

        return juce::File (juce::String (pattern));
    }

    bool entryExists (const juce::File& file)
    {
        struct stat info {};
        return lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
    }

    /** Claims a name no entry has, links included, by creating the file
        exclusively: nothing planted under that name is ever opened. Names
        follow juce::File::getNonexistentChildFile's rule (a digit-ended
        name gets "_2", "_3" ...). */
    juce::File createNewFile (const juce::File& folder, const juce::String& baseName, const juce::String& extension)
    {
        for (int attempt = 1; attempt <= maximumNameAttempts; ++attempt)
        {
            auto name = baseName;

            if (attempt > 1)
                name << (juce::CharacterFunctions::isDigit (baseName.getLastCharacter()) ? "_" : "") << attempt;

            const auto file = folder.getChildFile (name + extension);

            if (entryExists (file))
                continue;

            const auto handle = open (file.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);

            if (handle >= 0)
            {
                close (handle);
                return file;
            }

            // EEXIST means another entry took the name between the check and the open, so the next
            // number is tried; any other error gives up.
            if (errno != EEXIST)
                return {};
        }

        return {};
    }

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& slice, double sampleRate)
    {
        auto stream = std::make_unique<juce::FileOutputStream> (file, streamBufferBytes);

        if (! stream->openedOk())
            return false;

        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
            stream.get(), sampleRate, (unsigned int) slice.getNumChannels(), bitsPerSample, {}, 0));

        // The writer owns the stream only when it was created.
        if (writer == nullptr)
            return false;

        // From here the writer owns the stream; on the failure path above the unique_ptr still
        // deletes it.
        stream.release();

        const auto written = writer->writeFromAudioSampleBuffer (slice, 0, slice.getNumSamples());

        // Destroying the writer writes the header and closes the file.
        writer.reset();
        return written;
    }
}

void renderSliceForExport (juce::AudioBuffer<float>& slice, double sampleRate,
                           bool reverse, float fadeInMs, float fadeOutMs)
{
    const auto length = slice.getNumSamples();

    if (reverse)
        slice.reverse (0, length);

    const auto minimum = roundHalfAway (sampleRate * 0.003);
    const auto fadeIn = roundHalfAway (fadeInMs * 0.001 * sampleRate);
    const auto fadeOut = roundHalfAway (fadeOutMs * 0.001 * sampleRate);
    // Worked example at 48 kHz: the minimum is 144 samples and a 10 ms fade is 480; for a
    // 1000-sample slice the quarter is 250, so both fades are clamped to 250. A 4-sample slice
    // gets a quarter of 2, so its fades are 2 samples.
    const auto quarter = juce::jmax (2, length / 4);
    const auto fadeInLength = juce::jlimit (2, quarter, juce::jmax (fadeIn, minimum));
    const auto fadeOutLength = juce::jlimit (2, quarter, juce::jmax (fadeOut, minimum));

    for (int j = 0; j < length; ++j)
    {
        const auto gain = sliceFadeGain (j, length, fadeInLength, fadeOutLength);

        for (int channel = 0; channel < slice.getNumChannels(); ++channel)
            slice.getWritePointer (channel)[j] *= gain;
    }
}

juce::File privateExportFolder (const juce::File& temporaryFolder)
{
    if (temporaryFolder == juce::File())
        return {};

    const auto usual = temporaryFolder.getChildFile (exportFolderName);

    if (makePrivateFolder (usual) && isPrivateFolder (usual))
        return usual;

    // The fallback is made once per session and kept while it stays ours.
    static juce::File fallback;

    // The cached fallback is reused only while it still lies under the same temporary folder and
    // passes the private check; otherwise a fresh one replaces it and the change is logged.
    if (fallback.getParentDirectory() != temporaryFolder || ! isPrivateFolder (fallback))
    {
        fallback = freshPrivateFolder (temporaryFolder);

        if (fallback == juce::File())
            return {};

        juce::Logger::writeToLog ("Ruvello: " + usual.getFullPathName()
                                  + " is not a private folder of this user; exporting slices to "
                                  + fallback.getFullPathName() + " instead");
    }

    return fallback;
}

juce::File exportSlice (SliceSnapshotBuffer& snapshot, const SliceExportSettings& settings)
{
    juce::AudioBuffer<float> slice;
    double sampleRate = 0.0;
    std::uint64_t sequence = 0;

    // Nothing is exported when no slice has been published or the slice has no channels or no
    // samples.
    if (! snapshot.readLatest (slice, sampleRate, sequence) || slice.getNumChannels() == 0 || slice.getNumSamples() == 0)
        return {};

    renderSliceForExport (slice, sampleRate, settings.reverse, settings.fadeInMs, settings.fadeOutMs);

    const auto folder = privateExportFolder (settings.temporaryFolder);

    if (folder == juce::File())
        return {};

    // A "/" in the rate name would be taken as a path separator, so "1/16" becomes "1-16"; the
    // sequence number keeps the names of different captures apart.
    const auto baseName = "Ruvello_" + settings.rateName.replace ("/", "-") + "_" + juce::String (sequence);
    const auto file = createNewFile (folder, baseName, ".wav");

    if (file == juce::File())
        return {};

    if (writeWav (file, slice, sampleRate))
        return file;

    // Removes the half-written file so a failed export leaves nothing behind.
    file.deleteFile();
    return {};
}

} // namespace ruvello
