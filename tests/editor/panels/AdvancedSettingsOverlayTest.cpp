/*
 * Checks the overlay that covers the whole editor window behind an advanced settings panel. The
 * overlay takes ownership of the panel, places it at the given bounds, adopts the panel's
 * suggestion list as its own child, and answers hit tests only on the panel plus an 8-pixel
 * margin. Inside a call-out box it also listens to presses on the box, and a left press outside
 * that margin closes the box. It paints a paper card around detail panels but only a shadow under
 * follow panels.
 */
#include "editor/panels/AdvancedSettingsOverlay.h"

#include "editor/panels/AdvancedSettingsPanel.h"
#include "editor/panels/FollowSettingsPanel.h"
#include "editor/PanelTestSupport.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

using ruvello::editor::AdvancedSettingsOverlay;
using ruvello::editor::AdvancedSettingsPanel;
using ruvello::editor::FollowSettingsPanel;
using namespace ruvello::test;

namespace
{
const juce::Rectangle<int> panelBounds { 200, 200, 310, 142 };
const juce::Rectangle<int> windowArea { 0, 0, 950, 630 };

// A gate panel with two numeric knobs; the empty choices vector gives neither knob any names.
std::unique_ptr<AdvancedSettingsPanel> makeGatePanel (juce::AudioProcessorValueTreeState& tree)
{
    return std::make_unique<AdvancedSettingsPanel> (tree, "GATE", juce::StringArray { "gateAttack", "gateRelease" },
                                                    juce::StringArray { "ATTACK", "RELEASE" }, juce::StringArray { " ms", " ms" },
                                                    juce::Array<double> { 0, 0 }, juce::Array<int> { 1, 1 },
                                                    std::vector<juce::StringArray> {});
}

/** The overlay in a full-window call-out box, listening to the box as the editor sets it up. */
struct OverlayInBox
{
    // window, overlay and box are declared in that order. So the window exists before the box
    // takes it as its parent, and the overlay exists before the box takes it as content.
    // Destruction runs in reverse, so the box goes first. The box is stretched over the whole
    // window, and the overlay listens to presses on the box itself but not on its children.
    explicit OverlayInBox (juce::AudioProcessorValueTreeState& tree)
        : overlay (makeGatePanel (tree), panelBounds, windowArea),
          box (overlay, { 300, 300, 20, 20 }, &window)
    {
        window.setSize (950, 630);
        box.setBounds (windowArea);
        box.addMouseListener (&overlay, false);
    }

    juce::Component window;
    AdvancedSettingsOverlay overlay;
    juce::CallOutBox box;
};
} // namespace

TEST (AdvancedSettingsOverlay, TakesPressesOnlyOnThePanelAndItsMargin)
{
    PanelProcessor p;
    AdvancedSettingsOverlay overlay (makeGatePanel (p.tree), panelBounds, windowArea);

    EXPECT_EQ (overlay.getComponentID(), "advanced-settings-overlay");
    EXPECT_EQ (overlay.getBounds(), windowArea);
    EXPECT_EQ (overlay.getPanel().getBounds(), panelBounds);
    EXPECT_FALSE (overlay.getWantsKeyboardFocus());

    struct Case
    {
        juce::Point<int> at;
        bool hit;
    };

    // The panel covers x 200 to 509 and y 200 to 341. With the 8-pixel margin, presses count from
    // x 192 to 517 and y 192 to 349, so x 191, x 518 and row 350 miss.
    const Case cases[] = {
        { { 300, 250 }, true },   // on the panel
        { { 192, 200 }, true },   // 8 pixels left of it
        { { 191, 200 }, false },
        { { 517, 349 }, true },   // the far corner of the margin
        { { 518, 349 }, false },
        { { 200, 350 }, false },  // 9 below
        { { 10, 10 }, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (overlay.hitTest (c.at.x, c.at.y), c.hit) << c.at.toString();
}

TEST (AdvancedSettingsOverlay, PressOnTheBoxOutsideTheMarginClosesTheCallOut)
{
    struct Case
    {
        const char* name;
        juce::Point<int> at;    // in the overlay's coordinates; the panel is at (200, 200)
        bool onBox;
        bool leftButton;
        bool closes;
    };

    const Case cases[] = {
        { "far outside", { 20, 20 }, true, true, true },
        { "just beyond the margin", { 191, 250 }, true, true, true },
        { "inside the margin", { 195, 250 }, true, true, false },
        { "right button", { 20, 20 }, true, false, false },
        { "began on the panel", { 250, 250 }, false, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PanelProcessor p;
        OverlayInBox shown (p.tree);
        ASSERT_TRUE (shown.box.isVisible());

        // A press starts either on the box or on the panel. The point is turned from overlay
        // coordinates into the origin's own, as a real event would carry it.
        auto& origin = c.onBox ? static_cast<juce::Component&> (shown.box) : shown.overlay.getPanel();
        const juce::ModifierKeys button (c.leftButton ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys::rightButtonModifier);
        shown.overlay.mouseDown (makeMouseEvent (origin, origin.getLocalPoint (&shown.overlay, c.at), nullptr, button));
        // Visibility is read only after pending messages have run, so a close that is posted
        // rather than done at once is still seen.
        deliverPendingMessages();
        EXPECT_EQ (! shown.box.isVisible(), c.closes);
    }
}

TEST (AdvancedSettingsOverlay, AdoptsThePanelsSuggestionList)
{
    PanelProcessor p;

    {
        auto panel = makeGatePanel (p.tree);
        // The reference stays valid after the move, because moving the unique_ptr hands over
        // ownership without moving the panel itself.
        auto& popup = panel->suggestionPopup;
        AdvancedSettingsOverlay overlay (std::move (panel), panelBounds, windowArea);
        EXPECT_EQ (popup.getParentComponent(), &overlay);
        EXPECT_FALSE (popup.isVisible());
    }

    {
        auto panel = std::make_unique<FollowSettingsPanel> (p.tree, 0);
        // A follow panel keeps its list inside its range panel, and the overlay still finds and
        // adopts that list.
        auto& popup = panel->rangePanel->suggestionPopup;
        AdvancedSettingsOverlay overlay (std::move (panel), { 100, 100, 360, 294 }, windowArea);
        EXPECT_EQ (popup.getParentComponent(), &overlay);
    }
}

TEST (AdvancedSettingsOverlay, DrawsACardForDetailPanelsAndOnlyAShadowForFollow)
{
    PanelProcessor p;
    struct Case
    {
        const char* name;
        std::unique_ptr<juce::Component> panel;
        bool card;
    };

    // The cases hold unique_ptrs, so the array cannot be const, and the loop moves each panel out
    // exactly once.
    Case cases[] = {
        { "detail", makeGatePanel (p.tree), true },
        { "follow", std::make_unique<FollowSettingsPanel> (p.tree, 1), false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::Rectangle<int> bounds (100, 100, c.panel->getWidth(), c.panel->getHeight());
        AdvancedSettingsOverlay overlay (std::move (c.panel), bounds, { 0, 0, 600, 500 });
        overlay.getPanel().setVisible (false);    // the overlay's own drawing only
        const auto image = renderComponent (overlay);

        // 3 pixels left of the panel: the card's paper, or nothing.
        const auto beside = image.getPixelAt (97, 150);
        EXPECT_EQ (isNear (beside, juce::Colour (0xfff4f0e8)), c.card);
        EXPECT_EQ (beside.getAlpha() == 0, ! c.card);

        // The shadow shows 2 pixels below either.
        EXPECT_GT (image.getPixelAt (150, bounds.getBottom() + (c.card ? 5 : 1)).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);
    }
}
