#pragma once

#include "look/RuvelloLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::editor
{

/** The look of the settings panels' choice boxes and their menus: the menu is
    a small paper card with a thin ink outline, rows get a soft orange
    highlight and the chosen entry a hand-drawn tick. Everything else is the
    program's own look. [message thread] */
class SettingsChoiceLookAndFeel final : public RuvelloLookAndFeel
{
public:
    SettingsChoiceLookAndFeel();
    ~SettingsChoiceLookAndFeel() override;

    /** The card, drawn through this look's image cache. */
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;

    /** A row: highlight, tick and the item's text on one line; shortcut texts,
        icons, sub-menu arrows and the item's own colour are left out. */
    void drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area, bool isHighlighted,
                                       const juce::PopupMenu::Item& item, const juce::PopupMenu::Options& options) override;

    /** "Regular" 14.4, not snapped. */
    juce::Font getPopupMenuFont() override;

    /** The menu window is semi-transparent, so only the card shows. */
    int getMenuWindowFlags() override;

    int getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options& options) override;

    /** Boxes with "followChoice" get "Regular" 14 snapped to their pixels
        (and leave the remembered component scale alone); others the base's font. */
    juce::Font getComboBoxFont (juce::ComboBox& box) override;

    /** The card of a menu width x height: paper with an ink outline. */
    static void paintMenuBackground (juce::Graphics& g, int width, int height);

    /** The tick of a row whose inner area is inner. */
    static void paintTick (juce::Graphics& g, juce::Rectangle<int> inner, bool isEnabled);

    /** The row highlight, fff4f0e8 moved 0.14 toward the accent. */
    static juce::Colour getRowHighlightColour();

    /** The cache key of a menu card. */
    static juce::String menuCacheKey (int width, int height);

    /** The cache key of a tick; the area tells two rows apart. */
    static juce::String tickCacheKey (bool isEnabled);

    /** Inside a row: 3 pixels off each side and 1 off top and bottom. */
    static juce::Rectangle<int> getRowInnerArea (juce::Rectangle<int> rowArea);

    /** Where a row's text goes: right of the tick, 2 pixels in from top and bottom. */
    static juce::Rectangle<int> getRowTextArea (juce::Rectangle<int> inner);

    /** The tick's three points for a row's inner area. */
    static juce::Path getTickPath (juce::Rectangle<int> inner);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsChoiceLookAndFeel)
};

/** The process-wide instance the settings panels share, made on first use and
    destroyed at exit. [message thread] */
SettingsChoiceLookAndFeel& getSettingsChoiceLookAndFeel();

} // namespace ruvello::editor
