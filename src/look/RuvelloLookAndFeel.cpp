/*
 * Implements the program's look-and-feel. The constructor sets the default sans-serif name to the
 * served family, installs the family resolver and applies a fixed colour table. Font getters build
 * fonts in that family with heights snapped to whole physical pixels, and most of them record the
 * asking component's pixel scale in lastComponentScale. getPopupMenuFont reads that shared value,
 * so it relies on an earlier font query. Most static drawings go through imageCache.drawCached,
 * which takes a key built from the drawing's inputs and a painter lambda. Rotary knobs paint a
 * cached static layer and then, directly, a live layer.
 */
#include "look/RuvelloLookAndFeel.h"

#include "look/ButtonDrawing.h"
#include "look/ComponentProperties.h"
#include "look/DisplayScale.h"
#include "look/LinearSlider.h"
#include "look/RotaryKnob.h"
#include "look/ServedTypeface.h"
#include "look/TextControlDrawing.h"
#include "look/ToggleDrawing.h"
#include "look/UiStyle.h"

namespace ruvello
{

namespace
{
    // The image cache's byte budget: 32 × 1024 × 1024 = 33,554,432 bytes, or 32 MiB.
    constexpr std::uint64_t lookAndFeelCacheBytes = 32u * 1024u * 1024u;

    // Fixed colours used by the menu, alert box and call-out painting below; they are not looked
    // up through colour ids, so setColour cannot change them.
    const juce::Colour paperTop { 0xfff7f4ee };
    const juce::Colour paperBottom { 0xffeee9e1 };
    const juce::Colour calloutPaper { 0xfff4f0e8 };
    const juce::Colour outlineInkStrong { 0xbf34312d };
    const juce::Colour outlineInk { 0xb234312d };
    const juce::Colour ink { 0xff171817 };
    const juce::Colour messageGrey { 0xff6f6a64 };

    // Pairs a JUCE colour id with a packed ARGB value, so the scheme can be a plain table applied
    // in one loop.
    struct ColourSetting
    {
        int id;
        juce::uint32 argb;
    };

    // Applied in order by the constructor, so if an id appeared twice, its later entry would win.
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
    // Fonts made with no explicit name take the default sans-serif name, so this sends them into
    // getTypefaceForFont's served branch.
    setDefaultSansSerifTypefaceName (getTypefaceName());
    // Installs the process-wide resolver so the family is served even when another look-and-feel
    // is JUCE's default. Repeated calls return early once the resolver is in place.
    serveFamilyWhateverTheDefaultLook();

    for (const auto& setting : colourScheme)
        setColour (setting.id, juce::Colour (setting.argb));
}

RuvelloLookAndFeel::~RuvelloLookAndFeel()
{
    // Both texture images are emptied in the destructor body, before any member's own destructor
    // runs.
    texture.centreCrop = {};
    texture.image = {};
}

float RuvelloLookAndFeel::rememberComponentScale (const juce::Component* component)
{
    // The stored value is what getPopupMenuFont later snaps to, so the last caller's scale decides
    // menu text size.
    lastComponentScale = getPhysicalPixelScale (component);
    return lastComponentScale;
}

//==============================================================================
juce::Font RuvelloLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // Layout scale sizes the three flagged button kinds; their snapping uses the button's physical
    // scale but does not update lastComponentScale.
    const auto layoutScale = getLayoutScale (&button);

    const auto scaledFont = [&button] (float height, const char* style)
    {
        return makeFontOptions (snapToPhysicalPixels (height, getPhysicalPixelScale (&button)), style, 0.0f, false).toFont();
    };

    // The property checks run in order, so a button carrying several flags takes the first match;
    // Follow buttons win over everything else.
    if (getBoolProperty (button, propertyKeys::followButton))
        return scaledFont (10.0f * layoutScale, "Bold");

    if (getBoolProperty (button, propertyKeys::timingModeButton))
        return scaledFont (14.5f * layoutScale, "Semibold");

    if (getBoolProperty (button, propertyKeys::headerControl) || getBoolProperty (button, propertyKeys::presetDialogAction))
        return scaledFont (14.0f * layoutScale, "Regular");

    // Only unflagged buttons record their scale here.
    const auto scale = rememberComponentScale (&button);
    // Size follows button height within 10 to 14: height 20 gives 8.4, clamped to 10, so 12 before
    // snapping; height 40 gives 16.8, clamped to 14, so 16.8.
    const auto size = juce::jlimit (10.0f, 14.0f, 0.42f * static_cast<float> (buttonHeight));
    return makeFontOptions (snapToPhysicalPixels (1.2f * size, scale), "Bold", 0.02f, false);
}

juce::Font RuvelloLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // Recording the combo box's scale here is what lets its menu, opened next, snap to the same
    // screen.
    const auto scale = rememberComponentScale (&box);
    return makeFontOptions (snapToPhysicalPixels (15.5f * getLayoutScale (&box), scale), "Regular", 0.02f, false);
}

