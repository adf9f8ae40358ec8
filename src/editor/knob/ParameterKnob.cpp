/*
 * A rotary parameter control built from a title, a main slider and, when asked for, a typed value
 * field and a local mix column with its own slider and field. Settings, follow and auto buttons
 * start hidden until requested. Text typed into a field is cleaned, parsed and sent to its slider
 * as one host gesture. Opening a field first closes any other open field in the process, then
 * waits one message before asking the owner for a suggestion list. A follow value stored as a
 * slider property overrides the shown value until a drag, an opening field or a non-finite value
 * clears it. resized refreshes the value text and then picks one of five layouts.
 */
#include "editor/knob/ParameterKnob.h"

#include "editor/knob/ValueSuggestionPopup.h"
#include "look/ComponentProperties.h"
#include "look/TextDrawing.h"
#include "look/UiStyle.h"

#include <cmath>

namespace ruvello::editor
{

namespace
{
    // The two typing hints are shown again after a detail description in applyDetailDescription;
    // makeValueDisplayOnly swaps in the display-only hint.
    const juce::String typeValueHint { "Click to type an exact value, then press Enter." };
    const juce::String typeMixHint { "Click to type an exact Mix value, then press Enter." };
    const juce::String displayOnlyHint { "Display only. Adjust this value with the rotary control." };
    const juce::String followTooltip { "Open Follow settings: move an effect with Stutter or Refresh." };
    const juce::String autoTooltip { "Enable or disable automatic Stutter changes at DAW bar boundaries." };

    // Character sets and length caps passed to the open editors. Only the main field accepts a
    // minus sign. A comma is allowed because cleanTypedText turns it into a decimal point.
    const juce::String valueCharacters { "-0123456789.," };
    const juce::String mixCharacters { "0123456789.," };
    constexpr int maxValueCharacters = 12;
    constexpr int maxMixCharacters = 8;
    // Caps how many steps are walked when measuring or matching choice texts, so a tiny interval
    // over a wide range cannot make those loops run long.
    constexpr int maxChoiceTexts = 256;

    // One entry of the lookup table read by findDetailDescription, which scans it in order and
    // returns the first id that matches.
    struct DetailDescription
    {
        const char* parameterId;
        const char* description;
    };

    constexpr DetailDescription detailDescriptions[] {
        { "gateAttack", "Fade-in time at the start of each gated repeat. 0 ms uses the current Smooth time." },
        { "gateRelease", "Fade-out time before the gate closes. 0 ms uses the current Smooth time." },
        { "fadeCurve", "Shape the slice fade-out. Negative values keep it louder for longer; positive values fade earlier." },
        { "lowPassResonance", "Emphasise frequencies near the low-pass cutoff for a more resonant filter sound." },
        { "lowPassSlope", "Low-pass cutoff steepness in dB per octave. Higher values remove high frequencies more sharply." },
        { "highPassResonance", "Emphasise frequencies near the high-pass cutoff for a more resonant filter sound." },
        { "highPassSlope", "High-pass cutoff steepness in dB per octave. Higher values remove low frequencies more sharply." },
        { "distortTone", "Set distortion brightness. Below 50% is darker, above 50% is brighter; 50% is neutral." },
        { "vibrato", "Set the speed of the Vibrato pitch modulation in Hz." },
        { "vibratoDepth", "Set how far Vibrato bends the pitch. Higher values produce a wider pitch movement." },
        { "tremolo", "Set the speed of the Tremolo volume modulation in Hz." },
        { "tremoloDepth", "Set the strength of Tremolo volume changes. 0% removes the volume modulation." },
        { "flangerRate", "Scale the Flanger sweep speed. 100% keeps the speed set by the main Flanger control." },
        { "flangerFeedback", "Scale the signal fed back into the Flanger delay. Higher values increase resonance; 100% keeps the main control's feedback level." },
        { "phaserRate", "Scale the Phaser sweep speed. 100% keeps the speed set by the main Phaser control." },
        { "phaserStages", "Choose 2, 4, 6 or 8 phase-shifting stages. More stages create a more complex notched sound." },
        { "delayFeedback", "Set how much delayed signal feeds back into the delay. Higher values make the echoes last longer." },
        { "delayPingPong", "Alternate delay echoes between the left and right channels. Turn the knob to enable or disable Ping-Pong." },
        { "reverbPreDelay", "Set the time before the reverb begins, separating the original attack from the reverb tail." },
        { "reverbDiffusion", "Set how strongly the reverb delay paths feed into each other across stereo channels, changing the tail's density and spread." },
    };

    // The semibold font used by the horizontal, no-value, follow-range and effect layouts;
    // layoutDetail builds its fonts another way.
    juce::Font semibold (float height, float kerning)
    {
        return makeFontOptions (height, "Semibold", kerning, false);
    }

    /** Replacing a label's font repaints it: only do it when it differs. */
    void setLabelFont (juce::Label& label, const juce::Font& font)
    {
        if (label.getFont() != font)
            label.setFont (font);
    }

    // Left plus right border in pixels. It is added to measured text widths so a label's bounds
    // hold its text inside the border.
    int horizontalBorder (const juce::Label& label)
    {
        const auto border = label.getBorderSize();
        return border.getLeft() + border.getRight();
    }

    // True when the event began on the component itself or on any descendant of it, such as the
    // text editor a label creates while it is being edited.
    bool isInside (const juce::Component* origin, const juce::Component& component)
    {
        return origin == &component || component.isParentOf (origin);
    }

    // Both apply methods ignore text without a digit, so an emptied field or one holding only a
    // sign or a point leaves the value as it was.
    bool hasDigit (const juce::String& text)
    {
        return text.containsAnyOf ("0123456789");
    }

