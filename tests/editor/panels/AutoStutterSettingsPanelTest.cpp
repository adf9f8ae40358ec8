/*
 * Tests for AutoStutterSettingsPanel, a panel built on a PanelProcessor's parameter tree. They
 * check its layout at its own size and at one too small, the items in its three combo boxes, the
 * label fonts, the tooltips, the two-way binding between each box and its parameter, the grid-sync
 * button with its caption, and the painted card. Tests whose outcome depends on parameter values
 * make a fresh PanelProcessor for each case, so values set in one case never carry into the next.
 */
#include "editor/panels/AutoStutterSettingsPanel.h"

#include "core/ParameterIds.h"
#include "editor/PanelTestSupport.h"
#include "editor/panels/SettingsChoiceLookAndFeel.h"
#include "look/ComponentProperties.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

using ruvello::editor::AutoStutterSettingsPanel;
using namespace ruvello::test;
namespace ids = ruvello::ids;

namespace
{
// Writes each item as "id:text", so one comparison checks the ids, the texts and their order at
// once; the first length item comes out as "1:1/2".
juce::StringArray itemTexts (const juce::ComboBox& box)
{
    juce::StringArray texts;

    // getItemId and getItemText take an item index from 0 to getNumItems() - 1, not an item id.
    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add (juce::String (box.getItemId (i)) + ":" + box.getItemText (i));

    return texts;
}
} // namespace

TEST (AutoStutterSettingsPanel, LaysOutItsRowsInTheFixedArea)
{
    struct Case
    {
        juce::Point<int> size;
        juce::Rectangle<int> title, description, fromLabel, toLabel, fromBox, toBox, movementLabel, movementBox, gridSync, caption;
    };

    // In the full-size case the content is 326 - 2 * 13 = 300 wide, and the title starts at y 9.
    // FROM and TO split that width into two halves of 150, and their boxes are 146 wide with an 8
    // pixel gap between them. The grid-sync row ends at 162 + 29 = 191, which is 6 pixels above 9
    // + 188 = 197. In the 100 x 60 case the width is 100 - 26 = 74, and the rows below the
    // description collapse to zero height.
    const Case cases[] = {
        // The panel's own size: a 300 x 188 area with 6 pixels left below the last row.
        { { 326, 206 },
          { 13, 9, 300, 23 }, { 13, 32, 300, 19 }, { 13, 58, 150, 15 }, { 163, 58, 150, 15 },
          { 13, 74, 146, 27 }, { 167, 74, 146, 27 }, { 13, 110, 300, 15 }, { 13, 126, 300, 27 },
          { 13, 162, 105, 29 }, { 127, 162, 186, 29 } },
        // Too small: rows take what is left, nothing gets a negative size.
        { { 100, 60 },
          { 13, 9, 74, 23 }, { 13, 32, 74, 19 }, { 13, 51, 37, 0 }, { 50, 51, 37, 0 },
          { 13, 52, 33, 0 }, { 54, 52, 33, 0 }, { 13, 51, 74, 0 }, { 13, 52, 74, 0 },
          { 13, 51, 74, 0 }, { 87, 51, 0, 0 } },
    };

    // One processor serves both cases because layout does not depend on any parameter value.
    PanelProcessor p;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size.toString());
        AutoStutterSettingsPanel panel (p.tree);
        // The constructor gives the panel its own size, 326 x 206, before the test resizes it.
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 326, 206));
        panel.setSize (c.size.x, c.size.y);

        EXPECT_EQ (panel.titleLabel.getBounds(), c.title);
        EXPECT_EQ (panel.descriptionLabel.getBounds(), c.description);
        EXPECT_EQ (panel.fromLabel.getBounds(), c.fromLabel);
        EXPECT_EQ (panel.toLabel.getBounds(), c.toLabel);
        EXPECT_EQ (panel.fromBox.getBounds(), c.fromBox);
        EXPECT_EQ (panel.toBox.getBounds(), c.toBox);
        EXPECT_EQ (panel.movementLabel.getBounds(), c.movementLabel);
        EXPECT_EQ (panel.movementBox.getBounds(), c.movementBox);
        EXPECT_EQ (panel.gridSyncButton.getBounds(), c.gridSync);
        EXPECT_EQ (panel.gridSyncCaption.getBounds(), c.caption);
    }
}

TEST (AutoStutterSettingsPanel, OffersTheLengthsAndMovementsInParameterOrder)
{
    PanelProcessor p;
    AutoStutterSettingsPanel panel (p.tree);

    // Item ids start at 1 while the parameter's choice indices start at 0, so item id 1 stands for
    // choice 0.
    const juce::StringArray lengths { "1:1/2", "2:1/4", "3:1/8", "4:1/16", "5:1/32", "6:1/64" };
    EXPECT_EQ (itemTexts (panel.fromBox), lengths);
    EXPECT_EQ (itemTexts (panel.toBox), lengths);
    EXPECT_EQ (itemTexts (panel.movementBox), juce::StringArray ({ "1:FROM -> TO", "2:FROM -> TO -> FROM" }));

    struct Label
    {
        const juce::Label& label;
        const char* text;
        float height;
        bool bold;
    };

    const Label labels[] = {
        { panel.titleLabel, "AUTO STUTTER", 16.8f, true },
        { panel.descriptionLabel, "One length step per bar", 13.2f, false },
        { panel.fromLabel, "FROM", 12.0f, true },
        { panel.toLabel, "TO", 12.0f, true },
        { panel.movementLabel, "MOVEMENT", 12.0f, true },
    };

    for (const auto& l : labels)
    {
        SCOPED_TRACE (l.text);
        EXPECT_EQ (l.label.getText(), l.text);
        EXPECT_FLOAT_EQ (l.label.getFont().getHeight(), l.height);
        EXPECT_EQ (l.label.getFont().isBold(), l.bold);
        EXPECT_EQ (l.label.getJustificationType(), juce::Justification::centredLeft);
        // All five labels share one text colour and one left-centred justification; only the font
        // height and weight differ between them.
        EXPECT_EQ (l.label.findColour (juce::Label::textColourId), juce::Colour (0xff171817));
    }

    // The test compares addresses: each box must use the single shared instance returned by
    // getSettingsChoiceLookAndFeel, not a copy.
    for (auto* box : { &panel.fromBox, &panel.toBox, &panel.movementBox })
        EXPECT_EQ (&box->getLookAndFeel(), &ruvello::editor::getSettingsChoiceLookAndFeel());

    EXPECT_EQ (panel.fromBox.getTooltip(), "First Stutter length in the Auto sequence.");
    EXPECT_EQ (panel.toBox.getTooltip(), "Last Stutter length before Auto restarts or turns back.");
    EXPECT_TRUE (ruvello::getBoolProperty (panel.gridSyncButton, ruvello::propertyKeys::timingModeButton));
}

