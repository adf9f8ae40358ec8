/*
 * Tests the preset browser that FavouritePresetComboBox opens as a modal CallOutBox: its size
 * rules, placement, switching between the factory list and My presets, live refresh, wheel
 * handling, closing, choosing, starring, cached painting and the header chevron. BrowserFixture
 * puts the selector in a 950 x 630 editor and wires its five menu providers to lambdas that return
 * the fixture's `factory` and `user` lists and record each call. Tests change those lists and run
 * the message loop, so the browser's own refresh timer picks up the change. browser() reaches the
 * PresetPopupContent as the call-out's first child and returns null while no call-out is open.
 */
#include "editor/presets/FavouritePresetComboBox.h"
#include "editor/desktop/ForegroundWindowCheck.h"
#include "editor/presets/PinnedPresetHeader.h"
#include "editor/presets/PresetPopupContent.h"

#include "core/RuvelloAudioProcessor.h"
#include "editor/BrowserTestSupport.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace ruvello::editor
{
namespace
{
    using MenuEntry = FavouritePresetComboBox::MenuEntry;
    using EntryList = FavouritePresetComboBox::EntryList;

    // Builds a factory list of exactly `count` entries. "F50" ("Clean", the only entry that cannot
    // be favourited) comes first, then the optional favourite, then "F0", "F1" and so on. For
    // example, factoryList (12, "F23") gives F50, F23, F0 to F9, and factoryList (12) gives F50,
    // F0 to F10, so row 2 is "F1".
    EntryList factoryList (int count, const juce::String& firstFavourite = {})
    {
        // Fields in order: id, name, favourite, user, selected, canFavourite.
        EntryList list { { "F50", "Clean", false, false, false, false } };

        if (firstFavourite.isNotEmpty())
            list.push_back ({ firstFavourite, "Favourite " + firstFavourite, true, false, false, true });

        // Index 50 and the favourite's own id are skipped so that no id appears twice; the loop
        // ends on list size, not on `i`.
        for (int i = 0; list.size() < static_cast<size_t> (count); ++i)
            if (i != 50 && "F" + juce::String (i) != firstFavourite)
                list.push_back ({ "F" + juce::String (i), juce::String (i) + ". Preset", false, false, false, true });

        return list;
    }

    // A bare editor gives the selector an AudioProcessorEditor ancestor, which the sizing tests
    // contrast with a plain Component parent.
    struct EmptyEditor final : juce::AudioProcessorEditor
    {
        explicit EmptyEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) {}
    };

    /** A selector inside an editor-sized parent, with providers the test controls. */
    struct BrowserFixture : ::testing::Test
    {
        // The 630 px editor height is what gives the default 403 px browser height in several
        // tests.
        BrowserFixture()
        {
            editor.setSize (950, 630);
            editor.addAndMakeVisible (selector);
            selector.setBounds (300, 10, 250, 30);
        }

        // Closes any open call-out before the members are destroyed, so no box outlives the
        // selector or editor.
        ~BrowserFixture() override { selector.closePopup(); }

        // Providers in order: factory list, user list, select, favourite toggle, delete. The two
        // list providers count their calls so tests can see the browser polling.
        void giveProviders()
        {
            selector.setMenuProviders ([this] { ++factoryCalls; return factory; },
                                       [this] { ++userCalls; return user; },
                                       [this] (const juce::String& id) { selected.add (id); },
                                       [this] (const juce::String& id) { favourited.add (id); },
                                       [this] (const juce::String& id) { deleted.add (id); });
        }

        // Null when no call-out is open. Otherwise the cast finds the browser only if it is the
        // box's first child.
        PresetPopupContent* browser() const
        {
            auto* box = selector.getCurrentCallOut();
            return box != nullptr ? dynamic_cast<PresetPopupContent*> (box->getChildComponent (0)) : nullptr;
        }

        // Dereferences browser() without checking, so call it only while a browser is open.
        juce::StringArray shownIds() const
        {
            juce::StringArray ids;

            for (const auto& row : browser()->getRows())
                ids.add (row->getEntry().id);

            return ids;
        }

        // Counts CallOutBox children of the editor, to catch boxes left behind after closing or
        // destruction.
        int numCallOutBoxes() const
        {
            int n = 0;

            for (auto* child : editor.getChildren())
                n += dynamic_cast<juce::CallOutBox*> (child) != nullptr ? 1 : 0;

            return n;
        }

        // Declared first, so it is built before the components and destroyed after them. Every
        // foreground query gets a default-constructed answer.
        ScopedForegroundAnswers inFront { [] (const juce::Component&) { return ForegroundAnswers {}; } };
        RuvelloAudioProcessor processor;
        EmptyEditor editor { processor };
        FavouritePresetComboBox selector;
        // Twelve factory entries and an empty user list. The empty list is what shows the "No
        // saved presets" label.
        EntryList factory = factoryList (12);
        EntryList user;
        int factoryCalls = 0, userCalls = 0;
        juce::StringArray selected, favourited, deleted;
    };
} // namespace

