#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace ruvello::editor
{

/** The editor is designed in a space of this many units and stretched to its window. */
inline constexpr float designWidth = 930.0f;
inline constexpr float designHeight = 601.0f;

/** How far the window stretches the design space. [any thread] */
struct LayoutFactors
{
    float sx = 1.0f;     // width / design width
    float sy = 1.0f;     // height / design height
    float s = 1.0f;      // the smaller of the two: sizes follow it
    float scale = 1.0f;  // s, never below 1: what the drawing code gets
};

LayoutFactors makeLayoutFactors (int width, int height) noexcept;

/** A rectangle in design units. */
struct DesignRect
{
    float x, y, width, height;
};

/** Positions stretched per axis, size by the smaller factor, centred where the
    per-axis stretch puts the design rectangle's centre. */
juce::Rectangle<int> placeCentred (const LayoutFactors& f, DesignRect r) noexcept;

/** Position and size both stretched per axis. */
juce::Rectangle<int> placePerAxis (const LayoutFactors& f, DesignRect r) noexcept;

/** What the centred rule places, in the order of centredDesignRects. */
enum class Placed
{
    previousPresetButton,
    presetSelector,
    nextPresetButton,
    favouriteButton,
    savePresetButton,
    powerButton,
    titleLabel,
    inputKnob,
    outputKnob,
    mixKnob,
    inMeter,
    outMeter,
    processedView,
    waveformView,
    timingRow,
    freeTimeKnob,
    previousPageButton,
    nextPageButton,
    pageLabel,
    count
};

inline constexpr int numPlaced = static_cast<int> (Placed::count);

inline constexpr std::array<DesignRect, numPlaced> centredDesignRects { {
    { 223.0f, 13.0f, 36.0f, 36.0f },
    { 276.0f, 13.0f, 318.0f, 36.0f },
    { 611.0f, 13.0f, 36.0f, 36.0f },
    { 664.0f, 13.0f, 36.0f, 36.0f },
    { 717.0f, 13.0f, 36.0f, 36.0f },
    { 801.0f, 13.0f, 112.0f, 36.0f },
    { 293.0f, 78.0f, 344.0f, 34.0f },
    { 65.0f, 79.0f, 136.0f, 46.0f },
    { 731.0f, 79.0f, 136.0f, 46.0f },
    { 316.0f, 143.0f, 298.0f, 49.0f },
    { 23.0f, 132.0f, 42.0f, 259.0f },
    { 865.0f, 132.0f, 42.0f, 259.0f },
    { 303.0f, 217.0f, 320.0f, 57.0f },
    { 294.0f, 276.0f, 338.0f, 47.0f },
    { 261.0f, 342.0f, 406.0f, 33.0f },
    { 667.0f, 128.0f, 162.0f, 38.0f },
    { 11.0f, 462.0f, 32.0f, 42.0f },
    { 887.0f, 462.0f, 32.0f, 42.0f },
    { 868.0f, 409.0f, 43.0f, 19.0f },
} };

inline constexpr DesignRect lowerPanelDesign { 11.0f, 401.0f, 908.0f, 161.0f };
inline constexpr DesignRect waveformPanelDesign { 288.0f, 206.0f, 350.0f, 123.0f };

inline constexpr int numTimingButtons = 5;

/** Every rectangle of the window that depends only on its size. */
struct EditorLayout
{
    LayoutFactors factors;
    std::array<juce::Rectangle<int>, numPlaced> placed;
    juce::Rectangle<int> header, body, lowerPanel, waveformPanel;
    juce::Rectangle<int> stutterKnob, refreshKnob;

    /** REVERSE, TRIPLET, DOTTED, FREE MS, freeze, left to right. */
    std::array<juce::Rectangle<int>, numTimingButtons> timingButtons;

    /** The title's font height: 31 x s within 26..40. */
    float titleFontHeight = 31.0f;

    const juce::Rectangle<int>& operator[] (Placed item) const noexcept { return placed[static_cast<size_t> (item)]; }
};

EditorLayout computeEditorLayout (int width, int height) noexcept;

/** The five timing buttons share the row, split by gaps that grow with sx. */
std::array<juce::Rectangle<int>, numTimingButtons> splitTimingRow (juce::Rectangle<int> row, float sx) noexcept;

/** "EXTEND LOOP": on the line of the STUTTER knob's AUTO toggle (given inside
    that knob), centred under the REFRESH knob. */
juce::Rectangle<int> placeExtendLoop (juce::Rectangle<int> stutterKnob, juce::Rectangle<int> autoToggleInKnob,
                                      juce::Rectangle<int> refreshKnob, float scale) noexcept;

inline constexpr int maxEffectColumns = 8;

/** The columns of an effects page and the knob inside each. */
struct EffectColumns
{
    std::array<juce::Rectangle<int>, maxEffectColumns> columns {};
    std::array<juce::Rectangle<int>, maxEffectColumns> knobs {};
    int count = 0;
};

/** n knobs side by side in the effects panel; fewer than four keep the
    four-column width and are centred. */
EffectColumns layoutEffectColumns (juce::Rectangle<int> lowerPanel, const LayoutFactors& f, int n) noexcept;

} // namespace ruvello::editor
