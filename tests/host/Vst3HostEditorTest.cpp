// The plug-in's editor in a host's window, through JUCE's own VST3 hosting:
// opened, resized and closed, beside another instance's editor, with and
// without a window manager, and taking a user's clicks and keys.

#include "HostEditorWindow.h"
#include "HostMessageLoop.h"
#include "Vst3Host.h"
#include "Vst3HostWithUser.h"
#include "WindowPixels.h"
#include "editor/window/EditorLayout.h"
#include "editor/window/EditorTables.h"
#include "support/TestXConnection.h"
#include "support/WindowManager.h"
#include "support/XErrorLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// The host tests' shared fixtures and helpers, from the headers above.
using namespace ruvello::test;

TEST_F (Vst3Host, OpensResizesAndClosesTheEditorRepeatedly)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    plugin->prepareToPlay (48000.0, 512);

    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE (round);
        EditorWindow window (*plugin, { 30, 30 });
        const auto* editor = window.getEditor();
        ASSERT_NE (editor, nullptr);
        pumpHostMessages (150);

        EXPECT_GE (editor->getWidth(), 775);
        EXPECT_GE (editor->getHeight(), 525);
        EXPECT_LE (editor->getWidth(), 1375);
        EXPECT_LE (editor->getHeight(), 950);

        window.setSize (1100, 700);
        pumpHostMessages (100);

        window.close();
        pumpHostMessages (50);
    }

    plugin->releaseResources();
}

// A host gives every editor the same run loop; closing one editor must leave
// the plug-in's events attached to it while another editor is open.
TEST_F (Vst3Host, AnOpenEditorFollowsTheHostAfterAnotherInstancesEditorCloses)
{
    auto first = load();
    auto second = load();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    auto* firstMix = findParameter (*first, "Mix");
    auto* secondMix = findParameter (*second, "Mix");
    ASSERT_NE (firstMix, nullptr);
    ASSERT_NE (secondMix, nullptr);

    // The second window is shown last, so it lies on top where they overlap.
    EditorWindow firstWindow (*first, { 0, 0 });
    EditorWindow secondWindow (*second, { 200, 380 });
    ASSERT_NE (firstWindow.getEditor(), nullptr);
    ASSERT_NE (secondWindow.getEditor(), nullptr);

    const ruvello::test::WindowPixels screen;
    const auto readMix = [&screen] (const EditorWindow& window)
    {
        const auto* editor = window.getEditor();
        return readView (screen, window, findControlArea (ruvello::editor::Placed::mixKnob, editor->getWidth(), editor->getHeight()));
    };

    using Picture = std::vector<std::uint32_t>;

    // Both editors drawn, showing the same and not the given picture.
    const auto bothShowOtherThan = [&] (const Picture& notThis, Picture& shown)
    {
        shown = readMix (firstWindow);
        return isDrawn (shown) && shown != notThis && readMix (secondWindow) == shown;
    };

    const auto secondShows = [&] (const Picture& picture) { return readMix (secondWindow) == picture; };

    // With both editors open, both follow the host (and this test sees them).
    Picture atStart, atNewValue;
    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return bothShowOtherThan ({}, atStart); }))
        << "the two editors never showed the same MIX control";

    const auto startValue = secondMix->getValue();
    const auto newValue = startValue > 0.5f ? 0.2f : 0.8f;
    firstMix->setValueNotifyingHost (newValue);
    secondMix->setValueNotifyingHost (newValue);
    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return bothShowOtherThan (atStart, atNewValue); }))
        << "with both editors open, the MIX controls never showed the value the host set";

    firstWindow.close();

    secondMix->setValueNotifyingHost (startValue);
    EXPECT_TRUE (pumpHostMessagesUntil ([&] { return secondShows (atStart); }))
        << "after the other editor closed, the open editor no longer showed the host's MIX (back to its start)";

    secondMix->setValueNotifyingHost (newValue);
    EXPECT_TRUE (pumpHostMessagesUntil ([&] { return secondShows (atNewValue); }))
        << "after the other editor closed, the open editor no longer showed the host's MIX (the new value)";
}

