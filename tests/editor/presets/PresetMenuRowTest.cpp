/*
 * Drives PresetMenuRow cards directly, without a menu around them. ActionLog builds each row with
 * three callbacks that record the preset id they receive. The tests feed mouse events straight to
 * the row and check its button and name bounds, its hover zone and its rendering. Each click
 * action is checked twice: before the message loop runs, when it must not have happened yet, and
 * after, when it must have run exactly once with the entry's id. The last test checks the geometry
 * of makeCentredStarPath on its own.
 */
#include "editor/desktop/ForegroundWindowCheck.h"
#include "editor/panels/OwnedCallOut.h"
#include "editor/presets/PresetMenuRow.h"

#include "editor/BrowserTestSupport.h"
#include "look/LookTestSupport.h"

#include <gtest/gtest.h>

namespace ruvello::editor
{
namespace
{
    using MenuEntry = FavouritePresetComboBox::MenuEntry;

    // A factory card that can be favourited by default; passing false as the second argument gives
    // a card whose star is inert and drawn faint.
    MenuEntry factoryEntry (const juce::String& id = "F7", bool canFavourite = true)
    {
        return { id, "7. Broken Tape", false, false, false, canFavourite };
    }

    // Differs from factoryEntry in its id, its name and its fourth flag, and it gets a delete
    // button apart from the star.
    MenuEntry userEntry()
    {
        return { "Uabc123", "My Loop", false, true, false, true };
    }

    /** Records the ids each action was called with. */
    struct ActionLog
    {
        juce::StringArray selected, favourited, deleted;

        // The callbacks capture this, so the log must outlive the row and any action the row has
        // posted.
        std::unique_ptr<PresetMenuRow> makeRow (const MenuEntry& entry, int width = 300)
        {
            auto row = std::make_unique<PresetMenuRow> (entry, width,
                                                         [this] (const juce::String& id) { selected.add (id); },
                                                         [this] (const juce::String& id) { favourited.add (id); },
                                                         [this] (const juce::String& id) { deleted.add (id); });
            // The size is set here because the bound getters are read with no parent to lay the
            // row out.
            row->setSize (width, PresetMenuRow::cardHeight);
            return row;
        }

        // Used right after a click to prove that no callback ran inside the mouse handler.
        int total() const { return selected.size() + favourited.size() + deleted.size(); }
    };

    // Matches the fill colour within a tolerance of 12 so that antialiased pixels still count.
    bool isAccent (juce::Colour c) { return test::isNear (c, juce::Colour (0xffed7540), 12); }
} // namespace

TEST (PresetMenuRow, PlacesStarDeleteButtonAndNameFromTheCardWidth)
{
    struct Case
    {
        const char* name;
        int width;
        bool user;
        juce::Rectangle<int> star, bin, text;
    };

    // At width 300 the factory star and bin share one 38 px slot at x 245, which ends at 283. The
    // name runs from 24 to 235. A user card moves its star 46 px left, to 199, and the name
    // shrinks by the same 46 px (211 to 165). At 380 everything shifts 80 px right. At 60 the slot
    // sits at 11 and the name collapses to width 0.
    const Case cases[] = {
        { "factory card 300", 300, false, { 245, 10, 38, 34 }, { 245, 10, 38, 34 }, { 24, 4, 211, 46 } },
        { "My preset card 300", 300, true, { 199, 10, 38, 34 }, { 245, 10, 38, 34 }, { 24, 4, 165, 46 } },
        { "factory card 380", 380, false, { 325, 10, 38, 34 }, { 325, 10, 38, 34 }, { 24, 4, 291, 46 } },
        { "narrow card keeps the slot inside", 60, false, { 11, 10, 38, 34 }, { 11, 10, 38, 34 }, { 1, 4, 0, 46 } },
    };

    ActionLog log;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto row = log.makeRow (c.user ? userEntry() : factoryEntry(), c.width);
        EXPECT_EQ (row->getStarButtonBounds(), c.star);
        EXPECT_EQ (row->getDeleteButtonBounds(), c.bin);
        EXPECT_EQ (row->getNameBounds(), c.text);

        int w = 0, h = 0;
        row->getIdealSize (w, h);
        // The ideal width never drops below 300, whatever the card width, and the height is 54 in
        // every case.
        EXPECT_EQ (w, juce::jmax (c.width, 300));
        EXPECT_EQ (h, 54);
    }
}