    /** The typed text as a number reads it: trimmed, a decimal comma as a point. */
    juce::String cleanTypedText (const juce::String& text)
    {
        // For example, " 2,5 " becomes "2.5", which getDoubleValue then reads as 2.5.
        return text.trim().replace (",", ".");
    }

    /** True when the text starts with a number (a sign or point may lead). */
    bool startsWithNumber (const juce::String& text)
    {
        // Trace: "-.5" becomes ".5" and then "5", so the result is true. "-" becomes empty, so the
        // result is false. "x3" starts with a letter, so the result is false.
        auto t = text.trimStart();

        if (t.startsWithChar ('-') || t.startsWithChar ('+'))
            t = t.substring (1);

        if (t.startsWithChar ('.'))
            t = t.substring (1);

        return t.isNotEmpty() && juce::CharacterFunctions::isDigit (t[0]);
    }

    // Stores the knob's layout scale on a child component so code that reads the child's
    // properties sees the same scale.
    void setLayoutScaleOn (juce::Component& component, double scale)
    {
        component.getProperties().set (propertyKeys::ruvelloLayoutScale, scale);
    }

    // Dropping the property makes the label and slider show the slider's own value again. The
    // slider is repainted, as setFollowValue does whenever this property changes.
    void removeFollowDisplay (juce::Slider& slider)
    {
        slider.getProperties().remove (propertyKeys::followDisplayValue);
        slider.repaint();
    }

    /** The one value field that may be open, in any knob of any window: the
        keyboard focus belongs to the process, and so does the modal state
        that a field's label takes while it opens. */
    juce::Component::SafePointer<juce::Label>& openValueField()
    {
        // A function-local static, so a single pointer is shared by every knob. The SafePointer
        // becomes null on its own when the label it points to is deleted.
        static juce::Component::SafePointer<juce::Label> field;
        return field;
    }

    /** Sets a typed or chosen value as one host gesture, begun and ended as a
        drag's: hosts record touch automation and undo steps from them. */
    void setValueAsGesture (juce::Slider& slider, double value)
    {
        // The notification object begins a drag gesture on construction and ends it on
        // destruction, so setValue runs inside it. The synchronous notification makes
        // onValueChange run before the gesture ends.
        const juce::Slider::ScopedDragNotification gesture (slider);
        slider.setValue (value, juce::sendNotificationSync);
    }

    // The "WhenEditing" colours apply only while the label's text editor is open; the others apply
    // to the resting label.
    void setUpValueLabelColours (juce::Label& label, juce::Colour text)
    {
        label.setColour (juce::Label::textColourId, text);
        label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
        label.setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xff171817));
        label.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xfff7f4ef));
        label.setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0xffed7540));
    }
} // namespace

