/*
 * Turns the preset browser's popup menus and call-out boxes into bare frames: they draw no
 * background, have zero borders, and menu windows ask to be semi-transparent, so only the content
 * painted inside shows. getPresetBrowserLookAndFeel hands out one shared instance.
 */
#include "editor/presets/PresetBrowserLookAndFeel.h"

namespace ruvello::editor
{

PresetBrowserLookAndFeel::PresetBrowserLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffaaa59d));
}

void PresetBrowserLookAndFeel::drawPopupMenuBackground (juce::Graphics&, int, int) {}

int PresetBrowserLookAndFeel::getMenuWindowFlags()
{
    return juce::ComponentPeer::windowIsSemiTransparent;
}

int PresetBrowserLookAndFeel::getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&)
{
    return 0;
}

void PresetBrowserLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) {}

int PresetBrowserLookAndFeel::getCallOutBoxBorderSize (const juce::CallOutBox&)
{
    return 0;
}

float PresetBrowserLookAndFeel::getCallOutBoxCornerSize (const juce::CallOutBox&)
{
    // The 10 matches the corner size PresetPopupContent paints its paper with.
    return 10.0f;
}

PresetBrowserLookAndFeel& getPresetBrowserLookAndFeel()
{
    // A function-local static: built on the first call, reused afterwards, destroyed at static
    // teardown.
    static PresetBrowserLookAndFeel lookAndFeel;
    return lookAndFeel;
}

} // namespace ruvello::editor
