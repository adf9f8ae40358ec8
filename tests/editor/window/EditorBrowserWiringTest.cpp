/*
 * Drives the real editor's preset browser and waveform view through the EditorBrowser fixture,
 * which gives each test a processor built over a temporary HOME folder and an editor already open
 * at 950 by 630. The browser tests open the call-out from the preset selector, find cards by
 * preset id and click a card's body or its star. They then run the message loop until the rows and
 * the library agree. Factory ids are "F" plus an index and user ids "U" plus the library's user
 * id. The waveform tests publish a slice into the processor's snapshot and display state, feed
 * mouse events straight to the view, and check the file, parameter value or host gestures that
 * result.
 */
#include "editor/presets/PresetPopupContent.h"

#include "editor/EditorTestFixture.h"
#include "editor/BrowserTestSupport.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace ruvello::editor
{
namespace
{
    /** The real processor and window, with the preset browser open, over a
        preset folder of the test's own: the library takes it from HOME while
        the processor is built, and HOME is put back right after. */
    struct EditorBrowser : ::testing::Test
    {
        // The members are built before this body runs, in their declared order: the temporary
        // folder, then HOME pointed at it, then the fixture and its processor. Resetting the
        // optional here restores HOME only after the processor has read it.
        EditorBrowser()
        {
            homeRedirection.reset();
            fixture.openEditorSized (950, 630);
        }

        PresetPopupContent* openBrowser() { return test::openPresetBrowser (fixture.editor().presetSelector); }

        PresetMenuRow* card (PresetPopupContent& browser, const juce::String& id) { return test::findPresetCard (browser, id); }

        PresetLibrary& library() { return fixture.processor->presetLibrary; }

        // Declared before the fixture, so it is destroyed after it: members go in reverse order,
        // and the folder outlives the processor that uses it.
        const test::TemporaryFolder home { "ruvello-editor-browser" };
        std::optional<test::ScopedEnvironmentVariable> homeRedirection { std::in_place, "HOME", home.getFile().getFullPathName() };
        test::EditorFixture fixture;
    };
} // namespace

TEST_F (EditorBrowser, FactoryListPutsCleanThenFavouritesInTheirOrderThenTheRest)
{
    library().setPresetFavourite ("F23", true);
    library().setPresetFavourite ("F7", true);

    auto* browser = openBrowser();
    ASSERT_NE (browser, nullptr);
    const auto& rows = browser->getRows();
    // One row for each id from F0 to F100.
    ASSERT_EQ (rows.size(), 101u);

    // F50 comes first as Clean. The favourites follow in the order they were set, F23 before F7
    // rather than by number, and then the rest by index, with F7 left out because it is already
    // listed.
    const char* expectedStart[] = { "F50", "F23", "F7", "F0", "F1", "F2", "F3", "F4", "F5", "F6", "F8" };

    for (size_t i = 0; i < std::size (expectedStart); ++i)
        EXPECT_EQ (rows[i]->getEntry().id, juce::String (expectedStart[i])) << i;

    EXPECT_FALSE (rows[0]->getEntry().canFavourite) << "Clean";
    EXPECT_TRUE (rows[1]->getEntry().favourite);
    EXPECT_EQ (rows.back()->getEntry().id, "F100");
}

TEST_F (EditorBrowser, ChoosingACardAppliesThePresetAndClosesTheBrowser)
{
    auto* browser = openBrowser();
    ASSERT_NE (browser, nullptr);
    auto* row = card (*browser, "F12");
    ASSERT_NE (row, nullptr);

    // (60, 27) lies in the card's body, away from its star, so the click chooses the preset; the
    // star tests click the star's centre instead.
    test::clickAt (*row, { 60.0f, 27.0f });

    auto& selector = fixture.editor().presetSelector;
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return selector.getCurrentCallOut() == nullptr; }));
    EXPECT_EQ (library().getSelectedFactoryPreset(), 12);
    EXPECT_EQ (selector.getSelectedItemIndex(), 12);
}

