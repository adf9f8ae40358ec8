#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello
{

/** JUCE's own message box look (LookAndFeel_V4: its colours, fonts and text
    layout), with its warning icon inside the box. JUCE draws the triangle
    from beyond the box's top-left corner, cut off by the edges; here it
    stands as far in from the box's left and top edges as the text stands
    from the top, left of the text. Other boxes are JUCE's. [message thread] */
class WarningBoxLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                       const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout) override;

    /** How far the text of a box with an icon stands from the box's top, in px. */
    static constexpr int textMargin = 30;

    /** Where the text of a box with an icon begins, from the box's left, in px. */
    static constexpr int textLeft = 81;

    /** The warning icon's square in a box of that size. */
    static juce::Rectangle<int> getIconArea (juce::Rectangle<int> boxBounds);
};

/** The one instance every warning box uses. [message thread] */
WarningBoxLookAndFeel& getWarningBoxLookAndFeel();

} // namespace ruvello
