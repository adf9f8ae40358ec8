/*
 * Shows one settings panel inside a call-out box as a see-through layer. The overlay owns the
 * panel and adopts the panel's suggestion popup as its own child. hitTest answers true only over
 * visible children, so presses elsewhere fall through to the box. As the box's mouse listener,
 * mouseDown closes the box on a left press outside the panel and its margin, and the destructor
 * removes that listener from the parent.
 */
#include "editor/panels/AdvancedSettingsOverlay.h"

#include "editor/panels/AdvancedSettingsPanel.h"
#include "editor/panels/FollowSettingsPanel.h"

namespace ruvello::editor
{

namespace
{
    const juce::Colour paper { 0xfff4f0e8 };
    const juce::Colour outline { 0xbf151615 };
    const juce::Colour shadow { 0x14000000 };

    // The popup belongs to an AdvancedSettingsPanel directly, or to a Follow panel's range panel;
    // any other panel type yields null and nothing is adopted.
    juce::Component* findSuggestionPopup (juce::Component& panel)
    {
        if (auto* advanced = dynamic_cast<AdvancedSettingsPanel*> (&panel))
            return &advanced->suggestionPopup;

        if (auto* follow = dynamic_cast<FollowSettingsPanel*> (&panel))
            return &follow->rangePanel->suggestionPopup;

        return nullptr;
    }
} // namespace

AdvancedSettingsOverlay::AdvancedSettingsOverlay (std::unique_ptr<juce::Component> panelToShow,
                                                  juce::Rectangle<int> panelBounds, juce::Rectangle<int> area)
    : panel (std::move (panelToShow))
{
    setComponentID ("advanced-settings-overlay");
    setSize (area.getWidth(), area.getHeight());
    setWantsKeyboardFocus (false);

    addAndMakeVisible (*panel);
    panel->setBounds (panelBounds);

    // A suggestion list may then extend beyond the small panel.
    if (auto* popup = findSuggestionPopup (*panel))
        addChildComponent (popup);
}

AdvancedSettingsOverlay::~AdvancedSettingsOverlay()
{
    if (auto* parent = getParentComponent())
        parent->removeMouseListener (this);
}

bool AdvancedSettingsOverlay::isInsideChild (juce::Point<int> position) const
{
    for (auto* child : getChildren())
    {
        if (! child->isVisible())
            continue;

        // Only the panel is widened by panelMargin, so a press up to 8 pixels beyond its edge
        // still counts as inside; the adopted popup counts only on its own bounds.
        const auto area = child == panel.get() ? child->getBounds().expanded (panelMargin) : child->getBounds();

        if (area.contains (position))
            return true;
    }

    return false;
}

bool AdvancedSettingsOverlay::hitTest (int x, int y)
{
    return isInsideChild ({ x, y });
}

void AdvancedSettingsOverlay::mouseDown (const juce::MouseEvent& event)
{
    auto* box = dynamic_cast<juce::CallOutBox*> (getParentComponent());

    // As a listener on the box, the overlay also hears presses that start in the box's children;
    // only left presses whose origin is the box itself are considered.
    if (box == nullptr || event.originalComponent != box || ! event.mods.isLeftButtonDown())
        return;

    if (isInsideChild (event.getEventRelativeTo (this).getPosition()))
        return;

    box->dismiss();
}

void AdvancedSettingsOverlay::paint (juce::Graphics& g)
{
    const auto p = panel->getBounds().toFloat();

    if (panel->getComponentID() == "follow-settings-panel")
    {
        // The Follow panel paints its own paper.
        g.setColour (shadow);
        g.fillRoundedRectangle (p.translated (0.0f, 2.0f), 12.0f);
        return;
    }

    // The card reaches 4.5 pixels beyond the panel on every side, with the shadow the same shape
    // moved 2 pixels down.
    const auto r = p.expanded (4.5f);
    g.setColour (shadow);
    g.fillRoundedRectangle (r.translated (0.0f, 2.0f), 12.0f);
    g.setColour (paper);
    g.fillRoundedRectangle (r, 12.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (r, 12.0f, 1.0f);
}

} // namespace ruvello::editor