// The three width points are consistent with the selector width clamped to 300..380. The height
// expectations are consistent with 0.64 x editor height, at most 420, at most display height / max
// (scale, 0.5) minus 32, and never below 96. For example, 600 / 2 - 32 = 268, 200 / 0.5 - 32 =
// 368, and 80 gives the 96 floor.
TEST (PresetBrowserSize, WidthAndHeightFollowSelectorEditorAndDisplay)
{
    EXPECT_EQ (FavouritePresetComboBox::browserWidthFor (250), 300);
    EXPECT_EQ (FavouritePresetComboBox::browserWidthFor (340), 340);
    EXPECT_EQ (FavouritePresetComboBox::browserWidthFor (500), 380);

    struct Case
    {
        const char* name;
        int editorHeight, displayHeight;
        float scale;
        bool hasDisplay;
        int expected;
    };

    const Case cases[] = {
        { "630 high editor on a tall display", 630, 1400, 1.0f, true, 403 },
        { "950 high editor on a tall display", 950, 1400, 1.0f, true, 420 },
        { "tiny editor", 300, 1400, 1.0f, true, 192 },
        { "no display known", 630, 0, 1.0f, false, 403 },
        { "display 300 high at scale 1", 630, 300, 1.0f, true, 268 },
        { "display 300 high at scale 2", 950, 600, 2.0f, true, 268 },
        { "scale below 0.5 counts as 0.5", 950, 200, 0.25f, true, 368 },
        { "very small display", 630, 80, 1.0f, true, 96 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (FavouritePresetComboBox::browserHeightFor (c.editorHeight, c.displayHeight, c.scale, c.hasDisplay), c.expected);
    }
}

// Each case resizes the editor and selector, then opens and closes the browser once. The box must
// sit in the editor, be modal and not cover the selector. The 340 / 525 case gives 525 x 0.64 =
// 336.
TEST_F (BrowserFixture, OpensBesideTheSelectorSizedFromSelectorAndEditor)
{
    struct Case
    {
        int selectorWidth, editorHeight;
        int expectedWidth, expectedHeight;
    };

    const Case cases[] = { { 250, 630, 300, 403 }, { 500, 950, 380, 420 }, { 340, 525, 340, 336 } };
    giveProviders();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.selectorWidth);
        editor.setSize (950, c.editorHeight);
        selector.setSize (c.selectorWidth, 30);
        selector.showPopup();

        auto* box = selector.getCurrentCallOut();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getParentComponent(), &editor);
        EXPECT_EQ (box->getWidth(), c.expectedWidth);
        EXPECT_EQ (box->getHeight(), c.expectedHeight);
        EXPECT_FALSE (box->getBounds().intersects (selector.getBounds())) << "placed next to the selector";
        EXPECT_TRUE (box->isCurrentlyModal());

        // Closing must clear the selector's pointer at once and remove the box from the editor.
        selector.closePopup();
        EXPECT_EQ (selector.getCurrentCallOut(), nullptr);
        EXPECT_EQ (numCallOutBoxes(), 0);
    }
}

// The window is 900 px high, yet the height is 403, the same as for a 630 px editor. Without an
// editor ancestor the height comes from a fixed 630.
TEST_F (BrowserFixture, WithoutAnEditorTheHeightComesFrom630)
{
    juce::Component plainWindow;
    plainWindow.setSize (900, 900);
    plainWindow.addAndMakeVisible (selector);
    giveProviders();

    selector.showPopup();
    ASSERT_NE (selector.getCurrentCallOut(), nullptr);
    EXPECT_EQ (selector.getCurrentCallOut()->getParentComponent(), &plainWindow);
    EXPECT_EQ (selector.getCurrentCallOut()->getHeight(), 403);
    selector.closePopup();
}

