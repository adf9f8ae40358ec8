#pragma once

#include "core/RuvelloAudioProcessor.h"
#include "editor/knob/ClickableLabel.h"
#include "editor/window/EditorTables.h"
#include "editor/presets/FavouritePresetComboBox.h"
#include "editor/panels/OwnedCallOut.h"
#include "editor/knob/ParameterKnob.h"
#include "editor/views/ProcessedStutterWaveformView.h"
#include "editor/knob/ValueSuggestionPopup.h"
#include "editor/views/WaveformView.h"
#include "editor/window/KeysTypedAhead.h"
#include "editor/window/TabIntoEditor.h"
#include "editor/desktop/WindowOnScreen.h"
#include "look/BackgroundTexture.h"
#include "look/RuvelloLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ruvello
{

/** The plug-in's window: every control bound to the processor's parameters,
    the header with the preset controls, four pages of effect knobs, the
    waveform panel and the level meters, kept in step with the processor by a
    33 ms timer. Owned by the host's view or the standalone window, deleted
    before the processor. [message thread] */
class RuvelloAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                          public juce::Timer
{
public:
    explicit RuvelloAudioProcessorEditor (RuvelloAudioProcessor& processor);
    ~RuvelloAudioProcessorEditor() override;

    /** Closes open value editors and the suggestion list on a left press
        anywhere else in the window, and takes the keyboard focus from a
        control that holds it; the editor hears its children's presses. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** The cached panels behind the controls, then the live meters. */
    void paint (juce::Graphics& g) override;

    /** Places every control from the window size and stores the size. */
    void resized() override;

    /** Brings what the attachments do not cover up to date and repaints. */
    void timerCallback() override;

    /** The window's controls in JUCE's Tab order, none of them the default:
        the window gaining the focus, or a click on the background, leaves the
        focus with no control (see TabOnlyFocusTraverser). */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    /** Lets Tab reach the controls from wherever the window's keys go. */
    void parentHierarchyChanged() override;

    //==============================================================================
    // Construction helpers

    void addButtonWithTooltip (juce::Button& button, const juce::String& tooltip);

    /** Whole-number display and choice-name texts for a division knob. */
    static void configureDivisionKnob (juce::Slider& slider, const juce::StringArray& choiceNames);

    /** Horizontal, no text box; drawn as the program's pill slider. */
    static void configureHorizontalSlider (juce::Slider& slider);

    /** Gives the knob a settings action that opens these detail parameters. */
    void attachEffectSettings (editor::ParameterKnob& knob, const juce::String& title,
                               const juce::StringArray& ids, const juce::StringArray& labels,
                               const juce::StringArray& suffixes, const juce::Array<double>& defaults,
                               const juce::Array<int>& decimals, const std::vector<juce::StringArray>& choices);

    /** Attachments for ids the tree has; nullptr for an id it lacks, so such a
        control simply stays unbound. */
    static std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
        makeSliderAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::Slider& slider);
    static std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
        makeButtonAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::Button& button);
    static std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>
        makeComboBoxAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::ComboBox& box);

    //==============================================================================
    // Effect pages, timing and value suggestions

    /** Shows page (wrapped into 0..3), stores it and lays the page out. */
    void setEffectPage (int page);

    /** The six knob slots of the page shown; spare slots are nullptr. */
    std::array<editor::ParameterKnob*, editor::effectPageSlots> getEffectPageKnobs() const;

    void showEffectPageChooser();
    void applyEffectPageChoice (double value);

    /** TRIPLET (1), DOTTED (2) or FREE MS (3); a lit one returns to straight. */
    void selectTimingMode (int mode);

    void requestValueSuggestions (juce::Component& anchor, const std::vector<double>& values,
                                  const juce::String& suffix, std::function<void (double)> apply);
    void showValueSuggestions (juce::Component& anchor, const std::vector<double>& values,
                               const juce::String& suffix, std::function<void (double)> apply);

    //==============================================================================
    // Settings call-outs

    void showAdvancedSettings (editor::ParameterKnob& knob, const juce::String& title,
                               const juce::StringArray& ids, const juce::StringArray& labels,
                               const juce::StringArray& suffixes, const juce::Array<double>& defaults,
                               const juce::Array<int>& decimals, const std::vector<juce::StringArray>& choices);
    void showFollowSettings (editor::ParameterKnob& knob, int followTarget);
    void showAutoStutterSettings();

    /** Opens content in a call-out pointing at area (editor coordinates) and
        keeps it in callOuts; nullptr when nothing was opened. */
    juce::CallOutBox* launchCallOut (std::unique_ptr<juce::Component> content, juce::Rectangle<int> area);

    /** Closes what is open over the window as a click outside it would: the
        settings call-outs and the preset browser (drags on their sliders
        ended), then value fields and the suggestion list as a press on the
        window's background would. Run when the window's size changes, since
        nothing re-places them. */
    void closeWhatIsOpenOverTheWindow();

    //==============================================================================
    // Timer steps

    void pruneCallOuts();
    void pruneFinishedDialogs();
    juce::Component* findFinishedDialog() const;

    /** Ends every open preset dialog as Cancel once the window, seen on the
        screen while one was open, no longer is: a host may hide its window
        for the plug-in and keep the editor, and a dialog left behind would
        block the editor unseen and keep asking the X server about windows
        the host may destroy. */
    void cancelPresetDialogsWhenHidden();

    /** Ends every preset dialog still open with the result 0 (Cancel). */
    void cancelOpenPresetDialogs();

    /** Notes whether the window is on the screen as a dialog opens, so that
        a host hiding it before the next tick still ends the dialog. */
    void noteWindowOnScreenWithDialog();

    /** Hands the live Follow values to every knob in c's tree. */
    void updateFollowDisplays (juce::Component& c);

    void onPresetSelectorChange();

    //==============================================================================
    // Preset actions

    editor::FavouritePresetComboBox::EntryList getPresetMenuEntries();
    editor::FavouritePresetComboBox::EntryList getUserPresetMenuEntries();
    void selectPresetById (const juce::String& id);
    void togglePresetFavourite (const juce::String& id);
    void showDeletePresetDialog (const juce::String& id);
    void stepPreset (int direction);
    void refreshPresetSelection();
    void applyFavouriteStar();
    juce::String suggestPresetName();
    /** Opens the save dialog. clickPressTime: when the click that opens it
        was pressed; the typing keys pressed since then that reached the
        window before the click did go to the name field. */
    void showSavePresetDialog (const juce::String& initialName, std::optional<std::int64_t> clickPressTime = {});

    /** A dialog's completion step: the editor and the dialog while they
        exist, and the dialog's result. */
    using PresetDialogFinish = std::function<void (juce::Component::SafePointer<RuvelloAudioProcessorEditor>,
                                                   juce::Component::SafePointer<juce::Component>, int)>;

    /** Keeps dialog among the editor's dialogs (which end when the window
        stops showing and go with the editor), places it over the editor and
        shows it modal; finish runs when it ends. */
    void showPresetDialog (std::unique_ptr<juce::Component> dialog, PresetDialogFinish finish);

    /** The dialogs' completion steps, run by their modal callbacks with what
        those hold; each acts only on what still exists. result is 1 for the
        confirming button, 0 for anything else. */
    static void finishSavePresetDialog (juce::Component::SafePointer<RuvelloAudioProcessorEditor> editor,
                                        juce::Component::SafePointer<juce::Component> dialog, int result);
    static void finishDeletePresetDialog (juce::Component::SafePointer<RuvelloAudioProcessorEditor> editor,
                                          juce::Component::SafePointer<juce::Component> dialog,
                                          const juce::String& userId, int result);

    /** The one warning of a failed preset action: JUCE's message box with the
        warning icon, title, the library's failure text and "OK", one of the
        editor's dialogs; presetWarningHandler instead, when one is set. */
    void showPresetWarning (const juce::String& title, const juce::String& message);

    /** Receives preset warnings in place of the message box when set. */
    std::function<void (const juce::String& title, const juce::String& message)> presetWarningHandler;

    //==============================================================================
    // Painting

    /** The static panels: header, body, texture, title accent, effects and
        waveform panels and the column separators. */
    void paintBackgroundPanels (juce::Graphics& g, bool drawTexture, float scale) const;

    /** One meter: its cached body for the lit count and its live scale. */
    static void paintLevelMeters (juce::Graphics& g, juce::Rectangle<int> area, float level,
                                  const juce::String& side, float scale, RuvelloLookAndFeel& lookAndFeelWithCache);

    /** One meter body with lit of its 24 segments on. */
    static void paintMeter (juce::Graphics& g, juce::Rectangle<int> body, int segmentCount,
                            juce::Rectangle<int> segmentArea, int segmentHeight, int segmentGap, int lit);

    //==============================================================================
    // Reached by tests, tools and the parts that slot into the window

    RuvelloAudioProcessor& processor;
    RuvelloLookAndFeel lookAndFeel;

    std::vector<std::unique_ptr<editor::OwnedCallOut>> callOuts;
    std::vector<std::unique_ptr<juce::Component>> presetDialogs;
    /** The window was seen on the screen while a preset dialog was open. */
    bool wasOnScreenWithDialog = false;
    /** Asks whether the window is still the user's while a preset dialog is open. */
    editor::WindowOnScreen windowOnScreen;

    BackgroundTexture backgroundTexture;
    juce::TooltipWindow tooltipWindow;

    juce::Label titleLabel;
    editor::ClickableLabel pageLabel;

    editor::FavouritePresetComboBox presetSelector;

    juce::TextButton previousPresetButton, nextPresetButton;
    juce::ToggleButton favouriteButton;
    editor::PressTimedTextButton savePresetButton;
    juce::ToggleButton powerButton { "POWER" };
    juce::ToggleButton freezeButton;
    juce::ToggleButton reverseButton { "REVERSE" };
    juce::ToggleButton extendLoopButton { "EXTEND LOOP" };
    juce::TextButton tripletButton { "TRIPLET" }, dottedButton { "DOTTED" }, freeMsButton { "FREE MS" };
    juce::TextButton previousPageButton { "<" }, nextPageButton { ">" };

    editor::WaveformView waveformView;
    editor::ProcessedStutterWaveformView processedView;

    editor::ValueSuggestionPopup valueSuggestions;

    editor::ParameterKnob stutterKnob, refreshKnob, gateKnob, smoothKnob, filterKnob, widthKnob,
                          mixKnob, inputKnob, outputKnob, freeTimeKnob;

    std::array<std::unique_ptr<editor::ParameterKnob>, numEffects> effectKnobs;
    std::array<editor::ParameterKnob*, numFollowTargets> followKnobs {};

    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 14> sliderAttachments;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> effectAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, 5> buttonAttachments;

    juce::Rectangle<int> lowerPanelBounds, inMeterBounds, outMeterBounds, headerBounds, bodyBounds, waveformPanelBounds;
    std::array<juce::Rectangle<int>, 8> effectColumnBounds {};

    int lastMode = -1;
    int effectPage = 0;
    int lastFactoryPresetIndex = -1;
    juce::String lastUserPresetId;
    juce::uint64 lastUserPresetsVersion = 0;   // of the listing the selector's My preset was found in
    bool effectKnobsReady = false;

    /** A knob by its table code (fixed knob or effect); nullptr for none. */
    editor::ParameterKnob* getKnob (int knobCode) const;

