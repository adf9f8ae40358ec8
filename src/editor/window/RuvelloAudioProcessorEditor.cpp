/*
 * Builds and wires the plugin window. The constructor restores the stored size, builds the header,
 * timing buttons and knobs from the EditorTables specs, binds each control to its parameter, then
 * sets the focus rules, the size and a 33 ms timer. Knobs are reached by integer code through
 * getKnob, which serves fixed knobs from getFixedKnobs and effect knobs from effectKnobs. The
 * build steps are ordered so that each step finds the knobs it needs. The destructor stops the
 * timer and ends slider drags, then closes call-outs, popups and preset dialogs before dropping
 * the look and feel.
 */
#include "editor/window/RuvelloAudioProcessorEditor.h"

#include "core/ParameterIds.h"
#include "core/ParameterLayout.h"
#include "editor/window/EditorWindowSize.h"
#include "editor/window/TabOnlyFocusTraverser.h"
#include "look/ComponentProperties.h"
#include "look/UiStyle.h"

#include <cmath>

namespace ruvello
{

using namespace editor;

namespace
{
    const juce::Colour ink { 0xff171817 };
    const juce::Colour paper { 0xfff7f4ef };

    // Turns a spec's C string into the juce::String the knob constructor takes.
    juce::String knobArg (const char* text) { return juce::String (text); }

