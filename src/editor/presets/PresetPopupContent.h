#pragma once

#include "editor/presets/FavouritePresetComboBox.h"
#include "editor/presets/PinnedPresetHeader.h"
#include "editor/presets/PresetListViewport.h"
#include "editor/presets/PresetMenuRow.h"
#include "look/RenderedImageCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace ruvello::editor
{

/** The preset browser: a pinned header that switches between the factory
    list and My presets, and a scrolling list of cards. While it exists it
    asks its providers for both lists every 100 ms and rebuilds its cards only
    when a list changed. [message thread] */
class PresetPopupContent final : public juce::PopupMenu::CustomComponent,
                                 private juce::Timer
{
public:
    using EntryList = FavouritePresetComboBox::EntryList;
    using EntryProvider = FavouritePresetComboBox::EntryProvider;
    using IdAction = FavouritePresetComboBox::IdAction;

    /** maxHeight is clamped to 96..420. */
    PresetPopupContent (EntryProvider factoryProvider, EntryProvider userProvider, int width,
                        IdAction selectAction, IdAction favouriteAction, IdAction deleteAction, int maxHeight);
    ~PresetPopupContent() override;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    /** Asks both providers; rebuilds the cards when forced or a list changed. */
    void refreshEntries (bool force);

    /** Makes one card per entry of the shown list, keeping the topmost card
        at the top unless forced. */
    void rebuildRows (bool force);

    /** Places the cards and the empty-list label. */
    void layoutRows();

    /** Switches between the factory list and My presets, from the top. */
    void toggleMyPresets();

    bool isShowingMyPresets() const noexcept { return showingMyPresets; }
    int getMaxHeight() const noexcept { return height; }
    const std::vector<std::unique_ptr<PresetMenuRow>>& getRows() const noexcept { return rows; }
    PinnedPresetHeader& getHeader() noexcept { return header; }
    PresetListViewport& getViewport() noexcept { return viewport; }
    const juce::Label& getEmptyLabel() const noexcept { return emptyLabel; }

    /** Renders of the browser's own background cache so far. */
    std::uint64_t getNumCachedRenders() const noexcept { return imageCache.getNumRenders(); }

    static constexpr int rowHeight = 54;
    static constexpr int refreshIntervalMs = 100;

private:
    EntryProvider factoryProvider, userProvider;
    EntryList factoryEntries, userEntries;
    int width;
    int height;
    RenderedImageCache imageCache;
    IdAction selectAction, favouriteAction, deleteAction;
    bool showingMyPresets = false;
    PinnedPresetHeader header;
    juce::Component rowContainer;
    PresetListViewport viewport;
    juce::Label emptyLabel;
    std::vector<std::unique_ptr<PresetMenuRow>> rows;

    /** The cards' favourite action: the given one, after which the cards show
        the stars as the lists then are. */
    IdAction withStarsRefreshed (IdAction favourite);
    void showListedStars();

    void timerCallback() override;
    void layoutHeaderAndViewport();
    static void paintBackground (juce::Graphics& g, juce::Rectangle<float> area);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPopupContent)
};

} // namespace ruvello::editor
