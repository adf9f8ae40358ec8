/*
 * Draws one preset card and turns clicks on it into actions run later on the message thread. All
 * geometry is computed from the current size on every call. The delete slot sits at the right of
 * the card's inner width. On My presets the star sits 46 px to its left; otherwise the star takes
 * the delete slot's place. The name fills the space to the left of the star. Mouse handlers keep a
 * hover zone that paint reads. paint draws the card, star and bin through an image cache keyed by
 * each part's flags.
 */
#include "editor/presets/PresetMenuRow.h"

#include "look/UiStyle.h"

#include <cmath>

namespace ruvello::editor
{
namespace
{
    constexpr int buttonWidth = 38;
    constexpr int buttonHeight = 34;
    // Distance from the star slot to the delete slot on My presets: the 38 px button plus an 8 px
    // gap.
    constexpr int starToDeleteOffset = 46;

    const juce::Colour buttonPaper (0xfff7f4ef);
    const juce::Colour accent (0xffed7540);
    const juce::Colour ink (0xff171817);

    // Turns a flag into "0" or "1" for building image-cache keys.
    juce::String flagText (bool flag) { return flag ? "1" : "0"; }

    void paintButtonFrame (juce::Graphics& g, juce::Rectangle<int> button, bool hovered, juce::Colour outline)
    {
        // Insetting by 0.75 keeps the 1 px outline, which straddles the path, inside the button
        // rectangle.
        const auto frame = button.toFloat().reduced (0.75f);
        // Hover tints the paper only 6% toward the accent.
        g.setColour (hovered ? buttonPaper.interpolatedWith (accent, 0.06f) : buttonPaper);
        g.fillRoundedRectangle (frame, 7.0f);
        g.setColour (outline);
        g.drawRoundedRectangle (frame, 7.0f, 1.0f);
    }
} // namespace

juce::Path makeCentredStarPath (juce::Rectangle<float> area)
{
    // Ten vertices at 36° steps, alternating between outer and inner radius, the inner being 0.44
    // of the outer. A 16 × 16 area gives radii 8 and 3.52.
    const auto outer = 0.5f * juce::jmin (area.getWidth(), area.getHeight());
    const auto inner = 0.44f * outer;
    const auto cx = area.getX() + area.getWidth() / 2.0f;
    const auto cy = area.getY() + area.getHeight() / 2.0f;
    juce::Path star;

    for (int i = 0; i < 10; ++i)
    {
        // Subtracting a half turn puts vertex 0 at -90°. Screen y grows downward, so that vertex
        // is the top point.
        const auto angle = static_cast<float> (i) * juce::MathConstants<float>::pi / 5.0f - juce::MathConstants<float>::halfPi;
        const auto radius = (i % 2 == 0) ? outer : inner;
        const juce::Point<float> point (cx + std::cos (angle) * radius, cy + std::sin (angle) * radius);

        if (i == 0)
            star.startNewSubPath (point);
        else
            star.lineTo (point);
    }

    star.closeSubPath();
    return star;
}

// The three actions are only stored here. Clicks copy them into queued calls rather than calling
// them directly.
PresetMenuRow::PresetMenuRow (MenuEntry menuEntry, int width, IdAction select, IdAction favourite, IdAction remove)
    : juce::PopupMenu::CustomComponent (false),
      entry (std::move (menuEntry)),
      imageCache (1048576, juce::Graphics::mediumResamplingQuality),
      rowWidth (width),
      selectAction (std::move (select)),
      favouriteAction (std::move (favourite)),
      deleteAction (std::move (remove))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setOpaque (false);
}

PresetMenuRow::~PresetMenuRow() = default;

void PresetMenuRow::getIdealSize (int& idealWidth, int& idealHeight)
{
    // At least 300 wide whatever width the browser passes, and always one card high.
    idealWidth = juce::jmax (rowWidth, 300);
    idealHeight = cardHeight;
}

int PresetMenuRow::innerWidth() const
{
    // 16 px of card margins (8 per side) and 18 px more come off the row width. Neither step goes
    // below zero. A 300 px row gives 266.
    return juce::jmax (juce::jmax (getWidth() - 16, 0) - 18, 0);
}

juce::Rectangle<int> PresetMenuRow::buttonSlotFor (int width) const
{
    // The button is centred vertically in the card, which is inset 4 px top and bottom. A 54 px
    // row gives y = 4 + (46 − 34) / 2 = 10.
    const auto cardInnerHeight = juce::jmax (getHeight() - 8, 0);
    const auto fitted = juce::jmin (width, buttonWidth);
    // Right-aligns a 38 px slot within width, starting 17 px in. Width 266 gives x = 245. When
    // width is under 38, the negative half-difference centres the slot on the narrow space: width
    // 20 gives x = 8.
    return { 17 + width - fitted + (fitted - buttonWidth) / 2, 4 + (cardInnerHeight - buttonHeight) / 2, buttonWidth, buttonHeight };
}

juce::Rectangle<int> PresetMenuRow::getDeleteButtonBounds() const
{
    return buttonSlotFor (innerWidth());
}

