// Renders every control variant of the program's look, and the parameter
// knob in each of its layouts, into one PNG, so the look can be reviewed at
// a glance:
//
//     RuvelloLookGallery [output.png] [scale]
//
// Needs a display (or xvfb-run) only because JUCE's GUI wants one.

#include "editor/knob/ParameterKnob.h"
#include "editor/knob/ValueSuggestionPopup.h"
#include "look/ComponentProperties.h"
#include "look/RuvelloLookAndFeel.h"
#include "look/UiStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{

using namespace ruvello;

constexpr int galleryWidth = 1180;
constexpr int galleryHeight = 1250;

const juce::StringArray rateNames { "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" };

/** Draws into one cell of the gallery with its caption underneath. */
class Gallery
{
public:
    // Keeps a reference to the caller's Graphics, so the context must outlive the Gallery; every
    // heading and cell draws straight into it at a cursor that starts at the top-left margin.
    explicit Gallery (juce::Graphics& graphics) : g (graphics) {}

    // Starts a new titled section below everything drawn so far: the cursor returns to the left
    // margin 8 pixels under nextRowY, and the 28 pixels taken by the title become the top of the
    // next row.
    void heading (const juce::String& text)
    {
        x = margin;
        y = nextRowY + 8;
        g.setColour (juce::Colour (0xff171817));
        g.setFont (makeFontOptions (17.0f, "Bold", 0.02f, false));
        g.drawText (text, x, y, galleryWidth - 2 * margin, 22, juce::Justification::centredLeft);
        y += 28;
        nextRowY = y;
    }

    // Lays cells out left to right and wraps to a new row when the next one would cross the right
    // margin; draw gets a Graphics whose origin is the cell's top-left corner and whose clip is
    // the cell.
    template <typename Draw>
    void cell (int width, int height, const juce::String& caption, Draw&& draw)
    {
        // The limit is 1180 - 24 = 1156. In the first knob row, x runs 24, 176, 328, 480 and 632
        // after four 130-wide cells, and the last 96-wide cell starts at 1044 and ends at 1140, so
        // the whole row of ten fits without wrapping.
        if (x + width > galleryWidth - margin)
        {
            x = margin;
            y = nextRowY;
        }

        {
            // The saved state brings back the origin and clip once draw returns, so the caption
            // below and the following cells are placed in gallery coordinates, not in this cell's.
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (x, y);
            g.reduceClipRegion (0, 0, width, height);
            draw (g);
        }

        g.setColour (juce::Colour (0xff6f6a64));
        g.setFont (makeFontOptions (11.0f, "Regular", 0.0f, false));
        // The caption box is 12 pixels wider than the cell, allows two lines and uses a minimum
        // horizontal scale of 1.0, so long captions wrap rather than being squeezed.
        g.drawFittedText (caption, x - 6, y + height + 2, width + 12, 28, juce::Justification::centredTop, 2, 1.0f);

        x += width + spacing;
        // The caption starts at y + height + 2 and is 28 high, so it ends at y + height + 30; 4
        // more pixels give the gap. The row's bottom is the lowest of all its cells, so a tall
        // cell pushes the next row down.
        nextRowY = juce::jmax (nextRowY, y + height + 34);
    }

    void component (juce::Component& c, const juce::String& caption)
    {
        // Paints the component into a cell of its own current size. It is never placed on screen,
        // so its size has to be set before this call.
        cell (c.getWidth(), c.getHeight(), caption, [&c] (juce::Graphics& cg) { c.paintEntireComponent (cg, true); });
    }

private:
    static constexpr int margin = 24;
    static constexpr int spacing = 22;

    juce::Graphics& g;
    // x and y are the current cell's top-left corner. nextRowY is where the next row or heading
    // begins, and it only grows within a row.
    int x = margin, y = margin, nextRowY = margin;
};

/** A host for controls that need a parent: the look-and-feel is set here. */
struct Stage final : public juce::Component
{
    // The controls never get a look-and-feel of their own, so they use this parent's when they
    // paint. That is why each control is added here before it is drawn.
    explicit Stage (juce::LookAndFeel& look)
    {
        setLookAndFeel (&look);
        setSize (galleryWidth, galleryHeight);
    }

