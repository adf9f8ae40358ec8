#include "look/RuvelloLookAndFeel.h"

#include "look/ComponentProperties.h"
#include "look/DisplayScale.h"
#include "look/ServedTypeface.h"
#include "look/UiStyle.h"

namespace ruvello
{

namespace
{
    constexpr std::uint64_t lookAndFeelCacheBytes = 32u * 1024u * 1024u;

    const juce::Colour paperTop { 0xfff7f4ee };
    const juce::Colour paperBottom { 0xffeee9e1 };
    const juce::Colour calloutPaper { 0xfff4f0e8 };
    const juce::Colour outlineInkStrong { 0xbf34312d };
    const juce::Colour outlineInk { 0xb234312d };
    const juce::Colour ink { 0xff171817 };
    const juce::Colour messageGrey { 0xff6f6a64 };

    struct ColourSetting
    {
        int id;
        juce::uint32 argb;
    };

    const ColourSetting colourScheme[] = {
        { juce::Slider::textBoxTextColourId, 0xff171817 },
        { juce::Slider::textBoxBackgroundColourId, 0x00000000 },
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::ComboBox::backgroundColourId, 0xfff7f4ef },
        { juce::ComboBox::textColourId, 0xff171817 },
        { juce::ComboBox::outlineColourId, 0xffd5cfc6 },
        { juce::PopupMenu::backgroundColourId, 0xffeee9e1 },
        { juce::PopupMenu::textColourId, 0xff171817 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff1b1c1b },
        { juce::PopupMenu::highlightedTextColourId, 0xfff7f4ef },
        { juce::ScrollBar::thumbColourId, 0xffed7540 },
        { juce::ScrollBar::trackColourId, 0x2ed5cfc6 },
        { juce::ScrollBar::backgroundColourId, 0xfff7f4ef },
        { juce::Label::textColourId, 0xff171817 },
        { juce::TooltipWindow::backgroundColourId, 0xfff7f4ef },
        { juce::TooltipWindow::textColourId, 0xff171817 },
        { juce::TooltipWindow::outlineColourId, 0xff171817 },
        { juce::TextButton::textColourOffId, 0xff171817 },
        { juce::TextButton::textColourOnId, 0xffed7540 },
        { juce::AlertWindow::backgroundColourId, 0xfff7f4ef },
        { juce::AlertWindow::textColourId, 0xff171817 },
        { juce::AlertWindow::outlineColourId, 0xffd5cfc6 },
    };
} // namespace

RuvelloLookAndFeel::RuvelloLookAndFeel()
    : imageCache (lookAndFeelCacheBytes, juce::Graphics::highResamplingQuality),
      texture (loadBackgroundTexture())
{
    setDefaultSansSerifTypefaceName (getTypefaceName());

    for (const auto& setting : colourScheme)
        setColour (setting.id, juce::Colour (setting.argb));
}

RuvelloLookAndFeel::~RuvelloLookAndFeel()
{
    texture.centreCrop = {};
    texture.image = {};
}

float RuvelloLookAndFeel::rememberComponentScale (const juce::Component* component)
{
    lastComponentScale = getPhysicalPixelScale (component);
    return lastComponentScale;
}

//==============================================================================
juce::Font RuvelloLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const auto layoutScale = getLayoutScale (&button);

    const auto scaledFont = [&button] (float height, const char* style)
    {
        return makeFontOptions (snapToPhysicalPixels (height, getPhysicalPixelScale (&button)), style, 0.0f, false).toFont();
    };

    if (getBoolProperty (button, propertyKeys::followButton))
        return scaledFont (10.0f * layoutScale, "Bold");

    if (getBoolProperty (button, propertyKeys::timingModeButton))
        return scaledFont (14.5f * layoutScale, "Semibold");

    if (getBoolProperty (button, propertyKeys::headerControl) || getBoolProperty (button, propertyKeys::presetDialogAction))
        return scaledFont (14.0f * layoutScale, "Regular");

    const auto scale = rememberComponentScale (&button);
    const auto size = juce::jlimit (10.0f, 14.0f, 0.42f * static_cast<float> (buttonHeight));
    return makeFontOptions (snapToPhysicalPixels (1.2f * size, scale), "Bold", 0.02f, false);
}

juce::Font RuvelloLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    const auto scale = rememberComponentScale (&box);
    return makeFontOptions (snapToPhysicalPixels (15.5f * getLayoutScale (&box), scale), "Regular", 0.02f, false);
}

juce::Font RuvelloLookAndFeel::getPopupMenuFont()
{
    return makeFontOptions (snapToPhysicalPixels (18.72f, lastComponentScale), "Regular", 0.01f, false);
}

juce::Font RuvelloLookAndFeel::getAlertWindowTitleFont()
{
    return makeFontOptions (16.0f, "Bold", 0.01f, false);
}

juce::Font RuvelloLookAndFeel::getAlertWindowMessageFont()
{
    return makeFontOptions (13.5f, "Regular", 0.0f, false);
}

