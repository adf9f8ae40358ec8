#pragma once

#include "engine/SliceSnapshotBuffer.h"

#include <juce_core/juce_core.h>

namespace ruvello
{

/** What the export needs to know of the plug-in's settings at the moment of the drag. */
struct SliceExportSettings
{
    juce::String rateName;        // the "rate" choice name, e.g. "1/16"
    bool reverse = false;
    float fadeInMs = 0.0f;
    float fadeOutMs = 0.0f;
    juce::File temporaryFolder;   // the system's temporary folder
};

/** The name of the folder of exported slices inside the temporary folder. */
inline constexpr const char* exportFolderName = "Ruvello Dragged Samples";

/** Reverses (when asked) and fades a slice as the user hears it, in place;
    fades are at least 3 ms and 2..a quarter of the slice. */
void renderSliceForExport (juce::AudioBuffer<float>& slice, double sampleRate,
                           bool reverse, float fadeInMs, float fadeOutMs);

/** A folder for exported slices that belongs to this user alone: the usual
    one under the temporary folder when it is ours, a real folder and
    private, else a fresh private folder next to it. Empty when neither can
    be had. [message thread] */
juce::File privateExportFolder (const juce::File& temporaryFolder);

/** Writes the newest published slice as a 24-bit WAV file into the export
    folder under a name of its own and returns that file; an empty file when
    nothing was written (no slice yet, no folder, no file, no writer, a
    failed write), in which case no partial file is left. [message thread] */
juce::File exportSlice (SliceSnapshotBuffer& snapshot, const SliceExportSettings& settings);

} // namespace ruvello