juce::Rectangle<int> PresetMenuRow::getStarButtonBounds() const
{
    const auto inner = innerWidth();
    // With inner width 266, a My preset's star moves to x = 199. Any other row's star takes x =
    // 245, where the bin would be.
    return buttonSlotFor (entry.user ? inner - juce::jmin (inner, starToDeleteOffset) : inner);
}

juce::Rectangle<int> PresetMenuRow::getNameBounds() const
{
    const auto right = getStarButtonBounds().getX() - 10;
    // The name starts 24 px in and ends 10 px before the star. With the star at 199, it spans
    // 24..189. On a narrow row, left is clamped to right so the width never goes negative.
    const auto left = juce::jmin (24, right);
    return { left, 4, right - left, juce::jmax (getHeight() - 8, 0) };
}

int PresetMenuRow::zoneAt (juce::Point<int> position) const
{
    // The delete slot is tested first and only on My presets. The result codes are the ones
    // getHoverZone documents.
    if (entry.user && getDeleteButtonBounds().contains (position))
        return 2;

    return getStarButtonBounds().contains (position) ? 1 : 0;
}

void PresetMenuRow::updateHoverZone (juce::Point<int> position)
{
    const auto zone = zoneAt (position);

    if (zone != hoverZone)
    {
        hoverZone = zone;
        // Repaints only on a zone change, so moving within one button costs nothing.
        repaint();
    }
}

void PresetMenuRow::mouseMove (const juce::MouseEvent& e)
{
    updateHoverZone (e.getPosition());
}

void PresetMenuRow::mouseEnter (const juce::MouseEvent& e)
{
    updateHoverZone (e.getPosition());
    // The card's own hover tint comes from isMouseOver, which changes on entry even when the zone
    // stays 0, hence the unconditional repaint.
    repaint();
}

void PresetMenuRow::mouseExit (const juce::MouseEvent&)
{
    // Clears the zone so no button stays highlighted once the pointer leaves.
    hoverZone = 0;
    repaint();
}

void PresetMenuRow::mouseUp (const juce::MouseEvent& e)
{
    // A press that moved before release, such as a drag to scroll the list, triggers nothing.
    if (e.mouseWasDraggedSinceMouseDown())
        return;

    const auto position = e.getPosition();

    // Same order as zoneAt: delete wins where the two could overlap.
    if (entry.user && getDeleteButtonBounds().contains (position))
    {
        postIdAction (deleteAction);
        return;
    }

    if (getStarButtonBounds().contains (position))
    {
        // A star that can't be toggled swallows the click, and the row is not selected either.
        if (! entry.canFavourite)
            return;

        // The star answers at once; the browser's next refresh brings the library's word.
        entry.favourite = ! entry.favourite;
        repaint();
        postIdAction (favouriteAction);
        return;
    }

    // A click anywhere else on the card selects the preset.
    postSelect();
}

void PresetMenuRow::postSelect()
{
    // The SafePointer lets the queued call learn whether the enclosing call-out box still exists
    // when it runs.
    juce::Component::SafePointer<juce::CallOutBox> box (findParentComponentOfClass<juce::CallOutBox>());
    // The lambda captures copies of the action and the id, never this. It still works if the row
    // is destroyed first, which dismissing the box can do.
    juce::MessageManager::callAsync ([action = selectAction, id = entry.id, box]
                                     { runDeferredSelect (action, id, box); });
}

void PresetMenuRow::postIdAction (const IdAction& action)
{
    juce::MessageManager::callAsync ([action, id = entry.id] { runDeferredIdAction (action, id); });
}

void PresetMenuRow::runDeferredSelect (const IdAction& action, const juce::String& id,
                                       const juce::Component::SafePointer<juce::CallOutBox>& box)
{
    // Closes the browser before the selection runs. Outside a call-out box the row sits in a popup
    // menu, so every active menu is closed instead.
    if (auto* openBox = box.getComponent())
        openBox->dismiss();
    else
        juce::PopupMenu::dismissAllActiveMenus();

    // An empty action is skipped, so rows built without a handler are harmless.
    if (action)
        action (id);
}

void PresetMenuRow::runDeferredIdAction (const IdAction& action, const juce::String& id)
{
    if (action)
        action (id);
}

