/*
 * Brings a window size stored in the state tree up to today's unit and into the window's limits.
 * restoreEditorSize reads the three properties, convertStoredEditorSize rescales older versions,
 * the new version is written back to the tree, and clampEditorSize bounds the size the window
 * opens at.
 */
#include "editor/window/EditorWindowSize.h"

namespace ruvello::editor
{

StoredEditorSize convertStoredEditorSize (StoredEditorSize stored) noexcept
{
    if (stored.version < 1)
    {
        // Scales by 1.25, the inverse of 0.8.
        stored.width = juce::roundToInt (static_cast<float> (stored.width) * 1.25f);
        stored.height = juce::roundToInt (static_cast<float> (stored.height) * 1.25f);
    }

    // Runs after the rescale, so a version 0 size of 760 x 520 first becomes 950 x 650 and then
    // 950 x 630.
    if (stored.version <= 1 && stored.width == 950 && stored.height == 650)
        stored.height = 630;

    if (stored.version < currentEditorSizeVersion)
        stored.version = currentEditorSizeVersion;

    return stored;
}

StoredEditorSize clampEditorSize (StoredEditorSize size) noexcept
{
    size.width = juce::jlimit (minEditorWidth, maxEditorWidth, size.width);
    size.height = juce::jlimit (minEditorHeight, maxEditorHeight, size.height);
    return size;
}

StoredEditorSize restoreEditorSize (juce::ValueTree& state)
{
    StoredEditorSize stored;
    stored.width = state.getProperty ("editorWidth", defaultEditorWidth);
    stored.height = state.getProperty ("editorHeight", defaultEditorHeight);
    stored.version = state.getProperty ("editorSizeVersion", 0);

    const auto converted = convertStoredEditorSize (stored);
    state.setProperty ("editorSizeVersion", converted.version, nullptr);
    return clampEditorSize (converted);
}

} // namespace ruvello::editor