TEST (PresetMenuRow, HoverZoneFollowsTheMouseAcrossNameStarAndBin)
{
    struct Step
    {
        const char* name;
        // The kind value chooses which handler the step calls.
        int kind;   // 0 enter, 1 move, 2 exit
        juce::Point<float> position;
        int expectedZone;
    };

    // On the 300 px user card the star spans x 199..237 and the bin 245..283, both for y 10..44.
    // So x 283 lies just past the bin's exclusive right edge and counts as the name, while (282,
    // 43) is still inside the bin. On exit the zone returns to 0.
    const Step userSteps[] = {
        { "enter over the name", 0, { 60.0f, 27.0f }, 0 },
        { "onto the star", 1, { 210.0f, 27.0f }, 1 },
        { "onto the bin", 1, { 260.0f, 27.0f }, 2 },
        { "right edge of the bin is outside", 1, { 283.0f, 27.0f }, 0 },
        { "back onto the bin", 1, { 282.0f, 43.0f }, 2 },
        { "leaving the card", 2, { 400.0f, 27.0f }, 0 },
    };

    ActionLog log;
    auto row = log.makeRow (userEntry());

    for (const auto& step : userSteps)
    {
        SCOPED_TRACE (step.name);
        const auto e = test::mouseEventAt (*row, step.position);

        if (step.kind == 0)
            row->mouseEnter (e);
        else if (step.kind == 1)
            row->mouseMove (e);
        else
            row->mouseExit (e);

        EXPECT_EQ (row->getHoverZone(), step.expectedZone);
    }

    // On a factory card the bin's place is the star's.
    auto factoryRow = log.makeRow (factoryEntry());
    // On a factory card, x 260 falls in the shared 245..283 slot, so it reports zone 1, the star,
    // not 2.
    factoryRow->mouseMove (test::mouseEventAt (*factoryRow, { 260.0f, 27.0f }));
    EXPECT_EQ (factoryRow->getHoverZone(), 1);
}

