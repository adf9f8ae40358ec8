/*
 * Hosts the preset browser: a header that switches between factory presets and My presets, above a
 * scrolling list of PresetMenuRow cards. Two providers supply the lists. A timer polls them, and
 * the cards are rebuilt only when a list changes or a rebuild is forced, keeping the same top card
 * in view across unforced rebuilds. The favourite action is wrapped so the cards are checked
 * against the library after each star click. The painted background is a textured, outlined
 * rounded paper from the shared browser look.
 */
#include "editor/presets/PresetPopupContent.h"

#include "editor/presets/PresetBrowserLookAndFeel.h"
#include "look/UiStyle.h"

namespace ruvello::editor
{
namespace
{
    constexpr int minHeight = 96;
    constexpr int maxHeightLimit = 420;
    constexpr int idealHeightCap = 440;
    constexpr int margin = 10;
    constexpr int headerHeightCap = 42;
    constexpr int emptyLabelInset = 24;
} // namespace

PresetPopupContent::PresetPopupContent (EntryProvider factory, EntryProvider user, int browserWidth,
                                        IdAction select, IdAction favourite, IdAction remove, int maxHeight)
    : juce::PopupMenu::CustomComponent (false),
      factoryProvider (std::move (factory)),
      userProvider (std::move (user)),
      width (browserWidth),
      height (juce::jlimit (minHeight, maxHeightLimit, maxHeight)),
      imageCache (4194304, juce::Graphics::highResamplingQuality),
      selectAction (std::move (select)),
      favouriteAction (withStarsRefreshed (std::move (favourite))),
      deleteAction (std::move (remove))
{
    viewport.setOpaque (false);
    addAndMakeVisible (header);
    addAndMakeVisible (viewport);
    rowContainer.addAndMakeVisible (emptyLabel);

    emptyLabel.setText ("No saved presets", juce::dontSendNotification);
    emptyLabel.setJustificationType (juce::Justification::centredLeft);
    emptyLabel.setColour (juce::Label::textColourId, juce::Colour (0xff6f6a64));
    emptyLabel.setFont (makeFontOptions (18.72f, "Regular", 0.01f, false));
    // Clicks pass through the label to whatever lies beneath it.
    emptyLabel.setInterceptsMouseClicks (false, false);

    // Passing false leaves ownership of the container with this object, where it is a member.
    viewport.setViewedComponent (&rowContainer, false);
    viewport.setScrollBarsShown (true, false, false, false);
    viewport.setScrollBarThickness (10);
    viewport.setWantsKeyboardFocus (false);
    rowContainer.setOpaque (false);

    header.action = [this] { toggleMyPresets(); };

    // The first fill is forced, so it builds cards even for an empty list and starts at the top.
    refreshEntries (true);
    startTimer (refreshIntervalMs);
}

PresetPopupContent::~PresetPopupContent()
{
    // The timer is stopped first so no refresh runs during teardown. The rows are then destroyed
    // while the container they sit in still exists.
    stopTimer();
    rows.clear();
}

void PresetPopupContent::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = width;
    idealHeight = juce::jmin (height, idealHeightCap);
}

void PresetPopupContent::timerCallback()
{
    refreshEntries (false);
}

void PresetPopupContent::refreshEntries (bool force)
{
    // A missing provider counts as an empty list.
    auto newFactory = factoryProvider ? factoryProvider() : EntryList {};
    auto newUser = userProvider ? userProvider() : EntryList {};

    // An idle browser keeps its cards, their hover state and the scroll position.
    if (! force && sameMenuEntries (newFactory, factoryEntries) && sameMenuEntries (newUser, userEntries))
        return;

    factoryEntries = std::move (newFactory);
    userEntries = std::move (newUser);
    rebuildRows (force);
}

// The SafePointer lets the wrapper outlive the browser: once the browser is gone, only the library
// action runs.
PresetPopupContent::IdAction PresetPopupContent::withStarsRefreshed (IdAction favourite)
{
    return [favourite = std::move (favourite), browser = juce::Component::SafePointer<PresetPopupContent> (this)] (const juce::String& id)
    {
        if (favourite)
            favourite (id);

        if (browser != nullptr)
            browser->showListedStars();
    };
}

void PresetPopupContent::showListedStars()
{
    refreshEntries (false);

    // A card fills or empties its star when clicked; when the library refused
    // the change the lists are unchanged, and only the cards are wrong.
    const auto& shown = showingMyPresets ? userEntries : factoryEntries;

    // The first card whose star differs from its list entry triggers one unforced rebuild. If the
    // lists had changed, refreshEntries above has already rebuilt the cards.
    for (size_t i = 0; i < rows.size() && i < shown.size(); ++i)
    {
        if (rows[i]->getEntry().favourite != shown[i].favourite)
        {
            rebuildRows (false);
            return;
        }
    }
}

