/*
 * A combo box that opens a preset browser in a call-out instead of JUCE's popup menu, once
 * factory, user and select have been given to setMenuProviders. showPopup sizes the browser from
 * the selector's width and the editor's and display's heights, builds PresetPopupContent from the
 * providers and actions, and keeps it in an OwnedCallOut held by popup, with currentCallOut
 * pointing at its box. A modal callback clears both when the box is dismissed; closePopup, also
 * run by the destructor, clears them directly. Without those three it falls back to the plain
 * ComboBox menu.
 */
#include "editor/presets/FavouritePresetComboBox.h"

#include "editor/panels/OwnedCallOut.h"
#include "editor/presets/PresetBrowserLookAndFeel.h"
#include "editor/presets/PresetPopupContent.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ruvello::editor
{
namespace
{
    // Used when the selector has no AudioProcessorEditor above it.
    constexpr int defaultEditorHeight = 630;
    // The content starts no taller than this, even when its maximum allows more.
    constexpr int browserHeightCap = 440;

    bool sameEntry (const FavouritePresetComboBox::MenuEntry& a, const FavouritePresetComboBox::MenuEntry& b)
    {
        // Names are compared exactly, and every field must match.
        return a.id == b.id && a.name.compare (b.name) == 0 && a.favourite == b.favourite && a.user == b.user
            && a.selected == b.selected && a.canFavourite == b.canFavourite;
    }
} // namespace

bool sameMenuEntries (const FavouritePresetComboBox::EntryList& a, const FavouritePresetComboBox::EntryList& b)
{
    // The four-iterator form makes lists of different lengths unequal.
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), sameEntry);
}

FavouritePresetComboBox::FavouritePresetComboBox()
    : juce::ComboBox (juce::String())
{
}

FavouritePresetComboBox::~FavouritePresetComboBox()
{
    closePopup();
}

void FavouritePresetComboBox::setMenuProviders (EntryProvider factory, EntryProvider user,
                                                IdAction select, IdAction favourite, IdAction remove)
{
    // showPopup checks only factory, user and select; favourite and remove go to the content as
    // they are.
    factoryProvider = std::move (factory);
    userProvider = std::move (user);
    selectAction = std::move (select);
    favouriteAction = std::move (favourite);
    deleteAction = std::move (remove);
}

int FavouritePresetComboBox::browserWidthFor (int selectorWidth) noexcept
{
    // Example: 250 gives 300, 340 gives 340, 500 gives 380.
    return juce::jlimit (300, 380, selectorWidth);
}

int FavouritePresetComboBox::browserHeightFor (int editorHeight, int displayUserAreaHeight, float scale, bool hasDisplay) noexcept
{
    // Example: an editor 630 high gives 403; a 600-high user area at scale 1.5 limits it to 600 /
    // 1.5 - 32 = 368. The scale is at least 0.5, and the display limit is at least 96.
    auto maxHeight = juce::jlimit (180, 420, juce::roundToInt (static_cast<double> (editorHeight) * 0.64));

    if (hasDisplay)
    {
        const auto limit = juce::jmax (96, static_cast<int> (static_cast<float> (displayUserAreaHeight) / juce::jmax (0.5f, scale)) - 32);
        maxHeight = juce::jmin (maxHeight, limit);
    }

    return maxHeight;
}

void FavouritePresetComboBox::showPopup()
{
    // One call-out at a time: while one is open, or while the box is disabled, nothing opens.
    if (! isEnabled() || currentCallOut != nullptr)
        return;

    if (! factoryProvider || ! userProvider || ! selectAction)
    {
        juce::ComboBox::showPopup();
        return;
    }

    const auto width = browserWidthFor (getWidth());
    auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>();
    const auto editorHeight = editor != nullptr ? editor->getHeight() : defaultEditorHeight;

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());
    const auto maxHeight = browserHeightFor (editorHeight,
                                             display != nullptr ? display->userArea.getHeight() : 0,
                                             juce::Component::getApproximateScaleFactorForComponent (this),
                                             display != nullptr);

    auto& browserLook = getPresetBrowserLookAndFeel();
    auto content = std::make_unique<PresetPopupContent> (factoryProvider, userProvider, width,
                                                         selectAction, favouriteAction, deleteAction, maxHeight);
    content->setLookAndFeel (&browserLook);
    // The content is sized against its own maximum and browserHeightCap; at 403 and 440 it starts
    // 403 high.
    content->setSize (width, juce::jmin (content->getMaxHeight(), browserHeightCap));

    // Without an editor the call-out goes on the top-level component; area is the selector's
    // bounds in that parent's coordinates.
    juce::Component* parent = editor != nullptr ? static_cast<juce::Component*> (editor) : getTopLevelComponent();
    const auto area = parent->getLocalArea (this, getLocalBounds());

    popup = std::make_unique<OwnedCallOut> (std::move (content), area, parent);

    auto& box = popup->box;

    if (&box.getLookAndFeel() != &browserLook)
        box.setLookAndFeel (&browserLook);

    box.setArrowSize (0.0f);
    // Clicks outside that dismiss the box do not also reach what lies under it.
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    box.updatePosition (area, parent->getLocalBounds());

    currentCallOut = &box;
    // SafePointers, because the callback may run after the selector or the box is gone.
    juce::Component::SafePointer<FavouritePresetComboBox> safeSelector (this);
    juce::Component::SafePointer<juce::CallOutBox> safeBox (&box);
    juce::ModalComponentManager::getInstance()->attachCallback (
        &box, juce::ModalCallbackFunction::create ([safeSelector, safeBox] (int) { onPopupDismissed (safeSelector, safeBox); }));
}

void FavouritePresetComboBox::onPopupDismissed (juce::Component::SafePointer<FavouritePresetComboBox> selector,
                                                juce::Component::SafePointer<juce::CallOutBox> closedBox)
{
    auto* self = selector.getComponent();

    // A callback from a box that is no longer the current one, such as one closed by closePopup
    // before a new one opened, changes nothing.
    if (self == nullptr || self->currentCallOut.getComponent() != closedBox.getComponent())
        return;

    // currentCallOut is cleared before popup is reset, so nothing points at the box once the
    // OwnedCallOut is destroyed.
    self->currentCallOut = nullptr;
    self->hidePopup();
    self->popup.reset();
}

void FavouritePresetComboBox::closePopup()
{
    popup.reset();
    currentCallOut = nullptr;

    // hidePopup runs only when the ComboBox reports its popup as active.
    if (isPopupActive())
        hidePopup();
}

} // namespace ruvello::editor
