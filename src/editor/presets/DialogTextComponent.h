#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::editor
{

/** A title or message of a preset dialog: fitted text in one colour, with a
    font snapped to the component's pixels. Clicks go through to the dialog.
    [message thread] */
class DialogTextComponent final : public juce::Component
{
public:
    DialogTextComponent (juce::String text, juce::Font font, juce::Colour colour,
                         juce::Justification justification, int maximumLines);
    ~DialogTextComponent() override;

    void paint (juce::Graphics& g) override;

    const juce::String& getText() const noexcept { return text; }
    const juce::Font& getFont() const noexcept { return font; }
    juce::Colour getColour() const noexcept { return colour; }
    juce::Justification getJustification() const noexcept { return justification; }
    int getMaximumLines() const noexcept { return maximumLines; }

private:
    juce::String text;
    juce::Font font;
    juce::Colour colour;
    juce::Justification justification;
    int maximumLines;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogTextComponent)
};

} // namespace ruvello::editor