TEST_F (EditorBrowser, StarClickedInTheBrowserMakesAFavouriteThatTheListShowsNext)
{
    auto* browser = openBrowser();
    ASSERT_NE (browser, nullptr);
    auto* row = card (*browser, "F40");
    ASSERT_NE (row, nullptr);

    test::clickAt (*row, row->getStarButtonBounds().getCentre().toFloat());
    EXPECT_TRUE (row->getEntry().favourite) << "filled at once";

    // Row 1, not row 0, because Clean stays first. The row's star fills at once, but the list is
    // reordered only later, so the loop waits for it.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return browser->getRows()[1]->getEntry().id == "F40"; }));
    EXPECT_TRUE (library().isFactoryPresetFavourite (40));
}

TEST_F (EditorBrowser, StarOfAMyPresetShowsWhatTheLibraryMadeOfTheClick)
{
    // Shows that the HOME redirection took: saved and copied presets go under the test's own
    // folder.
    ASSERT_TRUE (library().presetFolder.isAChildOf (home.getFile()));

    juce::String savedId;
    ASSERT_TRUE (library().saveUserPreset ("Saved", savedId).wasOk());

    // A file named by hand, which the favourites text cannot hold: its id
    // would be stored as "Ua|b" and read back as "Ua", so "a.xml" would get its star.
    const auto savedFile = library().getUserPresetFile (savedId);
    ASSERT_TRUE (savedFile.copyFileTo (library().presetFolder.getChildFile ("a|b.xml")));
    ASSERT_TRUE (savedFile.copyFileTo (library().presetFolder.getChildFile ("a.xml")));
    // Starring F3 makes the stored favourites text non-empty, so the last check can require that
    // exactly "|U" plus savedId was appended to it.
    library().setPresetFavourite ("F3", true);
    const auto storedBefore = fixture.processor->parameters.state.getProperty ("favouritePresetOrder").toString();

    struct Case
    {
        juce::String id;
        bool favouriteAfter;
    };

    // The hand-named card must end without its star, and the saved preset's card with it.
    const Case cases[] = { { "Ua|b", false }, { "U" + savedId, true } };

    auto* browser = openBrowser();
    ASSERT_NE (browser, nullptr);
    // Switches to the user list, where the cards carry "U" ids.
    browser->toggleMyPresets();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* row = card (*browser, c.id);
        ASSERT_NE (row, nullptr);
        ASSERT_FALSE (row->getEntry().favourite);

        test::clickAt (*row, row->getStarButtonBounds().getCentre().toFloat());
        EXPECT_TRUE (card (*browser, c.id)->getEntry().favourite) << "filled at once";

        const auto userId = PresetLibrary::userIdFromPresetId (c.id);
        // Waits until both the row and the library show the outcome the case expects, whatever the
        // click first showed.
        EXPECT_TRUE (test::runMessageLoopUntil ([&]
        {
            const auto* shown = card (*browser, c.id);
            return shown != nullptr && shown->getEntry().favourite == c.favouriteAfter
                && library().isUserPresetFavourite (userId) == c.favouriteAfter;
        }));
        EXPECT_FALSE (library().isUserPresetFavourite ("a"));

        // Nothing brings the refused star back later.
        test::runMessageLoopFor (2 * PresetPopupContent::refreshIntervalMs + 20);
        EXPECT_EQ (card (*browser, c.id)->getEntry().favourite, c.favouriteAfter);
    }

    // Only the saved preset's id was added; the refused click left the stored text as it was.
    EXPECT_EQ (fixture.processor->parameters.state.getProperty ("favouritePresetOrder").toString(), storedBefore + "|U" + savedId);
}