//==============================================================================
ParameterKnob::ParameterKnob (const juce::String& title, const juce::String& valueSuffix, double defaultValue,
                              bool shouldShowValue, bool shouldHaveLocalMix, double mixDefault)
    : settingsButton ("Advanced settings"),
      suffix (valueSuffix),
      showValue (shouldShowValue),
      hasLocalMix (shouldHaveLocalMix)
{
    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    // These three titles share one colour whatever showValue is; any other title takes one of two
    // colours depending on showValue.
    const auto isBlackTitle = title == "STUTTER" || title == "REFRESH" || title == "MIX";
    titleLabel.setColour (juce::Label::textColourId,
                          juce::Colour (isBlackTitle ? 0xff000000 : (showValue ? 0xff171817 : 0xff6f6a64)));
    titleLabel.setFont (makeLargeSemiboldFont (12.0f));
    addAndMakeVisible (titleLabel);

    mainSlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    mainSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    mainSlider.setTextValueSuffix (suffix);
    // A double-click, or a single click with Alt held, sets the slider back to defaultValue.
    mainSlider.setDoubleClickReturnValue (true, defaultValue, juce::ModifierKeys::altModifier);
    mainSlider.setScrollWheelEnabled (true);
    // The number of pixels of drag that covers the whole range; the mix slider uses 220.
    mainSlider.setMouseDragSensitivity (240);
    addAndMakeVisible (mainSlider);
    // Recorded as a property so code that reads the slider can tell whether this knob shows its
    // value in a separate label.
    mainSlider.getProperties().set (propertyKeys::externalValueLabel, showValue);
    // Every change refreshes the label, host automation included; updateValueText leaves the label
    // alone while it is being edited.
    mainSlider.onValueChange = [this] { updateValueText(); };
    // Starting a drag closes an open field without applying it and clears the follow overlay, so
    // the label tracks the drag.
    mainSlider.onDragStart = [this] { onMainSliderDragStart(); };

    settingsButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The button does not take keyboard focus when clicked, so pressing it does not pull the focus
    // away from an open value field.
    settingsButton.setWantsKeyboardFocus (false);
    // Added hidden; setAdvancedSettingsAction shows it only when it is given a non-null action.
    addChildComponent (settingsButton);

    followButton.setButtonText ("FOLLOW");
    followButton.getProperties().set (propertyKeys::followButton, true);
    followButton.getProperties().set (propertyKeys::ruvelloSmoothFollowGlyphs, true);
    followButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff171817));
    followButton.setWantsKeyboardFocus (false);
    followButton.setTooltip (followTooltip);
    // Added hidden; layoutEffect places it only once it is visible.
    addChildComponent (followButton);

    autoToggle.setButtonText ("AUTO");
    autoToggle.setClickingTogglesState (true);
    autoToggle.setTooltip (autoTooltip);
    autoToggle.getProperties().set (propertyKeys::autoStutterButton, true);
    // Added hidden; showAutoButton makes it visible. layoutNoValue and layoutDetail place it only
    // inside their settings-button branch.
    addChildComponent (autoToggle);

    if (showValue)
    {
        // The pill property is set only when the knob also has a local mix; layoutHorizontal
        // overwrites it from the slider's mix property.
        valueLabel.getProperties().set (propertyKeys::valuePill, hasLocalMix);
        valueLabel.setJustificationType (juce::Justification::centredRight);
        setUpValueLabelColours (valueLabel, juce::Colour (0xffbe4f19));
        valueLabel.setFont (makeMediumSemiboldFont (13.0f));
        // A single or double click opens the editor. Losing focus applies the typed text rather
        // than discarding it.
        valueLabel.setEditable (true, true, false);
        // The click does not move focus onto the label itself; the editor that opens takes the
        // typing.
        valueLabel.setMouseClickGrabsKeyboardFocus (false);
        valueLabel.setTooltip (typeValueHint);
        // The editor is already created when this runs, which prepareEditor relies on to reach it
        // through getCurrentTextEditor.
        valueLabel.onEditorShow = [this] { prepareValueEditor(); };
        valueLabel.onEditorHide = [this]
        {
            if (dismissSuggestions != nullptr)
                dismissSuggestions();
        };
        // Fires once the editor commits changed text. applyTypedValue parses that text and then
        // rewrites the label in the knob's own format.
        valueLabel.onTextChange = [this] { applyTypedValue(); };
        addAndMakeVisible (valueLabel);
    }

    if (hasLocalMix)
    {
        mixCaptionLabel.setText ("MIX", juce::dontSendNotification);
        mixCaptionLabel.setJustificationType (juce::Justification::centred);
        mixCaptionLabel.setColour (juce::Label::textColourId, juce::Colour (0xff000000));
        mixCaptionLabel.setFont (makeSmallSemiboldFont (12.0f));
        addAndMakeVisible (mixCaptionLabel);

        localMixSlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        localMixSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        localMixSlider.setTextValueSuffix ("%");
        localMixSlider.setDoubleClickReturnValue (true, mixDefault, juce::ModifierKeys::altModifier);
        localMixSlider.setScrollWheelEnabled (true);
        localMixSlider.setMouseDragSensitivity (220);
        localMixSlider.wheelStep = 0.1;
        localMixSlider.getProperties().set (propertyKeys::externalValueLabel, true);
        localMixSlider.getProperties().set (propertyKeys::localMixKnob, true);
        // As for the main slider, a drag start closes an open mix field without applying it and
        // clears the mix follow overlay.
        localMixSlider.onDragStart = [this] { updateMixValueText(); };
        localMixSlider.onValueChange = [this] { refreshMixValueText(); };
        addAndMakeVisible (localMixSlider);

        mixValueLabel.setJustificationType (juce::Justification::centred);
        // The label is seeded from the default, since refreshMixValueText runs only once the
        // slider's value changes.
        mixValueLabel.setText (formatMixValue (mixDefault), juce::dontSendNotification);
        setUpValueLabelColours (mixValueLabel, juce::Colour (0xff4a433c));
        mixValueLabel.setFont (makeMediumSemiboldFont (12.0f));
        mixValueLabel.setEditable (true, true, false);
        mixValueLabel.setMouseClickGrabsKeyboardFocus (false);
        mixValueLabel.setTooltip (typeMixHint);
        mixValueLabel.onEditorShow = [this] { prepareMixValueEditor(); };
        mixValueLabel.onEditorHide = [this]
        {
            if (dismissSuggestions != nullptr)
                dismissSuggestions();
        };
        mixValueLabel.onTextChange = [this] { applyTypedMixValue(); };
        addAndMakeVisible (mixValueLabel);
    }
}

ParameterKnob::~ParameterKnob()
{
    // A label closing its editor while the knob goes would call back into it.
    valueLabel.onEditorHide = nullptr;
    valueLabel.onTextChange = nullptr;
    mixValueLabel.onEditorHide = nullptr;
    mixValueLabel.onTextChange = nullptr;
}

//==============================================================================
void ParameterKnob::setAdvancedSettingsAction (std::function<void()> action, const juce::String& tooltip)
{
    // Passing a null action hides the button. resized then re-runs because every layout places the
    // button only while it is visible.
    settingsButton.onClick = std::move (action);
    settingsButton.setTooltip (tooltip);
    settingsButton.setVisible (settingsButton.onClick != nullptr);
    resized();
}

void ParameterKnob::showAutoButton()
{
    // Layout is re-run because the toggle is placed only in layouts that check the settings
    // button's visibility.
    autoToggle.setVisible (true);
    resized();
}

void ParameterKnob::setValueDecimals (int numberOfDecimals)
{
    // A negative count is clamped to 0. decimals drives both the digits formatValue prints and its
    // threshold for snapping values to zero.
    decimals = juce::jmax (0, numberOfDecimals);
    mainSlider.setNumDecimalPlacesToDisplay (decimals);
    updateValueText();
}

// onMix chooses which field and slider pair the follow value applies to. Both read and store the
// value under the same property key.
void ParameterKnob::setFollowValue (double value, bool onMix)
{
    auto& label = onMix ? mixValueLabel : valueLabel;
    auto& slider = onMix ? localMixSlider : mainSlider;
    auto& sliderProperties = slider.getProperties();
    const juce::Identifier key (propertyKeys::followDisplayValue);

    // The overlay is hidden while the user holds the slider or edits the field. A NaN or infinite
    // value clears it.
    const auto show = std::isfinite (value) && ! slider.isMouseButtonDown() && ! label.isBeingEdited();
    const auto hadValue = sliderProperties.contains (key);
    // Captured before the change, so a repaint happens only when the stored value appears,
    // disappears or differs. Repeated calls with the same value do not repaint.
    const auto before = sliderProperties[key];

    if (show)
        sliderProperties.set (key, juce::jlimit (slider.getMinimum(), slider.getMaximum(), value));
    else
        sliderProperties.remove (key);

    const auto hasValue = sliderProperties.contains (key);

    if (hadValue != hasValue || (hasValue && before != sliderProperties[key]))
        slider.repaint();

    if (! onMix)
    {
        // The main label reads the property inside updateValueText. The mix label has no such
        // reader, so it is written directly below.
        updateValueText();
        return;
    }

    if (! mixValueLabel.isBeingEdited())
    {
        // With no follow value stored, the mix label falls back to the slider's own value.
        const auto shown = hasValue ? static_cast<double> (sliderProperties[key]) : slider.getValue();
        mixValueLabel.setText (formatMixValue (shown), juce::dontSendNotification);
    }
}

