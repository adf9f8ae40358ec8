#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello
{

class RuvelloLookAndFeel;

/** The background's cache key: the four flags and the three style properties. */
juce::String makeButtonCacheKey (const juce::Button& button, bool highlighted, bool down);

/** A rounded pill in paper colours, or dark for "headerControl", tinted
    toward the accent while hovered or pressed, with a soft shadow unless the
    button is a header control or has "noButtonShadow", and an outline telling
    on, hovered and dialog states. Disabled buttons fade only the outline. */
void paintButtonBackground (juce::Graphics& g, const juce::Button& button, bool highlighted, bool down);

/** The save icon's cache key. */
juce::String makeSaveIconCacheKey (const juce::Button& button, bool down);

/** A diskette outline in the button's icon square, one pixel lower while pressed. */
void paintSaveIcon (juce::Graphics& g, const juce::Button& button, bool down);

/** The square icon area of a button: 0.525 of its shorter side, limited to
    16..22 x layout scale, centred (it may overhang a small button). */
juce::Rectangle<float> getIconBounds (const juce::Component& component);

/** A left (direction < 0) or right chevron in the middle of the button. */
void drawNavigationChevron (juce::Graphics& g, const juce::TextButton& button, int direction, bool highlighted, bool down);

/** The button's text in the program's button fonts and colours. */
void drawButtonLabelText (RuvelloLookAndFeel& lookAndFeel, juce::Graphics& g, juce::TextButton& button);

} // namespace ruvello