TEST_F (EditorBrowser, CardActionDeliveredAfterTheWindowClosedDoesNothing)
{
    struct Case
    {
        const char* name;
        bool onStar;
    };

    const Case cases[] = { { "a chosen preset", false }, { "a favourite toggled", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each round opens a new editor, since the round before closed it.
        fixture.openEditorSized (950, 630);
        const auto selectedBefore = library().getSelectedFactoryPreset();

        auto* browser = openBrowser();
        ASSERT_NE (browser, nullptr);
        auto* row = card (*browser, "F33");
        ASSERT_NE (row, nullptr);

        const auto at = c.onStar ? row->getStarButtonBounds().getCentre().toFloat() : juce::Point<float> (60.0f, 27.0f);
        test::clickAt (*row, at);

        // The window closes before the card's message is delivered.
        fixture.closeEditor();
        // 50 ms lets the pending card message run after the window has gone.
        test::runMessageLoopFor (50);

        EXPECT_EQ (library().getSelectedFactoryPreset(), selectedBefore);
        EXPECT_FALSE (library().isFactoryPresetFavourite (33));
    }
}

//==============================================================================
TEST_F (EditorBrowser, SliceDraggedOutOfTheWindowIsWrittenOnceAndOffered)
{
    auto& processor = *fixture.processor;
    // At 48 kHz the 4800-sample buffer below lasts 100 ms, which matches sliceLengthMs.
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> slice (2, 4800);

    for (int i = 0; i < slice.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            slice.setSample (ch, i, 0.5f * std::sin (0.02f * static_cast<float> (i + ch)));

    processor.engine.snapshot.publish (slice, 0, slice.getNumSamples());
    processor.displayState.sliceLengthMs = 100.0;
    processor.displayState.sliceReady = true;

    auto& view = fixture.editor().waveformView;
    ASSERT_GT (view.getWidth(), 60);
    juce::StringArray offered;
    // Returning false refuses each offer, so each drag event tries again; offered gathers the URIs
    // of every attempt.
    view.setExternalDragFunction ([&offered] (const juce::StringArray& uris) { offered.addArray (uris); return false; });

    const auto middle = view.getLocalBounds().getCentre().toFloat();
    view.mouseDown (test::mouseEventAt (view, middle));

    // Drags at dx 6, 12, 18 and 24: four drag events, then the release at 30.
    for (float dx = 6.0f; dx < 30.0f; dx += 6.0f)
        view.mouseDrag (test::mouseEventAt (view, middle.translated (dx, 0.0f), middle, 1, true));

    view.mouseUp (test::mouseEventAt (view, middle.translated (30.0f, 0.0f), middle, 1, true));

    ASSERT_EQ (offered.size(), 4) << "every drag event of the press retries";

    for (const auto& uri : offered)
        EXPECT_EQ (uri, offered[0]) << "with the one file of the press";

    // Turns the offered URL back into the local file it points to.
    const auto file = juce::File (juce::URL (offered[0]).getLocalFile());
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (offered[0].contains ("Ruvello%20Dragged%20Samples/Ruvello_"));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 4800);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    // Destroying the reader first closes the file before it is deleted.
    reader.reset();
    file.deleteFile();
    processor.releaseResources();
}

TEST_F (EditorBrowser, FadeEdgeInTheWindowSetsTheProcessorsFadeParameter)
{
    auto& processor = *fixture.processor;
    processor.displayState.sliceLengthMs = 100.0;
    processor.displayState.sliceReady = true;
    processor.displayState.reverse = false;

    auto& view = fixture.editor().waveformView;
    // The plot is taken to span the view less 12 px on each side, so 12 + 0.2 × plotWidth lies a
    // fifth of the way across it.
    const auto plotWidth = static_cast<float> (view.getWidth()) - 24.0f;
    const auto y = static_cast<float> (view.getHeight()) / 2.0f;
    // The press lands 2 px into the plot, at its left edge.
    const juce::Point<float> down (14.0f, y);

    test::GestureCounter gestures (processor);
    view.mouseDown (test::mouseEventAt (view, down));
    view.mouseDrag (test::mouseEventAt (view, { 12.0f + 0.2f * plotWidth, y }, down, 1, true));
    view.mouseUp (test::mouseEventAt (view, { 12.0f + 0.2f * plotWidth, y }, down, 1, true));

    // A fifth of the 100 ms slice is 20 ms; the small tolerance allows for pixel rounding.
    EXPECT_NEAR (fixture.value ("sliceFadeIn"), 20.0f, 0.051f);
    // The whole drag counts as one host gesture, begun on press and ended on release.
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
}

} // namespace ruvello::editor

