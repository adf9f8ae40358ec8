/*
 * Builds the Auto Stutter settings card: a FROM and a TO rate choice, a movement choice and a
 * grid-sync toggle, each bound to its parameter through an attachment. The constructor fills the
 * boxes, gives them the settings choice look, binds them and sizes the card. The toggle's caption
 * is rewritten on every click, including those the attachment sends when the parameter changes.
 * resized stacks the rows top to bottom by cutting strips off a shrinking area, and the destructor
 * detaches the look and then releases the attachments.
 */
#include "editor/panels/AutoStutterSettingsPanel.h"

#include "core/ParameterIds.h"
#include "core/ParameterLayout.h"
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

    /** Takes up to height from the top of area and returns what was taken. */
    juce::Rectangle<int> takeTop (juce::Rectangle<int>& area, int height)
    {
        // jmin keeps each strip within what is left, so on a short panel the later rows shrink to
        // zero height instead of reaching past the area.
        return area.removeFromTop (juce::jmin (height, area.getHeight()));
    }

    void useSettingsChoiceLook (juce::ComboBox& box)
    {
        auto& lookAndFeel = getSettingsChoiceLookAndFeel();

        if (&box.getLookAndFeel() != &lookAndFeel)
            box.setLookAndFeel (&lookAndFeel);
    }
} // namespace

AutoStutterSettingsPanel::AutoStutterSettingsPanel (juce::AudioProcessorValueTreeState& tree)
{
    setUpLabel (titleLabel, "AUTO STUTTER", 14.0f, juce::Font::bold);
    setUpLabel (descriptionLabel, "One length step per bar", 11.0f, juce::Font::plain);
    setUpLabel (fromLabel, "FROM", 10.0f, juce::Font::bold);
    setUpLabel (toLabel, "TO", 10.0f, juce::Font::bold);
    setUpLabel (movementLabel, "MOVEMENT", 10.0f, juce::Font::bold);

    // Item i shows choice i of the parameter: an empty name keeps the others' ids.
    const auto names = rateChoiceNames();

    for (auto* box : { &fromBox, &toBox })
        for (int i = 0; i < names.size(); ++i)
            if (names[i].isNotEmpty())
                box->addItem (names[i], i + 1);

    fromBox.setTooltip ("First Stutter length in the Auto sequence.");
    toBox.setTooltip ("Last Stutter length before Auto restarts or turns back.");
    addAndMakeVisible (fromBox);
    addAndMakeVisible (toBox);
    // The attachments are made after the items exist, so each box can select the parameter's
    // current choice at once.
    fromAttachment = RuvelloAudioProcessorEditor::makeComboBoxAttachment (tree, ids::autoStutterFrom, fromBox);
    toAttachment = RuvelloAudioProcessorEditor::makeComboBoxAttachment (tree, ids::autoStutterTo, toBox);

    // Ids 1 and 2 stand for choices 0 and 1 of the movement parameter.
    movementBox.addItem ("FROM -> TO", 1);
    movementBox.addItem ("FROM -> TO -> FROM", 2);
    movementBox.setTooltip ("FROM -> TO: restart at FROM after TO. FROM -> TO -> FROM: return through the lengths "
                            "without repeating the endpoints. Changes apply at the next Auto step.");

    for (auto* box : { &fromBox, &toBox, &movementBox })
        useSettingsChoiceLook (*box);

    addAndMakeVisible (movementBox);
    movementAttachment = RuvelloAudioProcessorEditor::makeComboBoxAttachment (tree, ids::autoStutterMovement, movementBox);

    gridSyncButton.setClickingTogglesState (true);
    gridSyncButton.getProperties().set (propertyKeys::timingModeButton, true);
    gridSyncButton.setTooltip ("On: follow DAW bar position. Off: start at FROM when input arrives; advance on audible "
                               "bars, restart after a silent bar, and continue through loops.");

    // The caption is created empty; updateGridSyncCaption supplies its text.
    setUpLabel (gridSyncCaption, {}, 10.0f, juce::Font::plain);

    // The attachment sets the state with a click notification, so the caption
    // also follows the host, an undo or a preset while the panel is open.
    gridSyncButton.onClick = [this] { updateGridSyncCaption(); };
    addAndMakeVisible (gridSyncButton);
    gridSyncAttachment = RuvelloAudioProcessorEditor::makeButtonAttachment (tree, ids::autoStutterGridSync, gridSyncButton);
    // Sets the caption for the state the attachment has just loaded, whether or not that load sent
    // a click.
    updateGridSyncCaption();

    setSize (panelWidth, panelHeight);
}

