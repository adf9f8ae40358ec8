/*
 * Tests the UiStyle helpers and the component property accessors: snapping lengths to physical
 * pixels, font option builders and their heights, style flags, layout scale and smooth-follow
 * glyphs read from component properties, snapping a font to a component, and fonts sized from a
 * Graphics context's scale. The nan and inf constants supply the out-of-range inputs. Each
 * helper's fallback for a bad scale, a missing property or a null component is checked next to its
 * normal results. The worked numbers in the case tables show how scaling, rounding and division
 * combine.
 */
#include "look/ComponentProperties.h"
#include "look/ServedTypeface.h"
#include "look/UiStyle.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace ruvello
{
namespace
{

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST (UiStyle, SnapsLengthsToWholePhysicalPixels)
{
    struct Case
    {
        float length, scale, expected;
    };

    // Length times scale is rounded to whole pixels, halves away from zero, with at least one
    // pixel, then divided back by the scale: 13.5 × 1.25 = 16.875 → 17 → 13.6, and 0.2 × 2 = 0.4 →
    // 1 → 0.5.
    const Case cases[] = {
        { 13.5f, 1.0f, 14.0f },   // halves away from zero
        { 13.5f, 1.25f, 13.6f },  // 16.875 physical -> 17
        { 0.2f, 2.0f, 0.5f },     // never below one physical pixel
        { 12.5f, 1.0f, 13.0f },
        { 13.5f, 0.0f, 14.0f },   // unusable scales count as 1
        { 13.5f, -1.0f, 14.0f },
        { 13.5f, nan, 14.0f },
        { 13.5f, inf, 14.0f },
        { nan, 2.0f, 0.5f },      // an unusable length is one physical pixel
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.length) + " at " + juce::String (c.scale));
        EXPECT_NEAR (snapToPhysicalPixels (c.length, c.scale), c.expected, 1.0e-5f);
    }
}

TEST (UiStyle, SizeHelpersGiveSemiboldHeights)
{
    struct Case
    {
        const char* name;
        FontOptions options;
        float height;
    };

    // Small results stay between 11 and 12, with 11.5 unchanged, and medium results stay between
    // 14.4 and 15.6.
    const Case cases[] = {
        { "large 10", makeLargeSemiboldFont (10.0f), 15.0f },
        { "small 14", makeSmallSemiboldFont (14.0f), 12.0f },
        { "small 9", makeSmallSemiboldFont (9.0f), 11.0f },
        { "small 11.5", makeSmallSemiboldFont (11.5f), 11.5f },
        { "medium 10", makeMediumSemiboldFont (10.0f), 14.4f },
        { "medium 14", makeMediumSemiboldFont (14.0f), 15.6f },
        { "medium 12.5", makeMediumSemiboldFont (12.5f), 15.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Every helper gives Semibold in the program family, with no kerning and no underline.
        EXPECT_NEAR (c.options.getHeight(), c.height, 1.0e-5f);
        EXPECT_EQ (c.options.getStyle(), "Semibold");
        EXPECT_EQ (c.options.getName(), "Segoe UI");
        EXPECT_FLOAT_EQ (c.options.getKerningFactor(), 0.0f);
        EXPECT_FALSE (c.options.getUnderline());
        // Drawn by the served typeface alone, no other.
        EXPECT_EQ (c.options.toFont().getTypefacePtr().get(), getServedTypeface ("Semibold").get());
    }
}

TEST (UiStyle, StyleFlagsNameTheStyle)
{
    struct Case
    {
        int flags;
        const char* style;
        bool underline;
    };

    // Bold and italic name the style; underline is carried as its own flag and never changes the
    // style name.
    const Case cases[] = {
        { juce::Font::plain, "Regular", false },
        { juce::Font::bold, "Bold", false },
        { juce::Font::italic, "Italic", false },
        { juce::Font::bold | juce::Font::italic, "Bold Italic", false },
        { juce::Font::underlined, "Regular", true },
        { juce::Font::bold | juce::Font::underlined, "Bold", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.flags);
        const auto options = makeFontOptions (13.0f, c.flags, 0.02f);
        EXPECT_EQ (options.getStyle(), c.style);
        EXPECT_EQ (options.getUnderline(), c.underline);
        // The kerning argument passes through unchanged.
        EXPECT_FLOAT_EQ (options.getKerningFactor(), 0.02f);
        EXPECT_EQ (options.toFont().getTypefacePtr().get(), getServedTypeface (c.style).get());
    }
}

TEST (UiStyle, FontOptionsBuildTheFontTheyDescribe)
{
    // Arguments are height, style, kerning factor and underline.
    const juce::Font font = makeFontOptions (17.0f, "Semibold", 0.025f, true);

    EXPECT_EQ (font.getTypefaceName(), "Segoe UI");
    EXPECT_EQ (font.getTypefaceStyle(), "Semibold");
    EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.025f);
    EXPECT_TRUE (font.isUnderlined());
    EXPECT_EQ (font.getTypefacePtr()->getName(), "Segoe UI");
}

