/*
 * Drives the plugin editor through test::EditorFixture to check its call-out boxes. It covers
 * which panel each knob's settings or follow button opens, where the panel sits, which look and
 * cursor it shows, and how clicks, host resizes and closing the window shut it. Each Opener row
 * names a button. open() presses it and returns the box it added to the editor's callOuts, and
 * shownPanel() unwraps the panel from an AdvancedSettingsOverlay. A hidden box stays in callOuts
 * until the editor's timerCallback prunes it, so tests that count boxes stop the timer and tick by
 * hand.
 */
#include "editor/EditorTestFixture.h"

#include "core/ParameterIds.h"
#include "editor/panels/AdvancedSettingsOverlay.h"
#include "editor/panels/AdvancedSettingsPanel.h"
#include "editor/panels/AutoStutterSettingsPanel.h"
#include "editor/BrowserTestSupport.h"
#include "editor/desktop/DragHandCursor.h"
#include "editor/panels/FollowSettingsPanel.h"
#include "editor/PanelTestSupport.h"
#include "editor/presets/PresetBrowserLookAndFeel.h"
#include "editor/panels/SettingsChoiceLookAndFeel.h"
#include "look/ComponentProperties.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

namespace ruvello
{
namespace
{
using namespace editor;
using test::EditorFixture;

/** How a user opens a call-out: a knob on a page, and which of its buttons. */
struct Opener
{
    const char* name;
    int page;
    int knobCode;    // an effect index, or one of the fixed knobs below
    bool followButton;

    // Negative codes pick the editor's fixed knobs; any other code is used directly as an index
    // into effectKnobs.
    ParameterKnob* knob (RuvelloAudioProcessorEditor& e) const
    {
        switch (knobCode)
        {
            case gate: return &e.gateKnob;
            case filter: return &e.filterKnob;
            case stutter: return &e.stutterKnob;
            default: return e.effectKnobs[static_cast<size_t> (knobCode)].get();
        }
    }