AutoStutterSettingsPanel::~AutoStutterSettingsPanel()
{
    // Each box drops the look before it is destroyed, and the attachments are released in reverse
    // order of creation before the boxes and the button they hold.
    for (auto* box : { &fromBox, &toBox, &movementBox })
        box->setLookAndFeel (nullptr);

    gridSyncAttachment.reset();
    movementAttachment.reset();
    toAttachment.reset();
    fromAttachment.reset();
}

void AutoStutterSettingsPanel::setUpLabel (juce::Label& label, const juce::String& text, float size, int styleFlags)
{
    label.setText (text, juce::dontSendNotification);

    if (label.getJustificationType() != juce::Justification::centredLeft)
        label.setJustificationType (juce::Justification::centredLeft);

    label.setColour (juce::Label::textColourId, ink);

    // Sizes are scaled by 1.2: the 10 given for the row captions becomes 12.
    const auto font = makeFontOptions (1.2f * size, styleFlags, 0.0f).toFont();

    if (label.getFont() != font)
        label.setFont (font);

    addAndMakeVisible (label);
}

void AutoStutterSettingsPanel::updateGridSyncCaption()
{
    gridSyncCaption.setText (gridSyncButton.getToggleState() ? "Follow DAW bar position" : "Start at FROM; pause in silence",
                             juce::dontSendNotification);
}

void AutoStutterSettingsPanel::paint (juce::Graphics& g)
{
    g.setColour (paper);
    g.fillRoundedRectangle (0.5f, 0.5f,
                            static_cast<float> (juce::jmax (0, getWidth() - 1)),
                            static_cast<float> (juce::jmax (0, getHeight() - 1)),
                            12.0f);
}

void AutoStutterSettingsPanel::resized()
{
    // Insets are 13 at the sides and 9 at top and bottom; the rows below ask for 182 pixels in
    // all.
    juce::Rectangle<int> area (13, 9, juce::jmax (0, getWidth() - 26), juce::jmax (0, getHeight() - 18));
    const auto w = area.getWidth();

    titleLabel.setBounds (takeTop (area, 23));
    descriptionLabel.setBounds (takeTop (area, 19));
    takeTop (area, 7);

    // The columns split w with any odd pixel going right: w = 251 gives 125 and 126. The caption
    // labels use x = 13 directly, matching the area's left edge.
    const auto left = w / 2;
    const auto right = w - left;

    const auto captions = takeTop (area, 15);
    fromLabel.setBounds (13, captions.getY(), left, captions.getHeight());
    toLabel.setBounds (13 + left, captions.getY(), right, captions.getHeight());

    const auto choices = takeTop (area, 29);
    // Boxes sit 1 pixel inside their 29-pixel strip, 27 tall, with 8 pixels between FROM and TO.
    const auto boxHeight = juce::jmax (0, choices.getHeight() - 2);
    fromBox.setBounds (13, choices.getY() + 1, juce::jmax (0, left - 4), boxHeight);
    toBox.setBounds (13 + left + 4, choices.getY() + 1, juce::jmax (0, right - 4), boxHeight);
    takeTop (area, 8);

    movementLabel.setBounds (takeTop (area, 15));

    const auto movement = takeTop (area, 29);
    movementBox.setBounds (13, movement.getY() + 1, w, juce::jmax (0, movement.getHeight() - 2));
    takeTop (area, 8);

    const auto gridRow = takeTop (area, 29);
    // The button is at most 105 wide with a gap of up to 9; when w is 105 or less the gap and the
    // caption's width fall to zero.
    const auto buttonWidth = juce::jmin (105, w);
    const auto gap = juce::jmin (9, w - buttonWidth);
    gridSyncButton.setBounds (13, gridRow.getY(), buttonWidth, gridRow.getHeight());
    gridSyncCaption.setBounds (13 + buttonWidth + gap, gridRow.getY(), w - buttonWidth - gap, gridRow.getHeight());
}

} // namespace ruvello::editor