    // Stores the value under key in the component's property set, where drawing and other code can
    // look it up by that key.
    void setProperty (juce::Component& c, const char* key, const juce::var& value)
    {
        c.getProperties().set (key, value);
    }
}

//==============================================================================
juce::AudioProcessorEditor* RuvelloAudioProcessor::createEditor()
{
    // Under JUCE's createEditor convention, the caller takes ownership of the returned editor.
    return new RuvelloAudioProcessorEditor (*this);
}

//==============================================================================
#define RUVELLO_FIXED_KNOB(index) \
    knobArg (fixedKnobSpecs[index].title), knobArg (fixedKnobSpecs[index].suffix), fixedKnobSpecs[index].defaultValue, \
    fixedKnobSpecs[index].showValue, fixedKnobSpecs[index].hasLocalMix, fixedKnobSpecs[index].mixDefault

// Each fixed knob takes its row of fixedKnobSpecs by FixedKnob index, 0 STUTTER to 9 FREE TIME,
// through the macro's six constructor arguments.
RuvelloAudioProcessorEditor::RuvelloAudioProcessorEditor (RuvelloAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      backgroundTexture (loadBackgroundTexture()),
      tooltipWindow (this),
      waveformView (p.displayState, [&p] { return p.exportDraggedSlice(); },
                    p.parameters.getParameter (ids::sliceFadeIn), p.parameters.getParameter (ids::sliceFadeOut)),
      processedView (p.displayState),
      stutterKnob (RUVELLO_FIXED_KNOB (0)),
      refreshKnob (RUVELLO_FIXED_KNOB (1)),
      gateKnob (RUVELLO_FIXED_KNOB (2)),
      smoothKnob (RUVELLO_FIXED_KNOB (3)),
      filterKnob (RUVELLO_FIXED_KNOB (4)),
      widthKnob (RUVELLO_FIXED_KNOB (5)),
      mixKnob (RUVELLO_FIXED_KNOB (6)),
      inputKnob (RUVELLO_FIXED_KNOB (7)),
      outputKnob (RUVELLO_FIXED_KNOB (8)),
      freeTimeKnob (RUVELLO_FIXED_KNOB (9))
{
    auto& state = processor.parameters.state;
    // Restoring also writes the converted size version into the state tree, before any control
    // exists.
    const auto size = restoreEditorSize (state);

    setLookAndFeel (&lookAndFeel);
    setResizable (true, true);
    // These are the same bounds clampEditorSize applies, so the restored size always falls within
    // them.
    setResizeLimits (minEditorWidth, minEditorHeight, maxEditorWidth, maxEditorHeight);

    titleLabel.setText ("RUVELLO", juce::dontSendNotification);
    titleLabel.setFont (makeFontOptions (31.0f, "Bold", 0.2f, false));
    titleLabel.setColour (juce::Label::textColourId, ink);
    titleLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);

    pageLabel.setFont (makeSmallSemiboldFont (12.0f));
    pageLabel.setColour (juce::Label::textColourId, ink);
    pageLabel.setJustificationType (juce::Justification::centred);
    // The label itself takes clicks (its children do not), so its onClick can open the page
    // chooser.
    pageLabel.setInterceptsMouseClicks (true, false);
    pageLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    pageLabel.setTooltip ("Click to choose an effects page directly.");
    pageLabel.onClick = [this] { showEffectPageChooser(); };
    addAndMakeVisible (pageLabel);

    // Order matters: effect knobs must exist before wireFollowButtons and attachAllEffectSettings
    // look knobs up by code, because both skip a code that finds no knob.
    buildHeader();
    buildTimingAndPageButtons();
    buildFixedKnobs();
    buildEffectKnobs();
    wireFollowButtons();
    attachAllEffectSettings();

    // Added after the effect knobs, so the fixed knobs sit above them in z-order.
    for (auto* knob : getFixedKnobs())
        addAndMakeVisible (*knob);

    // The AUTO line runs under the REFRESH knob's area.
    extendLoopButton.toFront (false);

    // getFixedKnobs and fixedKnobSpecs share FixedKnob order, so index i matches each knob to its
    // own tooltip.
    for (int i = 0; i < numFixedKnobs; ++i)
    {
        auto* knob = getFixedKnobs()[static_cast<size_t> (i)];
        knob->mainSlider.setTooltip (fixedKnobSpecs[static_cast<size_t> (i)].tooltip);
    }

    // Gives the four fixed knobs that appear on effect pages the same flag that buildEffectKnobs
    // gives every effect knob.
    for (auto fixed : { FixedKnob::gate, FixedKnob::smooth, FixedKnob::filter, FixedKnob::width })
        setProperty (getKnob (fixedKnobCode (fixed))->mainSlider, propertyKeys::effectControlKnob, true);

    addAndMakeVisible (waveformView);
    addAndMakeVisible (processedView);
    addAndMakeVisible (valueSuggestions);
    // Starts hidden.
    valueSuggestions.setVisible (false);

    wireValueSuggestions();
    attachParameters();

    for (auto fixed : typedValueKnobs)
    {
        const auto& spec = fixedKnobSpecs[static_cast<size_t> (fixed)];
        auto* knob = getKnob (fixedKnobCode (fixed));
        // Typed-value knobs show one decimal, and the mouse wheel moves them in steps of 0.1.
        knob->setValueDecimals (1);
        knob->mainSlider.wheelStep = 0.1;

        if (spec.mixTooltip != nullptr)
            knob->localMixSlider.setTooltip (spec.mixTooltip);
    }

    // Runs after attachParameters, so the text shows the values the attachments have just put on
    // the sliders.
    for (auto fixed : typedValueKnobs)
        getKnob (fixedKnobCode (fixed))->updateValueText();

    for (auto& knob : effectKnobs)
        if (knob != nullptr)
            knob->updateValueText();

    // Whatever sits beside these must not take their clicks: the STUTTER and
    // REFRESH titles reach over the timing row, the last effect column over the
    // page label.
    for (auto* c : std::initializer_list<juce::Component*> { &reverseButton, &tripletButton, &dottedButton,
                                                            &freeMsButton, &freezeButton, &pageLabel })
        c->toFront (false);

    // Reads the mode parameter's raw float as an int. The stored page is clamped to 0..3, so a
    // stored 7 opens page 3.
    lastMode = static_cast<int> (readRaw (ids::mode));
    setEffectPage (juce::jlimit (0, numEffectPages - 1, static_cast<int> (state.getProperty ("effectPage", 0))));

    // The controls take the keyboard focus by Tab only, never by being
    // chosen for the window (see createKeyboardFocusTraverser) or clicked: a
    // click acts, and a Return or space typed later presses nothing again.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    // Walks the children that exist now, so it must come after every control has been added.
    keepClicksFromTakingTheFocus (*this);

    // Sized last, once every child exists, using the restored and clamped size.
    setSize (size.width, size.height);
    // The true flag makes this component also receive the mouse events of every nested child.
    addMouseListener (this, true);

    // One callback straight away, so the display is current before the first tick; after that
    // about 30 per second.
    timerCallback();
    startTimer (33);
}

#undef RUVELLO_FIXED_KNOB

RuvelloAudioProcessorEditor::~RuvelloAudioProcessorEditor()
{
    // Stopped first, so no timer callback runs while members are being torn down.
    stopTimer();

    // Attachments end no gesture when they go, so a drag still held on any
    // slider of the window or of an open call-out is ended first.
    endSliderDrags (*this);

    removeMouseListener (this);

    // Call-outs and the preset popup close before the dialogs are cancelled and destroyed.
    callOuts.clear();
    presetSelector.closePopup();

    cancelOpenPresetDialogs();
    presetDialogs.clear();

    // The look and feel is detached before the lookAndFeel member is destroyed, because JUCE
    // asserts when a LookAndFeel is deleted while a component still uses it.
    setLookAndFeel (nullptr);
}

//==============================================================================
void RuvelloAudioProcessorEditor::buildHeader()
{
    auto& library = processor.presetLibrary;
    const auto names = PresetLibrary::getFactoryPresetNames();

    // Item ids start at 1 because ComboBox reserves id 0 for "nothing selected".
    for (int i = 0; i < names.size(); ++i)
        presetSelector.addItem (names[i], i + 1);

    lastFactoryPresetIndex = library.getSelectedFactoryPreset();
    // Set without a notification; onChange is only assigned further down.
    presetSelector.setSelectedItemIndex (lastFactoryPresetIndex, juce::dontSendNotification);

    presetSelector.setTextWhenNothingSelected ("SELECT PRESET");
    presetSelector.setTextWhenNoChoicesAvailable ("NO PRESETS");
    presetSelector.setTooltip ("Choose Clean, one of 100 factory presets, or a saved My preset.");
    presetSelector.setEnabled (true);
    // The cards post copies of these to the message queue, so one may arrive
    // after the window has closed: each holds a safe pointer and then does nothing.
    using Entries = FavouritePresetComboBox::EntryList;
    const SafePointer<RuvelloAudioProcessorEditor> safeThis (this);
    // Each provider checks safeThis first, so a posted copy that runs after the window has gone
    // returns an empty list or does nothing.
    presetSelector.setMenuProviders ([safeThis] { return safeThis != nullptr ? safeThis->getPresetMenuEntries() : Entries {}; },
                                     [safeThis] { return safeThis != nullptr ? safeThis->getUserPresetMenuEntries() : Entries {}; },
                                     [safeThis] (const juce::String& id) { if (safeThis != nullptr) safeThis->selectPresetById (id); },
                                     [safeThis] (const juce::String& id) { if (safeThis != nullptr) safeThis->togglePresetFavourite (id); },
                                     [safeThis] (const juce::String& id) { if (safeThis != nullptr) safeThis->showDeletePresetDialog (id); });
    presetSelector.onChange = [this] { onPresetSelectorChange(); };
    setProperty (presetSelector, propertyKeys::headerControl, true);
    presetSelector.setColour (juce::ComboBox::textColourId, paper);
    addAndMakeVisible (presetSelector);

    addButtonWithTooltip (previousPresetButton, "Previous preset");
    addButtonWithTooltip (nextPresetButton, "Next preset");
    previousPresetButton.setButtonText ({});
    nextPresetButton.setButtonText ({});
    setProperty (previousPresetButton, propertyKeys::navigationArrow, -1);
    setProperty (nextPresetButton, propertyKeys::navigationArrow, 1);
    previousPresetButton.onClick = [this] { stepPreset (-1); };
    nextPresetButton.onClick = [this] { stepPreset (1); };

    addButtonWithTooltip (favouriteButton, "Add the selected preset to favourites or remove it from favourites");
    favouriteButton.setClickingTogglesState (true);
    setProperty (favouriteButton, propertyKeys::favouriteStarButton, true);
    setProperty (favouriteButton, propertyKeys::noButtonShadow, true);
    favouriteButton.onClick = [this] { applyFavouriteStar(); };

    const auto userPreset = library.getSelectedUserPreset();
    // Enabled for every factory index except 50, or whenever a user preset is selected.
    favouriteButton.setEnabled ((lastFactoryPresetIndex >= 0 && lastFactoryPresetIndex != 50) || userPreset.isNotEmpty());
    // A factory selection takes precedence; only with no factory index does the user preset's
    // favourite state count.
    favouriteButton.setToggleState (lastFactoryPresetIndex >= 0 ? library.isFactoryPresetFavourite (lastFactoryPresetIndex)
                                    : userPreset.isNotEmpty() && library.isUserPresetFavourite (userPreset),
                                    juce::dontSendNotification);

    for (auto* button : std::initializer_list<juce::Button*> { &previousPresetButton, &nextPresetButton, &favouriteButton,
                                                             &savePresetButton, &powerButton })
    {
        setProperty (*button, propertyKeys::headerControl, true);
        button->setColour (juce::TextButton::textColourOffId, paper);
    }

    addButtonWithTooltip (savePresetButton, "Save the current settings as a new My preset");
    savePresetButton.setButtonText ({});
    setProperty (savePresetButton, propertyKeys::savePresetButton, true);
    setProperty (savePresetButton, propertyKeys::noButtonShadow, true);
    // Passes the mouse-press time of this click, which PressTimedTextButton holds only while its
    // onClick runs; a click from the keyboard gives none.
    savePresetButton.onClick = [this] { showSavePresetDialog (suggestPresetName(), savePresetButton.getPressTimeOfClick()); };
}

void RuvelloAudioProcessorEditor::buildTimingAndPageButtons()
{
    // These four flip their own state when clicked; ButtonAttachments made in attachParameters
    // then carry that state to the parameters.
    for (auto* toggle : { &powerButton, &freezeButton, &reverseButton, &extendLoopButton })
    {
        toggle->setClickingTogglesState (true);
        addAndMakeVisible (*toggle);
    }

    powerButton.setTooltip ("Globally bypass or enable Ruvello.");
    setProperty (powerButton, propertyKeys::noButtonShadow, true);
    setProperty (extendLoopButton, propertyKeys::autoStutterButton, true);
    extendLoopButton.setTooltip ("Keep repeating the previous slice while Refresh records the next one. Off: pass live input "
                                 "while recording. Applies at the next Refresh boundary; capture timing and Auto order stay unchanged.");
    freezeButton.setTooltip ("Lock the current slice and stop Refresh from replacing it.");
    setProperty (freezeButton, propertyKeys::snowflakeButton, true);
    reverseButton.setTooltip ("Read the captured slice backwards.");
    setProperty (reverseButton, propertyKeys::timingModeButton, true);

    struct TimingButton
    {
        juce::TextButton* button;
        const char* tooltip;
        int mode;
    };

    // Clicking these does not toggle them: each calls selectTimingMode with its mode, 1 triplet, 2
    // dotted or 3 free ms.
    for (const auto& timing : { TimingButton { &tripletButton, "Select triplet timing", 1 },
                                TimingButton { &dottedButton, "Select dotted timing", 2 },
                                TimingButton { &freeMsButton, "Use milliseconds instead of tempo synchronisation", 3 } })
    {
        addButtonWithTooltip (*timing.button, timing.tooltip);
        setProperty (*timing.button, propertyKeys::timingModeButton, true);
        timing.button->setColour (juce::TextButton::textColourOnId, ink);
        timing.button->setClickingTogglesState (false);
        timing.button->onClick = [this, mode = timing.mode] { selectTimingMode (mode); };
    }

    addButtonWithTooltip (previousPageButton, "Previous effects page");
    addButtonWithTooltip (nextPageButton, "Next effects page");
    previousPageButton.setButtonText ({});
    nextPageButton.setButtonText ({});
    setProperty (previousPageButton, propertyKeys::navigationArrow, -1);
    setProperty (nextPageButton, propertyKeys::navigationArrow, 1);
    previousPageButton.onClick = [this] { setEffectPage (effectPage - 1); };
    nextPageButton.onClick = [this] { setEffectPage (effectPage + 1); };
}

void RuvelloAudioProcessorEditor::buildFixedKnobs()
{
    // The knob's text converts to and from an index into the given choice names.
    configureDivisionKnob (stutterKnob.mainSlider, rateChoiceNames());
    configureDivisionKnob (refreshKnob.mainSlider, refreshChoiceNames());
    setProperty (stutterKnob.mainSlider, propertyKeys::divisionCaption, "LENGTH");
    setProperty (refreshKnob.mainSlider, propertyKeys::divisionCaption, "RATE");
    // Only the STUTTER knob gets the Auto Stutter settings action and the AUTO button.
    stutterKnob.setAdvancedSettingsAction ([this] { showAutoStutterSettings(); },
                                           "Auto Stutter settings: step between selected lengths once per DAW bar.");
    stutterKnob.showAutoButton();

    // These four are shown as horizontal pills rather than rotary knobs.
    for (auto* knob : { &inputKnob, &mixKnob, &outputKnob, &freeTimeKnob })
        configureHorizontalSlider (knob->mainSlider);

    setProperty (mixKnob.mainSlider, propertyKeys::mixSlider, true);
}

void RuvelloAudioProcessorEditor::buildEffectKnobs()
{
    for (int e = 0; e < numEffects; ++e)
    {
        // Effects with an empty title keep a null slot in effectKnobs.
        if (! hasEffectKnob (e))
            continue;

        const auto& spec = effectKnobSpecs[static_cast<size_t> (e)];
        // Arguments in the FixedKnobSpec order used by the macro: value shown, local mix present,
        // mix default 0.
        auto knob = std::make_unique<ParameterKnob> (juce::String (spec.title), juce::String (spec.suffix),
                                                     spec.defaultValue, true, true, 0.0);
        setProperty (knob->mainSlider, propertyKeys::effectControlKnob, true);
        knob->setValueDecimals (spec.decimals);
        knob->mainSlider.wheelStep = 0.1;
        knob->mainSlider.setTooltip (spec.tooltip);
        knob->localMixSlider.setTooltip ("Dry/wet blend for " + juce::String (spec.title) + ".");
        addAndMakeVisible (*knob);
        effectKnobs[static_cast<size_t> (e)] = std::move (knob);
    }

    // Set only once every effect knob has been created.
    effectKnobsReady = true;
}

void RuvelloAudioProcessorEditor::wireFollowButtons()
{
    // Fills every target, including those without an action; a target whose knob does not exist
    // gets nullptr.
    for (int j = 0; j < numFollowTargets; ++j)
        followKnobs[static_cast<size_t> (j)] = getKnob (followTargetKnobCode (j));

    for (int j = 0; j < numFollowTargets; ++j)
    {
        auto* knob = followKnobs[static_cast<size_t> (j)];

        if (! followTargetHasAction (j) || knob == nullptr)
            continue;

        // With kind 2, following acts on the local mix. With kind 1, followIndex and followOnMix
        // are left as they are, though the button is still wired and shown.
        const auto kind = effectDescriptors[static_cast<size_t> (j)].kind;

        // Vibrato and tremolo move their depth, which their knob does not show.
        if (kind != 1)
        {
            knob->followIndex = j;
            knob->followOnMix = kind == 2;
        }

        knob->followButton.onClick = [this, knob, j] { showFollowSettings (*knob, j); };
        knob->followButton.setVisible (true);
        // Lays the knob out again so the newly visible button gets its place.
        knob->resized();

        // A raw value of 0.5 or more counts as on. The toggle changes only when it differs and
        // sends no notification, so onClick does not run.
        const auto enabled = readRaw (followParameterIds[static_cast<size_t> (j)][followColumn::enabled]) >= 0.5f;

        if (knob->followButton.getToggleState() != enabled)
            knob->followButton.setToggleState (enabled, juce::dontSendNotification);
    }
}

void RuvelloAudioProcessorEditor::attachAllEffectSettings()
{
    for (const auto& settings : effectSettingsSpecs)
    {
        auto* knob = getKnob (settings.knobCode);

        if (knob == nullptr)
            continue;

        juce::StringArray detailIds, labels, suffixes;
        juce::Array<double> defaults;
        juce::Array<int> decimals;
        std::vector<juce::StringArray> choices;

        // Builds parallel arrays with one entry per detail. FILTER, for example, gets four
        // entries: no choices for the two resonances, four names for each slope.
        for (int d = settings.firstDetail; d < settings.firstDetail + settings.numDetails; ++d)
        {
            const auto& detail = effectDetailSpecs[static_cast<size_t> (d)];
            detailIds.add (detail.parameterId);
            labels.add (detail.label);
            suffixes.add (detail.suffix);
            defaults.add (detail.defaultValue);
            decimals.add (detail.decimals);

            juce::StringArray names;

            for (const auto* name : detail.choices)
                if (name != nullptr)
                    names.add (name);

            choices.push_back (names);
        }

        // attachEffectSettings copies these arrays into the knob's action lambda, so these locals
        // may go out of scope.
        attachEffectSettings (*knob, settings.title, detailIds, labels, suffixes, defaults, decimals, choices);
    }
}

void RuvelloAudioProcessorEditor::wireValueSuggestions()
{
    auto wire = [this] (ParameterKnob& knob)
    {
        knob.requestSuggestions = [this] (juce::Component& anchor, const std::vector<double>& values,
                                          const juce::String& suffix, std::function<void (double)> apply)
        {
            requestValueSuggestions (anchor, values, suffix, std::move (apply));
        };
        // Every wired knob shares the single valueSuggestions component.
        knob.dismissSuggestions = [this] { valueSuggestions.dismiss(); };
    };

    for (auto fixed : typedValueKnobs)
        wire (*getKnob (fixedKnobCode (fixed)));

    for (auto& knob : effectKnobs)
        if (knob != nullptr)
            wire (*knob);
}

void RuvelloAudioProcessorEditor::attachParameters()
{
    auto& tree = processor.parameters;
    // Both counters fill fixed arrays in a set order. Slider attachments come to 2 + 8 + 4 = 14,
    // buttons to 2 + 3 = 5, and the jasserts check that the arrays hold exactly that many.
    size_t slider = 0;
    size_t button = 0;

    sliderAttachments[slider++] = makeSliderAttachment (tree, ids::rate, stutterKnob.mainSlider);
    buttonAttachments[button++] = makeButtonAttachment (tree, ids::autoStutterEnabled, stutterKnob.autoToggle);
    sliderAttachments[slider++] = makeSliderAttachment (tree, ids::refresh, refreshKnob.mainSlider);
    buttonAttachments[button++] = makeButtonAttachment (tree, ids::extendLoop, extendLoopButton);

    // Starts at gate because stutter and refresh were bound just above.
    for (int i = fixedKnobCode (FixedKnob::gate); i < numFixedKnobs; ++i)
        sliderAttachments[slider++] = makeSliderAttachment (tree, fixedKnobSpecs[static_cast<size_t> (i)].parameterId,
                                                            getKnob (i)->mainSlider);

    for (int i = fixedKnobCode (FixedKnob::gate); i < numFixedKnobs; ++i)
        if (const auto* mixId = fixedKnobSpecs[static_cast<size_t> (i)].mixParameterId)
            sliderAttachments[slider++] = makeSliderAttachment (tree, mixId, getKnob (i)->localMixSlider);

    jassert (slider == sliderAttachments.size());

    for (int e = 0; e < numEffects; ++e)
    {
        auto* knob = effectKnobs[static_cast<size_t> (e)].get();

        if (knob == nullptr)
            continue;

        // A null entry is pushed when an id is missing, so the vector always holds two entries per
        // effect knob, amount first, then mix.
        for (auto [id, target] : { std::pair<const char*, juce::Slider*> { effectAmountIds[static_cast<size_t> (e)], &knob->mainSlider },
                                   std::pair<const char*, juce::Slider*> { effectMixIds[static_cast<size_t> (e)], &knob->localMixSlider } })
        {
            if (auto* parameter = tree.getParameter (id))
                effectAttachments.push_back (std::make_unique<juce::SliderParameterAttachment> (*parameter, *target, nullptr));
            else
                effectAttachments.push_back (nullptr);
        }
    }

    buttonAttachments[button++] = makeButtonAttachment (tree, ids::power, powerButton);
    buttonAttachments[button++] = makeButtonAttachment (tree, ids::freeze, freezeButton);
    buttonAttachments[button++] = makeButtonAttachment (tree, ids::reverse, reverseButton);
    jassert (button == buttonAttachments.size());
}

//==============================================================================
void RuvelloAudioProcessorEditor::addButtonWithTooltip (juce::Button& button, const juce::String& tooltip)
{
    button.setTooltip (tooltip);
    addAndMakeVisible (button);
}

void RuvelloAudioProcessorEditor::configureDivisionKnob (juce::Slider& slider, const juce::StringArray& choiceNames)
{
    slider.setNumDecimalPlacesToDisplay (0);
    // The names are copied into the lambdas, so the functions keep working after the caller's
    // array is gone.
    slider.textFromValueFunction = [names = choiceNames] (double value) { return choiceTextFromIndex (names, value); };
    slider.valueFromTextFunction = [names = choiceNames] (const juce::String& text) { return choiceIndexFromText (names, text); };
}

void RuvelloAudioProcessorEditor::configureHorizontalSlider (juce::Slider& slider)
{
    // The pill is drawn for a linear slider only; a rotary one would show a dot.
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.getProperties().set (propertyKeys::premiumHorizontalSlider, true);
}

void RuvelloAudioProcessorEditor::attachEffectSettings (ParameterKnob& knob, const juce::String& title,
                                                        const juce::StringArray& detailIds, const juce::StringArray& labels,
                                                        const juce::StringArray& suffixes, const juce::Array<double>& defaults,
                                                        const juce::Array<int>& decimals, const std::vector<juce::StringArray>& choices)
{
    auto* knobPointer = &knob;
    // The knob pointer stays valid because every knob lives as long as the editor, either as a
    // member or in effectKnobs.
    knob.setAdvancedSettingsAction ([this, knobPointer, title, detailIds, labels, suffixes, defaults, decimals, choices]
                                    { showAdvancedSettings (*knobPointer, title, detailIds, labels, suffixes, defaults, decimals, choices); },
                                    "Open detailed effect settings");
}

std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
    RuvelloAudioProcessorEditor::makeSliderAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::Slider& slider)
{
    // JUCE asserts on an id its tree lacks; such a control stays unbound.
    if (tree.getParameter (id) == nullptr)
        return nullptr;

    return std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, id, slider);
}