    // The fixed knobs use negative codes so they cannot collide with effect indices, which are
    // non-negative array indices.
    static constexpr int gate = -1, filter = -2, stutter = -3;
};

/** Presses the button as a user would; the call-out opens from its click action. */
juce::CallOutBox* open (RuvelloAudioProcessorEditor& e, const Opener& opener)
{
    // The knob's page is chosen first, as a user would switch pages before reaching the knob.
    e.setEffectPage (opener.page);
    auto* knob = opener.knob (e);
    // The count taken before the click tells a new box from one already open, so a press that
    // opens nothing returns nullptr.
    const auto before = e.callOuts.size();
    test::clickButton (opener.followButton ? static_cast<juce::Button&> (knob->followButton)
                                           : static_cast<juce::Button&> (knob->settingsButton));
    // A new box is appended, so the newest one is at the back.
    return e.callOuts.size() > before ? &e.callOuts.back()->box : nullptr;
}

juce::Component* shownPanel (juce::CallOutBox& box)
{
    // The box's first child is its content.
    auto* content = box.getChildComponent (0);

    // Settings call-outs put the panel inside an AdvancedSettingsOverlay; any other content is
    // returned as it is.
    if (auto* overlay = dynamic_cast<AdvancedSettingsOverlay*> (content))
        return &overlay->getPanel();

    return content;
}

/** Ends a call-out as a press outside it would, and lets the box hide. */
void closeCallOut (juce::CallOutBox& box)
{
    box.dismiss();
    // Pending messages are delivered so the box has hidden before the caller looks at it.
    test::deliverPendingMessages();
}

// Each detail row's name is the title its panel must show, and page is the effect page where the
// knob is found.
const Opener detailOpeners[] = {
    { "GATE", 0, Opener::gate, false },
    { "FADE", 0, ruvello::effect::fade, false },
    { "FILTER", 0, Opener::filter, false },
    { "DISTORT", 1, ruvello::effect::distort, false },
    { "VIBRATO", 2, ruvello::effect::vibrato, false },
    { "TREMOLO", 2, ruvello::effect::tremolo, false },
    { "FLANGER", 2, ruvello::effect::flanger, false },
    { "PHASER", 2, ruvello::effect::phaser, false },
    { "DELAY", 3, ruvello::effect::delay, false },
    { "REVERB", 3, ruvello::effect::reverb, false },
};

// Follow rows press the knob's follow button instead; their names are the FollowSettingsPanel
// titles.
const Opener followOpeners[] = {
    { "GATE / FOLLOW", 0, Opener::gate, true },
    { "FILTER / FOLLOW", 0, Opener::filter, true },
    { "PHONE / FOLLOW", 1, ruvello::effect::phone, true },
    { "DISTORT / FOLLOW", 1, ruvello::effect::distort, true },
    { "LO-FI / FOLLOW", 1, ruvello::effect::loFi, true },
    { "VIBRATO / FOLLOW", 2, ruvello::effect::vibrato, true },
    { "TREMOLO / FOLLOW", 2, ruvello::effect::tremolo, true },
    { "FLANGER / FOLLOW", 2, ruvello::effect::flanger, true },
    { "PHASER / FOLLOW", 2, ruvello::effect::phaser, true },
    { "DELAY / FOLLOW", 3, ruvello::effect::delay, true },
    { "REVERB / FOLLOW", 3, ruvello::effect::reverb, true },
};

/** The components under root, root included, whose shown cursor JUCE would
    decode from its built-in GIF. */
juce::StringArray componentsShowingJucesDraggingHand (juce::Component& root)
{
    juce::StringArray found;

    // Asks the component's look and feel which cursor it would show, and compares that with JUCE's
    // standard dragging hand.
    if (root.getLookAndFeel().getMouseCursorFor (root) == juce::MouseCursor::DraggingHandCursor)
        found.add (typeid (root).name() + juce::String (" ") + root.getName());

    // Recurses through every child, so components inside an open box, itself a child of the
    // editor, are covered too.
    for (auto* child : root.getChildren())
        found.addArray (componentsShowingJucesDraggingHand (*child));

    return found;
}
} // namespace

TEST (RuvelloAudioProcessorEditorCallOuts, EachButtonOpensItsPanel)
{
    struct Case
    {
        const Opener& opener;
        int numKnobs;    // detail panels only
    };

    // Expected knob counts for each detail panel: GATE 2, FADE 1, FILTER 4, DISTORT 1, and 2 for
    // the rest.
    const Case detailCases[] = {
        { detailOpeners[0], 2 }, { detailOpeners[1], 1 }, { detailOpeners[2], 4 }, { detailOpeners[3], 1 },
        { detailOpeners[4], 2 }, { detailOpeners[5], 2 }, { detailOpeners[6], 2 }, { detailOpeners[7], 2 },
        { detailOpeners[8], 2 }, { detailOpeners[9], 2 },
    };

    EditorFixture f;

    for (const auto& c : detailCases)
    {
        SCOPED_TRACE (c.opener.name);
        auto& e = f.openEditor();
        auto* box = open (e, c.opener);
        ASSERT_NE (box, nullptr);

        auto* panel = dynamic_cast<AdvancedSettingsPanel*> (shownPanel (*box));
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->titleLabel.getText(), c.opener.name);
        EXPECT_EQ (panel->knobs.size(), static_cast<size_t> (c.numKnobs));
        // A detail box is modal once open.
        EXPECT_TRUE (box->isCurrentlyModal());
    }

    for (const auto& opener : followOpeners)
    {
        SCOPED_TRACE (opener.name);
        auto& e = f.openEditor();
        auto* box = open (e, opener);
        ASSERT_NE (box, nullptr);

        auto* panel = dynamic_cast<FollowSettingsPanel*> (shownPanel (*box));
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->titleLabel.getText(), opener.name);
    }

    auto& e = f.openEditor();
    // The stutter knob's settings button opens an AutoStutterSettingsPanel rather than a detail
    // panel.
    auto* box = open (e, { "AUTO STUTTER", 0, Opener::stutter, false });
    ASSERT_NE (box, nullptr);
    EXPECT_NE (dynamic_cast<AutoStutterSettingsPanel*> (shownPanel (*box)), nullptr);
}