TEST (AutoStutterSettingsPanel, ChoicesFollowTheParametersBothWays)
{
    struct Case
    {
        const char* id;
        // A pointer to member lets one case table reach fromBox, toBox or movementBox on any
        // panel, including the reopened one.
        juce::ComboBox AutoStutterSettingsPanel::*box;
        float hostValue;     // a choice index
        int userItemId;      // item the user then picks
    };

    const Case cases[] = {
        { ids::autoStutterFrom, &AutoStutterSettingsPanel::fromBox, 4.0f, 2 },
        { ids::autoStutterTo, &AutoStutterSettingsPanel::toBox, 0.0f, 6 },
        { ids::autoStutterMovement, &AutoStutterSettingsPanel::movementBox, 1.0f, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        PanelProcessor p;
        // The value is set before the panel exists, so the panel's first selection must come from
        // the parameter.
        setPlainValue (p.tree, c.id, c.hostValue);

        AutoStutterSettingsPanel panel (p.tree);
        auto& box = panel.*(c.box);
        // The host value is a choice index, so 4.0 on the from parameter selects index 4, whose
        // item id is 5.
        EXPECT_EQ (box.getSelectedItemIndex(), static_cast<int> (c.hostValue));

        box.setSelectedId (c.userItemId, juce::sendNotificationSync);
        // Picking item id 2 stores the plain value 2 - 1 = 1.
        EXPECT_FLOAT_EQ (getPlainValue (p.tree, c.id), static_cast<float> (c.userItemId - 1));

        // The host moves it again while the panel is open.
        setPlainValue (p.tree, c.id, c.hostValue);
        EXPECT_EQ (box.getSelectedItemIndex(), static_cast<int> (c.hostValue));

        // A panel opened afresh shows the parameter, not what the last one held.
        box.setSelectedId (c.userItemId, juce::sendNotificationSync);
        AutoStutterSettingsPanel reopened (p.tree);
        // The user's last pick survives in the parameter, so a new panel starts on that same item
        // id.
        EXPECT_EQ ((reopened.*(c.box)).getSelectedId(), c.userItemId);
    }
}

TEST (AutoStutterSettingsPanel, GridSyncCaptionFollowsTheButtonAndTheHost)
{
    const juce::String onCaption = "Follow DAW bar position";
    const juce::String offCaption = "Start at FROM; pause in silence";

    for (const auto startsOn : { true, false })
    {
        SCOPED_TRACE (startsOn ? "opened on" : "opened off");
        PanelProcessor p;
        // A plain value of 1 means on and 0 means off; the checks below read any value of 0.5 or
        // more as on.
        setPlainValue (p.tree, ids::autoStutterGridSync, startsOn ? 1.0f : 0.0f);

        AutoStutterSettingsPanel panel (p.tree);
        EXPECT_EQ (panel.gridSyncButton.getToggleState(), startsOn);
        EXPECT_EQ (panel.gridSyncCaption.getText(), startsOn ? onCaption : offCaption);

        // The click flips both the parameter and the caption, the opposite of the state the panel
        // opened in.
        clickButton (panel.gridSyncButton);
        EXPECT_EQ (getPlainValue (p.tree, ids::autoStutterGridSync) >= 0.5f, ! startsOn);
        EXPECT_EQ (panel.gridSyncCaption.getText(), startsOn ? offCaption : onCaption);

        // The host writes the opening value back, and both the button and the caption must return
        // to it without a click.
        setPlainValue (p.tree, ids::autoStutterGridSync, startsOn ? 1.0f : 0.0f);
        EXPECT_EQ (panel.gridSyncButton.getToggleState(), startsOn);
        EXPECT_EQ (panel.gridSyncCaption.getText(), startsOn ? onCaption : offCaption);
    }
}

TEST (AutoStutterSettingsPanel, PaintsARoundedPaperCard)
{
    PanelProcessor p;
    AutoStutterSettingsPanel panel (p.tree);
    // The image has the panel's own size, so (325, 205) is its bottom-right pixel.
    const auto image = renderComponent (panel);

    // Both corners stay fully transparent because the card's corners are rounded.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (325, 205).getAlpha(), 0);
    // The pixel (6, 100) lies on the card but left of the content area, which starts at x 13, so
    // only the paper colour shows there.
    EXPECT_TRUE (isNear (image.getPixelAt (6, 100), juce::Colour (0xfff4f0e8)));
    // The labels and controls draw on top of it.
    EXPECT_GT (countPixels (image, panel.titleLabel.getBounds(), isInk), 20);
}