namespace ruvello::editor
{

TEST_F (EditorBrowser, UserOpensTheBrowserFromTheSelectorScrollsAndChoosesThroughTheWindow)
{
    fixture.showOnDesktop();
    auto& selector = fixture.editor().presetSelector;

    test::UserInput::click (selector);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return selector.getCurrentCallOut() != nullptr; }));
    auto* box = selector.getCurrentCallOut();
    // The call-out's first child is the browser content.
    auto* browser = dynamic_cast<PresetPopupContent*> (box->getChildComponent (0));
    ASSERT_NE (browser, nullptr);

    // A wheel over a card scrolls the list; over the header too.
    test::UserInput::wheel (*browser->getRows()[1], { 60.0f, 27.0f }, -0.5f);
    const auto scrolled = browser->getViewport().getViewPositionY();
    EXPECT_GT (scrolled, 0);
    test::UserInput::wheel (browser->getHeader(), { 40.0f, 15.0f }, -0.5f);
    EXPECT_GT (browser->getViewport().getViewPositionY(), scrolled);

    // Sideways or with Ctrl the list stays where it is.
    const auto before = browser->getViewport().getViewPositionY();
    test::UserInput::wheel (*browser->getRows()[5], { 60.0f, 27.0f }, 0.0f, 0.5f);
    EXPECT_EQ (browser->getViewport().getViewPositionY(), before);

    // Choose the topmost visible card.
    const auto topIndex = static_cast<size_t> (browser->getViewport().getViewPositionY() / PresetPopupContent::rowHeight) + 1;
    auto& row = *browser->getRows()[topIndex];
    const auto chosenId = row.getEntry().id;
    test::UserInput::click (row, { 60.0f, 27.0f });

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return selector.getCurrentCallOut() == nullptr; }));
    // Compares ids, so the selected index is turned into its "F" id first.
    EXPECT_EQ (PresetLibrary::makeFactoryPresetId (library().getSelectedFactoryPreset()), chosenId);
    EXPECT_FALSE (selector.isPopupActive());

    // The selector opens again on the next click.
    test::UserInput::click (selector);
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return selector.getCurrentCallOut() != nullptr; }));
}

} // namespace ruvello::editor

namespace ruvello::editor
{

TEST_F (EditorBrowser, AClickOutsideClosesTheBrowserAndTheNextOneStartsOnTheFactoryList)
{
    fixture.showOnDesktop();
    auto& editorWindow = fixture.editor();
    auto& selector = editorWindow.presetSelector;

    selector.showPopup();
    // The SafePointer becomes null once the closing call-out deletes the browser, which the wait
    // below relies on.
    juce::Component::SafePointer<PresetPopupContent> browser (
        dynamic_cast<PresetPopupContent*> (selector.getCurrentCallOut()->getChildComponent (0)));
    ASSERT_NE (browser.getComponent(), nullptr);
    // Leaves the browser on the user list, so the reopened one shows that this choice is not kept.
    browser->toggleMyPresets();

    // JUCE ignores clicks outside a call-out in its first 200 ms.
    test::runMessageLoopFor (250);
    // A point 20 px in from the editor's bottom-left corner, outside the call-out.
    test::UserInput::click (editorWindow, { 20.0f, static_cast<float> (editorWindow.getHeight()) - 20.0f });

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return browser.getComponent() == nullptr; }));
    EXPECT_EQ (selector.getCurrentCallOut(), nullptr);
    EXPECT_FALSE (selector.isPopupActive());

    selector.showPopup();
    ASSERT_NE (selector.getCurrentCallOut(), nullptr);
    auto* reopened = dynamic_cast<PresetPopupContent*> (selector.getCurrentCallOut()->getChildComponent (0));
    ASSERT_NE (reopened, nullptr);
    EXPECT_FALSE (reopened->isShowingMyPresets());
    // The full factory list again, as in the first test.
    EXPECT_EQ (reopened->getRows().size(), 101u);
}

} // namespace ruvello::editor

namespace ruvello::editor
{

TEST_F (EditorBrowser, WindowClosedWhileAFadeEdgeIsHeldEndsTheHostGesture)
{
    auto& processor = *fixture.processor;
    processor.displayState.sliceLengthMs = 100.0;
    processor.displayState.sliceReady = true;

    test::GestureCounter gestures (processor);
    auto& view = fixture.editor().waveformView;
    // 14 px in from the right edge, the mirror of the 14 px used at the left edge in the fade
    // test.
    const juce::Point<float> edge (static_cast<float> (view.getWidth()) - 14.0f, static_cast<float> (view.getHeight()) / 2.0f);
    view.mouseDown (test::mouseEventAt (view, edge));
    ASSERT_EQ (gestures.begun, 1);
    ASSERT_EQ (gestures.ended, 0);

    // Closing while the press is still held must end the open gesture; without it, the host would
    // stay in the middle of a gesture.
    fixture.closeEditor();
    EXPECT_EQ (gestures.ended, 1);
}

} // namespace ruvello::editor