std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
    RuvelloAudioProcessorEditor::makeButtonAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::Button& button)
{
    // Same rule as for sliders: a button whose id the tree lacks stays unbound.
    if (tree.getParameter (id) == nullptr)
        return nullptr;

    return std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, id, button);
}

std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>
    RuvelloAudioProcessorEditor::makeComboBoxAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::ComboBox& box)
{
    // Same rule again for a combo box: no attachment when the tree lacks the id.
    if (tree.getParameter (id) == nullptr)
        return nullptr;

    return std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (tree, id, box);
}

//==============================================================================
std::unique_ptr<juce::ComponentTraverser> RuvelloAudioProcessorEditor::createKeyboardFocusTraverser()
{
    // Used when the window chooses a control for keyboard focus; focus then moves by Tab only.
    return std::make_unique<TabOnlyFocusTraverser>();
}

void RuvelloAudioProcessorEditor::parentHierarchyChanged()
{
    // The top-level component can change whenever the parents change, so both listeners attach
    // again to the current one.
    juce::AudioProcessorEditor::parentHierarchyChanged();
    tabIntoEditor.attachToTopLevel();
    keysTypedAhead.attachTo (*this);
}

void RuvelloAudioProcessorEditor::keepClicksFromTakingTheFocus (juce::Component& c)
{
    // A value field takes the focus itself as it opens.
    if (c.getWantsKeyboardFocus())
        c.setMouseClickGrabsKeyboardFocus (false);

    for (auto* child : c.getChildren())
        keepClicksFromTakingTheFocus (*child);
}