// valueEditable is read later by applyDetailDescription and mouseWheelMove, so the display-only
// state also stops the wheel routing from the field.
void ParameterKnob::makeValueDisplayOnly()
{
    valueEditable = false;
    valueLabel.setEditable (false, false, false);
    valueLabel.setWantsKeyboardFocus (false);
    valueLabel.setTooltip (displayOnlyHint);
    // An editor that is already open closes and applies its text (false means do not discard it)
    // before the field stops being editable.
    valueLabel.hideEditor (false);
}

//==============================================================================
juce::String ParameterKnob::formatValue (double value)
{
    // A slider flagged for choice display shows its own text for the value, such as a name; no
    // suffix is added.
    if (getBoolProperty (mainSlider, propertyKeys::choiceValueDisplay))
        return mainSlider.getTextFromValue (value);

    // Values that round to zero at the current decimals are snapped to exactly zero, so no minus
    // sign is printed. With 1 decimal the threshold is 0.05, so -0.04 prints as "0.0" plus the
    // suffix.
    if (std::abs (value) < 0.5 * std::pow (10.0, -decimals))
        value = 0.0;

    return juce::String (value, decimals) + suffix;
}

int ParameterKnob::getValueTextWidth (const juce::Font& font)
{
    // Width of the widest text the value label may need. It is taken as the largest of the current
    // text, both ends of the range and the value closest to zero.
    const auto snapped = snapFontToComponent (font, this);
    const auto measure = [&snapped] (const juce::String& text) { return measureTextWidth (snapped, text); };

    const auto start = mainSlider.getMinimum();
    const auto end = mainSlider.getMaximum();
    // The value closest to zero inside the range. For 20 to 20000 it is 20; for -24 to 12 it is 0;
    // for -60 to -6 it is -6.
    const auto nearestZero = start > 0.0 ? start : (end < 0.0 ? end : 0.0);

    auto width = juce::jmax (measure (valueLabel.getText()), measure (formatValue (start)),
                             measure (formatValue (end)), measure (formatValue (nearestZero)));

    if (getBoolProperty (mainSlider, propertyKeys::choiceValueDisplay))
    {
        const auto interval = mainSlider.getInterval();
        const auto step = interval > 0.0 ? interval : 1.0;

        // For choice displays every step is measured too. The walk stops half a step past the end
        // so floating-point drift does not drop the last choice. With start 0, end 3 and step 1,
        // the values 0, 1, 2 and 3 are measured and 4 stops the loop.
        for (int i = 0; i < maxChoiceTexts; ++i)
        {
            const auto u = start + step * i;

            if (u > end + step / 2.0)
                break;

            width = juce::jmax (width, measure (formatValue (u)));
        }
    }

    return width;
}

void ParameterKnob::updateValueText()
{
    // While the field is open it is left alone, so a value change cannot overwrite what the user
    // is typing.
    if (! showValue || valueLabel.isBeingEdited())
        return;

    const auto* follow = mainSlider.getProperties().getVarPointer (propertyKeys::followDisplayValue);
    // A stored follow value takes the place of the slider's value in the label.
    const auto v = follow != nullptr ? static_cast<double> (*follow) : mainSlider.getValue();
    valueLabel.setText (formatValue (v), juce::dontSendNotification);
}

juce::String ParameterKnob::findDetailDescription (const juce::String& parameterId)
{
    // A linear scan of the fixed table. The first matching id wins, and an unknown id gives an
    // empty string.
    for (const auto& entry : detailDescriptions)
        if (parameterId == entry.parameterId)
            return entry.description;

    return {};
}

void ParameterKnob::applyDetailDescription (const juce::String& parameterId)
{
    const auto description = findDetailDescription (parameterId);

    // With no description the tooltips are left as they were.
    if (description.isEmpty())
        return;

    mainSlider.setTooltip (description);
    titleLabel.setTooltip (description);
    // The hint follows valueEditable at the time of the call. A later makeValueDisplayOnly
    // replaces this tooltip with the display-only hint alone.
    valueLabel.setTooltip (description + "\n" + (valueEditable ? typeValueHint : displayOnlyHint));
}

juce::String ParameterKnob::formatMixValue (double value)
{
    // Always one decimal: 50 becomes "50.0%" and 12.345 becomes "12.3%".
    return juce::String (value, 1) + "%";
}

//==============================================================================
void ParameterKnob::onMainSliderDragStart()
{
    // The open field is closed with its text discarded, so stale typing cannot override the value
    // the drag sets.
    if (valueLabel.isBeingEdited())
        valueLabel.hideEditor (true);

    removeFollowDisplay (mainSlider);
    updateValueText();
}