void PresetPopupContent::rebuildRows (bool force)
{
    const auto oldOffset = viewport.getViewPositionY();
    juce::String anchor;

    if (! force)
    {
        // The card at the top of the view becomes the anchor. For example, with rowHeight 54,
        // offset 130 gives top index 2 and remainder 22.
        const auto topIndex = static_cast<size_t> (oldOffset / rowHeight);

        if (oldOffset >= 0 && topIndex < rows.size())
            anchor = rows[topIndex]->getEntry().id;
    }

    rows.clear();

    const auto& shown = showingMyPresets ? userEntries : factoryEntries;
    // The label is hidden whenever any card exists. It sits at the container's top, where the
    // first card would cover it.
    emptyLabel.setVisible (shown.empty());

    for (const auto& entry : shown)
    {
        auto row = std::make_unique<PresetMenuRow> (entry, width, selectAction, favouriteAction, deleteAction);
        rowContainer.addAndMakeVisible (*row);
        rows.push_back (std::move (row));
    }

    layoutRows();

    // A forced rebuild returns to the top. Otherwise the old offset holds unless the anchor is
    // found.
    auto newOffset = force ? 0 : oldOffset;

    if (anchor.isNotEmpty())
    {
        for (size_t i = 0; i < shown.size(); ++i)
        {
            if (shown[i].id == anchor)
            {
                // Keeps the same card at the same partial scroll even if entries were added or
                // removed above it. With the remainder 22, an anchor now at index 4 gives 4 × 54 +
                // 22 = 238.
                newOffset = static_cast<int> (i) * rowHeight + oldOffset % rowHeight;
                break;
            }
        }
    }

    viewport.setViewPosition (0, newOffset);
}

void PresetPopupContent::layoutRows()
{
    const auto numRows = static_cast<int> (rows.size());
    // An empty list still reserves one row, so the empty label has room.
    const auto contentHeight = numRows > 0 ? rowHeight * numRows : rowHeight;
    // The scrollbar width is taken off the cards only when they overflow the viewport's height.
    const auto scrollBarWidth = contentHeight > viewport.getHeight() ? viewport.getScrollBarThickness() : 0;
    const auto cardWidth = juce::jmax (viewport.getWidth() - scrollBarWidth, 1);

    // The container is never shorter than the viewport, so the whole visible area belongs to it.
    rowContainer.setSize (cardWidth, juce::jmax (contentHeight, viewport.getHeight()));

    if (showingMyPresets)
        emptyLabel.setBounds (emptyLabelInset, 0, juce::jmax (cardWidth - 2 * emptyLabelInset, 1), rowHeight);
    else
        emptyLabel.setBounds (0, 0, cardWidth, rowHeight);

    for (int i = 0; i < numRows; ++i)
        rows[static_cast<size_t> (i)]->setBounds (0, i * rowHeight, cardWidth, rowHeight);
}

void PresetPopupContent::layoutHeaderAndViewport()
{
    const auto innerWidth = juce::jmax (getWidth() - 2 * margin, 0);
    const auto innerHeight = juce::jmax (getHeight() - 2 * margin, 0);
    // The header takes up to 42 px of the space inside the 10 px margins. The viewport gets the
    // rest, so a very short browser shrinks the header first.
    const auto headerHeight = juce::jmin (innerHeight, headerHeightCap);
    header.setBounds (margin, margin, innerWidth, headerHeight);
    viewport.setBounds (margin, margin + headerHeight, innerWidth, innerHeight - headerHeight);
}

void PresetPopupContent::resized()
{
    layoutHeaderAndViewport();
    layoutRows();
}

void PresetPopupContent::toggleMyPresets()
{
    showingMyPresets = ! showingMyPresets;
    header.showingMyPresets = showingMyPresets;
    header.repaint();
    layoutHeaderAndViewport();
    layoutRows();
    // After switching lists, the forced rebuild shows the new list from its top.
    rebuildRows (true);
}

void PresetPopupContent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Over the header, the margins or a card, the wheel scrolls the list.
    viewport.mouseWheelMove (e.getEventRelativeTo (&viewport), wheel);
}

void PresetPopupContent::paint (juce::Graphics& g)
{
    // Builds the shared browser look on the first paint if it doesn't exist yet. The returned
    // reference is not needed here.
    getPresetBrowserLookAndFeel();
    const auto bounds = getLocalBounds();
    // The key is constant because the background depends only on the bounds handed to the cache.
    imageCache.drawCached (g, bounds, "preset-popup:worn-window-scuffs-v2",
                           [bounds] (juce::Graphics& bg) { paintBackground (bg, bounds.toFloat()); });
}

void PresetPopupContent::paintBackground (juce::Graphics& g, juce::Rectangle<float> area)
{
    // Insetting by 0.75 keeps the 1 px outline inside the component's bounds.
    const juce::Rectangle<float> paper (area.getX() + 0.75f, area.getY() + 0.75f,
                                        juce::jmax (area.getWidth() - 1.5f, 0.0f), juce::jmax (area.getHeight() - 1.5f, 0.0f));
    constexpr float cornerSize = 10.0f;

    g.setColour (juce::Colour (0xfff4f0e8));
    g.fillRoundedRectangle (paper, cornerSize);
    // The shared look's panel texture is laid over the flat fill inside the same rounded shape,
    // before the outline is drawn on top.
    getPresetBrowserLookAndFeel().fillPanelTexture (g, paper, cornerSize);
    g.setColour (juce::Colour (0xbf34312d));
    g.drawRoundedRectangle (paper, cornerSize, 1.0f);
}

} // namespace ruvello::editor
