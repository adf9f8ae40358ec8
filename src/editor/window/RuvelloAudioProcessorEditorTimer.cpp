/*
 * Polls the processor on the editor's timer and brings the editor up to date. It drops closed
 * call-out boxes and finished preset dialogs, and cancels dialogs once the window stops showing.
 * It mirrors parameter and auto-stutter state onto toggles and the stutter slider's properties,
 * and keeps the preset selector and library in step. lastMode, lastFactoryPresetIndex,
 * lastUserPresetId and wasOnScreenWithDialog carry state from tick to tick, so most work happens
 * only on change.
 */
#include "editor/window/RuvelloAudioProcessorEditor.h"

#include "core/ParameterIds.h"
#include "look/ComponentProperties.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ruvello
{

using namespace editor;

namespace
{
    /** Writes a property only when it differs; true when written. */
    bool setPropertyWhenDifferent (juce::Component& c, const char* key, const juce::var& value, const juce::var& missing)
    {
        // Compares as strings, with an unset key counting as missing: writing -1 with missing -1
        // to a fresh slider writes nothing.
        if (c.getProperties().getWithDefault (key, missing).toString() == value.toString())
            return false;

        c.getProperties().set (key, value);
        return true;
    }

    void setToggleWhenDifferent (juce::Button& button, bool on)
    {
        if (button.getToggleState() != on)
            button.setToggleState (on, juce::dontSendNotification);
    }
}

void RuvelloAudioProcessorEditor::timerCallback()
{
    pruneCallOuts();
    cancelPresetDialogsWhenHidden();
    pruneFinishedDialogs();

    const auto mode = static_cast<int> (readRaw (ids::mode));
    updateFollowDisplays (*this);

    const auto autoOn = readRaw (ids::autoStutterEnabled) >= 0.5f;
    setToggleWhenDifferent (stutterKnob.settingsButton, autoOn);

    // Only targets with an action and a knob get their follow toggle mirrored from the enabled
    // parameter.
    for (int j = 0; j < numFollowTargets; ++j)
        if (followTargetHasAction (j))
            if (auto* knob = followKnobs[static_cast<size_t> (j)])
                setToggleWhenDifferent (knob->followButton,
                                        readRaw (followParameterIds[static_cast<size_t> (j)][followColumn::enabled]) >= 0.5f);

    const auto step = processor.autoStutterDisplayStep.load();
    const auto hasStep = autoOn && step >= 0;
    // The display step packs timing * 6 + rate. Step 13 gives timing 2 and rate 1. With auto off
    // or a negative step, timing is 0 and rate is -1.
    const auto stepTiming = hasStep ? step / 6 : 0;
    const auto stepRate = hasStep ? step - 6 * stepTiming : -1;
    // With auto on, triplet and dotted light from the processor's timing mode rather than the mode
    // parameter.
    const auto timingSource = autoOn ? processor.timingMode.mode.load() : mode;

    setToggleWhenDifferent (tripletButton, timingSource == 1);
    setToggleWhenDifferent (dottedButton, timingSource == 2);
    tripletButton.setTooltip (autoOn ? "Auto: use Triplet for every step. Click again for Straight." : "Select triplet timing");
    dottedButton.setTooltip (autoOn ? "Auto: use Dotted for every step. Click again for Straight." : "Select dotted timing");
    setToggleWhenDifferent (freeMsButton, mode == 3);

    // Layout is redone only when the mode changes, since freeTimeKnob shows only in mode 3.
    if (mode != lastMode)
    {
        lastMode = mode;
        freeTimeKnob.setVisible (mode == 3);
        resized();
    }

    auto& stutterSlider = stutterKnob.mainSlider;
    // Timing 1 gives suffix T and 2 gives D, so step 13 shows D.
    const auto suffixTiming = hasStep ? stepTiming : mode;
    const juce::String suffix = suffixTiming == 1 ? "T" : suffixTiming == 2 ? "D" : "";
    auto changed = setPropertyWhenDifferent (stutterSlider, propertyKeys::autoStutterDisplayRate, stepRate, -1);
    // The call sits before ||, so each property is still written once changed is true, and one
    // repaint covers all three.
    changed = setPropertyWhenDifferent (stutterSlider, propertyKeys::timingModeSuffix, suffix, juce::String()) || changed;
    changed = setPropertyWhenDifferent (stutterSlider, propertyKeys::divisionCaption, hasStep ? "AUTO" : "LENGTH", juce::String()) || changed;

    if (changed)
        stutterSlider.repaint();

    auto& library = processor.presetLibrary;
    auto factory = library.getSelectedFactoryPreset();
    auto user = library.getSelectedUserPreset();
    const auto shown = presetSelector.getSelectedItemIndex();

    // A user preset wins. The selection is rebuilt when its id changed, when the selector still
    // shows a factory item, or when the user-preset version moved.
    if (user.isNotEmpty())
    {
        // A file renamed inside or deleted on disk shows at the next tick; the
        // folder's watch spares an idle tick the reading of an unchanged folder.
        if (user != lastUserPresetId || shown >= 0 || library.getUserPresetsVersion() != lastUserPresetsVersion)
            refreshPresetSelection();
    }
    else if (shown == factory)
    {
        lastFactoryPresetIndex = shown;
        lastUserPresetId = {};
    }
    else if (shown >= 0 && shown != lastFactoryPresetIndex)
    {
        // A choice in the selector that was not applied yet.
        lastFactoryPresetIndex = shown;
        // The index is recorded first, so the next tick does not apply it again.
        library.applyFactoryPreset (shown);
    }
    else
    {
        // Reached when the selector shows nothing or an index already applied, so the library's
        // selection is pushed back to the selector without notification.
        lastFactoryPresetIndex = factory;
        lastUserPresetId = {};
        presetSelector.setSelectedItemIndex (factory, juce::dontSendNotification);
    }

    // Read again, since applying or refreshing above may have changed the selection.
    factory = library.getSelectedFactoryPreset();
    user = library.getSelectedUserPreset();

    // With no user preset and a factory index below 0 or equal to 50, the button is disabled and
    // cleared.
    if ((factory < 0 || factory == 50) && user.isEmpty())
    {
        favouriteButton.setEnabled (false);
        setToggleWhenDifferent (favouriteButton, false);
    }
    else
    {
        favouriteButton.setEnabled (true);
        // A factory selection takes precedence over a user one.
        setToggleWhenDifferent (favouriteButton, factory >= 0 ? library.isFactoryPresetFavourite (factory)
                                                              : library.isUserPresetFavourite (user));
    }

    waveformView.repaint();
    processedView.repaint();
    repaint();
}

void RuvelloAudioProcessorEditor::pruneCallOuts()
{
    auto* modal = juce::Component::getCurrentlyModalComponent();

    // Drops null entries and boxes that are hidden and not the current modal component; erasing
    // the unique_ptr deletes the call-out.
    callOuts.erase (std::remove_if (callOuts.begin(), callOuts.end(),
                                    [modal] (const std::unique_ptr<OwnedCallOut>& callOut)
                                    { return callOut == nullptr || (&callOut->box != modal && ! callOut->box.isVisible()); }),
                    callOuts.end());
}

void RuvelloAudioProcessorEditor::pruneFinishedDialogs()
{
    // Removes one dialog per pass. The pointer comes from presetDialogs, so find_if finds it, and
    // erasing destroys the dialog before the next search.
    while (auto* finished = findFinishedDialog())
        presetDialogs.erase (std::find_if (presetDialogs.begin(), presetDialogs.end(),
                                           [finished] (const std::unique_ptr<juce::Component>& d) { return d.get() == finished; }));
}

void RuvelloAudioProcessorEditor::cancelPresetDialogsWhenHidden()
{
    const auto hasOpenDialog = std::any_of (presetDialogs.begin(), presetDialogs.end(),
                                            [] (const std::unique_ptr<juce::Component>& d)
                                            { return d != nullptr && d->isCurrentlyModal (false); });

    // Only a window that has been seen on the screen can stop showing: one
    // just added to the desktop may not be mapped yet.
    if (! hasOpenDialog || getPeer() == nullptr)
    {
        wasOnScreenWithDialog = false;
        return;
    }

    if (windowOnScreen.isOnScreen (*this))
    {
        wasOnScreenWithDialog = true;
        return;
    }

    // Cancels only on the change from seen to unseen.
    if (wasOnScreenWithDialog)
    {
        wasOnScreenWithDialog = false;
        cancelOpenPresetDialogs();
    }
}

void RuvelloAudioProcessorEditor::noteWindowOnScreenWithDialog()
{
    // Looked for afresh with each dialog: the host may have moved the view.
    windowOnScreen.forget();

    // Arms the flag at once when the window already shows, so a later hidden tick cancels.
    if (getPeer() != nullptr && windowOnScreen.isOnScreen (*this))
        wasOnScreenWithDialog = true;
}

void RuvelloAudioProcessorEditor::cancelOpenPresetDialogs()
{
    for (auto& dialog : presetDialogs)
        if (dialog != nullptr && dialog->isCurrentlyModal (false))
            dialog->exitModalState (0);
}

juce::Component* RuvelloAudioProcessorEditor::findFinishedDialog() const
{
    for (const auto& dialog : presetDialogs)
        if (dialog != nullptr && getBoolProperty (*dialog, propertyKeys::presetDialogComplete))
            return dialog.get();

    return nullptr;
}

void RuvelloAudioProcessorEditor::updateFollowDisplays (juce::Component& c)
{
    // Recurses over every child. A ParameterKnob with a followIndex in range shows the processor's
    // follow value only while its enabled parameter and power are both at least 0.5; otherwise it
    // shows NaN.
    if (auto* knob = dynamic_cast<ParameterKnob*> (&c); knob != nullptr && knob->followIndex >= 0 && knob->followIndex < numFollowTargets)
    {
        const auto j = static_cast<size_t> (knob->followIndex);
        const auto isLive = readRaw (followParameterIds[j][followColumn::enabled]) >= 0.5f && readRaw (ids::power) >= 0.5f;
        knob->setFollowValue (isLive ? static_cast<double> (processor.displayState.followValues[j].load())
                                     : std::numeric_limits<double>::quiet_NaN(),
                              knob->followOnMix);
    }

    for (auto* child : c.getChildren())
        updateFollowDisplays (*child);
}

void RuvelloAudioProcessorEditor::onPresetSelectorChange()
{
    const auto index = presetSelector.getSelectedItemIndex();

    if (index < 0)
        return;

    // Recorded so the timer's pending-choice branch does not apply the same index again.
    lastFactoryPresetIndex = index;

    if (index != processor.presetLibrary.getSelectedFactoryPreset())
        processor.presetLibrary.applyFactoryPreset (index);
}

} // namespace ruvello