    ~Stage() override
    {
        // Detaches the look-and-feel before the Stage goes away, because the RuvelloLookAndFeel in
        // main outlives it and must not be left in use by a component.
        setLookAndFeel (nullptr);
    }

    // Takes ownership and returns a reference. The reference stays valid while the vector grows
    // because each control lives on the heap, not in the vector. addChildComponent leaves the
    // control invisible, which is enough for painting it by hand.
    template <typename ComponentType>
    ComponentType& add (std::unique_ptr<ComponentType> c)
    {
        auto& ref = *c;
        addChildComponent (ref);
        owned.push_back (std::move (c));
        return ref;
    }

    std::vector<std::unique_ptr<juce::Component>> owned;
};

juce::Slider& makeKnob (Stage& stage, int size, double value, std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    // A rotary knob with six whole steps, 0 to 5, one for each entry of rateNames; its shown text
    // comes from that list.
    auto& slider = stage.add (std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox));
    slider.setRange (0.0, 5.0, 1.0);
    // Clamps the index to 0..5 so the lookup cannot leave rateNames. For example, value 3 gives
    // "1/16".
    slider.textFromValueFunction = [] (double v) { return rateNames[juce::jlimit (0, 5, static_cast<int> (v))]; };
    slider.setValue (value, juce::dontSendNotification);
    slider.setSize (size, size);

    // The look reads these component properties when it paints, so each call selects one variant
    // of the knob, such as a caption, a suffix or an effect style.
    for (const auto& [key, v] : properties)
        slider.getProperties().set (key, v);

    return slider;
}

// A horizontal slider over 0..100 with no step. premium and mix set the two look properties and
// enabled greys it out, so one helper yields each linear variant in the gallery.
juce::Slider& makeLinear (Stage& stage, double value, bool premium, bool mix, bool enabled)
{
    auto& slider = stage.add (std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox));
    slider.setRange (0.0, 100.0);
    slider.setValue (value, juce::dontSendNotification);
    slider.getProperties().set (propertyKeys::premiumHorizontalSlider, premium);
    slider.getProperties().set (propertyKeys::mixSlider, mix);
    slider.setEnabled (enabled);
    slider.setSize (200, 36);
    return slider;
}

template <typename ButtonType>
ButtonType& makeButton (Stage& stage, const juce::String& text, int width, int height, bool on,
                        std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    // ButtonType is built from its text, so this serves both TextButton and ToggleButton. The
    // toggle state is set without notification because nothing listens.
    auto& button = stage.add (std::make_unique<ButtonType> (text));
    button.setToggleState (on, juce::dontSendNotification);
    button.setSize (width, height);

    for (const auto& [key, v] : properties)
        button.getProperties().set (key, v);

    return button;
}

/** A knob as the editor builds it, over a 0..100 range (or the given choice names). */
editor::ParameterKnob& makeParameterKnob (Stage& stage, const juce::String& title, const juce::String& suffix, double value,
                                          bool showValue, bool hasLocalMix, int width, int height,
                                          const juce::StringArray& choices = {})
{
    // Builds the knob and then overrides its slider ranges. With no choices it is a 0..100 value
    // in 0.1 steps shown with one decimal; with choices it steps over their indices.
    auto& knob = stage.add (std::make_unique<editor::ParameterKnob> (title, suffix, value, showValue, hasLocalMix, hasLocalMix ? 0.0 : 100.0));

    if (choices.isEmpty())
    {
        knob.mainSlider.setRange (0.0, 100.0, 0.1);
        knob.setValueDecimals (1);
    }
    else
    {
        // Four choice names give the range 0..3 in steps of 1, so the value 2 used for the LP
        // SLOPE knob selects the third name.
        knob.mainSlider.setRange (0.0, choices.size() - 1, 1.0);
        knob.mainSlider.getProperties().set (propertyKeys::choiceValueDisplay, true);
        knob.mainSlider.textFromValueFunction = [choices] (double v) { return editor::choiceTextFromIndex (choices, v); };
        knob.setValueDecimals (0);
    }

    knob.mainSlider.setValue (value, juce::dontSendNotification);
    knob.localMixSlider.setRange (0.0, 100.0, 0.1);
    // The only value here sent with a synchronous notification, so any listener on the mix slider
    // runs before updateValueText and before the snapshot.
    knob.localMixSlider.setValue (35.0, juce::sendNotificationSync);
    knob.updateValueText();
    // The size is set last, after ranges and values, so the layout is computed with them in place.
    // Callers that change the style or properties afterwards call resized() again.
    knob.setSize (width, height);
    return knob;
}

