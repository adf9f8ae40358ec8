#include "editor/window/RuvelloAudioProcessorEditor.h"

#include "editor/panels/AdvancedSettingsOverlay.h"
#include "editor/panels/AdvancedSettingsPanel.h"
#include "editor/panels/AutoStutterSettingsPanel.h"
#include "editor/panels/FollowSettingsPanel.h"
#include "editor/presets/PresetBrowserLookAndFeel.h"

namespace ruvello
{

using namespace editor;

namespace
{
    /** How far a settings panel stays inside the window's edges. */
    constexpr int windowInset = 12;

    /** The area a call-out points at: the anchor with room around it. */
    juce::Rectangle<int> pointedArea (juce::Rectangle<int> anchor)
    {
        return anchor.expanded (8);
    }

    /** One axis of a panel's corner, pulled inside the window by windowInset. */
    int keepInside (int position, int windowExtent, int panelExtent)
    {
        if (position < windowInset)
            return windowInset;

        return juce::jmin (position, juce::jmax (0, windowExtent - 2 * windowInset) - panelExtent + windowInset);
    }

    /** Where a call-out box pointing at anchor would put the panel (editor
        coordinates), pulled inside the window. */
    juce::Rectangle<int> placeSettingsPanel (juce::Component& editor, juce::Component& panel, juce::Rectangle<int> anchor)
    {
        juce::Point<int> corner;

        {
            // Only its placement is wanted; the box is not kept.
            juce::CallOutBox probe (panel, anchor, &editor);
            probe.setArrowSize (0.0f);
            probe.updatePosition (pointedArea (anchor), editor.getLocalBounds());
            corner = editor.getLocalArea (&panel, panel.getLocalBounds()).getPosition();
        }

        return { keepInside (corner.x, editor.getWidth(), panel.getWidth()),
                 keepInside (corner.y, editor.getHeight(), panel.getHeight()),
                 panel.getWidth(), panel.getHeight() };
    }

    /** Shows a settings panel in an overlay that fills a window-sized call-out. */
    void openSettingsPanel (RuvelloAudioProcessorEditor& editor, std::unique_ptr<juce::Component> panel,
                            juce::Rectangle<int> anchor)
    {
        const auto panelBounds = placeSettingsPanel (editor, *panel, anchor);
        auto* box = editor.launchCallOut (std::make_unique<AdvancedSettingsOverlay> (std::move (panel), panelBounds,
                                                                                     editor.getLocalBounds()),
                                          anchor);

        if (box == nullptr)
            return;

        // The overlay decides which presses on the box close it.
        if (auto* overlay = box->getChildComponent (0))
            box->addMouseListener (overlay, false);

        // The arrow goes first: a box still sized for its arrow would re-place
        // itself, off by a pixel, when the new look moves the overlay.
        box->setArrowSize (0.0f);

        auto& lookAndFeel = getPresetBrowserLookAndFeel();

        if (&box->getLookAndFeel() != &lookAndFeel)
            box->setLookAndFeel (&lookAndFeel);

        box->setInterceptsMouseClicks (false, true);
        box->setDismissalMouseClicksAreAlwaysConsumed (true);
        box->setBounds (editor.getLocalBounds());
    }
} // namespace

void RuvelloAudioProcessorEditor::showAdvancedSettings (ParameterKnob& knob, const juce::String& title,
                                                        const juce::StringArray& ids, const juce::StringArray& labels,
                                                        const juce::StringArray& suffixes, const juce::Array<double>& defaults,
                                                        const juce::Array<int>& decimals,
                                                        const std::vector<juce::StringArray>& choices)
{
    valueSuggestions.dismiss();

    auto panel = std::make_unique<AdvancedSettingsPanel> (processor.parameters, title, ids, labels, suffixes, defaults,
                                                          decimals, choices);
    openSettingsPanel (*this, std::move (panel), getLocalArea (&knob, knob.settingsButton.getBounds()));
}

void RuvelloAudioProcessorEditor::showFollowSettings (ParameterKnob& knob, int followTarget)
{
    if (followTarget < 0 || followTarget >= numFollowTargets || isLegacyFollowTarget (followTarget))
        return;

    valueSuggestions.dismiss();
    openSettingsPanel (*this, std::make_unique<FollowSettingsPanel> (processor.parameters, followTarget),
                       getLocalArea (&knob, knob.followButton.getBounds()));
}

void RuvelloAudioProcessorEditor::showAutoStutterSettings()
{
    valueSuggestions.dismiss();

    const auto anchor = getLocalArea (&stutterKnob, stutterKnob.settingsButton.getBounds());

    // Keeps the window's look and has no overlay: the box's own click handling closes it.
    if (auto* box = launchCallOut (std::make_unique<AutoStutterSettingsPanel> (processor.parameters), anchor))
    {
        box->setArrowSize (0.0f);
        box->updatePosition (pointedArea (anchor), getLocalBounds());
    }
}

void RuvelloAudioProcessorEditor::closeWhatIsOpenOverTheWindow()
{
    // What a click outside a box does, at once: the box leaves its modal
    // state with 0 (nothing confirmed) and hides; its owner deletes it later.
    auto closeBox = [] (juce::CallOutBox& box)
    {
        if (! box.isVisible() && ! box.isCurrentlyModal (false))
            return;

        endSliderDrags (box);
        box.exitModalState (0);
        box.setVisible (false);
    };

    for (auto& callOut : callOuts)
        if (callOut != nullptr)
            closeBox (callOut->box);

    if (auto* browser = presetSelector.getCurrentCallOut())
        closeBox (*browser);

    // As for a press on the window's background: typed values are applied,
    // the suggestion list closes with nothing chosen.
    closeValueFieldsOutside (this);
}

juce::CallOutBox* RuvelloAudioProcessorEditor::launchCallOut (std::unique_ptr<juce::Component> content, juce::Rectangle<int> area)
{
    callOuts.push_back (std::make_unique<OwnedCallOut> (std::move (content), area, this));
    return &callOuts.back()->box;
}

} // namespace ruvello