TEST (PresetMenuRow, ClicksPostTheirActionForLaterWithThePresetId)
{
    struct Case
    {
        const char* name;
        MenuEntry entry;
        juce::Point<float> position;
        bool dragged;
        int selects, favourites, deletes;
        bool favouriteAfter;
    };

    // (4, 2) lies above and left of the name rect, which shows that the whole card margin selects.
    // F50 is built with canFavourite false, so its star posts nothing and stays unfilled. Dragged
    // presses post nothing, whether they land on the name or the star.
    const Case cases[] = {
        { "name selects", factoryEntry(), { 60.0f, 27.0f }, false, 1, 0, 0, false },
        { "card margin selects", factoryEntry(), { 4.0f, 2.0f }, false, 1, 0, 0, false },
        { "star toggles the favourite", factoryEntry(), { 260.0f, 27.0f }, false, 0, 1, 0, true },
        { "Clean's star does nothing", factoryEntry ("F50", false), { 260.0f, 27.0f }, false, 0, 0, 0, false },
        { "bin asks to delete", userEntry(), { 260.0f, 27.0f }, false, 0, 0, 1, false },
        { "My preset's star", userEntry(), { 210.0f, 27.0f }, false, 0, 1, 0, true },
        { "a dragged press on the name does nothing", factoryEntry(), { 60.0f, 27.0f }, true, 0, 0, 0, false },
        { "a dragged press on the star does nothing", factoryEntry(), { 260.0f, 27.0f }, true, 0, 0, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ActionLog log;
        auto row = log.makeRow (c.entry);
        // The same event serves for both down and up. Its dragged flag marks a press that moved.
        const auto e = test::mouseEventAt (*row, c.position, c.position, 1, c.dragged);
        row->mouseDown (e);
        row->mouseUp (e);

        // The row flips its own entry's favourite flag at once, before any posted action runs.
        EXPECT_EQ (row->getEntry().favourite, c.favouriteAfter) << "the star answers at once";
        EXPECT_EQ (log.total(), 0) << "nothing runs inside the mouse handler";

        // The actions are posted to the message loop, so they land only once the loop has run.
        test::runMessageLoopFor (30);
        EXPECT_EQ (log.selected.size(), c.selects);
        EXPECT_EQ (log.favourited.size(), c.favourites);
        EXPECT_EQ (log.deleted.size(), c.deletes);

        for (const auto* ids : { &log.selected, &log.favourited, &log.deleted })
            for (const auto& id : *ids)
                EXPECT_EQ (id, c.entry.id);
    }
}

// Before the click the star shows only an ink outline and no accent. After the click it holds more
// than 20 accent pixels.
TEST (PresetMenuRow, StarFillsAtOnceAndCleansStarIsDrawnFaint)
{
    ActionLog log;
    auto row = log.makeRow (factoryEntry());
    const auto star = row->getStarButtonBounds();

    EXPECT_EQ (test::countPixels (test::renderComponent (*row), star, isAccent), 0);
    EXPECT_GT (test::countPixels (test::renderComponent (*row), star, test::isInk), 0);

    test::clickAt (*row, star.getCentre().toFloat());
    EXPECT_GT (test::countPixels (test::renderComponent (*row), star, isAccent), 20);

    auto clean = log.makeRow (factoryEntry ("F50", false));
    // The inert star's outline is drawn at half alpha, so no pixel passes isInk, yet darker pixels
    // are still there.
    EXPECT_EQ (test::countPixels (test::renderComponent (*clean), star, test::isInk), 0) << "half-alpha outline";
    EXPECT_GT (test::countPixels (test::renderComponent (*clean), star,
                                  [] (juce::Colour c) { return c.getPerceivedBrightness() < 0.75f; }), 0);

    // Lets the favourite action posted by the click run before log and the rows go out of scope.
    test::runMessageLoopFor (20);
}

TEST (PresetMenuRow, SelectionRunsAndDismissesTheBoxEvenWhenTheBoxHasGone)
{
    struct Case
    {
        const char* name;
        bool deleteBrowserFirst;
    };

    const Case cases[] = { { "browser still open", false }, { "browser deleted before delivery", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Every foreground query returns a default-built ForegroundAnswers while this object
        // lives.
        ScopedForegroundAnswers inFront ([] (const juce::Component&) { return ForegroundAnswers {}; });
        juce::Component window;
        window.setSize (600, 400);
        ActionLog log;
        // The call-out takes ownership of the row and anchors its box at (10, 10, 50, 20) on
        // window.
        auto callOut = std::make_unique<OwnedCallOut> (log.makeRow (factoryEntry()), juce::Rectangle<int> (10, 10, 50, 20), &window);
        auto& row = dynamic_cast<PresetMenuRow&> (callOut->getContent());
        // A SafePointer, so the box can be checked after the call-out has had time to dismiss it.
        juce::Component::SafePointer<juce::CallOutBox> box (&callOut->box);

        test::clickAt (row, { 60.0f, 27.0f });

        // Destroys the call-out, and the row with it, before the posted selection is delivered.
        // The selection must still reach the log.
        if (c.deleteBrowserFirst)
            callOut.reset();

        ASSERT_TRUE (test::runMessageLoopUntil ([&log] { return log.selected.size() == 1; }));
        EXPECT_EQ (log.selected[0], "F7");

        if (! c.deleteBrowserFirst)
        {
            // Only when the call-out is kept: the box must end up hidden and no longer modal.
            EXPECT_TRUE (test::runMessageLoopUntil ([&box] { return ! box->isVisible(); })) << "the box is dismissed";
            EXPECT_FALSE (box->isCurrentlyModal());
        }
    }
}

TEST (PresetMenuRow, StarPathStartsAboveTheCentreAndFillsTheSmallerSide)
{
    // The rect's centre is (18, 35) and its smaller side is 16, so the radius is 8. The top point
    // is at y 27. The outer points at plus and minus 72 degrees give a width of 2 × 8 × cos(18°),
    // about 15.2.
    const auto star = makeCentredStarPath ({ 10.0f, 20.0f, 16.0f, 30.0f });
    const auto bounds = star.getBounds();

    EXPECT_NEAR (bounds.getY(), 35.0f - 8.0f, 0.01f) << "first point straight above the centre";
    EXPECT_NEAR (bounds.getCentreX(), 18.0f, 0.01f);
    EXPECT_NEAR (bounds.getWidth(), 2.0f * 8.0f * std::cos (juce::MathConstants<float>::pi / 10.0f), 0.01f);
    EXPECT_TRUE (star.contains (18.0f, 35.0f));
}

} // namespace ruvello::editor