// Draws a button with highlighted and down forced, which painting the component itself cannot show
// because it uses the real mouse state. Only TextButtons get text, as drawButtonText takes a
// TextButton.
void drawButtonState (RuvelloLookAndFeel& lookAndFeel, juce::Graphics& g, juce::Button& button, bool highlighted, bool down)
{
    lookAndFeel.drawButtonBackground (g, button, {}, highlighted, down);

    if (auto* textButton = dynamic_cast<juce::TextButton*> (&button))
        lookAndFeel.drawButtonText (g, *textButton, highlighted, down);
}

void paintGallery (juce::Graphics& g, RuvelloLookAndFeel& lookAndFeel)
{
    // The Stage owns every control made below and, as a local, lives until the gallery is
    // finished, so each reference passed to a cell stays valid while that cell is drawn.
    Stage stage (lookAndFeel);
    Gallery gallery (g);

    // The background is filled before any cell, so the controls and captions are drawn on top of
    // it.
    g.fillAll (juce::Colour (0xfff7f4ef));
    lookAndFeel.fillPanelTexture (g, { 0.0f, 0.0f, static_cast<float> (galleryWidth), static_cast<float> (galleryHeight) }, 0.0f);

    gallery.heading ("Rotary knobs");
    gallery.component (makeKnob (stage, 130, 3, { { propertyKeys::divisionCaption, "LENGTH" }, { propertyKeys::timingModeSuffix, "T" } }), "main, caption, suffix");
    gallery.component (makeKnob (stage, 130, 1, {}), "main, fitted value");
    gallery.component (makeKnob (stage, 130, 1, { { propertyKeys::autoStutterDisplayRate, 4 }, { propertyKeys::divisionCaption, "AUTO" } }), "main, Auto Stutter rate 4");
    gallery.component (makeKnob (stage, 130, 2, { { propertyKeys::externalValueLabel, true } }), "main, external label");
    gallery.component (makeKnob (stage, 74, 2, { { propertyKeys::effectControlKnob, true } }), "effect");
    gallery.component (makeKnob (stage, 74, 1, { { propertyKeys::effectControlKnob, true }, { propertyKeys::followDisplayValue, 4.5 } }), "effect, Follow 4.5");
    auto& disabledKnob = makeKnob (stage, 74, 4, { { propertyKeys::effectControlKnob, true } });
    disabledKnob.setEnabled (false);
    gallery.component (disabledKnob, "effect, disabled");
    gallery.component (makeKnob (stage, 40, 3, { { propertyKeys::localMixKnob, true } }), "local mix");
    gallery.component (makeKnob (stage, 40, 0, { { propertyKeys::localMixKnob, true } }), "local mix at 0");
    gallery.component (makeKnob (stage, 96, 2, { { propertyKeys::effectControlKnob, true }, { propertyKeys::ruvelloLayoutScale, 1.6 } }), "effect, layout 1.6");

    gallery.heading ("Parameter knobs: the five layouts");
    auto& stutter = makeParameterKnob (stage, "STUTTER", {}, 3.0, false, false, 112, 164);
    // The 0..100 range from makeParameterKnob is replaced by six steps so that the value indexes
    // rateNames; the value is set again after the range change.
    stutter.mainSlider.setRange (0.0, 5.0, 1.0);
    stutter.mainSlider.setValue (3.0, juce::dontSendNotification);
    stutter.mainSlider.textFromValueFunction = [] (double v) { return editor::choiceTextFromIndex (rateNames, v); };
    stutter.mainSlider.getProperties().set (propertyKeys::divisionCaption, "LENGTH");
    stutter.setAdvancedSettingsAction ([] {}, "Auto Stutter settings");
    stutter.showAutoButton();
    stutter.autoToggle.setToggleState (true, juce::dontSendNotification);
    gallery.component (stutter, "no value: STUTTER with AUTO");

    auto& effect = makeParameterKnob (stage, "DELAY", " ms", 40.0, true, true, 170, 130);
    effect.mainSlider.getProperties().set (propertyKeys::effectControlKnob, true);
    effect.followButton.setVisible (true);
    effect.followButton.setToggleState (true, juce::dontSendNotification);
    effect.setAdvancedSettingsAction ([] {}, "Open detailed effect settings");
    effect.setFollowValue (72.0, false);
    gallery.component (effect, "effect: FOLLOW, settings, Follow at 72");

    auto& horizontal = makeParameterKnob (stage, "MIX", "%", 50.0, true, false, 260, 46);
    horizontal.mainSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    horizontal.mainSlider.getProperties().set (propertyKeys::premiumHorizontalSlider, true);
    horizontal.mainSlider.getProperties().set (propertyKeys::mixSlider, true);
    // makeParameterKnob already sized the knob, and setting the same size again would not lay it
    // out again, so resized() is called directly to apply the new slider style and properties.
    horizontal.resized();
    gallery.component (horizontal, "horizontal: MIX");

    auto& fromKnob = makeParameterKnob (stage, "FROM", "%", 20.0, true, false, 130, 94);
    fromKnob.mainSlider.getProperties().set (propertyKeys::effectControlKnob, true);
    fromKnob.getProperties().set (propertyKeys::followRangeControl, true);
    // The followRangeControl property is set on the knob itself, not on its slider, and after
    // sizing, so the layout is refreshed by hand here as well.
    fromKnob.resized();
    gallery.component (fromKnob, "Follow range: FROM");

    auto& compact = makeParameterKnob (stage, "LP SLOPE", {}, 2.0, true, false, 114, 115, { "6 dB", "12 dB", "18 dB", "24 dB" });
    compact.mainSlider.getProperties().set (propertyKeys::effectControlKnob, true);
    compact.compactLayout = true;
    compact.resized();
    gallery.component (compact, "detail, compact");

    auto& detail = makeParameterKnob (stage, "ATTACK", " ms", 12.5, true, false, 114, 115);
    detail.mainSlider.getProperties().set (propertyKeys::effectControlKnob, true);
    gallery.component (detail, "detail");

    gallery.heading ("Linear sliders");
    gallery.component (makeLinear (stage, 35, true, false, true), "premium");
    gallery.component (makeLinear (stage, 70, true, true, true), "premium mix");
    gallery.component (makeLinear (stage, 50, true, false, false), "premium, disabled");
    gallery.component (makeLinear (stage, 50, false, true, true), "JUCE's own (no property)");

    gallery.heading ("Buttons");
    auto& plain = makeButton<juce::TextButton> (stage, "FREE MS", 96, 32, false, {});
    // The flags are copied into h and d because the lambda uses them. The three passes draw the
    // same button as plain, hovered and pressed.
    for (const auto& [highlighted, down, caption] : { std::tuple { false, false, "plain" }, { true, false, "hovered" }, { false, true, "pressed" } })
        gallery.cell (96, 32, caption, [&, h = highlighted, d = down] (juce::Graphics& cg) { drawButtonState (lookAndFeel, cg, plain, h, d); });

    gallery.component (makeButton<juce::TextButton> (stage, "TRIPLET", 96, 32, true, { { propertyKeys::timingModeButton, true } }), "timing, on");
    auto& disabledButton = makeButton<juce::TextButton> (stage, "DOTTED", 96, 32, false, { { propertyKeys::timingModeButton, true } });
    disabledButton.setEnabled (false);
    gallery.component (disabledButton, "timing, disabled");
    gallery.component (makeButton<juce::TextButton> (stage, "FOLLOW", 70, 22, false, { { propertyKeys::followButton, true }, { propertyKeys::ruvelloSmoothFollowGlyphs, true } }), "FOLLOW");
    gallery.component (makeButton<juce::TextButton> (stage, "Save", 96, 32, false, { { propertyKeys::presetDialogAction, true } }), "dialog action");
    gallery.component (makeButton<juce::TextButton> (stage, "0.5", 60, 26, false, { { propertyKeys::noButtonShadow, true } }), "no shadow");

    auto& headerLeft = makeButton<juce::TextButton> (stage, "<", 34, 34, false, { { propertyKeys::headerControl, true }, { propertyKeys::navigationArrow, -1 } });
    auto& headerRight = makeButton<juce::TextButton> (stage, ">", 34, 34, false, { { propertyKeys::headerControl, true }, { propertyKeys::navigationArrow, 1 } });
    // The editor gives its header buttons paper-coloured text, so the arrows read on the dark header.
    for (auto* header : { &headerLeft, &headerRight })
        header->setColour (juce::TextButton::textColourOffId, juce::Colour (0xfff7f4ef));

    // Each header cell is filled with the header's background colour before the button is drawn,
    // because these buttons are drawn for that backdrop.
    gallery.cell (34, 34, "header <", [&] (juce::Graphics& cg) { cg.fillAll (juce::Colour (0xff252a2c)); drawButtonState (lookAndFeel, cg, headerLeft, false, false); });
    gallery.cell (34, 34, "header >, hovered", [&] (juce::Graphics& cg) { cg.fillAll (juce::Colour (0xff252a2c)); drawButtonState (lookAndFeel, cg, headerRight, true, false); });
    gallery.component (makeButton<juce::TextButton> (stage, ">", 34, 34, false, { { propertyKeys::navigationArrow, 1 } }), "page >");

    auto& save = makeButton<juce::TextButton> (stage, {}, 38, 34, false, { { propertyKeys::headerControl, true }, { propertyKeys::savePresetButton, true }, { propertyKeys::noButtonShadow, true } });
    save.setColour (juce::TextButton::textColourOffId, juce::Colour (0xfff7f4ef));
    gallery.cell (38, 34, "save", [&] (juce::Graphics& cg) { cg.fillAll (juce::Colour (0xff252a2c)); drawButtonState (lookAndFeel, cg, save, false, false); });
    gallery.cell (38, 34, "save, pressed", [&] (juce::Graphics& cg) { cg.fillAll (juce::Colour (0xff252a2c)); drawButtonState (lookAndFeel, cg, save, false, true); });
    // The same save button without headerControl, drawn straight on the gallery background for
    // comparison.
    gallery.component (makeButton<juce::TextButton> (stage, {}, 38, 34, false, { { propertyKeys::savePresetButton, true } }), "save, light");

    gallery.heading ("Toggles");
    gallery.component (makeButton<juce::ToggleButton> (stage, "EXTEND LOOP", 110, 30, true, { { propertyKeys::autoStutterButton, true } }), "AUTO style, on");
    gallery.component (makeButton<juce::ToggleButton> (stage, "AUTO", 56, 24, false, { { propertyKeys::autoStutterButton, true } }), "AUTO style");
    gallery.component (makeButton<juce::ToggleButton> (stage, {}, 36, 34, false, { { propertyKeys::favouriteStarButton, true } }), "star");
    gallery.component (makeButton<juce::ToggleButton> (stage, {}, 36, 34, true, { { propertyKeys::favouriteStarButton, true } }), "star, on");
    auto& headerStar = makeButton<juce::ToggleButton> (stage, {}, 36, 34, false, { { propertyKeys::favouriteStarButton, true }, { propertyKeys::headerControl, true } });
    // Painted directly rather than through component(), so the header background can be filled
    // under the star first.
    gallery.cell (36, 34, "header star", [&] (juce::Graphics& cg) { cg.fillAll (juce::Colour (0xff252a2c)); headerStar.paintEntireComponent (cg, true); });
    gallery.component (makeButton<juce::ToggleButton> (stage, {}, 110, 34, true, { { propertyKeys::snowflakeButton, true } }), "freeze, on");
    gallery.component (makeButton<juce::ToggleButton> (stage, "REVERSE", 100, 32, false, {}), "plain (60 high or less)");
    auto& power = makeButton<juce::ToggleButton> (stage, "POWER", 104, 34, true, { { propertyKeys::headerControl, true } });
    gallery.cell (104, 34, "header, on", [&] (juce::Graphics& cg) { cg.fillAll (juce::Colour (0xff252a2c)); power.paintEntireComponent (cg, true); });
    auto& powerOff = makeButton<juce::ToggleButton> (stage, "POWER", 104, 34, false, { { propertyKeys::headerControl, true } });
    gallery.cell (104, 34, "header, off", [&] (juce::Graphics& cg) { cg.fillAll (juce::Colour (0xff252a2c)); powerOff.paintEntireComponent (cg, true); });
    gallery.component (makeButton<juce::ToggleButton> (stage, "FREEZE", 96, 96, false, {}), "round, one line");
    gallery.component (makeButton<juce::ToggleButton> (stage, "HOLD\nON", 96, 96, true, {}), "round, two lines, on");

    gallery.heading ("Combo boxes, text fields and labels");
    auto& combo = stage.add (std::make_unique<juce::ComboBox>());
    // Items start at id 1, and the selection is made without notification, so the box shows its
    // first item as its text.
    combo.addItemList ({ "Stutter Basics", "Tape Stop" }, 1);
    combo.setSelectedId (1, juce::dontSendNotification);
    combo.setSize (190, 32);
    gallery.component (combo, "light");
    auto& headerCombo = stage.add (std::make_unique<juce::ComboBox>());
    headerCombo.getProperties().set (propertyKeys::headerControl, true);
    headerCombo.addItemList ({ "Stutter Basics" }, 1);
    headerCombo.setSelectedId (1, juce::dontSendNotification);
    headerCombo.setSize (190, 32);
    gallery.component (headerCombo, "header");
    auto& emptyCombo = stage.add (std::make_unique<juce::ComboBox>());
    // No item is ever added, so the box shows this placeholder instead of a selection.
    emptyCombo.setTextWhenNothingSelected ("Choose a preset");
    emptyCombo.setSize (190, 32);
    gallery.component (emptyCombo, "nothing selected");

    auto& editor = stage.add (std::make_unique<juce::TextEditor>());
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xfffbf9f5));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffd5cfc6));
    editor.setColour (juce::TextEditor::textColourId, juce::Colour (0xff171817));
    editor.setFont (makeFontOptions (16.0f, "Regular", 0.0f, false));
    editor.setText ("My preset");
    editor.setSize (170, 30);
    gallery.component (editor, "text field");

    // A Label's first argument is its component name and the second its text, so the name stays
    // empty and "1/16 T" is what shows.
    auto& pill = stage.add (std::make_unique<juce::Label> (juce::String(), "1/16 T"));
    pill.getProperties().set (propertyKeys::valuePill, true);
    pill.setJustificationType (juce::Justification::centred);
    pill.setFont (makeFontOptions (15.0f, "Semibold", 0.0f, false));
    pill.setSize (80, 26);
    gallery.component (pill, "value pill");
    auto& disabledPill = stage.add (std::make_unique<juce::Label> (juce::String(), "42 %"));
    disabledPill.getProperties().set (propertyKeys::valuePill, true);
    disabledPill.setJustificationType (juce::Justification::centred);
    disabledPill.setFont (makeFontOptions (15.0f, "Semibold", 0.0f, false));
    disabledPill.setEnabled (false);
    disabledPill.setSize (80, 26);
    gallery.component (disabledPill, "value pill, disabled");
    auto& wrapping = stage.add (std::make_unique<juce::Label> (juce::String(), "Follow moves FROM \xe2\x86\x92 TO each cycle"));
    // The text is set again through String::fromUTF8, so the multibyte sequence in the literal is
    // read as UTF-8.
    wrapping.setText (juce::String::fromUTF8 ("Follow moves FROM \xe2\x86\x92 TO each cycle"), juce::dontSendNotification);
    wrapping.setFont (makeFontOptions (14.0f, "Regular", 0.0f, false));
    // 130 wide and 44 high, so the sentence has room for two or more lines, as the caption says.
    wrapping.setSize (130, 44);
    gallery.component (wrapping, "wraps, never squeezed");

    gallery.heading ("Menus, dialogs and call-outs");
    // Only the menu background comes from the look-and-feel; the two rows of text are drawn by
    // hand with the menu font, so no real PopupMenu is needed.
    gallery.cell (170, 110, "popup menu background", [&] (juce::Graphics& cg)
    {
        lookAndFeel.drawPopupMenuBackground (cg, 170, 110);
        cg.setColour (juce::Colour (0xff171817));
        cg.setFont (lookAndFeel.getPopupMenuFont());
        cg.drawText ("Factory", 12, 8, 150, 26, juce::Justification::centredLeft);
        cg.drawText ("My presets", 12, 40, 150, 26, juce::Justification::centredLeft);
    });

    // A bare Component stands in for the dialog: paintAlertBox gets its name, size and the two
    // properties set here, and nothing else.
    juce::Component alert ("Preset could not be saved");
    alert.setSize (300, 110);
    alert.getProperties().set (propertyKeys::ruvelloDialogMessage, "The preset folder could not be written.");
    alert.getProperties().set (propertyKeys::ruvelloPresetDialog, true);
    gallery.cell (300, 110, "alert box", [&] (juce::Graphics& cg) { lookAndFeel.paintAlertBox (cg, alert); });

    juce::Component content;
    content.setSize (200, 80);
    // The call-out is given the Stage as its parent, and updatePosition with the Stage's bounds
    // sets its size. That size then becomes the cell's size, so the background fills the cell
    // exactly.
    juce::CallOutBox callOut (content, { 600, 900, 10, 10 }, &stage);
    callOut.setArrowSize (0.0f);
    callOut.updatePosition ({ 600, 900, 10, 10 }, stage.getLocalBounds());
    callOut.resized();
    gallery.cell (callOut.getWidth(), callOut.getHeight(), "call-out", [&] (juce::Graphics& cg)
    {
        // drawCallOutBoxBackground takes an Image by reference, so a fresh empty one is passed
        // each time the cell is drawn.
        juce::Image unused;
        lookAndFeel.drawCallOutBoxBackground (callOut, cg, {}, unused);
    });
}

} // namespace