//==============================================================================
std::array<ParameterKnob*, numFixedKnobs> RuvelloAudioProcessorEditor::getFixedKnobs() const
{
    // The const_cast lets a const method return non-const pointers to the member knobs.
    auto& self = const_cast<RuvelloAudioProcessorEditor&> (*this);
    return { &self.stutterKnob, &self.refreshKnob, &self.gateKnob, &self.smoothKnob, &self.filterKnob,
             &self.widthKnob, &self.mixKnob, &self.inputKnob, &self.outputKnob, &self.freeTimeKnob };
}

ParameterKnob* RuvelloAudioProcessorEditor::getKnob (int knobCode) const
{
    if (knobCode < 0)
        return nullptr;

    // Code 12 goes to effectKnobs[2]; codes past the last effect, and effects without a knob, give
    // nullptr.
    if (knobCode < numFixedKnobs)
        return getFixedKnobs()[static_cast<size_t> (knobCode)];

    const auto e = knobCode - numFixedKnobs;
    return e < numEffects ? effectKnobs[static_cast<size_t> (e)].get() : nullptr;
}

float RuvelloAudioProcessorEditor::readRaw (const char* id) const
{
    const auto* value = processor.parameters.getRawParameterValue (id);
    // An id the tree does not have reads as 0.
    return value != nullptr ? value->load() : 0.0f;
}

void RuvelloAudioProcessorEditor::setParameterWithGesture (const char* id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);

    if (parameter == nullptr)
        return;

    const auto normalised = parameter->convertTo0to1 (plainValue);

    // Does nothing when the parameter already holds that value, so no empty gesture reaches the
    // host.
    if (std::abs (parameter->getValue() - normalised) <= 0.0f)
        return;

    // The begin and end around the change make the host see a single change gesture.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

void RuvelloAudioProcessorEditor::endSliderDrags (juce::Component& c)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&c))
    {
        // A slider's mouse-up drops its drag, which tells its attachment the gesture ended.
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        // A mouse-up at the origin from the main mouse source, built and handed straight to the
        // slider so it ends its drag.
        const juce::MouseEvent up (source, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, slider, slider,
                                   juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
        slider->mouseUp (up);
    }

    // Recurses into every child, so sliders nested inside knobs and call-outs are reached too.
    for (auto* child : c.getChildren())
        endSliderDrags (*child);
}

} // namespace ruvello
