#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ruvello::editor
{

inline constexpr int minEditorWidth = 775, minEditorHeight = 525;
inline constexpr int maxEditorWidth = 1375, maxEditorHeight = 950;
inline constexpr int defaultEditorWidth = 950, defaultEditorHeight = 630;

/** The size unit the editor stores today. */
inline constexpr int currentEditorSizeVersion = 2;

/** A window size as the state tree holds it. */
struct StoredEditorSize
{
    int width = defaultEditorWidth;
    int height = defaultEditorHeight;
    int version = 0;
};

/** A stored size in today's unit: sizes before version 1 were 0.8 of today's,
    and version 1's default of 950 x 650 became 950 x 630. The version is the
    one to store back (2 unless it was already above). Not clamped. */
StoredEditorSize convertStoredEditorSize (StoredEditorSize stored) noexcept;

/** The size within the window's limits. */
StoredEditorSize clampEditorSize (StoredEditorSize size) noexcept;

/** Reads "editorWidth", "editorHeight" and "editorSizeVersion" (defaults
    950, 630 and 0), writes the converted version back and returns the size
    to open at. [message thread] */
StoredEditorSize restoreEditorSize (juce::ValueTree& state);

} // namespace ruvello::editor
