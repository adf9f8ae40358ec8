#pragma once

#include "editor/panels/AdvancedSettingsButton.h"
#include "editor/knob/ValueFieldLabel.h"
#include "editor/knob/WheelStepSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace ruvello::editor
{

/** The one control of the editor: a titled rotary (or horizontal) slider with
    an optional value label to type into, an optional small local-mix knob
    with its own caption and value label, a FOLLOW button, a settings button
    and an AUTO toggle. It knows no parameter: it shows and edits what its
    sliders hold; owners bind the sliders and toggles. [message thread] */
class ParameterKnob final : public juce::Component
{
public:
    /** What a chosen suggestion is applied through. */
    using ApplyFunction = std::function<void (double)>;

    /** Asks the owner to show value suggestions under anchor. */
    using SuggestionRequest = std::function<void (juce::Component& anchor, const std::vector<double>& values,
                                                  const juce::String& suffix, ApplyFunction apply)>;

    /** defaultValue is the main slider's double-click value; mixDefault the
        local-mix slider's and its first shown text. */
    ParameterKnob (const juce::String& title, const juce::String& valueSuffix, double defaultValue,
                   bool shouldShowValue, bool shouldHaveLocalMix, double mixDefault);
    ~ParameterKnob() override;

    //==============================================================================
    /** Asks the owner to show suggestions; empty means the knob offers none. */
    SuggestionRequest requestSuggestions;
    /** Asks the owner to hide its suggestions; called whenever a value label's editor closes. */
    std::function<void()> dismissSuggestions;

    WheelStepSlider mainSlider;
    /** Set up only when the knob has a local mix. */
    WheelStepSlider localMixSlider;
    /** "AUTO": hidden unless showAutoButton is called. */
    juce::ToggleButton autoToggle;
    juce::Label titleLabel;
    /** Set up only when the knob shows its value. */
    ValueFieldLabel valueLabel;
    juce::Label mixCaptionLabel;
    ValueFieldLabel mixValueLabel;
    /** Hidden until an action is set. */
    AdvancedSettingsButton settingsButton;
    /** Hidden until the owner gives it an action and shows it. */
    juce::TextButton followButton;

private:
    juce::String suffix;
    int decimals = 1;
    bool showValue = false;

public:
    /** false makes the value label display-only (no typing, no wheel). */
    bool valueEditable = true;

private:
    bool hasLocalMix = false;

public:
    /** The tighter detail layout; call resized after changing it. */
    bool compactLayout = false;
    /** The Follow target whose live value this knob shows; -1 none. */
    int followIndex = -1;
    /** The live Follow value belongs on the local-mix slider. */
    bool followOnMix = false;

    //==============================================================================
    /** Gives the settings button its action and tooltip; the button shows
        exactly when an action is present. */
    void setAdvancedSettingsAction (std::function<void()> action, const juce::String& tooltip);

    /** Shows the AUTO toggle. */
    void showAutoButton();

    /** Decimals of the main value text, at least 0. */
    void setValueDecimals (int numberOfDecimals);

    /** Shows a live Follow value on the main or the local-mix slider; NaN
        removes it. Not shown while the slider is held or its label typed into. */
    void setFollowValue (double value, bool onMix);

    /** Makes the value label display-only: not typed into, no wheel, and a
        tooltip that says so. An open editor is closed keeping its text. */
    void makeValueDisplayOnly();

    //==============================================================================
    /** The main value as text: the choice name for a choice slider, else the
        number with the knob's decimals and suffix (never "-0"). */
    juce::String formatValue (double value);

    /** The widest text the value label may have to show, in pixels. */
    int getValueTextWidth (const juce::Font& font);

    /** Refreshes the value label unless it is being typed into. */
    void updateValueText();

    /** Gives the knob the built-in description of a detail parameter as tooltips. */
    void applyDetailDescription (const juce::String& parameterId);

    /** The built-in description of a detail parameter; empty when it has none. */
    static juce::String findDetailDescription (const juce::String& parameterId);

    /** The local-mix value as its label shows it: one decimal and "%". */
    static juce::String formatMixValue (double value);

    //==============================================================================
    /** Asks the owner to show suggestions for the main value or the mix. */
    void offerValueSuggestions (bool forMix);

    /** Applies a chosen suggestion as if it had been typed. */
    void applySuggestedValue (bool forMix, double value);

    //==============================================================================
    const juce::String& getSuffix() const noexcept { return suffix; }
    int getDecimals() const noexcept { return decimals; }
    bool showsValue() const noexcept { return showValue; }
    bool hasMix() const noexcept { return hasLocalMix; }

    //==============================================================================
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void resized() override;

    //==============================================================================
    // Handlers the constructor wires to the sliders and labels.
    void onMainSliderDragStart();
    void prepareValueEditor();
    void prepareMixValueEditor();
    void applyTypedValue();
    void applyTypedMixValue();
    void updateMixValueText();
    void refreshMixValueText();
    void runDeferredValueSuggestions();
    void runDeferredMixSuggestions();

private:
    void layoutHorizontal (int width, int height, float scale);
    void layoutNoValue (int width, int height, float scale);
    void layoutFollowRange (int width, int height);
    void layoutEffect (int width, int height, float scale);
    void layoutDetail (int width, int height);

    /** The slider's value for a typed choice text; false leaves it unchanged. */
    bool findTypedChoice (const juce::String& text, double& index);

    /** Readies a label's newly opened editor and posts the deferred suggestion offer. */
    void prepareEditor (juce::Label& label, WheelStepSlider& slider, bool forMix);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterKnob)
};

} // namespace ruvello::editor