TEST (RuvelloAudioProcessorEditorCallOuts, NothingInTheWindowOrAnOpenPanelShowsJucesDraggingHand)
{
    std::vector<Opener> openers (std::begin (detailOpeners), std::end (detailOpeners));
    openers.insert (openers.end(), std::begin (followOpeners), std::end (followOpeners));
    openers.push_back ({ "AUTO STUTTER", 0, Opener::stutter, false });

    // SharedResourcePointer shares one DragHandCursor among all its pointers while any of them
    // lives, so this one reaches the same instance as any other.
    const juce::SharedResourcePointer<DragHandCursor> hand;
    EditorFixture f;

    for (const auto& opener : openers)
    {
        SCOPED_TRACE (opener.name);
        auto& e = f.openEditor();
        ASSERT_NE (open (e, opener), nullptr);
        // An empty list means that no component in the editor tree, the open box included, reports
        // JUCE's dragging hand.
        EXPECT_EQ (componentsShowingJucesDraggingHand (e).joinIntoString (", "), "");
        // The waveform view must show the plugin's own hand cursor instead.
        EXPECT_EQ (e.waveformView.getLookAndFeel().getMouseCursorFor (e.waveformView), hand->getCursor());
    }
}

TEST (RuvelloAudioProcessorEditorCallOuts, PanelsSitBesideTheirButtonAndInsideTheWindow)
{
    // The smallest size, the default, a large one and a wide but short one, so that panels meet
    // each window edge.
    const juce::Point<int> sizes[] = { { 775, 525 }, { 950, 630 }, { 1375, 950 }, { 1375, 525 } };
    EditorFixture f;

    for (const auto size : sizes)
    {
        // Both opener tables are walked through a pointer to their first row, and the count is
        // picked by which table that is.
        for (const auto* list : { &detailOpeners[0], &followOpeners[0] })
        {
            const auto count = list == &detailOpeners[0] ? std::size (detailOpeners) : std::size (followOpeners);

            for (size_t i = 0; i < count; ++i)
            {
                const auto& opener = list[i];
                SCOPED_TRACE (testing::Message() << size.x << " x " << size.y << " " << opener.name);
                auto& e = f.openEditorSized (size.x, size.y);
                auto* box = open (e, opener);
                ASSERT_NE (box, nullptr);

                auto* panel = shownPanel (*box);
                auto* knob = opener.knob (e);
                // The follow or settings button the panel was opened from.
                auto& button = opener.followButton ? static_cast<juce::Component&> (knob->followButton) : knob->settingsButton;
                // The button's bounds are relative to its knob, so they are mapped into editor
                // coordinates before being compared with the panel.
                const auto anchor = e.getLocalArea (knob, button.getBounds());
                const auto placed = e.getLocalArea (panel, panel->getLocalBounds());
                // Panels must keep 12 pixels clear of every window edge.
                const auto inside = e.getLocalBounds().reduced (12);

                // The box covers the window exactly; the panel keeps its own size.
                EXPECT_EQ (box->getBounds(), e.getLocalBounds());
                EXPECT_EQ (placed.getWidth(), panel->getWidth());
                EXPECT_TRUE (inside.contains (placed)) << placed.toString();
                // A panel must not cover the button it was opened from.
                EXPECT_FALSE (placed.intersects (anchor)) << placed.toString() << " over " << anchor.toString();

                // Centred over its button unless pulled in from an edge.
                const auto pulledIn = placed.getX() == inside.getX() || placed.getRight() == inside.getRight();

                // Only a panel not pressed against the 12 pixel margin is checked for centring,
                // allowing 1 pixel for rounding.
                if (! pulledIn)
                {
                    EXPECT_LE (std::abs (placed.getCentreX() - anchor.getCentreX()), 1) << placed.toString();
                }
            }
        }
    }

    // The rightmost knob's wide panel is pulled left to stay 12 pixels inside.
    for (const auto size : { juce::Point<int> (775, 525), juce::Point<int> (1375, 525) })
    {
        auto& e = f.openEditorSized (size.x, size.y);
        // FILTER's four-knob panel is opened at both the narrowest and the widest width.
        auto* panel = shownPanel (*open (e, detailOpeners[2]));
        // Its right edge lands exactly at the window's width less 12.
        EXPECT_EQ (e.getLocalArea (panel, panel->getLocalBounds()).getRight(), size.x - 12);
    }
}