// A second showPopup while open must reuse the first box, not stack a second one.
TEST_F (BrowserFixture, ASecondClickOpensNoSecondBrowser)
{
    giveProviders();
    selector.showPopup();
    auto* first = selector.getCurrentCallOut();
    selector.showPopup();

    EXPECT_EQ (selector.getCurrentCallOut(), first);
    EXPECT_EQ (numCallOutBoxes(), 1);
}

// Without providers the selector falls back to JUCE's popup menu, which must be dismissed here. A
// disabled ancestor blocks the browser even once providers exist.
TEST_F (BrowserFixture, DisabledOrUnwiredSelectorOpensNoBrowser)
{
    selector.showPopup();
    EXPECT_EQ (selector.getCurrentCallOut(), nullptr) << "without providers JUCE's own menu is used";
    juce::PopupMenu::dismissAllActiveMenus();

    giveProviders();
    editor.setEnabled (false);
    selector.showPopup();
    EXPECT_EQ (selector.getCurrentCallOut(), nullptr) << "an ancestor is disabled";
    // Lets queued asynchronous work from the dismissed menu finish before the fixture is torn
    // down.
    test::runMessageLoopFor (20);
}

// The favourite "F23" is listed right after "F50", in provider order. The header click toggles
// lists, and toggling back must reset the scroll made before the switch.
TEST_F (BrowserFixture, ShowsTheFactoryListAndSwitchesToMyPresetsAndBack)
{
    factory = factoryList (12, "F23");
    giveProviders();
    selector.showPopup();
    auto* content = browser();
    ASSERT_NE (content, nullptr);

    const auto expectedFactory = [this]
    {
        juce::StringArray ids;

        for (const auto& e : factory)
            ids.add (e.id);

        return ids;
    }();

    EXPECT_EQ (shownIds(), expectedFactory);
    EXPECT_EQ (shownIds()[0], "F50");
    EXPECT_EQ (shownIds()[1], "F23");
    EXPECT_FALSE (content->getEmptyLabel().isVisible());

    // Scrolls three cards down, so the check at the end can prove that switching lists resets the
    // view to the top.
    content->getViewport().setViewPosition (0, 3 * PresetPopupContent::rowHeight);
    auto& header = content->getHeader();
    test::clickAt (header, { 40.0f, 15.0f });

    EXPECT_TRUE (content->isShowingMyPresets());
    EXPECT_TRUE (content->getRows().empty());
    EXPECT_TRUE (content->getEmptyLabel().isVisible());
    EXPECT_EQ (content->getEmptyLabel().getText(), "No saved presets");
    // The empty label is inset 24 px from the browser's left edge.
    EXPECT_EQ (content->getEmptyLabel().getX(), 24);

    test::clickAt (header, { 40.0f, 15.0f });
    EXPECT_FALSE (content->isShowingMyPresets());
    EXPECT_EQ (shownIds(), expectedFactory);
    EXPECT_EQ (content->getViewport().getViewPositionY(), 0) << "the list is shown from its top";

    // A dragged click on the header does not switch.
    const auto dragged = test::mouseEventAt (header, { 40.0f, 15.0f }, { 10.0f, 15.0f }, 1, true);
    header.mouseUp (dragged);
    EXPECT_FALSE (content->isShowingMyPresets());
}

// An unchanged poll must keep the existing card objects. A changed list must rebuild them while
// keeping the same card at the top of the view. The test takes each card to be 54 px tall.
TEST_F (BrowserFixture, RefreshesOnlyWhenAListChangedAndKeepsTheTopCard)
{
    factory = factoryList (30);
    user = { { "Ua1", "Mine", false, true, false, true } };
    giveProviders();
    selector.showPopup();
    auto* content = browser();
    ASSERT_NE (content, nullptr);

    const auto* firstCard = content->getRows()[0].get();
    const auto callsBefore = factoryCalls;
    // Three refresh intervals plus a margin let the refresh timer fire more than once.
    test::runMessageLoopFor (3 * PresetPopupContent::refreshIntervalMs + 50);
    EXPECT_GT (factoryCalls, callsBefore) << "the providers are asked while the browser is open";
    EXPECT_GT (userCalls, 1);
    EXPECT_EQ (content->getRows()[0].get(), firstCard) << "an unchanged list keeps its cards";

    // Card 6 ("F5") at the top, scrolled 10 px into it; a new favourite goes in above it.
    content->getViewport().setViewPosition (0, 6 * 54 + 10);
    ASSERT_EQ (content->getRows()[6]->getEntry().id, "F5");
    // Adding favourite "F20" pushes every later card down one place, so "F5" moves from row 6 to
    // row 7. Its offset must go from 6 x 54 + 10 to 7 x 54 + 10.
    factory = factoryList (31, "F20");

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return shownIds()[1] == "F20"; }));
    EXPECT_EQ (content->getViewport().getViewPositionY(), 7 * 54 + 10) << "the topmost card stays topmost";

    // A change in the other list rebuilds as well: a flag counts.
    const auto* cardBefore = content->getRows()[0].get();
    // Only a flag in the user list changes, yet the factory-list cards are rebuilt too.
    user[0].favourite = true;
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return content->getRows()[0].get() != cardBefore; }));
}

