#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ruvello::editor
{

/** The STUTTER knob's settings: the two lengths Auto Stutter steps between
    once per bar, the order of the steps and whether they follow the host's
    bar grid. Holds no settings of its own: its controls are bound to the
    parameters, so a panel opened again shows their current values.
    [message thread] */
class AutoStutterSettingsPanel final : public juce::Component
{
public:
    static constexpr int panelWidth = 326;
    static constexpr int panelHeight = 206;

    explicit AutoStutterSettingsPanel (juce::AudioProcessorValueTreeState& tree);
    ~AutoStutterSettingsPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The caption beside GRID SYNC, for the button's state: runs on every
        click and whenever the parameter moves the button. */
    void updateGridSyncCaption();

    juce::Label titleLabel;
    juce::Label descriptionLabel;
    juce::Label fromLabel;
    juce::Label toLabel;
    juce::Label movementLabel;
    juce::Label gridSyncCaption;
    juce::ComboBox fromBox;
    juce::ComboBox toBox;
    juce::ComboBox movementBox;
    juce::TextButton gridSyncButton { "GRID SYNC" };

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> fromAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> toAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> movementAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> gridSyncAttachment;

    /** Text, font (1.2 x size in the style flags), ink and centred-left justification. */
    void setUpLabel (juce::Label& label, const juce::String& text, float size, int styleFlags);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoStutterSettingsPanel)
};

} // namespace ruvello::editor