juce::Font RuvelloLookAndFeel::getPopupMenuFont()
{
    // The height is not multiplied by the layout scale; with no earlier font query,
    // lastComponentScale is still 1.
    return makeFontOptions (snapToPhysicalPixels (18.72f, lastComponentScale), "Regular", 0.01f, false);
}

juce::Font RuvelloLookAndFeel::getAlertWindowTitleFont()
{
    // Alert fonts are returned unsnapped; paintAlertBox snaps them to the dialog before drawing.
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
    // Both the family's own name and JUCE's default sans-serif name are served from the embedded
    // faces, chosen by the font's style. Any other name falls through to LookAndFeel_V4.
    const auto name = font.getTypefaceName();

    if (isServedFamily (name) || name == juce::Font::getDefaultSansSerifFontName())
        return getServedTypeface (font.getTypefaceStyle());

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

//==============================================================================
void RuvelloLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool highlighted, bool down)
{
    imageCache.drawCached (g, button.getLocalBounds(), makeButtonCacheKey (button, highlighted, down),
                           [&button, highlighted, down] (juce::Graphics& pg) { paintButtonBackground (pg, button, highlighted, down); });
}

void RuvelloLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    // The save-preset button shows a cached icon in place of its text and returns before any text
    // is drawn.
    if (getBoolProperty (button, propertyKeys::savePresetButton))
    {
        imageCache.drawCached (g, button.getLocalBounds(), makeSaveIconCacheKey (button, down),
                               [&button, down] (juce::Graphics& pg) { paintSaveIcon (pg, button, down); });
        return;
    }

    // A nonzero navigationArrow is the chevron's direction; zero means an ordinary button label.
    if (const auto direction = getIntProperty (button, propertyKeys::navigationArrow); direction != 0)
    {
        drawNavigationChevron (g, button, direction, highlighted, down);
        return;
    }

    drawButtonLabelText (*this, g, button);
}

void RuvelloLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& toggle, bool highlighted, bool down)
{
    const auto style = getToggleStyle (toggle);

    // A virtual call, so a derived look's own button face applies to its toggles too.
    if (drawsButtonBackground (style))
        drawButtonBackground (g, toggle, juce::Colours::transparentBlack, highlighted, down);

    // Only the star style is cached; the other toggle styles draw their foreground directly on
    // every paint.
    if (style == ToggleStyle::star)
        imageCache.drawCached (g, toggle.getLocalBounds(), makeStarIconCacheKey (toggle),
                               [&toggle] (juce::Graphics& pg) { paintFavouriteStar (pg, toggle); });
    else
        drawToggleForeground (g, toggle, style);
}

void RuvelloLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The colour is read now and captured by value, so the painter never touches the editor.
    const auto colour = editor.findColour (juce::TextEditor::backgroundColourId);

    imageCache.drawCached (g, editor.getLocalBounds(), makeTextEditorBackgroundCacheKey (editor), [colour, width, height] (juce::Graphics& pg)
    {
        pg.setColour (colour);
        // The half-pixel inset with width − 1 keeps the shape inside the bounds: width 100 fills x
        // from 0.5 to 99.5, with corner radius 7.
        pg.fillRoundedRectangle ({ 0.5f, 0.5f, static_cast<float> (width - 1), static_cast<float> (height - 1) }, 7.0f);
    });
}

void RuvelloLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const auto colour = getTextEditorOutlineColour (editor);

    // A transparent outline colour means no outline at all, so nothing is cached or drawn.
    if (colour.isTransparent())
        return;

    // A focused editor gets a 1.5 px stroke; an unfocused one gets 1 px.
    const auto thickness = isTextEditorFocused (editor) ? 1.5f : 1.0f;

    imageCache.drawCached (g, editor.getLocalBounds(), makeTextEditorOutlineCacheKey (editor), [colour, thickness, width, height] (juce::Graphics& pg)
    {
        pg.setColour (colour);
        pg.drawRoundedRectangle ({ 0.5f, 0.5f, static_cast<float> (width - 1), static_cast<float> (height - 1) }, 7.0f, thickness);
    });
}

void RuvelloLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    imageCache.drawCached (g, box.getLocalBounds(), makeComboBoxCacheKey (box),
                           [&box, width, height] (juce::Graphics& pg) { paintComboBoxBody (pg, box, width, height); });
}

void RuvelloLookAndFeel::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    // The placeholder uses the box's text colour at alpha 0xa6, which is 166 of 255, or about 65
    // %.
    g.setColour (box.findColour (juce::ComboBox::textColourId).withAlpha (static_cast<juce::uint8> (0xa6)));
    g.setFont (getLabelFont (label));
    g.drawText (box.getTextWhenNothingSelected(),
                getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).toFloat(),
                label.getJustificationType(), false);
}

void RuvelloLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto width = label.getWidth();
    const auto height = label.getHeight();

    if (getBoolProperty (label, propertyKeys::valuePill))
        imageCache.drawCached (g, label.getLocalBounds(), "value-pill", [width, height] (juce::Graphics& pg) { paintValuePill (pg, width, height); });
    else
        g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // A disabled label's outline drawn with its text is shown at half alpha.
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    auto outline = juce::Colours::transparentBlack;

    // While the label is being edited, its editor shows the text. The outline then stays at full
    // alpha only if the label is enabled; otherwise it stays transparent.
    if (! label.isBeingEdited())
    {
        const auto font = getLabelFont (label);
        g.setColour (getLabelTextColour (label));
        g.setFont (font);
        drawLabelText (g, label.getText(), font, getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()),
                       label.getJustificationType());

        outline = label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha);
    }
    else if (label.isEnabled())
    {
        outline = label.findColour (juce::Label::outlineColourId);
    }

    g.setColour (outline);
    // The outline is always stroked, even when transparent, as a 1 px rectangle on the label's
    // bounds.
    g.drawRect (label.getLocalBounds(), 1);
}

void RuvelloLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPos, float minSliderPos, float maxSliderPos,
                                           juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Only sliders flagged premiumHorizontalSlider use the cached painter; any other linear slider
    // keeps JUCE's drawing unchanged.
    if (! getBoolProperty (slider, propertyKeys::premiumHorizontalSlider))
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    imageCache.drawCached (g, slider.getLocalBounds(), makeLinearSliderCacheKey (x, y, width, height, sliderPos, slider),
                           linearSliderCachePainter (*this, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider));
}

void RuvelloLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // The shown position may come from a live Follow value rather than sliderPos. It feeds the key
    // and both layers so that all three agree.
    const auto pos = getRotaryKnobPosition (slider, sliderPos);

    imageCache.drawCached (g, slider.getLocalBounds(),
                           makeRotaryKnobCacheKey (x, y, width, height, pos, rotaryStartAngle, rotaryEndAngle, slider),
                           rotaryKnobCachePainter (*this, x, y, width, height, pos, rotaryStartAngle, rotaryEndAngle, slider));

    // The live layer is painted on every call, over the cached static image, so changing value
    // text never needs a new cache entry.
    paintRotaryKnob (*this, g, x, y, width, height, pos, rotaryStartAngle, rotaryEndAngle, slider, true);
}

//==============================================================================
void RuvelloLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);

    g.setGradientFill (juce::ColourGradient::vertical (paperTop, 0.0f, paperBottom, h));
    g.fillRect (0.0f, 0.0f, w, h);

    g.setColour (outlineInkStrong);
    // jmax keeps the outline's size non-negative when the menu is narrower than 1 px.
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
    // A 1 px inset on each side; jmax clamps tiny windows to an empty rectangle instead of a
    // negative one.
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

    // The texture goes over the gradient but under the outline, so the rim stays crisp.
    if (isPresetDialog)
        fillPanelTexture (g, inner, corner);

    g.setColour (outlineInk);
    g.drawRoundedRectangle (inner, corner, 1.0f);

    // Text runs 22 px in from each side. The title height is h − 28 capped at 28: h = 120 gives
    // 28, and h = 40 gives 12.
    const auto textWidth = juce::jmax (0, w - 44);
    const auto titleHeight = juce::jmin (juce::jmax (0, h - 28), 28);

    g.setColour (ink);
    g.setFont (snapFontToComponent (getAlertWindowTitleFont(), &alert));
    g.drawFittedText (alert.getName(), { 22, 14, textWidth, titleHeight }, juce::Justification::centred, 1, 1.0f);

    g.setColour (messageGrey);
    g.setFont (snapFontToComponent (getAlertWindowMessageFont(), &alert));
    // The message sits below the title in at most two lines. Its height is the rest of h − 28,
    // capped at 43: h = 120 gives min(64, 43) = 43.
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

    // The card wraps the first child, taken as the content, grown 4.5 px on every side. With no
    // child the path stays empty and the painter draws nothing.
    if (auto* content = box.getChildComponent (0))
    {
        const auto b = content->getBounds().toFloat();
        outline.addRoundedRectangle (b.getX() - 4.5f, b.getY() - 4.5f,
                                     juce::jmax (b.getWidth() + 9.0f, 0.0f), juce::jmax (b.getHeight() + 9.0f, 0.0f),
                                     12.0f);
    }

    // The key embeds the outline's text form, so moving or resizing the content yields a different
    // key.
    imageCache.drawCached (g, box.getLocalBounds(), "plain-callout:" + outline.toString(), [&outline] (juce::Graphics& pg)
    {
        if (outline.isEmpty() || pg.isClipEmpty())
            return;

        // A faint copy of the card shifted 2 px down is filled first, so it shows only below the
        // card as a shadow.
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
    // The texture is drawn at 0.62 opacity, clipped to the rounded rectangle, so it never spills
    // past the panel's corners.
    texture.draw (g, area, clip, 0.62f);
}

RuvelloLookAndFeel& getSharedLookAndFeel()
{
    // A function-local static: built on the first call, with initialisation made thread-safe by
    // C++11, and destroyed during static teardown at exit.
    static RuvelloLookAndFeel shared;
    return shared;
}

} // namespace ruvello
