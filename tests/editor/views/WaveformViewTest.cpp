/*
 * Drives WaveformView against a real RuvelloAudioProcessor, using its displayState and its
 * sliceFadeIn and sliceFadeOut parameters. The fixture is shared by all the cases inside a test,
 * so each case resets the display and fade values it depends on. The first group checks the fade
 * edges: hit zones, cursor, dragging inside one host gesture, the quarter-slice limit,
 * double-click reset, a gesture ended when the view is destroyed, and a missing parameter. The
 * second group checks that a body drag exports a file and hands its URI to the external drag
 * function. Then come URI encoding, painting, and ProcessedStutterWaveformView.
 */
#include "editor/desktop/FileDragUri.h"
#include "editor/views/ProcessedStutterWaveformView.h"
#include "editor/views/WaveformView.h"

#include "core/RuvelloAudioProcessor.h"
#include "editor/BrowserTestSupport.h"
#include "look/LookTestSupport.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace ruvello::editor
{
namespace
{
    using test::mouseEventAt;

    /** A real processor's display record and fade parameters around a 300 x 100 view. */
    struct WaveformFixture : ::testing::Test
    {
        RuvelloAudioProcessor processor;
        // Looked up by id. SetUp fails the test when either is missing, before any case
        // dereferences them.
        juce::RangedAudioParameter* fadeIn = processor.parameters.getParameter ("sliceFadeIn");
        juce::RangedAudioParameter* fadeOut = processor.parameters.getParameter ("sliceFadeOut");
        StutterDisplayState& display = processor.displayState;
        // Counts the gestures begun and ended on the processor. Tests compare the two counts to
        // prove that every edge interaction is balanced.
        test::GestureCounter gestures { processor };

        void SetUp() override
        {
            ASSERT_NE (fadeIn, nullptr);
            ASSERT_NE (fadeOut, nullptr);
        }

        // Hit zones, fade drags and exports all need sliceReady set. The "no slice" cases clear it
        // after calling this.
        void showSlice (double lengthMs, bool reversed)
        {
            display.sliceLengthMs = lengthMs;
            display.reverse = reversed;
            display.sliceReady = true;
        }

        // Reads the parameter as milliseconds through its own range.
        static float ms (const juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }

        // Takes milliseconds, converts them to the normalised value, and notifies the host the way
        // a real edit would.
        void setMs (juce::RangedAudioParameter& p, float value) { p.setValueNotifyingHost (p.convertTo0to1 (value)); }
    };

    // A 300 x 100 view: inset 12, plot x 12..288 (width 276), y 12..88.
    constexpr float plotWidth = 276.0f;
    // For example, proportion 0.1 gives 12 + 27.6 = 39.6.
    float plotX (float proportion) { return 12.0f + proportion * plotWidth; }
} // namespace

TEST_F (WaveformFixture, HitZonesFollowThePlotAndTheDirection)
{
    struct Case
    {
        const char* name;
        int width;
        bool reversed, ready;
        juce::Point<float> position;
        int expected;
    };

    // The expected value is 2 for the fade-in edge, 3 for fade-out, and 0 for no edge. Each edge
    // zone covers 28 % of the plot, which is 77.28 px. So the left zone ends at 89.28 and x 89 is
    // in it, and the right zone starts at 210.72 and x 211 is in it. The plot's right and bottom
    // ends, at 288 and 88, are exclusive. A width of 24 leaves 0 px between the two 12 px insets,
    // and 20 leaves less than zero, so neither has any zone.
    const Case cases[] = {
        { "left edge, forward: fade-in", 300, false, true, { 20.0f, 50.0f }, 2 },
        { "right edge, forward: fade-out", 300, false, true, { 280.0f, 50.0f }, 3 },
        { "left edge, reversed: fade-out", 300, true, true, { 20.0f, 50.0f }, 3 },
        { "right edge, reversed: fade-in", 300, true, true, { 280.0f, 50.0f }, 2 },
        { "last pixel of the left 28 %", 300, false, true, { 89.0f, 50.0f }, 2 },
        { "middle 44 % has no edge", 300, false, true, { 150.0f, 50.0f }, 0 },
        { "first pixel of the right 28 %", 300, false, true, { 211.0f, 50.0f }, 3 },
        { "left of the plot", 300, false, true, { 11.0f, 50.0f }, 0 },
        { "right end is outside", 300, false, true, { 288.0f, 50.0f }, 0 },
        { "above the plot", 300, false, true, { 20.0f, 11.0f }, 0 },
        { "below the plot", 300, false, true, { 20.0f, 88.0f }, 0 },
        { "no slice captured", 300, false, false, { 20.0f, 50.0f }, 0 },
        { "24 px wide: no plot", 24, false, true, { 12.0f, 50.0f }, 0 },
        { "20 px wide: no plot", 20, false, true, { 13.0f, 50.0f }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WaveformView view (display, {}, fadeIn, fadeOut);
        view.setSize (c.width, 100);
        // These are set after construction, which shows that the view reads the display when it is
        // hit, not when it is built.
        display.reverse = c.reversed;
        display.sliceReady = c.ready;
        EXPECT_EQ (view.hitZone (c.position), c.expected);
    }
}

TEST_F (WaveformFixture, ShowsTheDrawnHandOverTheBodyAndTheResizeArrowsOverAnEdge)
{
    enum class Pointer { none, move, exit };

    struct Case
    {
        const char* name;
        bool ready;
        Pointer pointer;
        juce::Point<float> position;
        bool resizeArrows;
    };

    // A new view with no pointer over it starts with the drawn hand, not the resize arrows.
    const Case cases[] = {
        { "a new view", true, Pointer::none, {}, false },
        { "over the fade-in edge", true, Pointer::move, { 20.0f, 50.0f }, true },
        { "over the fade-out edge", true, Pointer::move, { 280.0f, 50.0f }, true },
        { "over the middle", true, Pointer::move, { 150.0f, 50.0f }, false },
        { "over an edge without a slice", false, Pointer::move, { 20.0f, 50.0f }, false },
        { "left after an edge", true, Pointer::exit, { 20.0f, 50.0f }, false },
    };

    // The shared cursor instance whose getCursor is the expected body cursor.
    const juce::SharedResourcePointer<DragHandCursor> hand;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WaveformView view (display, {}, fadeIn, fadeOut);
        view.setSize (300, 100);
        display.sliceReady = c.ready;

        // The exit comes after the pointer stood on an edge.
        if (c.pointer != Pointer::none)
            view.mouseMove (mouseEventAt (view, c.position));

        if (c.pointer == Pointer::exit)
            view.mouseExit (mouseEventAt (view, c.position));

        // The cursor is asked of the look-and-feel, and it must never be JUCE's stock dragging
        // hand.
        const auto shown = view.getLookAndFeel().getMouseCursorFor (view);
        EXPECT_NE (shown, juce::MouseCursor::DraggingHandCursor);

        if (c.resizeArrows)
            EXPECT_EQ (shown, juce::MouseCursor::LeftRightResizeCursor);
        else
            EXPECT_EQ (shown, hand->getCursor());
    }
}

TEST_F (WaveformFixture, DraggingAnEdgeSetsItsFadeInsideOneGesture)
{
    struct Case
    {
        const char* name;
        double sliceMs;
        bool reversed;
        float pressX, dragX;
        float expectedInMs, expectedOutMs;
    };

    // The fade is the drag's distance from its edge as a share of the slice. For example,
    // plotX(0.1) on a 100 ms slice gives 10 ms, and 0.6 is capped at a quarter, 25 ms. On a 400 ms
    // slice, 0.2 would be 80 ms but stops at 50. Reversed, the left edge dragged to 0.2 sets
    // fade-out to 20 ms, and the right edge dragged to 0.85 sets fade-in to 15 ms.
    const Case cases[] = {
        { "fade-in to a tenth of the slice", 100.0, false, 20.0f, plotX (0.1f), 10.0f, 0.0f },
        { "past a quarter stops at a quarter", 100.0, false, 20.0f, plotX (0.6f), 25.0f, 0.0f },
        { "dragged beyond the left edge is 0", 100.0, false, 20.0f, 2.0f, 0.0f, 0.0f },
        { "long slice stops at the 50 ms maximum", 400.0, false, 20.0f, plotX (0.2f), 50.0f, 0.0f },
        { "fade-out from the right edge", 100.0, false, 280.0f, plotX (0.9f), 0.0f, 10.0f },
        { "reversed: the left edge is the fade-out", 100.0, true, 20.0f, plotX (0.2f), 0.0f, 20.0f },
        { "reversed: the right edge is the fade-in", 100.0, true, 280.0f, plotX (0.85f), 15.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setMs (*fadeIn, 0.0f);
        setMs (*fadeOut, 0.0f);
        // The counters are reset as well, because the processor persists across the cases.
        gestures.begun = gestures.ended = 0;
        showSlice (c.sliceMs, c.reversed);

        WaveformView view (display, {}, fadeIn, fadeOut);
        view.setSize (300, 100);
        const juce::Point<float> down (c.pressX, 50.0f);
        view.mouseDown (mouseEventAt (view, down));
        view.mouseDrag (mouseEventAt (view, { c.dragX, 50.0f }, down, 1, true));

        EXPECT_EQ (gestures.begun, 1);
        EXPECT_EQ (gestures.ended, 0) << "the gesture stays open while the edge is held";

        view.mouseUp (mouseEventAt (view, { c.dragX, 50.0f }, down, 1, true));

        EXPECT_NEAR (ms (*fadeIn), c.expectedInMs, 0.051f);
        EXPECT_NEAR (ms (*fadeOut), c.expectedOutMs, 0.051f);
        EXPECT_EQ (gestures.ended, 1);
        // Releasing the edge also clears the active zone.
        EXPECT_EQ (view.getActiveZone(), 0);
    }
}

TEST_F (WaveformFixture, FadeProportionIsLimitedToAQuarterOfTheSlice)
{
    struct Case
    {
        double sliceMs;
        float fadeMs;
        float expected;
    };

    // The proportion is the fade divided by the slice, capped at 0.25. For example, 50 / 1000
    // gives 0.05 and 50 / 200 is capped at 0.25. A slice of zero or a negative length gives 0.
    const Case cases[] = {
        { 100.0, 10.0f, 0.1f },
        { 100.0, 40.0f, 0.25f },
        { 0.0, 40.0f, 0.0f },
        { -5.0, 10.0f, 0.0f },
        { 200.0, 50.0f, 0.25f },
        { 1000.0, 50.0f, 0.05f },
    };

    // One view serves every case because it reads the slice length and the parameter on each call.
    WaveformView view (display, {}, fadeIn, fadeOut);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sliceMs) + " ms slice, " + juce::String (c.fadeMs) + " ms fade");
        display.sliceLengthMs = c.sliceMs;
        setMs (*fadeIn, c.fadeMs);
        EXPECT_NEAR (view.getFadeProportion (*fadeIn), c.expected, 1.0e-4f);
    }
}