TEST (RuvelloAudioProcessorEditorCallOuts, SettingsPanelsUseTheOverlayAndTheBrowserLook)
{
    EditorFixture f;
    auto& e = f.openEditor();
    auto* box = open (e, detailOpeners[0]);
    ASSERT_NE (box, nullptr);

    // Settings boxes take the preset browser's look and are children of the editor, with the
    // overlay covering the whole window.
    EXPECT_EQ (&box->getLookAndFeel(), &getPresetBrowserLookAndFeel());
    EXPECT_EQ (box->getParentComponent(), &e);
    EXPECT_NE (dynamic_cast<AdvancedSettingsOverlay*> (box->getChildComponent (0)), nullptr);
    EXPECT_EQ (box->getChildComponent (0)->getBounds(), e.getLocalBounds());

    // Presses within the panel's margin keep it; presses farther out close it.
    auto& overlay = *box->getChildComponent (0);
    auto* panel = shownPanel (*box);
    // A point 6 pixels up and left of the panel's corner still hits the overlay. 3 pixels farther
    // left it no longer does, which marks where the margin ends.
    const auto near = panel->getBounds().getTopLeft() - juce::Point<int> (6, 6);
    EXPECT_TRUE (overlay.hitTest (near.x, near.y));
    EXPECT_FALSE (overlay.hitTest (near.x - 3, near.y));

    // The editor's next tick deletes a closed box, so it may be gone already.
    const juce::Component::SafePointer<juce::Component> safeBox (box);
    // A press just beyond the margin, sent straight to the overlay with its position in the box's
    // coordinates, dismisses the box.
    overlay.mouseDown (test::makeMouseEvent (*box, box->getLocalPoint (&overlay, near - juce::Point<int> (3, 0))));
    test::deliverPendingMessages();
    // A SafePointer goes null if the box was deleted, so both a deleted box and a hidden one count
    // as closed.
    EXPECT_TRUE (safeBox == nullptr || ! safeBox->isVisible());
    // No modal component remains once the box is closed.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST (RuvelloAudioProcessorEditorCallOuts, AutoStutterCallOutKeepsTheWindowLook)
{
    const juce::Point<int> sizes[] = { { 775, 525 }, { 1375, 950 } };
    EditorFixture f;

    for (const auto size : sizes)
    {
        SCOPED_TRACE (size.toString());
        auto& e = f.openEditorSized (size.x, size.y);
        auto* box = open (e, { "AUTO STUTTER", 0, Opener::stutter, false });
        ASSERT_NE (box, nullptr);

        const auto anchor = e.getLocalArea (&e.stutterKnob, e.stutterKnob.settingsButton.getBounds());
        auto* panel = shownPanel (*box);
        const auto placed = e.getLocalArea (panel, panel->getLocalBounds());

        // Unlike the settings boxes, the Auto Stutter box keeps the editor's own look. Its panel
        // is 326 x 206 at both sizes, and the box stays within the window without covering the
        // stutter knob's settings button.
        EXPECT_EQ (&box->getLookAndFeel(), &e.lookAndFeel);
        EXPECT_EQ (placed.getWidth(), 326);
        EXPECT_EQ (placed.getHeight(), 206);
        EXPECT_TRUE (e.getLocalBounds().contains (box->getBounds())) << box->getBounds().toString();
        EXPECT_FALSE (placed.intersects (anchor));
        EXPECT_TRUE (box->isCurrentlyModal());
    }
}

TEST (RuvelloAudioProcessorEditorCallOuts, FollowOnlyForTargetsThatHaveIt)
{
    EditorFixture f;
    auto& e = f.openEditor();

    // showFollowSettings is called directly with targets -1, 2, 3, 6, 7 and 15, and none of them
    // opens a box.
    for (const auto target : { -1, 2, 3, 6, 7, 15 })
    {
        e.showFollowSettings (e.gateKnob, target);
        EXPECT_TRUE (e.callOuts.empty()) << target;
    }

    // Target 8 opens a follow panel titled for LO-FI although the gate knob is passed, so the
    // panel is chosen by the target, not by the knob.
    e.showFollowSettings (e.gateKnob, 8);
    ASSERT_EQ (e.callOuts.size(), 1u);
    EXPECT_EQ (dynamic_cast<FollowSettingsPanel*> (shownPanel (e.callOuts[0]->box))->titleLabel.getText(), "LO-FI / FOLLOW");
}

TEST (RuvelloAudioProcessorEditorCallOuts, CallOutsOpenInTurnAndArePrunedOnceHidden)
{
    EditorFixture f;
    auto& e = f.openEditor();

    // The test ticks by hand, so nothing is pruned behind its back.
    e.stopTimer();

    auto* first = open (e, detailOpeners[0]);
    ASSERT_NE (first, nullptr);
    closeCallOut (*first);
    // A closed box hides but stays in callOuts until the next tick.
    EXPECT_FALSE (first->isVisible());

    auto* second = open (e, followOpeners[1]);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (e.callOuts.size(), 2u);

    // One tick removes the hidden first box and keeps the visible second one.
    e.timerCallback();
    ASSERT_EQ (e.callOuts.size(), 1u);
    EXPECT_EQ (&e.callOuts[0]->box, second);

    closeCallOut (*second);
    e.timerCallback();
    // Once the second box is closed too, the next tick empties the list.
    EXPECT_TRUE (e.callOuts.empty());
}

TEST (RuvelloAudioProcessorEditorCallOuts, DepthKnobOfAnOpenPanelShowsTheLiveFollowValue)
{
    const struct
    {
        const Opener& opener;
        int target;
        float live;
        const char* shown;
    } cases[] = {
        { detailOpeners[4], followTarget::vibrato, 150.0f, "150.0%" },
        { detailOpeners[5], followTarget::tremolo, 25.0f, "25.0%" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.opener.name);
        EditorFixture f;
        // Follow must be enabled for the target and power switched on before the live follow value
        // is shown.
        f.setValue (followParameterIds[static_cast<size_t> (c.target)][followColumn::enabled], 1.0f);
        f.setValue (ids::power, 1.0f);
        // The processor's display state holds the live follow value that the editor reads on its
        // tick.
        f.processor->displayState.followValues[static_cast<size_t> (c.target)].store (c.live);

        auto& e = f.openEditor();
        auto* panel = dynamic_cast<AdvancedSettingsPanel*> (shownPanel (*open (e, c.opener)));
        ASSERT_NE (panel, nullptr);
        // knobs[1] is the depth knob named in the test.
        auto& depth = *panel->knobs[1];

        // A tick copies the live value into the knob's label, with one decimal and a percent sign,
        // and into the followDisplayValue property of its slider.
        e.timerCallback();
        EXPECT_EQ (depth.valueLabel.getText(), c.shown);
        EXPECT_FLOAT_EQ (static_cast<float> (depth.mainSlider.getProperties()[propertyKeys::followDisplayValue]), c.live);

        // Follow switched off: the knob shows its own value again.
        f.setValue (followParameterIds[static_cast<size_t> (c.target)][followColumn::enabled], 0.0f);
        e.timerCallback();
        // With follow off, the next tick removes the property, so the slider shows its own value
        // again.
        EXPECT_FALSE (depth.mainSlider.getProperties().contains (propertyKeys::followDisplayValue));
    }
}

TEST (RuvelloAudioProcessorEditorCallOuts, ClosingTheWindowWithAPanelOpenLeavesNothingBehind)
{
    /** Counts a parameter's change gestures. */
    struct GestureCounter final : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        // Only gesture starts and ends are counted; value changes are ignored.
        void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }
        int begun = 0, ended = 0;
    };

    for (const auto& opener : { detailOpeners[0], followOpeners[0] })
    {
        SCOPED_TRACE (opener.name);
        EditorFixture f;
        auto& e = f.openEditor();
        auto* box = open (e, opener);
        ASSERT_NE (box, nullptr);
        juce::Component::SafePointer<juce::Component> safeBox (box);

        // A detail knob held mid-drag while another one's value is being typed.
        auto* panel = shownPanel (*box);
        auto* detail = dynamic_cast<AdvancedSettingsPanel*> (panel);
        // A follow box shows a FollowSettingsPanel, whose rangePanel carries the detail knobs.
        if (detail == nullptr)
            detail = dynamic_cast<FollowSettingsPanel*> (panel)->rangePanel.get();

        // The parameter driven by the first detail knob: gateFollowFrom in the follow panel and
        // gateAttack in the detail one.
        const auto id = opener.followButton ? juce::String ("gateFollowFrom") : juce::String ("gateAttack");
        GestureCounter gestures;
        f.parameter (id).addListener (&gestures);

        auto& slider = detail->knobs[0]->mainSlider;
        // Pressing the slider starts one gesture on that parameter and leaves it held.
        slider.mouseDown (test::makeMouseEvent (slider, slider.getLocalBounds().getCentre()));
        EXPECT_EQ (gestures.begun, 1);
        // Typing into the second knob's label leaves a text edit open at the same time.
        test::typeInto (detail->knobs[1]->valueLabel, "12");

        // The editor is closed with the drag held and the edit open, and pending messages are
        // delivered so any deferred clean-up runs.
        f.closeEditor();
        test::deliverPendingMessages();

        // The box must be deleted, every begun gesture ended and no modal component left.
        EXPECT_EQ (safeBox.getComponent(), nullptr);
        EXPECT_EQ (gestures.ended, gestures.begun);
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        // The listener is removed while the parameter still exists.
        f.parameter (id).removeListener (&gestures);
    }
}

} // namespace ruvello