void ParameterKnob::prepareEditor (juce::Label& label, WheelStepSlider& slider, bool forMix)
{
    // Runs from the label's onEditorShow; without an editor there is nothing to prepare.
    auto* editor = label.getCurrentTextEditor();

    if (editor == nullptr)
        return;

    // A field still open elsewhere (Tab brought the focus here) ends as a
    // click elsewhere ends it, its text applied. Its own focus-loss message
    // would come too late: it would find this label modal and leave the
    // field open.
    auto& open = openValueField();

    if (open != nullptr && open.getComponent() != &label && open->isBeingEdited())
        open->hideEditor (false);

    // This label becomes the process-wide open field that the next editor to open will check.
    open = &label;

    editor->setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff000000));
    // The overlay is cleared so the editor starts from the slider's real value, which is written
    // into it next.
    removeFollowDisplay (slider);

    if (forMix)
    {
        editor->setText (formatMixValue (slider.getValue()), false);
        editor->setInputRestrictions (maxMixCharacters, mixCharacters);
        editor->setJustification (juce::Justification::centred);
    }
    else
    {
        editor->setText (formatValue (slider.getValue()), false);

        // When usesSmoothFollowGlyphs reports so for the label, the editor's text takes the
        // label's look-and-feel font.
        if (usesSmoothFollowGlyphs (&label))
            editor->applyFontToAllText (label.getLookAndFeel().getLabelFont (label));

        editor->setInputRestrictions (maxValueCharacters, valueCharacters);
    }

    // All the text starts selected, so the first keystroke replaces the shown value.
    editor->selectAll();
    editor->setInterceptsMouseClicks (false, false);

    // The label's modal state would swallow the first press elsewhere (the
    // suggestion list included); it ends once the editor has settled.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ParameterKnob> (this), forMix]
                                     {
                                         if (safe == nullptr)
                                             return;

                                         if (forMix)
                                             safe->runDeferredMixSuggestions();
                                         else
                                             safe->runDeferredValueSuggestions();
                                     });
}

void ParameterKnob::prepareValueEditor()
{
    prepareEditor (valueLabel, mainSlider, false);
}

void ParameterKnob::prepareMixValueEditor()
{
    prepareEditor (mixValueLabel, localMixSlider, true);
}

void ParameterKnob::runDeferredValueSuggestions()
{
    // The field may have closed before the deferred message arrived; then no suggestions are
    // requested.
    if (! valueLabel.isBeingEdited())
        return;

    // Ends the modal state the label took while its editor opened, before the suggestion list
    // appears.
    valueLabel.exitModalState (0);
    offerValueSuggestions (false);
}

void ParameterKnob::runDeferredMixSuggestions()
{
    if (! mixValueLabel.isBeingEdited())
        return;

    mixValueLabel.exitModalState (0);
    offerValueSuggestions (true);
}

bool ParameterKnob::findTypedChoice (const juce::String& text, double& index)
{
    // The choices are rebuilt by walking the range in interval steps, as in getValueTextWidth. An
    // interval of zero or less counts as a step of 1. The result written to index is the slider
    // value of the match, not its position in the list.
    const auto start = mainSlider.getMinimum();
    const auto end = mainSlider.getMaximum();
    const auto interval = mainSlider.getInterval();
    const auto step = interval > 0.0 ? interval : 1.0;

    juce::Array<double> choiceValues;
    juce::StringArray names;

    for (int i = 0; i < maxChoiceTexts; ++i)
    {
        const auto u = start + step * i;

        if (u > end + step / 2.0)
            break;

        choiceValues.add (u);
        names.add (mainSlider.getTextFromValue (u).trim());
    }

    // An exact match against the trimmed choice texts wins first. The typed text is already
    // trimmed and has commas replaced by points.
    const auto exact = names.indexOf (text);

    if (exact >= 0)
    {
        index = choiceValues[exact];
        return true;
    }

    // Only digits can be typed here: a number picks the choice it leads.
    if (! startsWithNumber (text))
        return false;

    // getDoubleValue reads the leading number. Each choice whose text also starts with a number is
    // compared by value, and the first equal one is chosen. For example, typing "4" matches a
    // choice whose text is "4 x".
    const auto typed = text.getDoubleValue();

    for (int i = 0; i < names.size(); ++i)
    {
        if (startsWithNumber (names[i]) && names[i].getDoubleValue() == typed)
        {
            index = choiceValues[i];
            return true;
        }
    }

    return false;
}

void ParameterKnob::applyTypedValue()
{
    const auto text = cleanTypedText (valueLabel.getText());

    if (hasDigit (text))
    {
        // A choice slider accepts only a text that findTypedChoice resolves. An unmatched text
        // leaves the value unchanged.
        if (getBoolProperty (mainSlider, propertyKeys::choiceValueDisplay))
        {
            double index = 0.0;

            if (findTypedChoice (text, index))
                setValueAsGesture (mainSlider, index);
        }
        else
        {
            // Other sliders take the number as typed; Slider::setValue limits it to the range, so
            // "150" on a 0 to 100 slider sets 100.
            setValueAsGesture (mainSlider, text.getDoubleValue());
        }
    }

    // Always run, so the label shows the formatted current value whether the typed text was
    // applied or not.
    updateValueText();
}

void ParameterKnob::applyTypedMixValue()
{
    const auto text = cleanTypedText (mixValueLabel.getText());

    if (hasDigit (text))
        setValueAsGesture (localMixSlider, text.getDoubleValue());

    // The label is rewritten from the slider, so an ignored text or a value limited to the range
    // shows what was actually set.
    mixValueLabel.setText (formatMixValue (localMixSlider.getValue()), juce::dontSendNotification);
}

void ParameterKnob::updateMixValueText()
{
    // Called on a mix drag start: an open mix field closes with its text discarded and the follow
    // overlay is dropped.
    if (mixValueLabel.isBeingEdited())
        mixValueLabel.hideEditor (true);

    removeFollowDisplay (localMixSlider);
    mixValueLabel.setText (formatMixValue (localMixSlider.getValue()), juce::dontSendNotification);
}

void ParameterKnob::refreshMixValueText()
{
    // Called on each mix value change; typing in progress is not overwritten.
    if (! mixValueLabel.isBeingEdited())
        mixValueLabel.setText (formatMixValue (localMixSlider.getValue()), juce::dontSendNotification);
}