void PresetMenuRow::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto hovered = isMouseOver (false);
    const auto selected = entry.selected;
    // The card is inset 8 px left and right and 4 px top and bottom, matching the offsets the
    // button geometry assumes.
    const juce::Rectangle<float> card (8.0f, 4.0f, static_cast<float> (juce::jmax (w - 16, 0)), static_cast<float> (juce::jmax (h - 8, 0)));

    // The key holds every input the card's look depends on besides its bounds, so each
    // hover/selected pair is rendered once and then reused.
    imageCache.drawCached (g, getLocalBounds(), "preset-card:neutral:" + flagText (hovered) + ":" + flagText (selected),
                           [hovered, selected, card] (juce::Graphics& cg) { paintCard (cg, hovered, selected, card, 8.0f); });

    g.setColour (ink);
    // The font size is snapped for the component's current display scale, so text stays crisp on
    // scaled screens.
    g.setFont (makeFontOptions (snapToPhysicalPixels (18.72f, juce::Component::getApproximateScaleFactorForComponent (this)),
                                "Regular", 0.01f, false));
    // One line, with a minimum horizontal scale of 1, so a long name is cut short rather than
    // squeezed.
    g.drawFittedText (entry.name, getNameBounds(), juce::Justification::centredLeft, 1, 1.0f);

    const auto star = getStarButtonBounds();
    const auto favourite = entry.favourite;
    const auto canFavourite = entry.canFavourite;
    const auto starHovered = hoverZone == 1;
    // The key covers all three flags the star's drawing reads. The lambda copies them, so the
    // cache never paints with stale values.
    imageCache.drawCached (g, star,
                           "preset-star:neutral-frame:" + flagText (favourite) + ":" + flagText (canFavourite) + ":" + flagText (starHovered),
                           [=] (juce::Graphics& sg) { paintStarButton (sg, star, favourite, canFavourite, starHovered); });

    if (entry.user)
    {
        const auto bin = getDeleteButtonBounds();
        const auto binHovered = hoverZone == 2;
        // The bin's look depends only on hover, so there are two cached images.
        imageCache.drawCached (g, bin, "preset-trash:" + flagText (binHovered),
                               [=] (juce::Graphics& tg) { paintTrashButton (tg, bin, binHovered); });
    }
}

void PresetMenuRow::paintCard (juce::Graphics& g, bool hovered, bool selected, juce::Rectangle<float> card, float cornerSize)
{
    const juce::Colour face (0xffeee9e1);
    // Hover blends 30% toward the lighter button paper.
    g.setColour (hovered ? face.interpolatedWith (juce::Colour (0xfff7f4ef), 0.3f) : face);
    g.fillRoundedRectangle (card, cornerSize);

    // The outline sits half a pixel inside the fill so its 1 px stroke covers whole pixels.
    const juce::Rectangle<float> outline (card.getX() + 0.5f, card.getY() + 0.5f,
                                          juce::jmax (card.getWidth() - 1.0f, 0.0f), juce::jmax (card.getHeight() - 1.0f, 0.0f));
    g.setColour (selected ? juce::Colour (0x7a6f6a64) : juce::Colour (0x8fd5cfc6));
    g.drawRoundedRectangle (outline, cornerSize, 1.0f);
}

void PresetMenuRow::paintStarButton (juce::Graphics& g, juce::Rectangle<int> star, bool favourite, bool canFavourite, bool hovered)
{
    // A star that can't be toggled never shows the hover tint.
    paintButtonFrame (g, star, hovered && canFavourite, juce::Colour (0xb8d5cfc6));

    // The 16 × 16 star area starts 11 px right and 9 px down, putting its centre at (19, 17), the
    // middle of the 38 × 34 slot.
    const auto path = makeCentredStarPath ({ static_cast<float> (star.getX() + 11), static_cast<float> (star.getY() + 9), 16.0f, 16.0f });

    if (favourite)
    {
        g.setColour (accent);
        g.fillPath (path);
        return;
    }

    // Alpha 245 when the star can be toggled, 128 when it can't, so an unavailable star looks
    // faded.
    g.setColour (ink.withAlpha (static_cast<juce::uint8> (canFavourite ? juce::roundToInt (0.96 * 255) : juce::roundToInt (0.5 * 255))));
    g.strokePath (path, juce::PathStrokeType (1.45f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void PresetMenuRow::paintTrashButton (juce::Graphics& g, juce::Rectangle<int> bin, bool hovered)
{
    paintButtonFrame (g, bin, hovered, hovered ? accent.withAlpha (0.7f) : juce::Colour (0xffd5cfc6).withAlpha (0.72f));

    juce::Path icon;
    icon.startNewSubPath (-6.5f, -4.5f);
    icon.lineTo (6.5f, -4.5f);
    icon.startNewSubPath (-2.5f, -4.5f);
    icon.lineTo (-2.5f, -7.0f);
    icon.lineTo (2.5f, -7.0f);
    icon.lineTo (2.5f, -4.5f);
    icon.startNewSubPath (-5.0f, -2.0f);
    icon.lineTo (-4.4f, 5.8f);
    icon.quadraticTo (-4.3f, 7.0f, -3.2f, 7.0f);
    icon.lineTo (3.2f, 7.0f);
    icon.quadraticTo (4.3f, 7.0f, 4.4f, 5.8f);
    icon.lineTo (5.0f, -2.0f);
    icon.startNewSubPath (-1.8f, -1.0f);
    icon.lineTo (-1.8f, 4.5f);
    icon.startNewSubPath (1.8f, -1.0f);
    icon.lineTo (1.8f, 4.5f);
    // The icon is drawn around (0, 0), then moved to (19, 17), the centre of the 38 × 34 slot.
    icon.applyTransform (juce::AffineTransform::translation (static_cast<float> (bin.getX() + 19), static_cast<float> (bin.getY() + 17)));

    g.setColour (juce::Colour (0xf5171817));
    g.strokePath (icon, juce::PathStrokeType (1.45f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace ruvello::editor