TEST_F (WaveformFixture, DoubleClickOnAnEdgeResetsItWithBalancedGestures)
{
    showSlice (100.0, false);
    setMs (*fadeIn, 20.0f);
    setMs (*fadeOut, 30.0f);

    WaveformView view (display, {}, fadeIn, fadeOut);
    view.setSize (300, 100);
    // x 40 lies in the left 28 %, so on a forward slice this is the fade-in edge.
    const juce::Point<float> at (40.0f, 50.0f);

    // JUCE's order for a double-click: down, up, down, double-click, up.
    view.mouseDown (mouseEventAt (view, at));
    view.mouseUp (mouseEventAt (view, at));
    view.mouseDown (mouseEventAt (view, at, at, 2));
    view.mouseDoubleClick (mouseEventAt (view, at, at, 2));
    view.mouseUp (mouseEventAt (view, at, at, 2));

    EXPECT_NEAR (ms (*fadeIn), 0.0f, 1.0e-4f);
    EXPECT_NEAR (ms (*fadeOut), 30.0f, 0.051f) << "the other edge keeps its fade";
    EXPECT_EQ (gestures.begun, gestures.ended);
    // Across the two presses and the double-click, three gestures are expected, each one ended.
    EXPECT_EQ (gestures.begun, 3);
    EXPECT_EQ (view.getActiveZone(), 0);
}