namespace ruvello
{

TEST (RuvelloAudioProcessorEditorCallOuts, ClicksThroughTheWindowCloseOnlyBeyondThePanelsMargin)
{
    struct Case
    {
        const char* name;
        juce::Point<int> offset;    // from the panel's top-left corner
        bool closes;
    };

    // Offsets are measured from the panel's top-left corner: 6 pixels out stays within the margin,
    // and 10 pixels out is beyond it.
    const Case cases[] = {
        { "far away", { -150, -150 }, true },
        { "just beyond the margin", { -10, 20 }, true },
        { "inside the margin", { -6, 20 }, false },
        { "on the panel's paper", { 4, 60 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        test::EditorFixture f;
        // Each case builds its own fixture at 1375 x 950 and shows the editor on the desktop. The
        // press and release then go through test::UserInput rather than straight to the overlay.
        f.openEditorSized (1375, 950);
        f.showOnDesktop();
        auto& e = f.editor();

        e.setEffectPage (3);
        // REVERB's settings button on page 3 opens the only box.
        test::clickButton (e.effectKnobs[ruvello::effect::reverb]->settingsButton);
        ASSERT_EQ (e.callOuts.size(), 1u);
        auto& box = e.callOuts[0]->box;
        auto& overlay = *box.getChildComponent (0);
        const auto& panel = dynamic_cast<editor::AdvancedSettingsOverlay&> (overlay).getPanel();

        // The panel's position is in the overlay's coordinates, so the point is mapped into the
        // box that receives the mouse events.
        const auto at = box.getLocalPoint (&overlay, panel.getPosition() + c.offset).toFloat();
        test::UserInput::mouseDown (box, at);
        test::UserInput::mouseUp (box, at);

        // Once hidden, the box is deleted by the window's next tick.
        const juce::Component::SafePointer<juce::CallOutBox> safeBox (&box);
        // Closed means deleted or hidden, since the window's tick deletes a hidden box.
        const auto isClosed = [&safeBox] { return safeBox == nullptr || ! safeBox->isVisible(); };
        test::deliverPendingMessages();

        // The box hides from its modal callback, which JUCE delivers through
        // a posted update: on a busy machine it can arrive after the queue
        // first runs dry, so a closing click is given a bounded while.
        for (int i = 0; c.closes && ! isClosed() && i < 400; ++i)
            test::runMessageLoopFor (5);

        // A press that should close the box is waited on for up to 400 runs of 5 ms, about 2 s. A
        // press that should keep it open is judged at once.
        EXPECT_EQ (isClosed(), c.closes);
        // A modal component remains exactly when the box stays open.
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent() == nullptr, c.closes);
    }
}

} // namespace ruvello

namespace ruvello
{

TEST (RuvelloAudioProcessorEditorCallOuts, AnIdleTickRendersNothingAnewBehindOrInAnOpenPanel)
{
    test::EditorFixture f;
    auto& e = f.openEditor();
    // FLANGER's follow button on page 2 opens a FollowSettingsPanel inside an overlay.
    e.setEffectPage (2);
    test::clickButton (e.effectKnobs[ruvello::effect::flanger]->followButton);
    ASSERT_EQ (e.callOuts.size(), 1u);

    auto* follow = dynamic_cast<editor::FollowSettingsPanel*> (
        &dynamic_cast<editor::AdvancedSettingsOverlay&> (*e.callOuts[0]->box.getChildComponent (0)).getPanel());
    ASSERT_NE (follow, nullptr);

    // A snapshot of the editor with its children, the open box included, makes every visible
    // component paint.
    const auto render = [&e] { return e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f); };
    // The first tick and render fill the caches, and the render counts taken afterwards are the
    // baseline.
    e.timerCallback();
    render();