// The view should scroll only when the list overflows, no Ctrl or Alt is held and the wheel has a
// vertical part. Every other case must leave the view at 0.
TEST_F (BrowserFixture, WheelMovementsTheListCannotUseEndThere)
{
    struct Case
    {
        const char* name;
        int numCards;
        juce::ModifierKeys mods;
        float deltaX, deltaY;
        bool overCard;
        bool expectScrolled;
    };

    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);

    const Case cases[] = {
        { "fewer cards than fit, over the header", 3, {}, 0.0f, -0.5f, false, false },
        { "fewer cards than fit, over a card", 3, {}, 0.0f, -0.5f, true, false },
        { "Ctrl held, over the header", 30, ctrl, 0.0f, -0.5f, false, false },
        { "Alt held, over a card", 30, alt, 0.0f, -0.5f, true, false },
        { "horizontal only, over the header", 30, {}, 0.5f, 0.0f, false, false },
        { "horizontal only, over a card", 30, {}, -0.5f, 0.0f, true, false },
        { "vertical, over the header", 30, {}, 0.0f, -0.5f, false, true },
        { "vertical, over a card", 30, {}, 0.0f, -0.5f, true, true },
    };

    giveProviders();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        factory = factoryList (c.numCards);
        selector.showPopup();
        auto* content = browser();
        ASSERT_NE (content, nullptr);

        // The three false flags mark the wheel as not reversed, not smooth and not inertial.
        const juce::MouseWheelDetails wheel { c.deltaX, c.deltaY, false, false, false };
        juce::Component& target = c.overCard ? static_cast<juce::Component&> (*content->getRows()[1])
                                             : static_cast<juce::Component&> (content->getHeader());
        const auto e = test::mouseEventAt (target, { 20.0f, 20.0f }, { 20.0f, 20.0f }, 1, false, c.mods);

        // A card passes the wheel up through the list; the header belongs to the browser.
        if (c.overCard)
            target.mouseWheelMove (e, wheel);
        else
            content->mouseWheelMove (e.getEventRelativeTo (content), wheel);

        // A single -0.5 step is taken to move the view below 0 whenever scrolling is allowed, so
        // "scrolled" means a position above 0.
        EXPECT_EQ (content->getViewport().getViewPositionY() > 0, c.expectScrolled);
        selector.closePopup();
    }
}

// Both ways of ending the call-out must delete the browser, clear the selector and leave no box
// behind. The My presets view is selected first, so the reopen check shows that state is not
// carried over.
TEST_F (BrowserFixture, ClosingTheBoxClearsTheSelectorAndDeletesTheBrowser)
{
    giveProviders();

    struct Case
    {
        const char* name;
        std::function<void (juce::CallOutBox&)> close;
    };

    const Case cases[] = {
        { "modal state ended (click outside)", [] (juce::CallOutBox& box) { box.exitModalState (0); } },
        { "dismissed", [] (juce::CallOutBox& box) { box.dismiss(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        selector.showPopup();
        // A SafePointer is used because the browser is deleted asynchronously; a raw pointer would
        // dangle.
        juce::Component::SafePointer<PresetPopupContent> content (browser());
        ASSERT_NE (content.getComponent(), nullptr);
        test::clickAt (content->getHeader(), { 40.0f, 15.0f });
        ASSERT_TRUE (content->isShowingMyPresets());

        c.close (*selector.getCurrentCallOut());

        EXPECT_TRUE (test::runMessageLoopUntil ([&content] { return content.getComponent() == nullptr; }));
        EXPECT_EQ (selector.getCurrentCallOut(), nullptr);
        EXPECT_FALSE (selector.isPopupActive());
        EXPECT_EQ (numCallOutBoxes(), 0);

        selector.showPopup();
        ASSERT_NE (browser(), nullptr);
        EXPECT_FALSE (browser()->isShowingMyPresets()) << "a new browser starts on the factory list";
        selector.closePopup();
        // Drains pending deletions before the next case opens a new box.
        test::runMessageLoopFor (20);
    }
}

// Row 2 of the default list is "F1" (see factoryList). Clicking it reports that id once, and the
// box closes through the message loop.
TEST_F (BrowserFixture, ChoosingACardSelectsAndClosesTheBrowser)
{
    giveProviders();
    selector.showPopup();
    auto* content = browser();
    ASSERT_NE (content, nullptr);

    test::clickAt (*content->getRows()[2], { 60.0f, 27.0f });

    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return selector.getCurrentCallOut() == nullptr; }));
    EXPECT_EQ (selected, juce::StringArray ("F1"));
}

