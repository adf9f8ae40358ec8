#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::editor
{

/** The open hand shown over things the user can drag. JUCE 7.0.5 on Linux
    builds its own dragging-hand cursor from a built-in GIF whose decoder
    reads past its buffer, so this hand is drawn in code instead. Hold it
    through a juce::SharedResourcePointer: the one native cursor is made
    with its first holder and freed with its last, never after JUCE has
    shut down. [message thread] */
class DragHandCursor final
{
public:
    DragHandCursor();

    /** The cursor to give a component. */
    const juce::MouseCursor& getCursor() const noexcept { return cursor; }

    /** The hand: white with a dark outline on a transparent square of imageSize pixels. */
    static juce::Image createImage();

    /** Width and height of the image, in pixels. */
    static constexpr int imageSize = 16;

    /** The point in the palm that the pointer's position is taken from. */
    static constexpr int hotSpotX = 9, hotSpotY = 11;

private:
    juce::MouseCursor cursor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragHandCursor)
};

} // namespace ruvello::editor