    const auto windowRenders = e.lookAndFeel.getImageCache().getNumRenders();
    const auto choiceRenders = editor::getSettingsChoiceLookAndFeel().getImageCache().getNumRenders();
    // The follow panel's background has been rendered exactly once.
    EXPECT_EQ (follow->getNumBackgroundRenders(), 1u);

    // A second, idle tick and render must reuse every cached image.
    e.timerCallback();
    render();

    // Neither the window's look nor the settings choice look renders anything anew, and the follow
    // panel's background is not redrawn.
    EXPECT_EQ (e.lookAndFeel.getImageCache().getNumRenders(), windowRenders);
    EXPECT_EQ (editor::getSettingsChoiceLookAndFeel().getImageCache().getNumRenders(), choiceRenders);
    EXPECT_EQ (follow->getNumBackgroundRenders(), 1u);
}

} // namespace ruvello

namespace ruvello
{

TEST (RuvelloAudioProcessorEditorCallOuts, AHostResizeClosesWhatIsOpenOverTheWindowAsAClickOutsideWould)
{
    // Each kind of thing that can be open over the window when the host resizes it.
    enum class Opened
    {
        settingsPanel,
        followPanel,
        autoStutterBox,
        presetBrowser,
        suggestionsOfATypedValue,
        pageChooser
    };

    struct Case
    {
        const char* name;
        Opened opened;
    };

    const Case cases[] = {
        { "REVERB settings, a knob held", Opened::settingsPanel },
        { "PHASER Follow, a knob held", Opened::followPanel },
        { "Auto Stutter box", Opened::autoStutterBox },
        { "preset browser", Opened::presetBrowser },
        { "GATE typed, its suggestions open", Opened::suggestionsOfATypedValue },
        { "page chooser", Opened::pageChooser },
    };

    struct Resize
    {
        int fromWidth, fromHeight, toWidth, toHeight;
    };

    // From the large size down to the smallest, and back up again.
    const Resize resizes[] = { { 1375, 950, 775, 525 }, { 775, 525, 1375, 950 } };

    for (const auto& r : resizes)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + ", " + juce::String (r.fromWidth) + " x " + juce::String (r.fromHeight)
                          + " to " + juce::String (r.toWidth) + " x " + juce::String (r.toHeight));
            test::EditorFixture f;
            auto& e = f.openEditorSized (r.fromWidth, r.fromHeight);
            f.showOnDesktop();