TEST_F (WaveformFixture, ViewDestroyedWhileAnEdgeIsHeldEndsItsGesture)
{
    showSlice (100.0, false);

    {
        WaveformView view (display, {}, fadeIn, fadeOut);
        view.setSize (300, 100);
        // x 280 grabs the fade-out edge, zone 3, and opens its gesture. The view then leaves scope
        // while the button is still down.
        view.mouseDown (mouseEventAt (view, { 280.0f, 50.0f }));
        ASSERT_EQ (view.getActiveZone(), 3);
        ASSERT_EQ (gestures.begun, 1);
        ASSERT_EQ (gestures.ended, 0);
    }

    EXPECT_EQ (gestures.ended, 1);
}

TEST_F (WaveformFixture, MissingFadeParameterLeavesItsEdgeInert)
{
    showSlice (100.0, false);
    setMs (*fadeOut, 12.0f);
    // A null fadeIn turns the left edge off. The test then checks that every mouse path on it
    // leaves both parameters and the gesture counts alone.
    WaveformView view (display, {}, nullptr, fadeOut);
    view.setSize (300, 100);

    const juce::Point<float> left (20.0f, 50.0f);
    EXPECT_EQ (view.hitZone (left), 0);

    view.mouseDown (mouseEventAt (view, left));
    // Active zone 1 marks a body press. With no export function, the 10 px drag that follows
    // exports nothing.
    EXPECT_EQ (view.getActiveZone(), 1) << "a press on the inert edge is a body press";
    view.mouseDrag (mouseEventAt (view, { 30.0f, 50.0f }, left, 1, true));
    view.mouseUp (mouseEventAt (view, { 30.0f, 50.0f }, left, 1, true));
    view.mouseDoubleClick (mouseEventAt (view, left, left, 2));

    EXPECT_NEAR (ms (*fadeOut), 12.0f, 0.051f);
    EXPECT_EQ (gestures.begun, 0);

    // The other edge still works, and painting does not need the missing one.
    view.mouseDown (mouseEventAt (view, { 280.0f, 50.0f }));
    view.mouseUp (mouseEventAt (view, { 280.0f, 50.0f }));
    // The working right edge opens and closes exactly one gesture.
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
    EXPECT_FALSE (test::renderComponent (view).isNull());
}