TEST (UiStyle, LayoutScaleIsLimitedToOneToOnePointSix)
{
    struct Case
    {
        const char* name;
        juce::var value;
        float expected;
    };

    // Values below 1, NaN, infinity and non-numbers all give 1; values above 1.6 clamp to 1.6.
    const Case cases[] = {
        { "0.8", 0.8, 1.0f },
        { "NaN", std::numeric_limits<double>::quiet_NaN(), 1.0f },
        { "infinity", std::numeric_limits<double>::infinity(), 1.0f },
        { "1.25", 1.25, 1.25f },
        { "2", 2.0, 1.6f },
        { "text", "abc", 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component component;
        component.getProperties().set (propertyKeys::ruvelloLayoutScale, c.value);
        EXPECT_FLOAT_EQ (getLayoutScale (&component), c.expected);
    }

    juce::Component withoutProperty;
    EXPECT_FLOAT_EQ (getLayoutScale (&withoutProperty), 1.0f);
    // A missing property and a null component both give 1.
    EXPECT_FLOAT_EQ (getLayoutScale (nullptr), 1.0f);

    // Parents are not consulted.
    juce::Component parent, child;
    parent.getProperties().set (propertyKeys::ruvelloLayoutScale, 1.5);
    parent.addChildComponent (child);
    EXPECT_FLOAT_EQ (getLayoutScale (&child), 1.0f);
}

TEST (UiStyle, SmoothFollowGlyphsComeFromTheNearestCarrier)
{
    juce::Component panel, row, button;
    panel.addChildComponent (row);
    row.addChildComponent (button);

    // Without a carrier anywhere up the tree, and for null, the answer is false.
    EXPECT_FALSE (usesSmoothFollowGlyphs (&button));
    EXPECT_FALSE (usesSmoothFollowGlyphs (nullptr));

    panel.getProperties().set (propertyKeys::ruvelloSmoothFollowGlyphs, true);
    // A value on an ancestor reaches descendants through the parent walk.
    EXPECT_TRUE (usesSmoothFollowGlyphs (&button));

    // A false value nearer the component stops the walk.
    button.getProperties().set (propertyKeys::ruvelloSmoothFollowGlyphs, false);
    EXPECT_FALSE (usesSmoothFollowGlyphs (&button));
    // The walk from row starts above the button's false value, so row still finds the panel's
    // true.
    EXPECT_TRUE (usesSmoothFollowGlyphs (&row));
}

TEST (UiStyle, SnappedFontsComeBackInTheProgramFamily)
{
    const auto other = juce::Font ("DejaVu Serif", "Bold", 13.5f).withExtraKerningFactor (0.02f);
    auto underlined = other;
    underlined.setUnderline (true);

    // A null component means scale 1: the family becomes the program's, while style, kerning and
    // underline stay, and 13.5 snaps to 14.
    const auto atScaleOne = snapFontToComponent (underlined, nullptr);
    EXPECT_EQ (atScaleOne.getTypefaceName(), "Segoe UI");
    EXPECT_EQ (atScaleOne.getTypefaceStyle(), "Bold");
    EXPECT_FLOAT_EQ (atScaleOne.getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (atScaleOne.getExtraKerningFactor(), 0.02f);
    EXPECT_TRUE (atScaleOne.isUnderlined());

    juce::Component scaled;
    scaled.setTransform (juce::AffineTransform::scale (1.25f));
    // The component's 1.25 transform is the snapping scale: 13.5 × 1.25 = 16.875 → 17 → 13.6.
    EXPECT_NEAR (snapFontToComponent (other, &scaled).getHeight(), 13.6f, 1.0e-5f);
}

TEST (UiStyle, GraphicsFontsAreTwentyPercentTallerAndSnapped)
{
    struct Case
    {
        float scale, size, expected;
    };

    // The size is multiplied by 1.2 and then snapped at the graphics scale: 10.1 × 1.2 = 12.12, ×
    // 1.5 = 18.18 → 18 → 12.
    const Case cases[] = {
        { 1.0f, 10.0f, 12.0f },
        { 1.0f, 11.0f, 13.0f },   // 13.2
        { 1.25f, 11.0f, 13.6f },  // 16.5 physical rounds up to 17
        { 1.5f, 10.1f, 12.0f },   // 18.18 physical -> 18
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.size) + " at " + juce::String (c.scale));
        FontOptions options;
        // The render only supplies a Graphics with the given scale; the image is discarded and
        // options is captured by reference.
        test::renderToImage (10, 10, c.scale, [&] (juce::Graphics& g)
        {
            options = makeFontForGraphics (g, c.size, juce::Font::bold, 0.0f);
        });
        EXPECT_NEAR (options.getHeight(), c.expected, 1.0e-4f);
        EXPECT_EQ (options.getStyle(), "Bold");
    }
}

TEST (ComponentProperties, AbsentPropertiesReadAsEmptyZeroOrFalse)
{
    juce::Component component;

    // Absent properties read as empty text, 0, false and not present.
    EXPECT_EQ (getTextProperty (component, propertyKeys::divisionCaption), "");
    EXPECT_EQ (getTextProperty (component, propertyKeys::timingModeSuffix), "");
    EXPECT_EQ (getIntProperty (component, propertyKeys::navigationArrow), 0);
    EXPECT_FALSE (getBoolProperty (component, propertyKeys::headerControl));
    EXPECT_FALSE (hasProperty (component, propertyKeys::followDisplayValue));

    component.getProperties().set (propertyKeys::headerControl, true);
    component.getProperties().set (propertyKeys::noButtonShadow, false);
    component.getProperties().set (propertyKeys::navigationArrow, -1);
    component.getProperties().set (propertyKeys::followDisplayValue, std::numeric_limits<double>::quiet_NaN());
    component.getProperties().set (propertyKeys::autoStutterDisplayRate, std::numeric_limits<double>::quiet_NaN());

    // Booleans read as text give "1" and "0".
    EXPECT_EQ (getTextProperty (component, propertyKeys::headerControl), "1");
    EXPECT_EQ (getTextProperty (component, propertyKeys::noButtonShadow), "0");
    EXPECT_EQ (getIntProperty (component, propertyKeys::navigationArrow), -1);
    // A stored NaN still counts as present, yet reads as 0 through getIntProperty.
    EXPECT_TRUE (hasProperty (component, propertyKeys::followDisplayValue));
    EXPECT_EQ (getIntProperty (component, propertyKeys::autoStutterDisplayRate), 0);
}

} // namespace
} // namespace ruvello