//==============================================================================
void ParameterKnob::offerValueSuggestions (bool forMix)
{
    // Without an owner handler, no suggestion list is ever shown.
    if (requestSuggestions == nullptr)
        return;

    auto& slider = forMix ? localMixSlider : mainSlider;
    const auto valueSuffix = forMix ? juce::String ("%") : suffix;
    // The mix field always uses "%" as its suffix; the main field uses the knob's suffix.
    const auto values = makeValueSuggestions (slider.getMinimum(), slider.getMaximum(), valueSuffix);

    // The owner may call this after the knob has gone.
    ApplyFunction onSuggestionChosen = [safe = juce::Component::SafePointer<ParameterKnob> (this), forMix] (double v)
    {
        if (safe != nullptr)
            safe->applySuggestedValue (forMix, v);
    };

    // The list is anchored to the field being edited. The owner calls back with the chosen value.
    requestSuggestions (forMix ? mixValueLabel : valueLabel, values, valueSuffix, std::move (onSuggestionChosen));
}

void ParameterKnob::applySuggestedValue (bool forMix, double value)
{
    auto& label = forMix ? mixValueLabel : valueLabel;
    auto& slider = forMix ? localMixSlider : mainSlider;

    // The chosen value replaces whatever was typed: the field closes without
    // applying its text, so the host hears the one value in one gesture.
    if (label.isBeingEdited())
        label.hideEditor (true);

    setValueAsGesture (slider, value);
}

//==============================================================================
void ParameterKnob::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A wheel event over a value field drives that field's slider. If the field is display-only or
    // open for editing, the event is absorbed and does nothing.
    const auto* origin = event.originalComponent;

    // A routed event ends at the slider whatever it does with it: handing it
    // on would bring it back here.
    if (showValue && isInside (origin, valueLabel))
    {
        if (valueEditable && ! valueLabel.isBeingEdited())
            mainSlider.applyRoutedWheel (event.getEventRelativeTo (&mainSlider), wheel);

        return;
    }

    if (hasLocalMix && isInside (origin, mixValueLabel))
    {
        if (! mixValueLabel.isBeingEdited())
            localMixSlider.applyRoutedWheel (event.getEventRelativeTo (&localMixSlider), wheel);

        return;
    }

    // Events from anywhere else get the default component handling.
    juce::Component::mouseWheelMove (event, wheel);
}

//==============================================================================
void ParameterKnob::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    // The knob's scale is pushed onto each child on every resize, so the children follow any scale
    // change.
    const auto scale = getLayoutScale (this);

    for (auto* part : std::initializer_list<juce::Component*> { &mainSlider, &localMixSlider, &autoToggle, &settingsButton, &followButton })
        setLayoutScaleOn (*part, static_cast<double> (scale));

    // The value label's width is measured from its current text.
    updateValueText();

    // The checks run in order. The horizontal slider property overrides every other case, and a
    // knob with no value label never reaches the follow-range, effect or detail layouts.
    if (getBoolProperty (mainSlider, propertyKeys::premiumHorizontalSlider))
        layoutHorizontal (width, height, scale);
    else if (! showValue)
        layoutNoValue (width, height, scale);
    else if (getBoolProperty (*this, propertyKeys::followRangeControl))
        layoutFollowRange (width, height);
    else if (hasLocalMix && ! compactLayout)
        layoutEffect (width, height, scale);
    else
        layoutDetail (width, height);
}

void ParameterKnob::layoutHorizontal (int width, int height, float scale)
{
    // R rounds a design size times the layout scale to whole pixels.
    const auto R = [scale] (float v) { return juce::roundToInt (v * scale); };

    const auto contentWidth = juce::jmax (0, width - 2);
    const auto h = juce::jmax (0, height);
    // The header height tries to leave 24 scaled pixels for the slider, and stays between 17 and
    // 23. At scale 1 a height of 60 gives 23, a height of 35 gives 17, and a height of 10 gives
    // 10.
    const auto labelHeight = juce::jmin (h, juce::jmin (R (23.0f), juce::jmax (R (17.0f), h - R (24.0f))));

    valueLabel.getProperties().set (propertyKeys::valuePill, getBoolProperty (mainSlider, propertyKeys::mixSlider));

    // Half the content width, at most 72 scaled. At scale 1 and width 202, the content is 200, so
    // the value is 72 wide and starts at x = 129.
    const auto valueWidth = juce::jmin (contentWidth / 2, R (72.0f), contentWidth);
    valueLabel.setBounds (contentWidth - valueWidth + 1, 0, valueWidth, labelHeight);
    valueLabel.setJustificationType (juce::Justification::centred);
    setLabelFont (valueLabel, semibold (15.6f * scale, 0.0f));

    titleLabel.setBounds (1, 0, contentWidth - valueWidth, labelHeight);
    setLabelFont (titleLabel, semibold (14.0f * scale, 0.035f));
    titleLabel.setJustificationType (juce::Justification::centredLeft);

    mainSlider.setBounds (1, labelHeight, contentWidth, height - labelHeight);
}

void ParameterKnob::layoutNoValue (int width, int height, float scale)
{
    const auto R = [scale] (float v) { return juce::roundToInt (v * scale); };

    // A square knob that leaves 52 scaled pixels below it for the title and buttons. Width 100 and
    // height 140 at scale 1 give a size of 88 at x = 6.
    const auto size = juce::jmax (0, juce::jmin (height - R (52.0f), width));
    mainSlider.setBounds ((width - size) / 2, 0, size, size);

    setLabelFont (titleLabel, semibold (15.0f * scale, 0.045f));
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setBounds (0, size + R (1.0f), width, R (22.0f));

    if (settingsButton.isVisible())
    {
        // The buttons sit in one row under the title. toFront keeps them above the knob's other
        // children.
        settingsButton.setBounds (R (9.0f), size + R (25.0f), R (24.0f), R (24.0f));
        autoToggle.setBounds (R (39.0f), size + R (25.0f), R (55.0f), R (24.0f));
        settingsButton.toFront (false);
        autoToggle.toFront (false);
    }
}

