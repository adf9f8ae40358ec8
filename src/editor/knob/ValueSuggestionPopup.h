#pragma once

#include "look/RenderedImageCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

namespace ruvello::editor
{

/** A list of round values beside a value label; one click on a value applies
    it. Up to 20 buttons in columns of at most five, placed inside the parent
    so that it covers neither the anchor nor an area to keep clear.
    [message thread] */
class ValueSuggestionPopup final : public juce::Component
{
public:
    using ApplyFunction = std::function<void (double)>;

    static constexpr int maxValues = 20;
    static constexpr int maxRows = 5;
    static constexpr int rowHeight = 23;
    static constexpr int margin = 5;

    ValueSuggestionPopup();
    ~ValueSuggestionPopup() override;

    /** Fills the list and places it inside its parent beside anchor, or hides
        it when nothing fits or nothing is offered. texts, when given, label the
        first values (choice names). keepClear is in the parent's coordinates;
        an empty one means none. */
    void showFor (juce::Component& anchor, const std::vector<double>& valuesToShow, const juce::String& suffix,
                  ApplyFunction apply, const juce::StringArray& textsToShow = {},
                  juce::Rectangle<int> keepClear = {});

    /** Hides the list and forgets what a click would have done. */
    void dismiss();

    /** The click action of button index: hides the list, then applies the value. */
    void chooseValue (int index);

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getShownCount() const noexcept { return shownCount; }
    int getNumColumns() const noexcept { return columns; }
    int getRowsPerColumn() const noexcept { return rowsPerColumn; }
    int getColumnWidth() const noexcept { return columnWidth; }
    const std::vector<double>& getValues() const noexcept { return values; }
    bool hasApplyChoice() const noexcept { return applyChoice != nullptr; }
    juce::TextButton& getButton (int index) { return buttons[static_cast<size_t> (index)]; }

    /** The list's own background, as it is cached. */
    static void paintBackground (juce::Graphics& g, int width, int height);

private:
    std::array<juce::TextButton, maxValues> buttons;
    std::vector<double> values;
    juce::StringArray texts;
    ApplyFunction applyChoice;
    int shownCount = 0;
    int columns = 1;
    int rowsPerColumn = 1;
    int columnWidth = 58;
    RenderedImageCache backgroundCache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueSuggestionPopup)
};

/** Round values worth offering for a range: tens of percent, dB steps, a
    ladder of milliseconds or hertz, or tenths of the range; sorted, at most 20. */
std::vector<double> makeValueSuggestions (double rangeStart, double rangeEnd, const juce::String& suffix);

/** Appends v to list when it lies within rangeStart..rangeEnd (1e-6 slack)
    and no listed value lies within 1e-6 of it. */
void addSuggestionValue (std::vector<double>& list, double rangeStart, double rangeEnd, double v);

/** The index of the trimmed text among names, 0 when it is not one of them. */
double choiceIndexFromText (const juce::StringArray& names, const juce::String& text);

/** The name of the index nearest v, limited to the names; empty without names. */
juce::String choiceTextFromIndex (const juce::StringArray& names, double v);

} // namespace ruvello::editor
