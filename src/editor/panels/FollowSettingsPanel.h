#pragma once

#include "editor/panels/AdvancedSettingsPanel.h"
#include "look/RenderedImageCache.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ruvello::editor
{

/** The five Follow settings of one target: on/off, STUTTER or REFRESH as
    the source, the movement and the FROM and TO values, each bound to its
    parameter. 360 x 294 with its own cached, textured paper. [message thread] */
class FollowSettingsPanel final : public juce::Component
{
public:
    static constexpr int panelWidth = 360;
    static constexpr int panelHeight = 294;

    /** For Follow target k (0..14) of the descriptor table. */
    FollowSettingsPanel (juce::AudioProcessorValueTreeState& tree, int targetIndex);
    ~FollowSettingsPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** "ON" or "OFF" for the button's state; runs on every state change. */
    void updateEnableButtonText();

    /** The cached paper: fill, faint texture and the dividers. */
    static void paintBackground (juce::Graphics& g, int width, int height);

    /** The help line for target k. */
    static juce::String getHint (int targetIndex);

    /** How many backgrounds were rendered rather than drawn from the cache. */
    std::uint64_t getNumBackgroundRenders() const noexcept { return backgroundCache.getNumRenders(); }

    juce::Label titleLabel;
    juce::Label sourceCaption;
    juce::Label movementCaption;
    juce::Label hintLabel;
    juce::ComboBox sourceChoice;
    juce::ComboBox movementChoice;
    juce::TextButton enableButton;

private:
    RenderedImageCache backgroundCache;

public:
    /** The FROM and TO knobs, in the range panel's Follow form. */
    std::unique_ptr<AdvancedSettingsPanel> rangePanel;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> sourceAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> movementAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> enableAttachment;

    void setUpLabel (juce::Label& label, const juce::String& text, float size, int styleFlags);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FollowSettingsPanel)
};

} // namespace ruvello::editor