//==============================================================================
namespace
{
    /** An export function that writes a new file on every call, as the real
        one does, into a folder whose name has a space. */
    struct CountingExport
    {
        juce::File folder;
        // The calls counter is incremented before it is compared, so calls 1 to failingCalls
        // return an empty File.
        int failingCalls = 0;   // the first calls write nothing, as a full disk would
        int calls = 0;

        WaveformView::ExportFunction function()
        {
            return [this]
            {
                if (++calls <= failingCalls)
                    return juce::File();

                // The fixed prefix means the first file takes the plain name and any later file in
                // the same folder gets a numbered one. The URI check below depends on this.
                auto file = folder.getNonexistentChildFile ("Ruvello_1-16_3", ".wav", false);
                file.replaceWithText ("RIFF");
                return file;
            };
        }
    };
} // namespace

TEST_F (WaveformFixture, BodyDragExportsOncePerPressAndRetriesTheDragWithThatFile)
{
    struct Case
    {
        const char* name;
        bool sliceReady;
        std::vector<float> dragDistances;
        std::vector<bool> dragResults;   // what each started drag reports, in turn
        int expectedExports;
        int expectedDragCalls;
    };

    // Each drag moves along a 3-4-5 direction, so its distance from the press equals the listed
    // value. The distance is rounded: 4.4 becomes 4 and stays below the threshold, while 4.6
    // becomes 5 and exports. After a drag has started, no later event asks again. A refused drag
    // is offered again with the same file, so one export can lead to three drag calls.
    const Case cases[] = {
        { "4 px does not export", true, { 4.0f }, {}, 0, 0 },
        { "4.4 px rounds to 4", true, { 2.0f, 4.4f }, {}, 0, 0 },
        { "4.6 px rounds to 5 and exports", true, { 4.6f }, { true }, 1, 1 },
        { "a started drag ends the requests", true, { 5.0f, 8.0f, 12.0f }, { true }, 1, 1 },
        { "a failed drag is retried with the same file", true, { 5.0f, 8.0f, 12.0f }, { false, false, true }, 1, 3 },
        { "no slice: no export", false, { 10.0f, 20.0f }, {}, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const test::TemporaryFolder temp { "ruvello-waveform-test" };
        const auto folder = temp.getFile().getChildFile ("Dragged Samples");
        ASSERT_TRUE (folder.createDirectory());

        CountingExport exporter { folder };
        showSlice (100.0, false);
        display.sliceReady = c.sliceReady;

        juce::StringArray uris;
        size_t dragCalls = 0;
        WaveformView view (display, exporter.function(), fadeIn, fadeOut);
        view.setExternalDragFunction ([&] (const juce::StringArray& files)
                                      {
                                          uris.addArray (files);
                                          // Results are consumed in order, and any call beyond the
                                          // list reports failure.
                                          const auto result = dragCalls < c.dragResults.size() && c.dragResults[dragCalls];
                                          ++dragCalls;
                                          return result;
                                      });
        view.setSize (300, 100);

        const juce::Point<float> down (150.0f, 50.0f);
        view.mouseDown (mouseEventAt (view, down));

        for (auto distance : c.dragDistances)
            view.mouseDrag (mouseEventAt (view, down.translated (distance * 0.6f, distance * 0.8f), down, 1, true));

        view.mouseUp (mouseEventAt (view, down, down, 1, true));

        EXPECT_EQ (exporter.calls, c.expectedExports);
        EXPECT_EQ (static_cast<int> (dragCalls), c.expectedDragCalls);
        // The exported files are counted on disk, so a drag retried with the same file must not
        // export again.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), c.expectedExports) << "one gesture leaves at most one file";

        for (const auto& uri : uris)
        {
            EXPECT_EQ (uri, uris[0]);
            EXPECT_TRUE (uri.startsWith ("file:///"));
            EXPECT_TRUE (uri.contains ("Dragged%20Samples/Ruvello_1-16_3.wav"));
        }
    }
}

TEST_F (WaveformFixture, AFailedExportIsAskedForAgainOnTheNextDragEventOfThePress)
{
    struct Case
    {
        const char* name;
        int failingCalls;
        int expectedExports;
        bool expectedDrag;
    };

    // Six drag events past the threshold in one press.
    const Case cases[] = {
        { "fails once, then succeeds", 1, 2, true },
        { "fails three times, then succeeds", 3, 4, true },
        { "never succeeds: every drag event asks", 6, 6, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const test::TemporaryFolder temp { "ruvello-waveform-test" };
        CountingExport exporter { temp.getFile(), c.failingCalls };
        showSlice (100.0, false);

        int dragCalls = 0;
        WaveformView view (display, exporter.function(), fadeIn, fadeOut);
        view.setExternalDragFunction ([&] (const juce::StringArray&) { ++dragCalls; return true; });
        view.setSize (300, 100);

        const juce::Point<float> down (150.0f, 50.0f);
        view.mouseDown (mouseEventAt (view, down));

        for (int i = 1; i <= 6; ++i)
            view.mouseDrag (mouseEventAt (view, down.translated (5.0f * static_cast<float> (i), 0.0f), down, 1, true));

        // Checked before mouseUp, while the press is still held.
        EXPECT_EQ (view.hasDragExportStarted(), c.expectedDrag);
        view.mouseUp (mouseEventAt (view, down, down, 1, true));

        EXPECT_EQ (exporter.calls, c.expectedExports);
        // The drag function accepts, so once a file exists it is offered exactly once.
        EXPECT_EQ (dragCalls, c.expectedDrag ? 1 : 0);
        EXPECT_EQ (temp.getFile().getNumberOfChildFiles (juce::File::findFiles), c.expectedDrag ? 1 : 0)
            << "one press leaves at most one file";
    }
}

TEST_F (WaveformFixture, EachPressExportsAfresh)
{
    const test::TemporaryFolder temp { "ruvello-waveform-test" };
    CountingExport exporter { temp.getFile() };
    showSlice (100.0, false);

    WaveformView view (display, exporter.function(), fadeIn, fadeOut);
    view.setExternalDragFunction ([] (const juce::StringArray&) { return true; });
    view.setSize (300, 100);

    for (int press = 0; press < 2; ++press)
    {
        const juce::Point<float> down (150.0f, 50.0f);
        view.mouseDown (mouseEventAt (view, down));
        EXPECT_FALSE (view.hasDragExportStarted());
        // A 10 px drag is past the threshold. Each new press starts with no export and runs its
        // own export, so the total is 2.
        view.mouseDrag (mouseEventAt (view, { 160.0f, 50.0f }, down, 1, true));
        EXPECT_TRUE (view.hasDragExportStarted());
        view.mouseUp (mouseEventAt (view, { 160.0f, 50.0f }, down, 1, true));
    }

    EXPECT_EQ (exporter.calls, 2);
}

TEST_F (WaveformFixture, NoDragStartsWithoutAnExportedFile)
{
    const test::TemporaryFolder temp { "ruvello-waveform-test" };
    const auto missing = temp.getFile().getChildFile ("missing.wav");
    const auto directory = temp.getFile().getChildFile ("a folder.wav");
    ASSERT_TRUE (directory.createDirectory());

    struct Case
    {
        const char* name;
        WaveformView::ExportFunction exportFunction;
    };

    // An empty export function, an empty File, a path that does not exist and a directory all
    // yield no file, so the drag function is never called.
    const Case cases[] = {
        { "no export function", {} },
        { "empty file", [] { return juce::File(); } },
        { "file that does not exist", [missing] { return missing; } },
        { "a directory", [directory] { return directory; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        showSlice (100.0, false);
        int dragCalls = 0;
        WaveformView view (display, c.exportFunction, fadeIn, fadeOut);
        view.setExternalDragFunction ([&] (const juce::StringArray&) { ++dragCalls; return true; });
        view.setSize (300, 100);

        const juce::Point<float> down (150.0f, 50.0f);
        view.mouseDown (mouseEventAt (view, down));
        view.mouseDrag (mouseEventAt (view, { 170.0f, 50.0f }, down, 1, true));
        view.mouseDrag (mouseEventAt (view, { 190.0f, 50.0f }, down, 1, true));
        view.mouseUp (mouseEventAt (view, { 190.0f, 50.0f }, down, 1, true));

        EXPECT_EQ (dragCalls, 0);
        EXPECT_FALSE (view.hasDragExportStarted());
    }
}

TEST (FileDragUri, PercentEncodesEverythingButUnreservedCharactersAndSlashes)
{
    struct Case
    {
        const char* path;
        const char* expected;
    };

    // Space, #, %, ? and + are percent-encoded. Non-ASCII input is encoded byte by byte of its
    // UTF-8 form in upper-case hex. Slashes, letters, digits, '-', '_', '.' and '~' stay as they
    // are.
    const Case cases[] = {
        { "/tmp/Ruvello Dragged Samples/Ruvello_1-16_3.wav", "file:///tmp/Ruvello%20Dragged%20Samples/Ruvello_1-16_3.wav" },
        { "/tmp/a#b%c?d+e.wav", "file:///tmp/a%23b%25c%3Fd%2Be.wav" },
        { "/tmp/caf\xc3\xa9~.wav", "file:///tmp/caf%C3%A9~.wav" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (fileUriForDrag (juce::File (juce::String::fromUTF8 (c.path))), juce::String (c.expected));
    }
}

//==============================================================================
TEST_F (WaveformFixture, CentreLineIsDrawnOnlyWhenThePlotHasWidth)
{
    showSlice (100.0, false);

    for (auto& peak : display.slicePeaks)
        peak = 0.5f;

    struct Case
    {
        int width;
        int x;
        bool expectLine;
    };

    // Width 200 puts x 100 inside the plot. At width 24 the plot is 0 px wide and at 20 it is
    // negative, so no centre line may appear.
    const Case cases[] = { { 200, 100, true }, { 24, 18, false }, { 20, 5, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        WaveformView view (display, {}, fadeIn, fadeOut);
        view.setSize (c.width, 60);
        const auto image = test::renderComponent (view);

        // 60 px high: inset 12, plot 12..48, centre 30; the outline runs well above it.
        const auto onLine = image.getPixelAt (c.x, 30);
        const auto below = image.getPixelAt (c.x, 36);
        // A line is present exactly when the pixel on the centre row differs from the one 6 px
        // below it.
        EXPECT_EQ (! test::isNear (onLine, below, 2), c.expectLine);
    }
}

TEST_F (WaveformFixture, FadeEdgeWidthFollowsTheFadeAndKeepsTwoPixelsAtZeroLength)
{
    struct Case
    {
        const char* name;
        double sliceMs;
        float fadeInMs;
        bool expectFillAtTwentyPercent;
    };

    // 25 ms of a 100 ms slice is a proportion of 0.25, which reaches plotX(0.25), about 81, past x
    // 67 at 0.2. A zero-length slice and a zero fade both have a proportion of 0, so only the 2 px
    // minimum is drawn.
    const Case cases[] = {
        { "a quarter-slice fade reaches past a fifth of the plot", 100.0, 25.0f, true },
        { "zero slice length: only the 2 px minimum", 0.0, 25.0f, false },
        { "no fade: only the 2 px minimum", 100.0, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        showSlice (c.sliceMs, false);
        display.gateLevel = 0.0f;
        setMs (*fadeIn, c.fadeInMs);

        WaveformView view (display, {}, fadeIn, fadeOut);
        view.setSize (300, 100);
        const auto image = test::renderComponent (view);

        // Just under the top of the plot the fill spans nearly the fade's whole width.
        const auto inFill = image.getPixelAt (juce::roundToInt (plotX (0.2f)), 15);
        const auto background = image.getPixelAt (150, 15);
        EXPECT_EQ (! test::isNear (inFill, background, 1), c.expectFillAtTwentyPercent);

        // The minimum edge: something is drawn right at the plot's left edge in every case.
        EXPECT_FALSE (test::isNear (image.getPixelAt (13, 14), background, 1));
    }
}

//==============================================================================
TEST (ProcessedStutterWaveformView, DrawsNothingForSilenceOrWithoutAPicture)
{
    struct Case
    {
        const char* name;
        bool valid;
        float peak;
    };

    // An invalid picture, zero peaks, and peaks under the 0.0001 threshold all must paint no pixel
    // at all.
    const Case cases[] = {
        { "no picture", false, 0.5f },
        { "silence", true, 0.0f },
        { "below 0.0001", true, 0.00009f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StutterDisplayState display;
        display.processedWaveValid = c.valid;

        for (size_t i = 0; i < displayColumns; ++i)
        {
            display.processedMax[i] = c.peak;
            display.processedMin[i] = -c.peak;
        }

        ProcessedStutterWaveformView view (display);
        view.setSize (200, 110);
        const auto image = test::renderComponent (view);
        EXPECT_EQ (test::countPixels (image, image.getBounds(), test::isPainted), 0);
    }
}

TEST (ProcessedStutterWaveformView, NormalisesQuietMaterialUpToAPeakOfPointZeroEight)
{
    // 110 px high: band area 100 px, centre 55, full amplitude 45 px.
    const auto topmostPaintedRow = [] (float peak)
    {
        StutterDisplayState display;
        display.processedWaveValid = true;

        for (size_t i = 0; i < displayColumns; ++i)
        {
            display.processedMax[i] = peak;
            display.processedMin[i] = -peak;
        }

        ProcessedStutterWaveformView view (display);
        view.setSize (200, 110);
        const auto image = test::renderComponent (view);

        for (int y = 0; y < image.getHeight(); ++y)
            if (test::countPixels (image, { 0, y, image.getWidth(), 1 }, [] (juce::Colour c) { return c.getAlpha() > 40; }) > 0)
                return y;

        return image.getHeight();
    };

    const auto loud = topmostPaintedRow (0.9f);
    const auto atThreshold = topmostPaintedRow (0.08f);
    const auto quiet = topmostPaintedRow (0.02f);

    EXPECT_NEAR (loud, 10, 2) << "a full-scale band reaches the top of its area";
    // Peaks of 0.08 and above are drawn at full height. Below 0.08 the height scales, so 0.02 /
    // 0.08 gives a quarter: 45 / 4 ≈ 11 px above 55.
    EXPECT_NEAR (atThreshold, loud, 1) << "0.08 is normalised to full height";
    EXPECT_NEAR (quiet, 55 - 11, 2) << "0.02 stays at a quarter of the height";
}

TEST (ProcessedStutterWaveformView, IgnoresTheMouse)
{
    StutterDisplayState display;
    ProcessedStutterWaveformView view (display);
    bool self = true, children = true;
    // Neither the view nor its children take clicks, so mouse events pass to whatever lies
    // beneath.
    view.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

} // namespace ruvello::editor
