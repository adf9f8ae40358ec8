/*
 * Draws the settings choice menus: a cached rounded paper card in a see-through menu window, with
 * rows that each get a rounded highlight, a cached stroked tick and one line of fitted text. Boxes
 * tagged followChoice get a pixel-snapped font. The geometry helpers and cache keys are static.
 * The drawing overrides chain them: row area, then inner area, then the tick and text areas. One
 * shared instance is made on the first call of getSettingsChoiceLookAndFeel.
 */
#include "editor/panels/SettingsChoiceLookAndFeel.h"

#include "look/ComponentProperties.h"
#include "look/DisplayScale.h"
#include "look/TextDrawing.h"
#include "look/UiStyle.h"

namespace ruvello::editor
{

namespace
{
    const juce::Colour cardPaper { 0xfff4f0e8 };
    const juce::Colour cardOutline { 0xbf34312d };
    const juce::Colour ink { 0xff171817 };
    const juce::Colour accent { 0xffed7540 };

    constexpr float menuFontHeight = 14.4f;
    constexpr float followChoiceFontHeight = 14.0f;

    // Disabled items and their ticks use ink at half alpha.
    juce::Colour inkFor (bool isEnabled)
    {
        return ink.withAlpha (isEnabled ? 1.0f : 0.5f);
    }