// Many hosts end on any X error. Whether a window manager runs or not, the
// plug-in's windows (its view, a dialog it opens) make no request fail. The
// display starts without the atoms a window manager creates, as a host's
// display without one is; openbox creates them when it starts.
TEST_F (Vst3HostWithUser, NoRequestOfThePlugInFailsWithOrWithoutAWindowManager)
{
    const ruvello::test::TestXConnection connection;
    ASSERT_TRUE (connection.isOpen());

    for (const auto withWindowManager : { false, true })
    {
        SCOPED_TRACE (withWindowManager ? "under openbox" : "with no window manager");
        std::unique_ptr<ruvello::test::WindowManager> windowManager;

        if (withWindowManager)
        {
            windowManager = std::make_unique<ruvello::test::WindowManager> (connection);
            ASSERT_TRUE (windowManager->isRunning()) << "openbox did not start";
        }

        // The host's JUCE (this program's) has a connection of its own.
        auto* hostDisplay = ruvello::test::getJuceDisplay();
        const auto errorsBefore = xErrors.getReportsNotFrom (hostDisplay).size();

        {
            auto plugin = load();
            ASSERT_NE (plugin, nullptr);

            // Under openbox, a host window that the window manager frames.
            EditorWindow window (*plugin, { 40, 40 }, withWindowManager ? 0 : juce::ComponentPeer::windowIsTemporary);
            ASSERT_NE (window.getEditor(), nullptr);
            ASSERT_TRUE (waitUntilShown (window)) << "the view never showed";

            // A dialog, its own window on the desktop (in a frame of its own
            // under openbox), open when the host closes the view.
            const auto countShownTopLevels = [this]
            {
                const auto order = user.getStackingOrder();
                return std::count_if (order.begin(), order.end(), [this] (auto w) { return user.isViewable (w); });
            };

            const auto shownBefore = countShownTopLevels();
            click (window, findInView (window, Placed::savePresetButton).getCentre());
            ASSERT_TRUE (pumpHostMessagesUntil ([&] { return countShownTopLevels() > shownBefore; }))
                << "a click on the save button opened no dialog";
            window.close();
            ASSERT_TRUE (pumpHostMessagesUntil ([&] { return countShownTopLevels() < shownBefore; }))
                << "the dialog or the host's window stayed on the screen";
        }

        ruvello::test::syncDisplay (hostDisplay);
        const auto errors = xErrors.getReportsNotFrom (hostDisplay);
        EXPECT_EQ (errors.size(), errorsBefore) << "X requests of the plug-in failed:\n" << ruvello::test::describe (errors);
    }
}

namespace
{
    /** A point on GATE's value label: GATE is the first knob of the effects
        panel's first page, and its value label fills the right of the knob's
        header row, at least 54 units wide and 22 high. */
    juce::Point<int> findGateValueLabel (int width, int height)
    {
        using namespace ruvello::editor;
        const auto& firstPage = effectPageKnobCodes[0];
        const auto numKnobs = (int) std::count_if (firstPage.begin(), firstPage.end(), [] (int code) { return code != noKnob; });
        const auto layout = computeEditorLayout (width, height);
        const auto knob = layoutEffectColumns (layout.lowerPanel, layout.factors, numKnobs).knobs[0];
        const auto s = layout.factors.scale;
        return { knob.getRight() - juce::roundToInt (20.0f * s), knob.getY() + juce::roundToInt (12.0f * s) };
    }
}

