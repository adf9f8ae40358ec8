/*
 * Checks restoreEditorSize on a state tree. Sizes saved under older size versions are converted to
 * today's unit once and the result is clamped to the allowed range. editorSizeVersion is raised to
 * 2, while a later version is left alone.
 */
#include "editor/window/EditorWindowSize.h"

#include <gtest/gtest.h>

namespace ruvello::editor
{
namespace
{

TEST (EditorWindowSize, OlderSizesAreConvertedOnceThenClamped)
{
    struct Case
    {
        const char* what;
        bool hasVersion;
        int width, height, version;
        int expectedWidth, expectedHeight, storedVersion;
    };

    // A size saved without a version or under version 0 is divided by 0.8, with halves rounded to
    // even: 950 / 0.8 = 1187.5 gives 1188, and 650 / 0.8 = 812.5 gives 812. Version 1's old 950 x
    // 650 default becomes 950 x 630. Results are clamped to at least 775 x 525 and at most 1375
    // wide, so 100 x 100 becomes 125 x 125 and then 775 x 525.
    const Case cases[] = {
        { "no version: the old unit was 0.8 of today's", false, 1000, 700, 0, 1250, 875, 2 },
        { "version 0, halves round to even", true, 950, 650, 0, 1188, 812, 2 },
        { "version 1's old default", true, 950, 650, 1, 950, 630, 2 },
        { "version 1, any other size stays", true, 1000, 700, 1, 1000, 700, 2 },
        { "current version, clamped", true, 2000, 300, 2, 1375, 525, 2 },
        { "current version, 950 x 650 stays", true, 950, 650, 2, 950, 650, 2 },
        { "a later version is kept", true, 800, 600, 3, 800, 600, 3 },
        { "version 0 too small even after scaling", true, 100, 100, 0, 775, 525, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::ValueTree state ("RuvelloState");
        state.setProperty ("editorWidth", c.width, nullptr);
        state.setProperty ("editorHeight", c.height, nullptr);

        if (c.hasVersion)
            state.setProperty ("editorSizeVersion", c.version, nullptr);

        const auto size = restoreEditorSize (state);
        EXPECT_EQ (size.width, c.expectedWidth);
        EXPECT_EQ (size.height, c.expectedHeight);
        // The stored version is raised to 2 for older sizes; a later one is kept.
        EXPECT_EQ (static_cast<int> (state.getProperty ("editorSizeVersion")), c.storedVersion);
        // Only the layout writes the size back, once the window has it.
        EXPECT_EQ (static_cast<int> (state.getProperty ("editorWidth")), c.width);
    }
}

TEST (EditorWindowSize, AnEmptyStateOpensAtTheDefaultSize)
{
    juce::ValueTree state ("RuvelloState");
    const auto size = restoreEditorSize (state);
    // The default 950 x 630 under version 0 is an old-unit size: 1187.5 x 787.5.
    EXPECT_EQ (size.width, 1188);
    // 950 x 630 divided by 0.8 is 1187.5 x 787.5, and both halves round to the even 1188 and 788.
    EXPECT_EQ (size.height, 788);
}

} // namespace
} // namespace ruvello::editor
