#include "editor/desktop/DragHandCursor.h"

namespace ruvello::editor
{
namespace
{
    /** The hand's outline in image pixels: four fingers, a thumb and the
        palm. Overlapping pieces of one winding fill as their union. */
    juce::Path makeHandPath()
    {
        struct Finger
        {
            float left, top;
        };

        // Index to little finger; a one-pixel gap keeps them apart once outlined.
        constexpr Finger fingers[] = { { 4.0f, 3.5f }, { 7.0f, 2.0f }, { 10.0f, 2.5f }, { 13.0f, 4.5f } };
        constexpr float fingerWidth = 2.0f, fingersBottom = 10.0f;

        juce::Path hand;

        for (const auto& finger : fingers)
            hand.addRoundedRectangle (finger.left, finger.top, fingerWidth, fingersBottom - finger.top, fingerWidth / 2.0f);

        // The thumb leans out to the left from the palm's side.
        juce::Path thumb;
        thumb.addRoundedRectangle (0.0f, 0.0f, fingerWidth, 5.6f, fingerWidth / 2.0f);
        hand.addPath (thumb, juce::AffineTransform::rotation (-0.6f).translated (1.2f, 6.6f));

        // The palm narrows toward the wrist.
        juce::Path palm;
        palm.startNewSubPath (4.0f, 8.5f);
        palm.lineTo (15.0f, 8.5f);
        palm.lineTo (15.0f, 11.0f);
        palm.lineTo (12.5f, 14.5f);
        palm.lineTo (6.5f, 14.5f);
        palm.lineTo (4.0f, 12.0f);
        palm.closeSubPath();
        hand.addPath (palm.createPathWithRoundedCorners (1.5f));
        return hand;
    }
} // namespace

DragHandCursor::DragHandCursor()
    : cursor (createImage(), hotSpotX, hotSpotY)
{
}

juce::Image DragHandCursor::createImage()
{
    juce::Image image (juce::Image::ARGB, imageSize, imageSize, true);
    juce::Graphics g (image);
    const auto hand = makeHandPath();

    // A two-pixel stroke under the fill leaves one pixel of outline outside
    // the hand and none where its pieces overlap.
    g.setColour (juce::Colours::black);
    g.strokePath (hand, juce::PathStrokeType (2.0f));
    g.fillPath (hand);
    g.setColour (juce::Colours::white);
    g.fillPath (hand);
    return image;
}

} // namespace ruvello::editor