int main (int argc, char** argv)
{
    // Created first so JUCE's GUI is running before any component or look-and-feel exists, and
    // destroyed last.
    juce::ScopedJuceInitialiser_GUI juce;

    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "ruvello-look-gallery.png");
    // The scale is clamped to 1..3; text that atof cannot parse gives 0 and therefore 1. A scale
    // of 2 gives a 2360 x 2500 image.
    const auto scale = argc > 2 ? juce::jlimit (1.0f, 3.0f, static_cast<float> (std::atof (argv[2]))) : 1.0f;

    // Declared before the image and the Stage in paintGallery, so it outlives every component that
    // uses it.
    ruvello::RuvelloLookAndFeel lookAndFeel;
    // Rounds up so a fractional scale never cuts off the last row or column. The last argument
    // clears the image, so anything left unpainted stays transparent.
    juce::Image image (juce::Image::ARGB, static_cast<int> (std::ceil (galleryWidth * scale)),
                       static_cast<int> (std::ceil (galleryHeight * scale)), true);

    {
        // The Graphics lives in its own block so drawing is finished before the image is encoded.
        juce::Graphics g (image);
        // Every drawing call works in the 1180 x 1250 logical gallery units; the transform maps
        // them onto the larger image.
        g.addTransform (juce::AffineTransform::scale (scale));
        paintGallery (g, lookAndFeel);
    }

    // Deleting the file first stops the new PNG from being written after the bytes of an older
    // file, since a JUCE FileOutputStream on an existing file starts at its end.
    output.deleteFile();
    juce::FileOutputStream stream (output);

    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        std::cerr << "Could not write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << output.getFullPathName() << "\n";
    return 0;
}
