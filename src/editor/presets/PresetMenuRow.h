#pragma once

#include "editor/presets/FavouritePresetComboBox.h"
#include "look/RenderedImageCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ruvello::editor
{

/** A star icon of five points filling the smaller side of area, centred,
    its first point straight above the centre. */
juce::Path makeCentredStarPath (juce::Rectangle<float> area);

/** One card of the preset browser: the name, a favourite star and, on a My
    preset, a delete button. Clicks post their action to the message queue
    with the preset's id, so it runs after the mouse handler has returned.
    [message thread] */
class PresetMenuRow final : public juce::PopupMenu::CustomComponent
{
public:
    using MenuEntry = FavouritePresetComboBox::MenuEntry;
    using IdAction = FavouritePresetComboBox::IdAction;

    PresetMenuRow (MenuEntry entry, int rowWidth, IdAction selectAction, IdAction favouriteAction, IdAction deleteAction);
    ~PresetMenuRow() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    /** The star button's rectangle. */
    juce::Rectangle<int> getStarButtonBounds() const;

    /** The delete button's rectangle (used on My presets only). */
    juce::Rectangle<int> getDeleteButtonBounds() const;

    /** The rectangle the name is drawn in. */
    juce::Rectangle<int> getNameBounds() const;

    /** 0 nowhere in particular, 1 over the star, 2 over the delete button. */
    int getHoverZone() const noexcept { return hoverZone; }

    const MenuEntry& getEntry() const noexcept { return entry; }

    /** Renders of the card's own image cache so far. */
    std::uint64_t getNumCachedRenders() const noexcept { return imageCache.getNumRenders(); }

    static constexpr int cardHeight = 54;

private:
    MenuEntry entry;
    RenderedImageCache imageCache;
    int rowWidth;
    IdAction selectAction, favouriteAction, deleteAction;
    int hoverZone = 0;

    /** The 38 x 34 button slot at the right of an inner width. */
    juce::Rectangle<int> buttonSlotFor (int innerWidth) const;
    int innerWidth() const;
    int zoneAt (juce::Point<int> position) const;
    void updateHoverZone (juce::Point<int> position);

    void postSelect();
    void postIdAction (const IdAction& action);
    static void runDeferredSelect (const IdAction& action, const juce::String& id,
                                   const juce::Component::SafePointer<juce::CallOutBox>& box);
    static void runDeferredIdAction (const IdAction& action, const juce::String& id);

    static void paintCard (juce::Graphics& g, bool hovered, bool selected, juce::Rectangle<float> card, float cornerSize);
    static void paintStarButton (juce::Graphics& g, juce::Rectangle<int> star, bool favourite, bool canFavourite, bool hovered);
    static void paintTrashButton (juce::Graphics& g, juce::Rectangle<int> bin, bool hovered);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetMenuRow)
};

} // namespace ruvello::editor
