#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace ruvello::editor
{

class OwnedCallOut;

/** The preset selector: a combo box of the factory presets that, when
    clicked, opens the preset browser (cards in a call-out) instead of JUCE's
    item menu. It reaches the presets only through the five functions it is
    given. [message thread] */
class FavouritePresetComboBox final : public juce::ComboBox
{
public:
    /** One row of a preset list. */
    struct MenuEntry
    {
        juce::String id;            // "F" and a factory index, or "U" and a user preset's identifier
        juce::String name;
        bool favourite = false;
        bool user = false;          // a My preset: the card has a delete button
        bool selected = false;
        bool canFavourite = true;   // false only for Clean
    };

    using EntryList = std::vector<MenuEntry>;
    using EntryProvider = std::function<EntryList()>;
    using IdAction = std::function<void (const juce::String&)>;

    FavouritePresetComboBox();

    /** Closes the browser first. */
    ~FavouritePresetComboBox() override;

    /** Stores the two list providers and the select, favourite and delete
        actions, replacing earlier ones. */
    void setMenuProviders (EntryProvider factoryProvider, EntryProvider userProvider,
                           IdAction selectAction, IdAction favouriteAction, IdAction deleteAction);

    /** Opens the browser; JUCE's item menu when a provider or the select action is missing. */
    void showPopup() override;

    /** Deletes the browser, if any, and clears the selector's active state. */
    void closePopup();

    /** The open browser's call-out box; null while none is open. */
    juce::CallOutBox* getCurrentCallOut() const noexcept { return currentCallOut.getComponent(); }

    /** The browser's width for a selector width: 300..380. */
    static int browserWidthFor (int selectorWidth) noexcept;

    /** The browser's maximum height for an editor height (630 without an
        editor) and, when known, the height of the display's user area and
        the selector's scale. */
    static int browserHeightFor (int editorHeight, int displayUserAreaHeight, float scale, bool hasDisplay) noexcept;

private:
    EntryProvider factoryProvider, userProvider;
    IdAction selectAction, favouriteAction, deleteAction;
    juce::Component::SafePointer<juce::CallOutBox> currentCallOut;
    std::unique_ptr<OwnedCallOut> popup;

    /** The modal callback of the browser's box. */
    static void onPopupDismissed (juce::Component::SafePointer<FavouritePresetComboBox> selector,
                                  juce::Component::SafePointer<juce::CallOutBox> closedBox);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavouritePresetComboBox)
};

/** Same length and, entry by entry, the same id, name and flags. */
bool sameMenuEntries (const FavouritePresetComboBox::EntryList& a, const FavouritePresetComboBox::EntryList& b);

} // namespace ruvello::editor