            // The test ticks by hand, so nothing is pruned behind its back.
            e.stopTimer();

            // Collects the gestures begun and ended on any of the processor's parameters.
            test::ParameterGestureCounts gestures;
            f.processor->addListener (&gestures);

            juce::Component::SafePointer<juce::Component> shown;
            // Set only for the settings and follow panels, whose first detail knob is held
            // mid-drag.
            juce::Slider* held = nullptr;

            switch (c.opened)
            {
                case Opened::settingsPanel:
                case Opened::followPanel:
                {
                    const auto isFollow = c.opened == Opened::followPanel;
                    // PHASER / FOLLOW and REVERB, matching the case names.
                    auto* box = open (e, isFollow ? followOpeners[8] : detailOpeners[9]);
                    ASSERT_NE (box, nullptr);
                    shown = box;
                    auto* panel = shownPanel (*box);
                    auto* detail = isFollow ? dynamic_cast<FollowSettingsPanel&> (*panel).rangePanel.get()
                                            : dynamic_cast<AdvancedSettingsPanel*> (panel);
                    held = &detail->knobs[0]->mainSlider;
                    break;
                }
                case Opened::autoStutterBox:
                    test::clickButton (e.stutterKnob.settingsButton);
                    ASSERT_EQ (e.callOuts.size(), 1u);
                    shown = &e.callOuts[0]->box;
                    break;
                case Opened::presetBrowser:
                    e.presetSelector.showPopup();
                    shown = e.presetSelector.getCurrentCallOut();
                    break;
                case Opened::suggestionsOfATypedValue:
                    // Clicking the GATE value label and pumping messages opens its text editor. 42
                    // is typed but not confirmed, which leaves the value suggestions shown.
                    test::UserInput::click (e.gateKnob.valueLabel);
                    test::pumpMessages (30);
                    ASSERT_NE (e.gateKnob.valueLabel.getCurrentTextEditor(), nullptr);
                    e.gateKnob.valueLabel.getCurrentTextEditor()->setText ("42", false);
                    shown = &e.valueSuggestions;
                    break;
                case Opened::pageChooser:
                    // The page chooser uses the same valueSuggestions component.
                    e.showEffectPageChooser();
                    shown = &e.valueSuggestions;
                    break;
            }