void ParameterKnob::layoutFollowRange (int width, int height)
{
    // This layout uses fixed pixel sizes and ignores the scale. The value takes up to 78 pixels or
    // half the width, whichever is smaller.
    const auto labelWidth = juce::jmin (width / 2, 78);

    titleLabel.setBounds (0, 0, width - labelWidth, 18);
    setLabelFont (titleLabel, semibold (13.0f, 0.0f));
    titleLabel.setJustificationType (juce::Justification::centredLeft);

    valueLabel.setBounds (width - labelWidth, 0, labelWidth, 18);
    setLabelFont (valueLabel, semibold (14.5f, 0.0f));
    valueLabel.setJustificationType (juce::Justification::centredRight);

    // The knob sits under the 18-pixel header, at most 76 pixels and never wider than the knob.
    const auto size = juce::jmax (0, juce::jmin (juce::jmin (width, 76), height - 18));
    mainSlider.setBounds ((width - size) / 2, 18, size, size);
}

void ParameterKnob::layoutEffect (int width, int height, float scale)
{
    const auto R = [scale] (float v) { return juce::roundToInt (v * scale); };

    const auto headerHeight = juce::jmin (height, R (24.0f));
    const auto valueFont = semibold (14.4f * scale, 0.0f);

    // The value is at least 54 scaled pixels wide and fits the widest possible text, but takes at
    // most half the width or 76 scaled. For width 200 and text 40 with a border of 4 at scale 1,
    // the result is 54.
    auto valueWidth = juce::jmax (R (54.0f), getValueTextWidth (valueFont) + horizontalBorder (valueLabel) + 4);
    valueWidth = juce::jmin (valueWidth, width / 2, R (76.0f));
    valueWidth = juce::jmin (valueWidth, width);

    valueLabel.setBounds (width - valueWidth, 1, juce::jmax (0, valueWidth), juce::jmax (0, headerHeight - 2));
    valueLabel.setJustificationType (juce::Justification::centred);
    setLabelFont (valueLabel, valueFont);

    // A long title gets a smaller font rather than a squeezed one.
    titleLabel.setBounds (0, 0, width - valueWidth, headerHeight);
    auto titleHeight = 15.0f * scale;
    const auto available = juce::jmax (1, titleLabel.getWidth() - horizontalBorder (titleLabel));
    const auto titleWidth = measureTextWidth (semibold (15.0f * scale, 0.0f), titleLabel.getText());

    // The title height scales by the ratio of room to needed width, with a floor of 10.5 scaled.
    // For 136 pixels of room and a title of 170, it becomes 15 × 136 / 170 = 12.
    if (titleWidth > available)
        titleHeight = juce::jmax (10.5f * scale, 15.0f * scale * static_cast<float> (available) / static_cast<float> (juce::jmax (1, titleWidth)));

    setLabelFont (titleLabel, semibold (titleHeight, 0.0f));
    titleLabel.setMinimumHorizontalScale (1.0f);
    titleLabel.setJustificationType (juce::Justification::centredLeft);

    // The mix column takes a quarter of the width, held between 40 and 48 scaled. mainWidth also
    // keeps a 7-pixel gap. Width 200 at scale 1 gives a 48 column and a mainWidth of 145.
    const auto mixWidth0 = juce::jmin (juce::jmax (R (40.0f), width / 4), R (48.0f));
    const auto mixWidth = juce::jmin (mixWidth0, width);
    const auto mainWidth = width - mixWidth - juce::jmin (width - mixWidth, R (7.0f));

    // 26 scaled pixels are kept at the bottom for the follow button. Height 140 at scale 1 gives
    // top 24, 90 pixels of room and a knob of 90.
    const auto top = juce::jmin (height - R (26.0f), headerHeight);
    const auto availableHeight = height - R (26.0f) - top;
    const auto size = juce::jmax (1, juce::jmin (mainWidth, R (90.0f), availableHeight));
    mainSlider.setBounds ((mainWidth - size) / 2, top + (availableHeight - size) / 2, size, size);

    if (followButton.isVisible())
    {
        followButton.setBounds (mainSlider.getX() + mainSlider.getWidth() / 2 - R (30.0f), height - R (23.0f), R (60.0f), R (21.0f));
        followButton.toFront (false);
    }

    const auto mixTop = juce::jmin (height - R (28.0f), headerHeight);
    const auto mixAvailable = height - R (28.0f) - mixTop;
    // The mix column is a block of up to 64 scaled pixels, centred vertically. The caption is at
    // its top and the value field at its bottom, with the knob between them.
    const auto block = juce::jmin (mixAvailable, R (64.0f));
    const auto y0 = mixTop + (mixAvailable - block) / 2;
    const auto columnX = width - mixWidth + (mixWidth - mixWidth0) / 2;
    const auto captionHeight = juce::jmin (block, R (14.0f));
    mixCaptionLabel.setBounds (columnX, y0, mixWidth0, captionHeight);
    setLabelFont (mixCaptionLabel, semibold (12.0f * scale, 0.0f));

    auto rest = block - captionHeight;
    const auto valueHeight = juce::jmin (rest, R (18.0f));
    // The mix field extends 7 scaled pixels past each side of the column, so text wider than the
    // column still fits.
    mixValueLabel.setBounds (columnX - R (7.0f), y0 + captionHeight + rest - valueHeight,
                             juce::jmax (0, mixWidth0 + 2 * R (7.0f)), juce::jmax (0, valueHeight));
    setLabelFont (mixValueLabel, semibold (14.4f * scale, 0.0f));

    rest -= valueHeight;
    // With a full 64 block at scale 1, the knob gets 64 - 14 - 18 = 32 pixels.
    const auto knobSize = juce::jmin (rest, R (36.0f));
    localMixSlider.setBounds (columnX + (mixWidth0 - knobSize) / 2, y0 + captionHeight + (rest - knobSize) / 2, knobSize, knobSize);

    if (settingsButton.isVisible())
    {
        // The settings button goes in the bottom-right corner, over the mix column.
        settingsButton.setBounds (width - R (24.0f), height - R (24.0f), R (24.0f), R (24.0f));
        settingsButton.toFront (false);
    }
}

