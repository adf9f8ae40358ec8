#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello
{

/** The names of the values that components carry in getProperties() to choose
    how the look draws them. A component without a property reads as false, 0
    or the empty text. */
namespace propertyKeys
{
    inline constexpr const char* autoStutterButton = "autoStutterButton";
    inline constexpr const char* autoStutterDisplayRate = "autoStutterDisplayRate";
    inline constexpr const char* choiceValueDisplay = "choiceValueDisplay";
    inline constexpr const char* divisionCaption = "divisionCaption";
    inline constexpr const char* effectControlKnob = "effectControlKnob";
    inline constexpr const char* externalValueLabel = "externalValueLabel";
    inline constexpr const char* favouriteStarButton = "favouriteStarButton";
    inline constexpr const char* followButton = "followButton";
    inline constexpr const char* followChoice = "followChoice";
    inline constexpr const char* followDisplayValue = "followDisplayValue";
    inline constexpr const char* followRangeControl = "followRangeControl";
    inline constexpr const char* headerControl = "headerControl";
    inline constexpr const char* localMixKnob = "localMixKnob";
    inline constexpr const char* mixSlider = "mixSlider";
    inline constexpr const char* navigationArrow = "navigationArrow";
    inline constexpr const char* noButtonShadow = "noButtonShadow";
    inline constexpr const char* premiumHorizontalSlider = "premiumHorizontalSlider";
    inline constexpr const char* presetDialogAction = "presetDialogAction";
    inline constexpr const char* presetDialogComplete = "presetDialogComplete";
    inline constexpr const char* ruvelloDialogMessage = "ruvelloDialogMessage";
    inline constexpr const char* ruvelloLayoutScale = "ruvelloLayoutScale";
    inline constexpr const char* ruvelloPresetDialog = "ruvelloPresetDialog";
    inline constexpr const char* ruvelloSmoothFollowGlyphs = "ruvelloSmoothFollowGlyphs";
    inline constexpr const char* savePresetButton = "savePresetButton";
    inline constexpr const char* snowflakeButton = "snowflakeButton";
    inline constexpr const char* timingModeButton = "timingModeButton";
    inline constexpr const char* timingModeSuffix = "timingModeSuffix";
    inline constexpr const char* valuePill = "valuePill";
} // namespace propertyKeys

/** True when the component itself carries the property, whatever it holds. [message thread] */
bool hasProperty (const juce::Component& component, const char* key);

/** The property's boolean conversion; false when absent. [message thread] */
bool getBoolProperty (const juce::Component& component, const char* key);

/** The property's integer conversion (a number is truncated); 0 when absent
    or not a finite number. [message thread] */
int getIntProperty (const juce::Component& component, const char* key);

/** The property's text conversion, as captions and cache keys use it: empty
    when absent, "1" or "0" for a boolean. [message thread] */
juce::String getTextProperty (const juce::Component& component, const char* key);

} // namespace ruvello