            ASSERT_NE (shown.getComponent(), nullptr);
            ASSERT_TRUE (shown->isVisible());

            if (held != nullptr)
            {
                // Pressing the slider starts one gesture that is still held when the resize comes.
                held->mouseDown (test::makeMouseEvent (*held, held->getLocalBounds().getCentre()));
                ASSERT_EQ (gestures.begun.size(), 1u);
            }

            // The page and the GATE value are kept to check that the resize changes nothing else.
            const auto page = e.effectPage;
            const auto gateBefore = f.value (ids::gate);

            // The host sets the new size.
            e.setSize (r.toWidth, r.toHeight);

            // The resize alone must hide what was open, leave no modal component and end the held
            // gesture.
            EXPECT_FALSE (shown != nullptr && shown->isVisible());
            EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
            EXPECT_EQ (gestures.ended, gestures.begun);

            // The boxes are deleted as closed ones are: the browser by its own
            // modal callback, the settings call-outs by the window's next tick.
            EXPECT_TRUE (test::runMessageLoopUntil ([&] { return e.presetSelector.getCurrentCallOut() == nullptr; }));
            // A tick then deletes the hidden settings call-outs.
            e.timerCallback();
            EXPECT_TRUE (e.callOuts.empty());
            EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

            // A click elsewhere applies a typed value; nothing else was confirmed.
            EXPECT_FALSE (e.gateKnob.valueLabel.isBeingEdited());
            // Only the typed 42 is applied, as a click outside would apply it; every other case
            // leaves GATE as it was.
            EXPECT_NEAR (f.value (ids::gate), c.opened == Opened::suggestionsOfATypedValue ? 42.0f : gateBefore, 1.0e-3f);
            EXPECT_EQ (e.effectPage, page);

            // The window, at its new size, answers the next click.
            f.showOnDesktop();
            // The editor is shown again and the next page button must answer. Pages wrap over 4,
            // so page 3 goes back to 0.
            test::UserInput::click (e.nextPageButton);
            EXPECT_EQ (e.effectPage, (page + 1) % 4);

            // The listener is removed before the fixture that owns the processor goes.
            f.processor->removeListener (&gestures);
        }
    }
}

} // namespace ruvello