juce::Font RuvelloLookAndFeel::getAlertWindowFont()
{
    return makeFontOptions (12.5f, "Regular", 0.0f, false);
}

juce::Font RuvelloLookAndFeel::getLabelFont (juce::Label& label)
{
    rememberComponentScale (&label);
    return snapFontToComponent (label.getFont(), &label);
}

juce::Font RuvelloLookAndFeel::getSliderPopupFont (juce::Slider& slider)
{
    const auto scale = rememberComponentScale (&slider);
    return makeFontOptions (snapToPhysicalPixels (15.6f, scale), "Bold", 0.0f, false);
}

juce::Typeface::Ptr RuvelloLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();

    if (isServedFamily (name) || name == juce::Font::getDefaultSansSerifFontName())
        return getServedTypeface (font.getTypefaceStyle());

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

//==============================================================================
void RuvelloLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);

    g.setGradientFill (juce::ColourGradient::vertical (paperTop, 0.0f, paperBottom, h));
    g.fillRect (0.0f, 0.0f, w, h);

    g.setColour (outlineInkStrong);
    g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f)), 1.0f);
}

void RuvelloLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                       const juce::Rectangle<int>&, juce::TextLayout&)
{
    paintAlertBox (g, alert);
}

void RuvelloLookAndFeel::paintAlertBox (juce::Graphics& g, const juce::Component& alert)
{
    const auto w = alert.getWidth();
    const auto h = alert.getHeight();
    const juce::Rectangle<float> inner (1.0f, 1.0f,
                                        static_cast<float> (juce::jmax (w - 2, 0)),
                                        static_cast<float> (juce::jmax (h - 2, 0)));
    const auto isPresetDialog = getBoolProperty (alert, propertyKeys::ruvelloPresetDialog);
    constexpr float corner = 12.0f;

    if (isPresetDialog)
        g.setGradientFill (juce::ColourGradient::vertical (paperTop, inner.getY(), paperBottom, inner.getBottom()));
    else
        g.setColour (juce::Colour (0xfff7f4ef));

    g.fillRoundedRectangle (inner, corner);

    if (isPresetDialog)
        fillPanelTexture (g, inner, corner);

    g.setColour (outlineInk);
    g.drawRoundedRectangle (inner, corner, 1.0f);

    const auto textWidth = juce::jmax (0, w - 44);
    const auto titleHeight = juce::jmin (juce::jmax (0, h - 28), 28);

    g.setColour (ink);
    g.setFont (snapFontToComponent (getAlertWindowTitleFont(), &alert));
    g.drawFittedText (alert.getName(), { 22, 14, textWidth, titleHeight }, juce::Justification::centred, 1, 1.0f);

    g.setColour (messageGrey);
    g.setFont (snapFontToComponent (getAlertWindowMessageFont(), &alert));
    g.drawFittedText (getTextProperty (alert, propertyKeys::ruvelloDialogMessage),
                      { 22, 14 + titleHeight, textWidth, juce::jmin (juce::jmax (0, h - 28) - titleHeight, 43) },
                      juce::Justification::centredTop, 2, 1.0f);
}

int RuvelloLookAndFeel::getAlertBoxWindowFlags()
{
    return juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowIsSemiTransparent;
}

void RuvelloLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g,
                                                   const juce::Path&, juce::Image&)
{
    juce::Path outline;

    if (auto* content = box.getChildComponent (0))
    {
        const auto b = content->getBounds().toFloat();
        outline.addRoundedRectangle (b.getX() - 4.5f, b.getY() - 4.5f,
                                     juce::jmax (b.getWidth() + 9.0f, 0.0f), juce::jmax (b.getHeight() + 9.0f, 0.0f),
                                     12.0f);
    }

    imageCache.drawCached (g, box.getLocalBounds(), "plain-callout:" + outline.toString(), [&outline] (juce::Graphics& pg)
    {
        if (outline.isEmpty() || pg.isClipEmpty())
            return;

        pg.setColour (juce::Colour (0x14000000));
        pg.fillPath (outline, juce::AffineTransform::translation (0.0f, 2.0f));

        pg.setColour (calloutPaper);
        pg.fillPath (outline);

        pg.setColour (outlineInkStrong);
        pg.strokePath (outline, juce::PathStrokeType (1.0f));
    });
}

int RuvelloLookAndFeel::getCallOutBoxBorderSize (const juce::CallOutBox&)
{
    return 8;
}

float RuvelloLookAndFeel::getCallOutBoxCornerSize (const juce::CallOutBox&)
{
    return 12.0f;
}

//==============================================================================
void RuvelloLookAndFeel::fillPanelTexture (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    juce::Path clip;
    clip.addRoundedRectangle (area, cornerSize);
    texture.draw (g, area, clip, 0.62f);
}

RuvelloLookAndFeel& getSharedLookAndFeel()
{
    static RuvelloLookAndFeel shared;
    return shared;
}

} // namespace ruvello