    // getPopupMenuFont and the row drawing both use this one font, so the size JUCE measures an
    // item at matches the text that is drawn.
    juce::Font makeMenuFont()
    {
        return makeFontOptions (menuFontHeight, "Regular", 0.0f, false).toFont();
    }
} // namespace

SettingsChoiceLookAndFeel::SettingsChoiceLookAndFeel()
{
    // Transparent behind the card: the window itself must not show outside it.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0x00000000));
    // The same colour comes from getRowHighlightColour, which the row drawing also fills with.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, getRowHighlightColour());
    setColour (juce::PopupMenu::highlightedTextColourId, ink);
}

SettingsChoiceLookAndFeel::~SettingsChoiceLookAndFeel() = default;

//==============================================================================
juce::Colour SettingsChoiceLookAndFeel::getRowHighlightColour()
{
    // This colour lies 14% of the way from the card paper toward the accent.
    return cardPaper.interpolatedWith (accent, 0.14f);
}

// The key carries both dimensions, so menus of different sizes never share a card. A 180 x 64 menu
// uses "settings-choice:180:64".
juce::String SettingsChoiceLookAndFeel::menuCacheKey (int width, int height)
{
    return "settings-choice:" + juce::String (width) + ":" + juce::String (height);
}

juce::String SettingsChoiceLookAndFeel::tickCacheKey (bool isEnabled)
{
    return juce::String ("follow-choice-tick:") + (isEnabled ? "1" : "0");
}

juce::Rectangle<int> SettingsChoiceLookAndFeel::getRowInnerArea (juce::Rectangle<int> rowArea)
{
    // The jmax calls keep a row under 6 wide or 2 tall at zero size rather than negative. A row
    // (0, 0, 100, 24) gives (3, 1, 94, 22).
    return { rowArea.getX() + 3, rowArea.getY() + 1,
             juce::jmax (0, rowArea.getWidth() - 6), juce::jmax (0, rowArea.getHeight() - 2) };
}

juce::Rectangle<int> SettingsChoiceLookAndFeel::getRowTextArea (juce::Rectangle<int> inner)
{
    // 25 pixels are left clear for the tick, which spans x+6..x+17. An inner area (3, 1, 94, 22)
    // gives a text area (28, 3, 69, 18).
    return { inner.getX() + 25, inner.getY() + 2,
             juce::jmax (0, inner.getWidth() - 25), juce::jmax (0, inner.getHeight() - 4) };
}

juce::Path SettingsChoiceLookAndFeel::getTickPath (juce::Rectangle<int> inner)
{
    const auto x = static_cast<float> (inner.getX());
    // cy uses integer division of the height. An inner area at y 1 with height 22 gives cy 12 and
    // the points (9, 12), (13, 16) and (20, 8).
    const auto cy = static_cast<float> (inner.getY() + inner.getHeight() / 2);

    juce::Path tick;
    tick.startNewSubPath (x + 6.0f, cy);
    tick.lineTo (x + 10.0f, cy + 4.0f);
    tick.lineTo (x + 17.0f, cy - 4.0f);
    return tick;
}

//==============================================================================
void SettingsChoiceLookAndFeel::paintMenuBackground (juce::Graphics& g, int width, int height)
{
    // The card is inset half a pixel and shrunk by one, so the 1-pixel outline stays inside width
    // x height. jmax stops a zero-size menu from giving a negative size.
    const juce::Rectangle<float> card (0.5f, 0.5f,
                                       static_cast<float> (juce::jmax (width - 1, 0)),
                                       static_cast<float> (juce::jmax (height - 1, 0)));
    g.setColour (cardPaper);
    g.fillRoundedRectangle (card, 12.0f);
    g.setColour (cardOutline);
    g.drawRoundedRectangle (card, 12.0f, 1.0f);
}

void SettingsChoiceLookAndFeel::paintTick (juce::Graphics& g, juce::Rectangle<int> inner, bool isEnabled)
{
    g.setColour (inkFor (isEnabled));
    g.strokePath (getTickPath (inner),
                  juce::PathStrokeType (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void SettingsChoiceLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    getImageCache().drawCached (g, { 0, 0, width, height }, menuCacheKey (width, height),
                                [width, height] (juce::Graphics& cg) { paintMenuBackground (cg, width, height); });
}

void SettingsChoiceLookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                              bool isHighlighted, const juce::PopupMenu::Item& item,
                                                              const juce::PopupMenu::Options&)
{
    // A separator row draws nothing and keeps its space blank.
    if (item.isSeparator)
        return;

    const auto inner = getRowInnerArea (area);

    // Only enabled items show a highlight, so hovering over a disabled item shows no change.
    if (isHighlighted && item.isEnabled)
    {
        g.setColour (getRowHighlightColour());
        g.fillRoundedRectangle (inner.toFloat(), 6.0f);
    }

    if (item.isTicked)
    {
        const auto isEnabled = item.isEnabled;
        // There is one cache key per enabled state. The lambda captures inner by value because it
        // may run after this call returns.
        getImageCache().drawCached (g, inner, tickCacheKey (isEnabled),
                                    [inner, isEnabled] (juce::Graphics& cg) { paintTick (cg, inner, isEnabled); });
    }

    drawFittingText (g, item.text, makeMenuFont(), inkFor (item.isEnabled), getRowTextArea (inner),
                     juce::Justification::centredLeft, 1, 0.9f);
}

juce::Font SettingsChoiceLookAndFeel::getPopupMenuFont()
{
    return makeMenuFont();
}

// Together with the transparent background colour set in the constructor, this flag leaves the
// corners outside the rounded card see-through.
int SettingsChoiceLookAndFeel::getMenuWindowFlags()
{
    return juce::ComponentPeer::windowIsSemiTransparent;
}

int SettingsChoiceLookAndFeel::getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&)
{
    return 4;
}

juce::Font SettingsChoiceLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // Boxes without the followChoice property keep the base look's font unchanged.
    if (! getBoolProperty (box, propertyKeys::followChoice))
        return RuvelloLookAndFeel::getComboBoxFont (box);

    // The menu that opens from this box keeps the scale remembered from others.
    const auto scale = getPhysicalPixelScale (&box);
    return makeFontOptions (snapToPhysicalPixels (followChoiceFontHeight, scale), "Regular", 0.0f, false);
}

//==============================================================================
SettingsChoiceLookAndFeel& getSettingsChoiceLookAndFeel()
{
    // A function-local static: it is built on the first call and destroyed at program exit.
    static SettingsChoiceLookAndFeel shared;
    return shared;
}

} // namespace ruvello::editor