// The star fills at once on click. Once the favourite callback has run, it shows whatever the list
// now holds. A later refresh must not undo that, whether the toggle was taken or refused.
TEST_F (BrowserFixture, StarShowsTheListsAnswerOnceItsToggleWasHandled)
{
    struct Case
    {
        const char* how;
        bool taken;
        bool showMyPresets;
    };

    // A refused toggle leaves both lists as they were: only the card changed.
    const Case cases[] = {
        { "factory card, toggle refused", false, false },
        { "factory card, toggle taken", true, false },
        { "My preset card, toggle refused", false, true },
        { "My preset card, toggle taken", true, true },
    };

    int handled = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        factory = factoryList (12);
        // Both user entries start unfavourited, so a click always fills the star first. One id
        // contains '|' and must still be found and toggled.
        user = { { "Ua|b", "Named by hand", false, true, false, true }, { "Uc", "Other", false, true, false, true } };
        handled = 0;

        // The favourite callback flips the flag in whichever list holds the id, but only when the
        // case takes the toggle; otherwise it only counts the call. The delete callback is left
        // empty.
        selector.setMenuProviders ([this] { return factory; }, [this] { return user; }, [] (const juce::String&) {},
                                   [this, &handled, taken = c.taken] (const juce::String& id)
                                   {
                                       ++handled;

                                       if (taken)
                                           for (auto* list : { &factory, &user })
                                               for (auto& entry : *list)
                                                   if (entry.id == id)
                                                       entry.favourite = ! entry.favourite;
                                   },
                                   {});
        selector.showPopup();
        auto* content = browser();
        ASSERT_NE (content, nullptr);

        if (c.showMyPresets)
            content->toggleMyPresets();

        const auto id = juce::String (c.showMyPresets ? "Ua|b" : "F3");
        // Returns nullopt if the card has vanished, so a lost card fails the comparison instead of
        // dereferencing nothing.
        const auto starOf = [content, id]() -> std::optional<bool>
        {
            for (const auto& row : content->getRows())
                if (row->getEntry().id == id)
                    return row->getEntry().favourite;

            return std::nullopt;
        };

        const auto& rows = content->getRows();
        const auto card = std::find_if (rows.begin(), rows.end(), [&id] (const auto& row) { return row->getEntry().id == id; });
        ASSERT_NE (card, rows.end());
        test::clickAt (**card, (*card)->getStarButtonBounds().getCentre().toFloat());
        EXPECT_EQ (starOf(), std::optional<bool> (true)) << "filled at once";

        ASSERT_TRUE (test::runMessageLoopUntil ([&handled] { return handled == 1; }));
        EXPECT_EQ (starOf(), std::optional<bool> (c.taken)) << "as the list holds it, right after the toggle";

        // A later refresh does not bring the refused star back.
        test::runMessageLoopFor (2 * PresetPopupContent::refreshIntervalMs + 20);
        EXPECT_EQ (starOf(), std::optional<bool> (c.taken));

        selector.closePopup();
        test::runMessageLoopFor (20);
    }
}

// Destroying the selector with its browser open must remove the box and end every modal state
// synchronously, before any message loop runs.
TEST_F (BrowserFixture, SelectorDestroyedWithItsBrowserOpenLeavesNothing)
{
    auto owned = std::make_unique<FavouritePresetComboBox>();
    editor.addAndMakeVisible (*owned);
    owned->setBounds (10, 10, 250, 30);
    owned->setMenuProviders ([this] { return factory; }, [this] { return user; }, [] (const juce::String&) {}, {}, {});
    owned->showPopup();
    ASSERT_EQ (numCallOutBoxes(), 1);

    owned.reset();
    EXPECT_EQ (numCallOutBoxes(), 0);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    test::runMessageLoopFor (30);
}

