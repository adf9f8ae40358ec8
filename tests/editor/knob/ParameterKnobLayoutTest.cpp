/*
 * Checks where ParameterKnob::resized places each child for several recipes, sizes, layout scales,
 * slider flags and extra buttons, and that the drawn image puts ink inside those bounds. It also
 * checks the effect header row, title shrinking, the settings button, what construction sets up,
 * the value pill flag, and tiny sizes. Each LayoutCase is applied to a KnobInWindow by setUpKnob
 * in a fixed order that ends with resized(). The bounds test and the drawing test share one static
 * case table. Expected rectangles are in the knob's local coordinates.
 */
#include "editor/KnobTestFixture.h"

#include "look/ComponentProperties.h"
#include "look/LookTestSupport.h"
#include "look/TextDrawing.h"
#include "look/UiStyle.h"

namespace ruvello::test
{
namespace
{

using Rect = juce::Rectangle<int>;

struct ExpectedBounds
{
    const char* part;
    Rect bounds;
};

// Returns nullptr for an unknown name, and the test dereferences the result, so every part named
// in a case must appear here.
juce::Component* findPart (editor::ParameterKnob& knob, const juce::String& part)
{
    if (part == "slider") return &knob.mainSlider;
    if (part == "mixSlider") return &knob.localMixSlider;
    if (part == "title") return &knob.titleLabel;
    if (part == "value") return &knob.valueLabel;
    if (part == "mixCaption") return &knob.mixCaptionLabel;
    if (part == "mixValue") return &knob.mixValueLabel;
    if (part == "settings") return &knob.settingsButton;
    if (part == "follow") return &knob.followButton;
    if (part == "auto") return &knob.autoToggle;
    return nullptr;
}

enum class Extras
{
    none,
    settingsAndAuto,
    followAndSettings,
    settings
};

// sliderFlags are property keys set to true on the main slider. followRange sets a property on the
// knob, compact sets compactLayout, and scale is the layout-scale property.
struct LayoutCase
{
    const char* name;
    KnobRecipe recipe;
    int width, height;
    double scale;
    Extras extras;
    std::vector<const char*> sliderFlags;
    bool followRange, compact;
    std::vector<ExpectedBounds> expected;
};

// Every property and visibility change comes before the final resized(), because that call is what
// places the parts. All cases start from the range 0..100 with the value at 50.
void setUpKnob (KnobInWindow& k, const LayoutCase& c)
{
    k.setRanges (0.0, 100.0, 0.1, 50.0);

    for (const auto* flag : c.sliderFlags)
        k.knob.mainSlider.getProperties().set (flag, true);

    // The look draws its pill slider only for a linear style.
    if (getBoolProperty (k.knob.mainSlider, propertyKeys::premiumHorizontalSlider))
        k.knob.mainSlider.setSliderStyle (juce::Slider::LinearHorizontal);

    if (c.followRange)
        k.knob.getProperties().set (propertyKeys::followRangeControl, true);

    k.knob.compactLayout = c.compact;

    // A scale of 1.0 leaves the property unset, so those cases also cover a knob with no scale
    // property. The test still expects 1.0 to be written onto its parts.
    if (c.scale != 1.0)
        k.knob.getProperties().set (propertyKeys::ruvelloLayoutScale, c.scale);

    // Each extras value other than none needs a settings action.
    if (c.extras == Extras::settingsAndAuto || c.extras == Extras::followAndSettings || c.extras == Extras::settings)
        k.knob.setAdvancedSettingsAction ([] {}, "settings");

    if (c.extras == Extras::settingsAndAuto)
        k.knob.showAutoButton();

    if (c.extras == Extras::followAndSettings)
        k.knob.followButton.setVisible (true);

    // Needed because the window laid the knob out before these properties and buttons were
    // changed.
    k.knob.resized();
}

// Each of the five layouts, with bounds worked out from the layout rules.
const std::vector<LayoutCase>& layoutCases()
{
    // Built once and shared by both tests that loop over it.
    static const std::vector<LayoutCase> cases {
        { "STUTTER 80 x 120 (no value)", stutterRecipe, 80, 120, 1.0, Extras::settingsAndAuto, {}, false, false,
          { { "slider", { 6, 0, 68, 68 } }, { "title", { 0, 69, 80, 22 } }, { "settings", { 9, 93, 24, 24 } }, { "auto", { 39, 93, 55, 24 } } } },
        { "STUTTER 80 x 120 at scale 1.25", stutterRecipe, 80, 120, 1.25, Extras::settingsAndAuto, {}, false, false,
          { { "slider", { 12, 0, 55, 55 } }, { "title", { 0, 56, 80, 28 } }, { "settings", { 11, 86, 30, 30 } }, { "auto", { 49, 86, 69, 30 } } } },
        { "REFRESH 181 x 233 (no settings)", stutterRecipe, 181, 233, 1.0, Extras::none, {}, false, false,
          { { "slider", { 0, 0, 181, 181 } }, { "title", { 0, 182, 181, 22 } } } },
        { "effect knob 120 x 110", gateRecipe, 120, 110, 1.0, Extras::followAndSettings, { propertyKeys::effectControlKnob }, false, false,
          { { "slider", { 6, 24, 60, 60 } }, { "follow", { 6, 87, 60, 21 } }, { "mixCaption", { 80, 24, 40, 14 } },
            { "mixValue", { 73, 64, 54, 18 } }, { "mixSlider", { 87, 38, 26, 26 } }, { "settings", { 96, 86, 24, 24 } } } },
        { "effect knob 200 x 150", delayRecipe, 200, 150, 1.0, Extras::none, { propertyKeys::effectControlKnob }, false, false,
          // mixW0 = 48, mainW = 145, S = 90, block 64 from y0 = 24 + (98 - 64) / 2
          { { "slider", { 27, 24 + (100 - 90) / 2, 90, 90 } }, { "mixCaption", { 152, 41, 48, 14 } },
            { "mixValue", { 145, 87, 62, 18 } }, { "mixSlider", { 160, 55, 32, 32 } } } },
        { "MIX 298 x 49 (horizontal)", mixRecipe, 298, 49, 1.0, Extras::none, { propertyKeys::premiumHorizontalSlider, propertyKeys::mixSlider }, false, false,
          { { "value", { 225, 0, 72, 23 } }, { "title", { 1, 0, 224, 23 } }, { "slider", { 1, 23, 296, 26 } } } },
        { "INPUT 136 x 46 (horizontal)", inputRecipe, 136, 46, 1.0, Extras::none, { propertyKeys::premiumHorizontalSlider }, false, false,
          { { "value", { 68, 0, 67, 22 } }, { "title", { 1, 0, 67, 22 } }, { "slider", { 1, 22, 134, 24 } } } },
        { "INPUT 201 x 68 at scale 1.478 (horizontal)", inputRecipe, 201, 68, 1.478, Extras::none, { propertyKeys::premiumHorizontalSlider }, false, false,
          // labelH = min(68, min(34, max(25, 68 - 35))) = 33; valueW = min(99, 106)
          { { "value", { 101, 0, 99, 33 } }, { "title", { 1, 0, 100, 33 } }, { "slider", { 1, 33, 199, 35 } } } },
        { "FROM 127 x 94 (Follow range)", detailRecipe, 127, 94, 1.0, Extras::none, { propertyKeys::effectControlKnob }, true, false,
          { { "title", { 0, 0, 64, 18 } }, { "value", { 64, 0, 63, 18 } }, { "slider", { 25, 18, 76, 76 } } } },
        { "compact detail 114 x 115", detailRecipe, 114, 115, 1.0, Extras::none, { propertyKeys::effectControlKnob }, false, true,
          { { "title", { 0, 0, 114, 17 } }, { "value", { 0, 17, 114, 17 } }, { "slider", { 2, 36, 110, 77 } } } },
        { "compact knob with local mix, settings and AUTO 150 x 110", gateRecipe, 150, 110, 1.0, Extras::settingsAndAuto, {}, false, true,
          { { "title", { 0, 0, 107, 17 } }, { "value", { 0, 17, 107, 17 } }, { "mixCaption", { 108, 23, 42, 14 } },
            { "mixSlider", { 112, 37, 34, 34 } }, { "slider", { 2, 36, 103, 72 } }, { "settings", { 1, 87, 22, 22 } },
            { "auto", { 27, 87, 42, 22 } } } },
        { "detail 114 x 115 with settings", detailRecipe, 114, 115, 1.0, Extras::settings, {}, false, false,
          { { "slider", { 2, 24, 110, 89 } }, { "settings", { 1, 90, 24, 24 } } } },
    };

    return cases;
}

// For each case, every listed part must sit at its exact rectangle.
TEST (ParameterKnob, LaysOutEachLayoutAsItsRulesPlaceIt)
{
    for (const auto& c : layoutCases())
    {
        SCOPED_TRACE (c.name);
        KnobInWindow k (c.recipe, c.width, c.height);
        setUpKnob (k, c);

        for (const auto& e : c.expected)
        {
            SCOPED_TRACE (e.part);
            // Missing from findPart would crash here rather than fail.
            EXPECT_EQ (findPart (k.knob, e.part)->getBounds(), e.bounds);
        }

        // The knob passes its scale to the main slider and the follow button, clamped to 1.0..1.6
        // and stored as a float. For example, 1.478 is compared as float(1.478) widened to double,
        // and the unset case expects 1.0.
        for (auto* part : { static_cast<juce::Component*> (&k.knob.mainSlider), static_cast<juce::Component*> (&k.knob.followButton) })
            EXPECT_DOUBLE_EQ (static_cast<double> (part->getProperties()[propertyKeys::ruvelloLayoutScale]),
                              static_cast<double> (static_cast<float> (juce::jlimit (1.0, 1.6, c.scale))));
    }
}

TEST (ParameterKnob, DrawsEachLayoutWhereItPlacesItsParts)
{
    for (const auto& c : layoutCases())
    {
        SCOPED_TRACE (c.name);
        KnobInWindow k (c.recipe, c.width, c.height);
        setUpKnob (k, c);

        const auto image = snapshot (k.knob);
        const auto& slider = k.knob.mainSlider;
        const auto& title = k.knob.titleLabel;

        // The slider's dark face (a disc or a track) covers much of its area.
        const auto sliderArea = slider.getBounds();
        // More than a quarter of the slider area must be ink. For example, a 68 x 68 slider needs
        // over 1156 dark pixels.
        EXPECT_GT (countPixels (image, sliderArea, isInk), sliderArea.getWidth() * sliderArea.getHeight() / 4);

        // The title is drawn as dark text inside its own bounds.
        EXPECT_GT (countPixels (image, title.getBounds(), isInk), 10);

        // Only cases whose extras made the settings button visible are checked for its glyph.
        if (k.knob.settingsButton.isVisible())
        {
            EXPECT_GT (countPixels (image, k.knob.settingsButton.getBounds(), isInk), 3);
        }
    }
}

// With header = round(24 × scale), that is 24, 30 and 38 at 1.0, 1.25 and 1.6. The title fills
// from the left edge up to the value label, and the value label is inset one pixel top and bottom
// against the right edge.
TEST (ParameterKnob, HeaderLabelsOfAnEffectKnobShareTheTopRow)
{
    for (const auto scale : { 1.0, 1.25, 1.6 })
    {
        SCOPED_TRACE (scale);
        KnobInWindow k (gateRecipe, 160, 130);
        k.setRanges (0.0, 100.0, 0.1, 100.0);
        k.knob.getProperties().set (propertyKeys::ruvelloLayoutScale, scale);
        k.knob.resized();

        const auto header = juce::roundToInt (24.0 * scale);
        const auto value = k.knob.valueLabel.getBounds();
        const auto title = k.knob.titleLabel.getBounds();
        EXPECT_EQ (title, Rect (0, 0, value.getX(), header));
        EXPECT_EQ (value.getRight(), 160);
        EXPECT_EQ (value.getY(), 1);
        EXPECT_EQ (value.getHeight(), header - 2);
        // The value width is bounded by min(80, round(54 s)) and min(80, round(76 s)). That gives
        // 54..76 at 1.0 and 68..80 at 1.25, and it is pinned to exactly 80 at 1.6.
        EXPECT_GE (value.getWidth(), juce::jmin (80, juce::roundToInt (54.0 * scale)));
        EXPECT_LE (value.getWidth(), juce::jmin (80, juce::roundToInt (76.0 * scale)));

        // The widest value fits inside the label's border.
        EXPECT_LE (measureTextWidth (k.knob.valueLabel.getFont(), "100.0%"),
                   value.getWidth() - k.knob.valueLabel.getBorderSize().getLeftAndRight());
    }
}

// Titles keep a font height between 10.5 and 15 times the scale. Horizontal scaling is held at
// 1.0, so long titles shrink by font size, never by squashing glyphs. At scale 1.4 the range is
// 14.7..21.
TEST (ParameterKnob, LongEffectTitlesShrinkButNeverBelowTheirFloor)
{
    struct TitleCase
    {
        const char* title;
        int width;
        double scale;
        bool shrinks;
    };

    constexpr TitleCase cases[] {
        { "FADE", 120, 1.0, false },
        { "DISTORT", 150, 1.0, false },
        { "PHASER FLANGER DELAY", 120, 1.0, true },
        { "A VERY LONG EFFECT TITLE INDEED", 120, 1.0, true },
        { "A VERY LONG EFFECT TITLE INDEED", 180, 1.4, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        KnobInWindow k ({ c.title, "%", 0.0, true, true, 0.0 }, c.width, 110);
        k.setRanges (0.0, 100.0, 0.1, 0.0);
        k.knob.getProperties().set (propertyKeys::ruvelloLayoutScale, c.scale);
        k.knob.resized();

        const auto s = static_cast<float> (c.scale);
        const auto& font = k.knob.titleLabel.getFont();
        // The width text may use inside the label, after its left and right border.
        const auto available = k.knob.titleLabel.getWidth() - k.knob.titleLabel.getBorderSize().getLeftAndRight();

        EXPECT_EQ (k.knob.titleLabel.getMinimumHorizontalScale(), 1.0f);
        EXPECT_GE (font.getHeight(), 10.5f * s - 0.01f);
        EXPECT_LE (font.getHeight(), 15.0f * s + 0.01f);

        if (c.shrinks)
        {
            EXPECT_LT (font.getHeight(), 15.0f * s);

            // Unless held at the floor, the smaller title fills its slot.
            if (font.getHeight() > 10.5f * s + 0.01f)
            {
                // Allows one pixel of rounding between the measured text and the slot.
                EXPECT_LE (measureTextWidth (font, c.title), available + 1);
            }
        }
        else
        {
            EXPECT_FLOAT_EQ (font.getHeight(), 15.0f * s);
        }
    }
}

// In a compact detail layout, a long title drops below the height of the 8.5 font but not below
// the height of the 7.5 font, both built with makeLargeSemiboldFont.
TEST (ParameterKnob, CompactDetailTitleShrinksToItsRoom)
{
    KnobInWindow k ({ "A VERY LONG DETAIL TITLE", " ms", 0.0, true, false, 100.0 }, 114, 115);
    k.setRanges (0.0, 100.0, 0.1, 0.0);
    k.knob.compactLayout = true;
    k.knob.resized();

    const auto& font = k.knob.titleLabel.getFont();
    const auto floorHeight = makeLargeSemiboldFont (7.5f).getHeight();
    EXPECT_LT (font.getHeight(), makeLargeSemiboldFont (8.5f).getHeight());
    EXPECT_GE (font.getHeight(), floorHeight - 0.01f);
    EXPECT_EQ (k.knob.titleLabel.getMinimumHorizontalScale(), 1.0f);
}

// The settings button is visible exactly when an action is set. The second argument becomes its
// tooltip, and its bounds match the effect knob 120 x 110 layout case. A click calls the action
// once and leaves the button untoggled; a null action hides it again.
TEST (ParameterKnob, SettingsButtonShowsExactlyWhenItHasAnAction)
{
    KnobInWindow k (gateRecipe, 120, 110);
    EXPECT_FALSE (k.knob.settingsButton.isVisible());

    int clicks = 0;
    k.knob.setAdvancedSettingsAction ([&clicks] { ++clicks; }, "Open detailed effect settings");
    EXPECT_TRUE (k.knob.settingsButton.isVisible());
    EXPECT_EQ (k.knob.settingsButton.getTooltip(), "Open detailed effect settings");
    EXPECT_EQ (k.knob.settingsButton.getBounds(), Rect (96, 86, 24, 24));

    UserInput::click (k.knob.settingsButton);
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (k.knob.settingsButton.getToggleState());

    k.knob.setAdvancedSettingsAction (nullptr, {});
    EXPECT_FALSE (k.knob.settingsButton.isVisible());
}

// Construction alone sets titles, colours, tooltips, drag sensitivities and look properties. Parts
// a recipe lacks are never added as children.
TEST (ParameterKnob, ConstructionSetsUpTheParts)
{
    KnobInWindow gate (gateRecipe, 120, 110);
    KnobInWindow stutter (stutterRecipe, 80, 120);
    auto& g = gate.knob;

    EXPECT_EQ (g.titleLabel.getText(), "GATE");
    EXPECT_EQ (g.titleLabel.findColour (juce::Label::textColourId), juce::Colour (0xff171817));
    EXPECT_EQ (stutter.knob.titleLabel.findColour (juce::Label::textColourId), juce::Colour (0xff000000));
    EXPECT_TRUE (getBoolProperty (g.mainSlider, propertyKeys::externalValueLabel));
    // The stutter knob still carries the property, set to false; the paired check below confirms
    // it is present.
    EXPECT_FALSE (getBoolProperty (stutter.knob.mainSlider, propertyKeys::externalValueLabel));
    EXPECT_TRUE (hasProperty (stutter.knob.mainSlider, propertyKeys::externalValueLabel));
    EXPECT_TRUE (getBoolProperty (g.valueLabel, propertyKeys::valuePill));
    EXPECT_TRUE (getBoolProperty (g.localMixSlider, propertyKeys::localMixKnob));
    EXPECT_EQ (g.localMixSlider.wheelStep, 0.1);
    // 240 is the pixel distance for the main slider's full range, which the drag test relies on.
    EXPECT_EQ (g.mainSlider.getMouseDragSensitivity(), 240);
    EXPECT_EQ (g.localMixSlider.getMouseDragSensitivity(), 220);
    EXPECT_EQ (g.mixValueLabel.getText(), "100.0%");
    EXPECT_EQ (g.mixCaptionLabel.getText(), "MIX");
    EXPECT_EQ (g.valueLabel.getTooltip(), "Click to type an exact value, then press Enter.");
    EXPECT_EQ (g.mixValueLabel.getTooltip(), "Click to type an exact Mix value, then press Enter.");
    EXPECT_EQ (g.followButton.getButtonText(), "FOLLOW");
    EXPECT_EQ (g.followButton.getTooltip(), "Open Follow settings: move an effect with Stutter or Refresh.");
    EXPECT_FALSE (g.followButton.isVisible());
    EXPECT_EQ (g.autoToggle.getButtonText(), "AUTO");
    EXPECT_EQ (g.autoToggle.getTooltip(), "Enable or disable automatic Stutter changes at DAW bar boundaries.");
    EXPECT_FALSE (g.autoToggle.isVisible());
    EXPECT_EQ (g.settingsButton.getName(), "Advanced settings");

    // Parts a knob does not have are not its children.
    EXPECT_EQ (stutter.knob.valueLabel.getParentComponent(), nullptr);
    EXPECT_EQ (stutter.knob.localMixSlider.getParentComponent(), nullptr);
    EXPECT_EQ (g.mixValueLabel.getParentComponent(), &g);

    stutter.knob.setAdvancedSettingsAction ([] {}, "Auto Stutter settings");
    stutter.knob.showAutoButton();
    EXPECT_TRUE (stutter.knob.autoToggle.isVisible());
    // Clicking the AUTO toggle switches it on.
    UserInput::click (stutter.knob.autoToggle);
    EXPECT_TRUE (stutter.knob.autoToggle.getToggleState());
}

// On a horizontal knob, resized() sets the value label's pill property to match the mixSlider flag
// on the main slider.
TEST (ParameterKnob, HorizontalValuePillFollowsTheMixFlag)
{
    for (const auto isMix : { true, false })
    {
        SCOPED_TRACE (isMix);
        KnobInWindow k (inputRecipe, 136, 46);
        k.knob.mainSlider.getProperties().set (propertyKeys::premiumHorizontalSlider, true);
        k.knob.mainSlider.getProperties().set (propertyKeys::mixSlider, isMix);
        k.knob.resized();
        EXPECT_EQ (getBoolProperty (k.knob.valueLabel, propertyKeys::valuePill), isMix);
    }
}

// Each recipe, with settings and follow made visible, is shrunk to 0 x 0, 3 x 5 and 30 x 12. Every
// child must end with a width and height of zero or more.
TEST (ParameterKnob, TinyKnobsGetNoNegativeSizes)
{
    for (const auto& recipe : { stutterRecipe, gateRecipe, inputRecipe, detailRecipe })
    {
        for (const auto& size : { Rect (0, 0, 0, 0), Rect (0, 0, 3, 5), Rect (0, 0, 30, 12) })
        {
            SCOPED_TRACE (juce::String (recipe.title) + " " + size.toString());
            KnobInWindow k (recipe, 10, 10);
            k.knob.setAdvancedSettingsAction ([] {}, {});
            k.knob.followButton.setVisible (true);
            // setBounds runs the layout at the new size.
            k.knob.setBounds (size);

            for (auto* child : k.knob.getChildren())
            {
                EXPECT_GE (child->getWidth(), 0);
                EXPECT_GE (child->getHeight(), 0);
            }
        }
    }
}

} // namespace
} // namespace ruvello::test
