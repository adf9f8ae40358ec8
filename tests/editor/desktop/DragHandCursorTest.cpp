/*
 * Checks the drag cursor's image and its sharing. The image must be imageSize square with alpha
 * and have its hot spot on a pale pixel. Every pale pixel must be bordered by pixels that are not
 * transparent. The pale and dark pixel counts must fit a hand, and row 5 must cross four separate
 * fingers. A second test checks that SharedResourcePointer holders get one cursor object, distinct
 * from JUCE's dragging and normal cursors.
 */
#include "editor/desktop/DragHandCursor.h"

#include <gtest/gtest.h>

namespace ruvello::editor
{
namespace
{
    // Transparent means alpha below 0x20; pale needs full opacity and brightness over 0.9, dark
    // needs alpha over 0xc0 and brightness under 0.1, so part-opaque edge pixels count as neither.
    bool isTransparent (juce::Colour c) { return c.getAlpha() < 0x20; }
    bool isPaleOpaque (juce::Colour c) { return c.getAlpha() == 0xff && c.getBrightness() > 0.9f; }
    bool isDarkOpaque (juce::Colour c) { return c.getAlpha() > 0xc0 && c.getBrightness() < 0.1f; }
} // namespace

TEST (DragHandCursor, IsAPaleHandOutlinedInDarkWithTheHotSpotInIt)
{
    const auto image = DragHandCursor::createImage();
    ASSERT_EQ (image.getWidth(), DragHandCursor::imageSize);
    ASSERT_EQ (image.getHeight(), DragHandCursor::imageSize);
    ASSERT_TRUE (image.hasAlphaChannel());

    EXPECT_TRUE (isPaleOpaque (image.getPixelAt (DragHandCursor::hotSpotX, DragHandCursor::hotSpotY)));

    int pale = 0, dark = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            pale += isPaleOpaque (c) ? 1 : 0;
            dark += isDarkOpaque (c) ? 1 : 0;

            // Seen on any background: no pale pixel meets the transparent
            // surroundings or the image's edge without dark in between.
            if (! isPaleOpaque (c))
                continue;

            for (const auto& step : { juce::Point<int> (1, 0), { -1, 0 }, { 0, 1 }, { 0, -1 } })
            {
                const auto n = juce::Point<int> (x, y) + step;
                SCOPED_TRACE (juce::String (x) + ", " + juce::String (y));
                // A pale pixel on the image's border has a neighbour outside it, which ends the
                // test at once rather than reading past the image.
                ASSERT_TRUE (image.getBounds().contains (n));
                EXPECT_FALSE (isTransparent (image.getPixelAt (n.x, n.y)));
            }
        }
    }

    // A hand, not a dot or a filled square.
    EXPECT_GT (pale, 40);
    EXPECT_GT (dark, 30);
    // The upper bound keeps pale and dark pixels together below three quarters of the image's
    // area, so a filled square fails.
    EXPECT_LT (pale + dark, DragHandCursor::imageSize * DragHandCursor::imageSize * 3 / 4);

    // The fingers stand apart: a row through them crosses pale, dark, pale four times.
    int fingers = 0;
    bool inFinger = false;

    for (int x = 0; x < image.getWidth(); ++x)
    {
        // Fingers are counted as runs of pale pixels along row 5: each change from not pale to
        // pale adds one, so the dark outline between fingers separates them.
        const auto isFinger = isPaleOpaque (image.getPixelAt (x, 5));
        fingers += (isFinger && ! inFinger) ? 1 : 0;
        inFinger = isFinger;
    }

    EXPECT_EQ (fingers, 4);
}

TEST (DragHandCursor, AllHoldersShareOneCursorThatIsNotJucesOwn)
{
    // Both holders share one DragHandCursor while either lives, so their cursors must be the same
    // object, not merely equal ones.
    const juce::SharedResourcePointer<DragHandCursor> first;
    const juce::SharedResourcePointer<DragHandCursor> second;

    EXPECT_EQ (&first->getCursor(), &second->getCursor());
    EXPECT_EQ (first->getCursor(), second->getCursor());
    EXPECT_NE (first->getCursor(), juce::MouseCursor::DraggingHandCursor);
    EXPECT_NE (first->getCursor(), juce::MouseCursor::NormalCursor);
}

} // namespace ruvello::editor
