/*
 * Builds the Follow settings of one target: a title, an ON/OFF toggle, the source and movement
 * choice boxes, a hint line and an embedded range panel for FROM and TO, each bound to that
 * target's parameters through attachments. The constructor reads one descriptor row and one
 * parameter-id row by the same clamped index. The two choice boxes share the process-wide settings
 * look-and-feel. Painting goes through a render cache that is filled by the static
 * paintBackground.
 */
#include "editor/panels/FollowSettingsPanel.h"

#include "core/ParameterIds.h"
#include "editor/window/RuvelloAudioProcessorEditor.h"
#include "editor/panels/SettingsChoiceLookAndFeel.h"
#include "look/ComponentProperties.h"
#include "look/UiStyle.h"

namespace ruvello::editor
{

namespace
{
    const juce::Colour ink { 0xff171817 };
    const juce::Colour paper { 0xfff4f0e8 };
    const juce::Colour hintInk { 0xff6f6a64 };
    const juce::Colour divider = juce::Colour (0xffd5cfc6).withAlpha (0.8f);

    juce::String arrow()
    {
        return juce::String::charToString (static_cast<juce::juce_wchar> (0x2192));
    }

    // Clamps k into 0..numFollowTargets-1, so -1 gives the first target and any index past the end
    // gives the last. followIdsOf uses the same clamp, so the descriptor and the ids always come
    // from the same row.
    const EffectDescriptor& descriptorOf (int k)
    {
        return effectDescriptors[static_cast<size_t> (juce::jlimit (0, numFollowTargets - 1, k))];
    }

    const std::array<const char*, numFollowColumns>& followIdsOf (int k)
    {
        return followParameterIds[static_cast<size_t> (juce::jlimit (0, numFollowTargets - 1, k))];
    }
} // namespace

FollowSettingsPanel::FollowSettingsPanel (juce::AudioProcessorValueTreeState& tree, int targetIndex)
    : backgroundCache (2u * 1024u * 1024u, juce::Graphics::highResamplingQuality)
{
    const auto& descriptor = descriptorOf (targetIndex);
    const auto& followIds = followIdsOf (targetIndex);
    // The field is an integer, and any nonzero value marks the target as Refresh-only.
    const auto isRefreshOnly = descriptor.refreshOnly != 0;

    setComponentID ("follow-settings-panel");
    getProperties().set (propertyKeys::ruvelloSmoothFollowGlyphs, true);

    // Sizes are given before scaling, and setUpLabel multiplies them by 1.2: the title is drawn at
    // 20.4 and the captions and hint at 12.
    setUpLabel (titleLabel, juce::String (descriptor.title) + " / FOLLOW", 17.0f, juce::Font::bold);
    setUpLabel (sourceCaption, "FOLLOW", 10.0f, juce::Font::bold);
    setUpLabel (movementCaption, "MOVEMENT", 10.0f, juce::Font::bold);
    setUpLabel (hintLabel, getHint (targetIndex), 10.0f, juce::Font::plain);
    hintLabel.setColour (juce::Label::textColourId, hintInk);

    // The item IDs start at 1 because a ComboBox treats ID 0 as no selection.
    sourceChoice.addItem ("STUTTER", 1);
    sourceChoice.addItem ("REFRESH", 2);

    // A Refresh-only target greys out STUTTER and disables the whole box. The source can then only
    // be seen here, not changed.
    if (isRefreshOnly)
    {
        sourceChoice.setItemEnabled (1, false);
        sourceChoice.setEnabled (false);
    }

    sourceChoice.setTooltip (isRefreshOnly ? "Refresh only: Gate is held at the start of each repeat."
                                           : "Repeat the movement once per Stutter or Refresh cycle.");

    movementChoice.addItem ("FROM " + arrow() + " TO", 1);
    movementChoice.addItem ("FROM " + arrow() + " TO " + arrow() + " FROM", 2);

    sourceChoice.setComponentID ("follow-source-choice");
    movementChoice.setComponentID ("follow-movement-choice");

    // Both boxes get the followChoice property, which the settings look-and-feel checks in
    // getComboBoxFont to give them their snapped 14-point font instead of the base font.
    for (auto* box : { &sourceChoice, &movementChoice })
    {
        box->getProperties().set (propertyKeys::followChoice, true);
        box->setLookAndFeel (&getSettingsChoiceLookAndFeel());
        addAndMakeVisible (*box);
    }

    enableButton.setButtonText ("OFF");
    enableButton.setClickingTogglesState (true);
    enableButton.getProperties().set (propertyKeys::timingModeButton, true);
    enableButton.setColour (juce::TextButton::textColourOnId, ink);
    enableButton.getProperties().set (propertyKeys::ruvelloLayoutScale, static_cast<double> (1.1f));
    // Follows every state change, the attachment's included.
    enableButton.onStateChange = [this] { updateEnableButtonText(); };
    addAndMakeVisible (enableButton);

    // The attachments come after the items are added and after onStateChange is set. Each
    // attachment pushes the parameter's current value into its control at once, so the selection
    // lands on existing items and the button text already reads ON or OFF.
    sourceAttachment = RuvelloAudioProcessorEditor::makeComboBoxAttachment (tree, followIds[followColumn::source], sourceChoice);
    movementAttachment = RuvelloAudioProcessorEditor::makeComboBoxAttachment (tree, followIds[followColumn::motion], movementChoice);
    enableAttachment = RuvelloAudioProcessorEditor::makeButtonAttachment (tree, followIds[followColumn::enabled], enableButton);

    // The range panel gets this target's FROM and TO ids, "%" units, the descriptor's defaults and
    // no choice lists. Its title is, for example, "DEPTH RANGE" for a control label of "DEPTH".
    rangePanel = std::make_unique<AdvancedSettingsPanel> (
        tree, juce::String (descriptor.controlLabel) + " RANGE",
        juce::StringArray { followIds[followColumn::from], followIds[followColumn::to] },
        juce::StringArray { "FROM", "TO" },
        juce::StringArray { "%", "%" },
        juce::Array<double> { static_cast<double> (descriptor.defaultFrom), static_cast<double> (descriptor.defaultTo) },
        juce::Array<int> { 1, 1 },
        std::vector<juce::StringArray> {});
    rangePanel->useFollowRangeLayout();
    // A FROM or TO suggestion list must leave the panel's upper part readable.
    rangePanel->hostComponent = this;
    // The top 124 pixels hold the title, the captions, the choice boxes (down to y 103) and the
    // divider at y 116.
    rangePanel->hostArea = { 0, 0, panelWidth, 124 };
    addAndMakeVisible (*rangePanel);

    // setSize calls resized, which sets rangePanel's bounds, so the range panel must already exist
    // at this point.
    setSize (panelWidth, panelHeight);
}

FollowSettingsPanel::~FollowSettingsPanel()
{
    sourceChoice.setLookAndFeel (nullptr);
    movementChoice.setLookAndFeel (nullptr);
}

// The cases are checked in order. A target that is Refresh-only gets the held-value line even if
// its kind is 2. Otherwise the control label is lowered, so "DEPTH" gives "Controls depth. Keep
// the effect Mix above 0%."
juce::String FollowSettingsPanel::getHint (int targetIndex)
{
    const auto& descriptor = descriptorOf (targetIndex);

    if (descriptor.refreshOnly != 0)
        return "Value is held for each repeat. Manual value returns when off.";

    if (descriptor.kind == 2)
        return "Controls Mix only. Manual Mix returns when off.";

    return "Controls " + juce::String (descriptor.controlLabel).toLowerCase() + ". Keep the effect Mix above 0%.";
}

void FollowSettingsPanel::setUpLabel (juce::Label& label, const juce::String& text, float size, int styleFlags)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (makeFontOptions (1.2f * size, styleFlags, 0.0f));
    label.setColour (juce::Label::textColourId, ink);
    label.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (label);
}