// In a host under a window manager, each click on the view first puts the X
// focus on the host's window, and the view takes it back while it handles the
// click; it hears of that focus gain only after the click has opened a knob's
// value field. The gain must leave the keyboard focus with the field, not give
// it back to the preset selector, which had it before: the typed value is
// kept, and its Return does not open the preset browser. The click is as fast
// as xdotool's, press and release at once.
TEST_F (Vst3HostWithUser, AValueTypedIntoAKnobsFieldAfterUsingThePresetSelectorUnderAWindowManagerIsKept)
{
    const ruvello::test::TestXConnection x;
    ruvello::test::WindowManager openbox (x);
    ASSERT_TRUE (openbox.isRunning()) << "openbox did not start";

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* gate = findParameter (*plugin, "Gate");
    ASSERT_NE (gate, nullptr);
    const auto gatePercent = [gate] { return 5.0f + 95.0f * gate->getValue(); };

    EditorWindow window (*plugin, {}, 0);
    ASSERT_NE (window.getEditor(), nullptr);
    ASSERT_TRUE (waitUntilShown (window)) << "the view never showed";
    const auto host = window.getNativeWindow();
    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return readWindowState (x, host) == 1; })) << "openbox does not manage the host's window";

    // A preset chosen in the preset selector's list: the selector keeps the
    // keyboard focus. The browser is seen by its left margin, where the view
    // shows only its background, whatever the preset; the selector's
    // tooltip, right of the pointer, leaves it alone.
    const auto selector = findInView (window, Placed::presetSelector);
    const PresetBrowserPlaces browser (selector);
    const juce::Rectangle<int> browserMargin { browser.header.getX() - 8, browser.header.getY(), 6, 40 };
    const auto closedBrowser = readView (pixels, window, browserMargin);
    ASSERT_TRUE (clickUntilChanged (window, selector.getCentre(), browserMargin)) << "a click on the preset selector opened no browser";
    const auto secondCard = browser.firstCard.translated (0, browser.firstCard.getHeight());
    click (window, { secondCard.getX() + 40, secondCard.getCentreY() });
    ASSERT_TRUE (pumpHostMessagesUntil ([&] { return readView (pixels, window, browserMargin) == closedBrowser; }))
        << "choosing a preset left the browser open";
    ASSERT_GT (std::abs (gatePercent() - 55.0f), 1.0f) << "GATE already reads 55 %";

    // Openbox has handled that click, and the view has the X focus again.
    ASSERT_TRUE (openbox.waitUntilIdle()) << "openbox did not answer";
    const auto viewHasTheFocus = [&] { return user.hasInputFocus (host) && x.getInputFocus() != host; };
    ASSERT_TRUE (pumpHostMessagesUntil (viewHasTheFocus)) << "the view has not the X focus: " << describeInputFocus (window);

    const auto* editor = window.getEditor();
    click (window, findGateValueLabel (editor->getWidth(), editor->getHeight()));

    // The view takes the X focus back while it handles the click: then the
    // focus gain is queued for it before the keys typed now.
    ASSERT_TRUE (openbox.waitUntilIdle()) << "openbox did not answer";
    ASSERT_TRUE (pumpHostMessagesUntil (viewHasTheFocus)) << "after the click, the view has not the X focus: " << describeInputFocus (window);
    user.type ("55");
    user.pressKey ("Return");

    EXPECT_TRUE (pumpHostMessagesUntil ([&] { return std::abs (gatePercent() - 55.0f) < 0.01f; }))
        << "GATE reads " << gatePercent() << " %, not the 55 % typed into its field";
    EXPECT_EQ (readView (pixels, window, browserMargin), closedBrowser) << "Return opened the preset browser";
}

// A click on the view acts once: a Return or a space typed afterwards, which
// reach the view (JUCE gives the window clicked the X focus), changes nothing
// the user sees, after a click on the background or on a button.
TEST_F (Vst3HostWithUser, ReturnAndSpaceAfterAClickOnTheViewChangeNothing)
{
    const ruvello::test::TestXConnection x;
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EditorWindow window (*plugin, { 30, 30 });
    const auto* view = window.getEditor();
    ASSERT_NE (view, nullptr);
    ASSERT_TRUE (waitUntilShown (window)) << "the view never showed";

    const auto width = view->getWidth();
    const auto height = view->getHeight();
    const auto host = window.getNativeWindow();
    const auto selector = findInView (window, Placed::presetSelector);
    const auto pageLabel = findControlArea (Placed::pageLabel, width, height);
    const auto nextPage = findControlArea (Placed::nextPageButton, width, height).getCentre();

    // The preset's name as the selector shows it, once two reads agree, with
    // the pointer away from the view (nothing hovered, no tooltip).
    const auto readShownPreset = [&]
    {
        user.movePointer (0, 0);
        std::vector<std::uint32_t> previous, shown;
        pumpHostMessagesUntil ([&]
                               {
                                   previous = std::exchange (shown, readView (pixels, window, selector));
                                   return ! shown.empty() && shown == previous;
                               });
        return shown;
    };

    struct Case
    {
        const char* name;
        juce::Point<int> clicked;
        bool choosesAPreset;
    };

    const Case cases[] {
        { "the background", findBackgroundPoint (width, height), false },
        { "the next-preset button", findInView (window, Placed::nextPresetButton).getCentre(), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (c.choosesAPreset)
        {
            ASSERT_TRUE (clickUntilChanged (window, c.clicked, selector)) << "the click chose no other preset";
        }
        else
        {
            click (window, c.clicked);
        }

        // Once the view's window has the X focus, the keys go to it.
        ASSERT_TRUE (pumpHostMessagesUntil ([&] { return user.hasInputFocus (host) && x.getInputFocus() != host; }))
            << "the click left the X focus outside the view: " << describeInputFocus (window);
        const auto shown = readShownPreset();
        user.pressKey ("Return");
        user.pressKey ("space");

        // Once the view shows the next effects page, clicked after the keys,
        // it has handled them.
        ASSERT_TRUE (clickUntilChanged (window, nextPage, pageLabel)) << "a click on the next-page button did not change the page";
        EXPECT_TRUE (readShownPreset() == shown) << "a key changed the preset";
    }
}
