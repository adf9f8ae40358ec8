#pragma once

#include "editor/knob/ParameterKnob.h"
#include "editor/knob/ValueSuggestionPopup.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace ruvello::editor
{

/** One compact knob per detail parameter of an effect (attack and release,
    slopes, rates, depths...), each bound to its parameter, with the panel's
    own suggestion list. In its Follow-range form it holds the FROM and TO
    knobs of the Follow panel. Holds no settings of its own. [message thread] */
class AdvancedSettingsPanel final : public juce::Component
{
public:
    /** The lists run in parallel, one entry per detail; unequal lists are cut
        to the shortest of the first five. A missing or empty choice list
        makes a numeric knob; an id the tree lacks gets an unbound knob. */
    AdvancedSettingsPanel (juce::AudioProcessorValueTreeState& tree, const juce::String& title,
                           const juce::StringArray& ids, const juce::StringArray& labels,
                           const juce::StringArray& suffixes, const juce::Array<double>& defaults,
                           const juce::Array<int>& decimals, const std::vector<juce::StringArray>& choices);
    ~AdvancedSettingsPanel() override;

    /** Switches to the Follow panel's form: no paper, two range knobs side by side. */
    void useFollowRangeLayout();

    /** Shows the panel's suggestion list beside anchor, clear of the title,
        of every knob's labels and of hostArea. With choice names the list
        offers the choices by name. */
    void showValueSuggestions (juce::Component& anchor, const std::vector<double>& values, const juce::String& suffix,
                               ValueSuggestionPopup::ApplyFunction apply, const juce::StringArray& names);

    /** The knobs' suggestion request: forwards to showValueSuggestions with their choice names. */
    void requestValueSuggestions (juce::Component& anchor, const std::vector<double>& values, const juce::String& suffix,
                                  ValueSuggestionPopup::ApplyFunction apply, const juce::StringArray& names);

    /** Left presses anywhere in the panel: close open value editors (keeping
        what was typed) and the suggestions, unless the press is in the list. */
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    bool isFollowRangeLayout() const noexcept { return followRangeLayout; }

    /** The width a panel of these knobs takes: per knob 122 (144 for FLANGER)
        plus 22, at least 310 when a suffix holds "ms", at most 520. */
    static int computeWidth (const juce::String& title, int numKnobs, bool hasMillisecondSuffix);

    /** The Follow target whose moved parameter is id, or -1. */
    static int findFollowTargetMoving (const juce::String& id);

    juce::Label titleLabel;
    std::vector<std::unique_ptr<ParameterKnob>> knobs;

private:
    // After the knobs, so they are destroyed first.
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> attachments;

public:
    /** The panel's own list, hidden; an overlay may adopt it as its child. */
    ValueSuggestionPopup suggestionPopup;

private:
    bool isFilterPanel = false;
    bool followRangeLayout = false;

    /** Ends a drag in progress on slider, which ends its parameter's gesture. */
    static void endDrag (juce::Slider& slider);

public:
    /** An extra area kept clear of suggestions, in hostComponent's coordinates. */
    juce::Component* hostComponent = nullptr;
    juce::Rectangle<int> hostArea;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedSettingsPanel)
};

} // namespace ruvello::editor