void ParameterKnob::layoutDetail (int width, int height)
{
    int mixColumnWidth = 0;
    int mixX = 0;
    // b is the width of the main column. With a local mix it is reduced by a mix column of up to
    // 42 pixels and a 1-pixel gap.
    auto b = width;

    if (hasLocalMix)
    {
        mixColumnWidth = juce::jmin (width, 42);
        mixX = width - mixColumnWidth;
        b = width - mixColumnWidth - juce::jmin (1, width - mixColumnWidth);
    }

    // Compact mode stacks the title over the value in 34 pixels; otherwise they share one 22-pixel
    // row.
    const auto valueHeight = juce::jmin (height, compactLayout ? 34 : 22);
    const auto titleSize = compactLayout ? 8.5f : 10.5f;
    juce::Font titleFont = makeLargeSemiboldFont (titleSize);
    const juce::Font valueFont = makeMediumSemiboldFont (compactLayout ? 12.0f : 13.0f);

    // Shrinks the title font in proportion to the room, with a floor of 7.5. Size 10.5 with 60 of
    // room and a title 90 wide gives 7.0, which is raised to 7.5.
    const auto shrinkTitleInto = [&] (int room)
    {
        const auto titleWidth = measureTextWidth (titleFont, titleLabel.getText());

        if (titleWidth > room)
            titleFont = makeLargeSemiboldFont (juce::jmax (7.5f, static_cast<float> (room) * titleSize / static_cast<float> (juce::jmax (1, titleWidth))));
    };

    if (compactLayout)
    {
        shrinkTitleInto (b - 2);
        const auto titleHeight = juce::jmin (valueHeight, 17);
        titleLabel.setJustificationType (juce::Justification::centredLeft);
        titleLabel.setMinimumHorizontalScale (1.0f);
        setLabelFont (titleLabel, titleFont);
        titleLabel.setBounds (0, 0, b, titleHeight);

        valueLabel.setJustificationType (juce::Justification::centredRight);
        setLabelFont (valueLabel, valueFont);
        valueLabel.setBounds (0, titleHeight, b, valueHeight - titleHeight);
    }
    else
    {
        const auto k = getValueTextWidth (valueFont) + horizontalBorder (valueLabel) + 2;
        // The value is at least 34 wide. Otherwise it is capped so the title keeps 60 pixels. For
        // b = 150 and k = 50 the width stays 50; for b = 80 the cap becomes 34.
        const auto p = k < 34 ? 34 : juce::jmin (k, juce::jmax (34, b - 60));
        shrinkTitleInto (b - p - 2);
        const auto valueWidth = juce::jmin (p, b);

        setLabelFont (valueLabel, valueFont);
        valueLabel.setBounds (b - valueWidth, 0, valueWidth, valueHeight);

        titleLabel.setJustificationType (juce::Justification::centredLeft);
        titleLabel.setMinimumHorizontalScale (1.0f);
        setLabelFont (titleLabel, titleFont);
        titleLabel.setBounds (0, 0, b - valueWidth, valueHeight);
    }

    if (hasLocalMix)
    {
        // A mix block of up to 64 pixels, centred vertically in the right-hand column, with a
        // fixed 34-pixel knob.
        const auto m = juce::jmin (height, 64);
        const auto y0 = (height - m) / 2;
        const auto captionHeight = juce::jmin (m, 14);
        mixCaptionLabel.setBounds (mixX, y0, mixColumnWidth, captionHeight);

        auto rest = m - captionHeight;
        const auto valueH = juce::jmin (rest, 16);
        const auto slotY = y0 + captionHeight + rest - valueH;
        rest -= valueH;

        // The mix field is sized to fit "100.0%" in the mix font. It is centred on the column but
        // clamped inside the knob, so it may be wider than the column.
        const auto widest = measureTextWidth (makeMediumSemiboldFont (12.0f), "100.0%") + horizontalBorder (mixValueLabel) + 4;
        const auto labelWidth = juce::jmin (width, juce::jmax (mixColumnWidth, widest));
        auto labelX = mixX + mixColumnWidth / 2 - labelWidth / 2;
        labelX = labelX < 0 ? 0 : juce::jmin (labelX, width - labelWidth);
        mixValueLabel.setBounds (labelX, slotY + valueH / 2 - 9, labelWidth, 18);
        localMixSlider.setBounds (mixX + (mixColumnWidth - 34) / 2, y0 + captionHeight + (rest - 34) / 2, 34, 34);
    }

    // The main slider fills the main column below the header, with a 2-pixel margin on each side.
    mainSlider.setBounds (2, valueHeight + 2, juce::jmax (0, b - 4), juce::jmax (0, height - valueHeight - 4));

    if (settingsButton.isVisible())
    {
        const auto e = compactLayout ? 22 : 24;
        settingsButton.setBounds (1, height - e - 1, e, e);
        settingsButton.toFront (false);

        if (autoToggle.isVisible())
        {
            const auto third = b / 3;
            // The auto toggle sits to the right of the settings button, a third of the main column
            // wide, held between 42 and 52 pixels.
            const auto toggleWidth = third < 42 ? 42 : juce::jmin (third, 52);
            autoToggle.setBounds (settingsButton.getRight() + 4, settingsButton.getY(), toggleWidth, e);
            autoToggle.toFront (false);
        }
    }
}

} // namespace ruvello::editor
