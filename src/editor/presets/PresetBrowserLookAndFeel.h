#pragma once

#include "look/RuvelloLookAndFeel.h"

namespace ruvello::editor
{

/** The program's look for the preset browser: menus and call-out boxes draw
    nothing of their own, so only the browser's textured paper shows. */
class PresetBrowserLookAndFeel final : public RuvelloLookAndFeel
{
public:
    PresetBrowserLookAndFeel();

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    int getMenuWindowFlags() override;
    int getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options& options) override;

    void drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g,
                                   const juce::Path& path, juce::Image& cachedImage) override;
    int getCallOutBoxBorderSize (const juce::CallOutBox& box) override;
    float getCallOutBoxCornerSize (const juce::CallOutBox& box) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserLookAndFeel)
};

/** The one browser look of the process, made on first use, destroyed at exit. [message thread] */
PresetBrowserLookAndFeel& getPresetBrowserLookAndFeel();

} // namespace ruvello::editor