// sameMenuEntries must compare lists in order and field by field, with names compared
// case-sensitively; any single difference counts.
TEST (MenuEntries, ListsAreEqualOnlyWhenEveryFieldIsEqual)
{
    const EntryList base { { "F1", "One", false, false, false, true }, { "Ua", "Mine", true, true, false, true } };

    struct Case
    {
        const char* name;
        std::function<void (EntryList&)> change;
        bool expectedSame;
    };

    const Case cases[] = {
        { "unchanged", [] (EntryList&) {}, true },
        { "id", [] (EntryList& l) { l[0].id = "F2"; }, false },
        { "name case", [] (EntryList& l) { l[0].name = "one"; }, false },
        { "favourite", [] (EntryList& l) { l[1].favourite = false; }, false },
        { "user", [] (EntryList& l) { l[0].user = true; }, false },
        { "selected", [] (EntryList& l) { l[0].selected = true; }, false },
        { "canFavourite", [] (EntryList& l) { l[0].canFavourite = false; }, false },
        { "shorter", [] (EntryList& l) { l.pop_back(); }, false },
        { "reordered", [] (EntryList& l) { std::swap (l[0], l[1]); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto changed = base;
        c.change (changed);
        EXPECT_EQ (sameMenuEntries (base, changed), c.expectedSame);
    }
}

} // namespace ruvello::editor

namespace ruvello::editor
{

// After two refresh intervals of idle polling, the browser and a card must still report the same
// number of cached renders, and the card object must be unchanged.
TEST_F (BrowserFixture, IdleBrowserRepaintsFromItsCachesAndDrawsItsPaper)
{
    giveProviders();
    selector.showPopup();
    auto* content = browser();
    ASSERT_NE (content, nullptr);
    // Row 1 is used because row 0 ("F50") differs from the other cards: it cannot be favourited.
    auto& card = *content->getRows()[1];

    const auto first = content->createComponentSnapshot (content->getLocalBounds());
    const auto browserRenders = content->getNumCachedRenders();
    const auto cardRenders = card.getNumCachedRenders();
    EXPECT_GT (browserRenders, 0u);

    test::runMessageLoopFor (2 * PresetPopupContent::refreshIntervalMs + 20);
    const auto second = content->createComponentSnapshot (content->getLocalBounds());

    EXPECT_EQ (content->getNumCachedRenders(), browserRenders) << "nothing re-rendered while nothing changed";
    EXPECT_EQ (card.getNumCachedRenders(), cardRenders);
    EXPECT_EQ (&card, content->getRows()[1].get());

    // Paper inside the margin, the outline at the edge, and no call-out background of JUCE's own.
    const auto paper = second.getPixelAt (5, content->getHeight() / 2);
    EXPECT_GT (paper.getAlpha(), 200);
    EXPECT_GT (paper.getPerceivedBrightness(), 0.7f);
    // The corner pixel must be fully transparent. An opaque call-out background drawn behind the
    // browser would fill it.
    EXPECT_EQ (second.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
    EXPECT_EQ (first.getPixelAt (5, content->getHeight() / 2), paper);
}

} // namespace ruvello::editor

namespace ruvello::editor
{

// The tooltip text is fixed. inkAt re-renders the header on each call and counts pixels with alpha
// above 100 in a 3 x 3 patch centred on (x, 18).
TEST (PinnedPresetHeader, ChevronPointsRightForTheFactoryListAndLeftForMyPresets)
{
    PinnedPresetHeader header;
    header.setSize (280, 42);
    EXPECT_EQ (header.getTooltip(), "Show My presets. Click again to return to all presets.");

    // The chevron's tip lies on the row through its middle (y0 = 18), 2.5 px from x0 = 256.
    const auto inkAt = [&header] (int x)
    {
        const auto image = test::renderComponent (header);
        return test::countPixels (image, { x - 1, 17, 3, 3 }, [] (juce::Colour c) { return c.getAlpha() > 100; });
    };

    struct Case
    {
        bool showingMyPresets;
        int tipX, openX;
    };

    // For the factory list, ink must sit at 258 and none at 254; for My presets it is the reverse.
    const Case cases[] = { { false, 258, 254 }, { true, 254, 258 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.showingMyPresets ? "My presets" : "factory list");
        header.showingMyPresets = c.showingMyPresets;
        EXPECT_GT (inkAt (c.tipX), 0);
        EXPECT_EQ (inkAt (c.openX), 0);
    }
}

} // namespace ruvello::editor