// onStateChange also fires on hover and press changes, not only on toggles. The text follows only
// getToggleState, so those calls leave the text as it is.
void FollowSettingsPanel::updateEnableButtonText()
{
    const auto text = enableButton.getToggleState() ? "ON" : "OFF";

    if (enableButton.getButtonText() != text)
        enableButton.setButtonText (text);
}

// Everything is placed in fixed pixels, and only the widths stretch with the panel. At width 360
// the title is 256 wide, the button spans 279..344, the range panel is 318 wide and the hint is
// 304 wide.
void FollowSettingsPanel::resized()
{
    const auto w = getWidth();

    titleLabel.setBounds (21, 12, w - 104, 28);
    enableButton.setBounds (w - 81, 12, 65, 26);
    sourceCaption.setBounds (21, 58, 149, 16);
    movementCaption.setBounds (188, 58, 151, 16);
    sourceChoice.setBounds (21, 77, 149, 26);
    movementChoice.setBounds (188, 77, 151, 26);
    // The range panel spans y 128..246, between the divider at 116 and the divider at 251 that
    // paintBackground draws.
    rangePanel->setBounds (21, 128, w - 42, 118);
    hintLabel.setBounds (28, 257, w - 56, 25);
}

void FollowSettingsPanel::paint (juce::Graphics& g)
{
    // The result is unused. This only makes sure the shared look-and-feel exists before the cached
    // render calls it.
    getSettingsChoiceLookAndFeel();

    const auto w = getWidth();
    const auto h = getHeight();
    backgroundCache.drawCached (g, { 0, 0, w, h }, "follow-paper:worn-window-scuffs-v2",
                                [w, h] (juce::Graphics& cg) { paintBackground (cg, w, h); });
}

// The divider offsets match resized. Lines at y 48 (under the title), 116 (above the range) and
// 251 (above the hint), and a vertical line at width/2 from y 151 to 242 between FROM and TO.
void FollowSettingsPanel::paintBackground (juce::Graphics& g, int width, int height)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height));

    g.setColour (paper);
    g.fillRoundedRectangle (area, 12.0f);

    // The texture is drawn at 16% opacity inside its own layer, so it only tints the paper fill
    // beneath.
    g.beginTransparencyLayer (0.16f);
    getSettingsChoiceLookAndFeel().fillPanelTexture (g, area, 12.0f);
    g.endTransparencyLayer();

    g.setColour (divider);

    // The horizontal lines are drawn only when the width leaves room. At width 42, 21 > 21 fails
    // and no line is drawn, rather than a rectangle of zero or negative width. The vertical line
    // has no such guard.
    if (width - 21 > 21)
    {
        g.fillRect (21, 48, width - 42, 1);
        g.fillRect (21, 116, width - 42, 1);
    }

    if (width - 28 > 28)
        g.fillRect (28, 251, width - 56, 1);

    g.fillRect (width / 2, 151, 1, 91);
}

} // namespace ruvello::editor