private:
    /** The knob objects in the order of FixedKnob. */
    std::array<editor::ParameterKnob*, editor::numFixedKnobs> getFixedKnobs() const;

    void buildHeader();
    void buildTimingAndPageButtons();
    void buildFixedKnobs();
    void buildEffectKnobs();
    void wireFollowButtons();
    void attachAllEffectSettings();
    void wireValueSuggestions();
    void attachParameters();

    /** A parameter's raw value, 0 when the tree has no such id. */
    float readRaw (const char* id) const;

    /** Sets a parameter to a plain value between begin and end gestures,
        only when its normalised value differs. */
    void setParameterWithGesture (const char* id, float plainValue);

    /** What a left press on pressed does to what is open: the suggestion list
        closes with nothing chosen and every value field not pressed ends,
        its typed text applied. */
    void closeValueFieldsOutside (juce::Component* pressed);

    /** Ends a slider drag in progress so the parameter's gesture is ended. */
    static void endSliderDrags (juce::Component& c);

    /** Stops a click on c or any part of it that wants the keyboard focus
        (buttons, the preset selector) from giving it the focus. */
    static void keepClicksFromTakingTheFocus (juce::Component& c);

    /** After a left press: the focus leaves a control of the window that
        holds it, unless that is a value field being typed into or lies in a
        box open over the window. */
    void letControlsLoseTheFocus();

    /** Tab from the window's top-level component into the controls. */
    editor::TabIntoEditor tabIntoEditor { *this };

    /** Letters that reached the window unused, for a dialog whose click came after them. */
    editor::KeysTypedAhead keysTypedAhead;

    /** The size the layout last ran for; empty before the first. */
    juce::Rectangle<int> laidOutArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RuvelloAudioProcessorEditor)
};

} // namespace ruvello
