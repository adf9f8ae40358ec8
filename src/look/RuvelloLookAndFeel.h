#pragma once

#include "look/BackgroundTexture.h"
#include "look/RenderedImageCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello
{

/** The program's look: warm paper colours, one typeface for all text with
    heights snapped to whole physical pixels, and its own menus, alert boxes
    and call-out boxes. Static drawings go through its image cache; panels and
    dialogs are filled with its paper texture. [message thread] */
class RuvelloLookAndFeel : public juce::LookAndFeel_V4
{
public:
    RuvelloLookAndFeel();
    ~RuvelloLookAndFeel() override;

    //==============================================================================
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    /** Snapped to the scale of the component whose font was asked for last:
        a menu opens right after its combo box was painted. */
    juce::Font getPopupMenuFont() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    /** The label's own font re-made in the program's family and snapped. */
    juce::Font getLabelFont (juce::Label& label) override;
    juce::Font getSliderPopupFont (juce::Slider& slider) override;

    /** Serves the program's family, and JUCE's default sans-serif, from the
        embedded faces whenever this look-and-feel is JUCE's default one. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    //==============================================================================
    /** Buttons: the cached face, then the save icon, a chevron or the text. */
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    /** Toggles in the style their properties and height choose. */
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& toggle, bool highlighted, bool down) override;

    /** Text fields: cached rounded background and outline in their own colours. */
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    /** Combo boxes: a cached body; the selection is drawn by the box's label. */
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    void drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label) override;

    /** Labels: an optional cached value pill, and text on one unscaled line
        whenever it fits. */
    void drawLabel (juce::Graphics& g, juce::Label& label) override;

    /** Sliders with "premiumHorizontalSlider" get the cached pill slider;
        every other linear slider is JUCE's own. */
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle style, juce::Slider& slider) override;

    /** Knobs: the cached disc, arcs and pointer, then the live value text. */
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    //==============================================================================
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;

    /** Paints the whole face of an alert window with paintAlertBox; JUCE's
        text area and layout are not used. */
    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                       const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout) override;

    /** The face of a dialog window: paper (gradient and texture when it has
        "ruvelloPresetDialog"), outline, its name as the title and its
        "ruvelloDialogMessage" as the message. */
    void paintAlertBox (juce::Graphics& g, const juce::Component& alert);
    int getAlertBoxWindowFlags() override;

    /** A card without an arrow round the call-out's content, cached. */
    void drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g,
                                   const juce::Path& path, juce::Image& cachedImage) override;
    int getCallOutBoxBorderSize (const juce::CallOutBox& box) override;
    float getCallOutBoxCornerSize (const juce::CallOutBox& box) override;

    //==============================================================================
    /** The paper texture in a rounded rectangle over area, at opacity 0.62. */
    void fillPanelTexture (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);

    /** The cache all of this look-and-feel's static drawings share (32 MiB). */
    RenderedImageCache& getImageCache() noexcept { return imageCache; }

    /** This look-and-feel's record of the paper texture. */
    const BackgroundTexture& getTexture() const noexcept { return texture; }

    /** The pixel scale of the component whose font was asked for last (1 at first). */
    float getLastComponentScale() const noexcept { return lastComponentScale; }

protected:
    /** Stores the component's pixel scale as the last one and returns it. */
    float rememberComponentScale (const juce::Component* component);

private:
    RenderedImageCache imageCache;
    BackgroundTexture texture;
    float lastComponentScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RuvelloLookAndFeel)
};

/** The process-wide look-and-feel of the preset dialogs, made on first use and
    destroyed at exit. [message thread] */
RuvelloLookAndFeel& getSharedLookAndFeel();

} // namespace ruvello
