/*
 * Tests how the editor switches effect pages and how its timing buttons and value-entry suggestion
 * list behave, all through a shared fixture that opens the window, sends clicks and reads
 * parameter values. The current page lives in two places, the editor's effectPage member and the
 * "effectPage" property of the processor's state tree. The page label shows it as a one-based
 * number over four. shownEffectTitles reads the visible lower knobs so each page's layout can be
 * compared by title. The timing tests check that the same buttons write different parameters
 * depending on whether auto-stutter is on.
 */
#include "editor/EditorTestFixture.h"

#include "core/ParameterIds.h"
#include "editor/window/EditorTables.h"

namespace ruvello
{
namespace
{

using test::EditorFixture;
using test::UserInput;
using namespace editor;

/** The titles of the effect knobs the window shows, left to right. */
juce::StringArray shownEffectTitles (RuvelloAudioProcessorEditor& e)
{
    // Only the editor's direct children are searched. A knob counts as shown when it is visible
    // and its top edge is at or below the lower panel's top, which keeps any knob higher in the
    // window out of the list.
    juce::Array<ParameterKnob*> shown;

    for (auto* child : e.getChildren())
        if (auto* knob = dynamic_cast<ParameterKnob*> (child))
            if (knob->isVisible() && knob->getBounds().getY() >= e.lowerPanelBounds.getY())
                shown.add (knob);

    // Child order says nothing about position, so sorting by x gives the left-to-right order the
    // expected lists use.
    std::sort (shown.begin(), shown.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
    juce::StringArray titles;

    for (auto* knob : shown)
        titles.add (knob->titleLabel.getText());

    return titles;
}

TEST (EditorPages, StoredPageIsClampedWhenTheWindowOpens)
{
    struct Case
    {
        int stored;
        int page;
        const char* label;
    };

    for (const auto& c : { Case { 7, 3, "4/4" }, Case { -2, 0, "1/4" }, Case { 2, 2, "3/4" } })
    {
        SCOPED_TRACE (c.stored);
        EditorFixture f;
        // The property is set before the window opens, so the editor reads it while it is being
        // built.
        f.processor->parameters.state.setProperty ("effectPage", c.stored, nullptr);
        auto& e = f.openEditor();
        EXPECT_EQ (e.effectPage, c.page);
        EXPECT_EQ (e.pageLabel.getText(), c.label);
        EXPECT_EQ (static_cast<int> (f.processor->parameters.state["effectPage"]), c.page);
    }
}

TEST (EditorPages, ArrowsWrapAroundAndEachPageShowsItsKnobs)
{
    EditorFixture f;
    auto& e = f.openEditor();
    f.showOnDesktop();

    struct Step
    {
        juce::Button* arrow;
        const char* label;
        juce::StringArray titles;
    };

    // The window starts on page 0 (checked below). So the first "previous" wraps to the last page,
    // which has only two knobs, and the fourth step's "next" wraps from the last page back to
    // "1/4".
    const Step steps[] = {
        { &e.previousPageButton, "4/4", { "DELAY", "REVERB" } },
        { &e.previousPageButton, "3/4", { "VIBRATO", "TREMOLO", "FLANGER", "PHASER" } },
        { &e.nextPageButton, "4/4", { "DELAY", "REVERB" } },
        { &e.nextPageButton, "1/4", { "GATE", "SMOOTH", "FADE", "FILTER" } },
        { &e.nextPageButton, "2/4", { "WIDTH", "PHONE", "DISTORT", "LO-FI" } },
    };

    EXPECT_EQ (shownEffectTitles (e), (juce::StringArray { "GATE", "SMOOTH", "FADE", "FILTER" }));

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.label);
        UserInput::click (*step.arrow);
        EXPECT_EQ (e.pageLabel.getText(), step.label);
        EXPECT_EQ (shownEffectTitles (e), step.titles);
    }
}

TEST (EditorPages, PageChooserShowsTheChosenPageAndStoresIt)
{
    EditorFixture f;
    auto& e = f.openEditor();
    f.showOnDesktop();

    // Clicking the label opens the page chooser in the shared suggestion list with one button per
    // page. Button index 2 reads "3/4", and choosing it stores index 2.
    UserInput::click (e.pageLabel);
    ASSERT_TRUE (e.valueSuggestions.isVisible());
    ASSERT_EQ (e.valueSuggestions.getShownCount(), 4);
    EXPECT_EQ (e.valueSuggestions.getButton (2).getButtonText(), "3/4");

    UserInput::click (e.valueSuggestions.getButton (2));

    EXPECT_FALSE (e.valueSuggestions.isVisible());
    EXPECT_EQ (e.pageLabel.getText(), "3/4");
    EXPECT_EQ (static_cast<int> (f.processor->parameters.state["effectPage"]), 2);
    EXPECT_EQ (shownEffectTitles (e), (juce::StringArray { "VIBRATO", "TREMOLO", "FLANGER", "PHASER" }));

    // Knobs of the other pages must be hidden, whether reached as named members or through the
    // effectKnobs table indexed by effect.
    for (auto* hidden : { &e.gateKnob, &e.smoothKnob, &e.filterKnob, &e.widthKnob })
        EXPECT_FALSE (hidden->isVisible()) << hidden->titleLabel.getText();

    for (auto e2 : { effect::fade, effect::phone, effect::distort, effect::loFi, effect::delay, effect::reverb })
        EXPECT_FALSE (e.effectKnobs[static_cast<size_t> (e2)]->isVisible());
}

TEST (EditorPages, ChosenValueIsRoundedToAPageNumber)
{
    EditorFixture f;
    auto& e = f.openEditor();
    e.showEffectPageChooser();
    ASSERT_TRUE (e.valueSuggestions.isVisible());
    // The choice is one-based and rounded: 4.4 becomes page 4, stored as index 3. A choice of 0.0
    // wraps to the last page, so the index stays 3.
    e.applyEffectPageChoice (4.4);
    EXPECT_EQ (e.effectPage, 3);
    e.applyEffectPageChoice (0.0);
    EXPECT_EQ (e.effectPage, 3) << "page 0 chosen wraps to the last page";
}

TEST (EditorPages, TimingButtonsChooseTheAutoTimingWhileAutoStutterIsOn)
{
    struct Step
    {
        // A pointer to member lets each step name the button it clicks on the one editor.
        juce::TextButton RuvelloAudioProcessorEditor::*button;
        float triplet, dotted;
        int timingMode;
    };

    EditorFixture f;
    auto& e = f.openEditor();
    f.showOnDesktop();
    // With auto-stutter on, the clicks change only the auto-stutter triplet and dotted flags and
    // the processor's timingMode. Clicking the chosen timing again clears it, so the second
    // triplet click gives mode 0 with both flags 0.
    f.setValue (ids::autoStutterEnabled, 1.0f);
    f.setValue (ids::mode, 1.0f);

    const Step steps[] = {
        { &RuvelloAudioProcessorEditor::tripletButton, 1.0f, 0.0f, 1 },
        { &RuvelloAudioProcessorEditor::tripletButton, 0.0f, 0.0f, 0 },
        { &RuvelloAudioProcessorEditor::dottedButton, 0.0f, 1.0f, 2 },
        { &RuvelloAudioProcessorEditor::tripletButton, 1.0f, 0.0f, 1 },
    };

    for (const auto& step : steps)
    {
        UserInput::click (e.*step.button);
        EXPECT_EQ (f.value (ids::autoStutterTriplet), step.triplet);
        EXPECT_EQ (f.value (ids::autoStutterDotted), step.dotted);
        EXPECT_EQ (f.processor->timingMode.mode.load(), step.timingMode);
        EXPECT_EQ (e.tripletButton.getToggleState(), step.timingMode == 1);
        EXPECT_EQ (e.dottedButton.getToggleState(), step.timingMode == 2);
        EXPECT_EQ (f.value (ids::mode), 1.0f) << "the host's mode is left alone";
    }
}

TEST (EditorPages, TimingButtonsSetTheModeWhileAutoStutterIsOff)
{
    struct Step
    {
        juce::TextButton RuvelloAudioProcessorEditor::*button;
        float mode;
    };

    EditorFixture f;
    auto& e = f.openEditor();
    f.showOnDesktop();
    // With auto-stutter off, the buttons write ids::mode directly: triplet 1, dotted 2, free ms 3.
    // Clicking the button of the current mode sets 0, so triplet on mode 1 gives 0 and a second
    // free-ms click also gives 0.
    f.setValue (ids::mode, 1.0f);

    const Step steps[] = {
        { &RuvelloAudioProcessorEditor::tripletButton, 0.0f },
        { &RuvelloAudioProcessorEditor::freeMsButton, 3.0f },
        { &RuvelloAudioProcessorEditor::freeMsButton, 0.0f },
        { &RuvelloAudioProcessorEditor::dottedButton, 2.0f },
        { &RuvelloAudioProcessorEditor::tripletButton, 1.0f },
    };

    for (const auto& step : steps)
    {
        UserInput::click (e.*step.button);
        EXPECT_EQ (f.value (ids::mode), step.mode);
        // The buttons follow at once, not on the next tick.
        EXPECT_EQ (e.freeMsButton.getToggleState(), step.mode == 3.0f);
        // The free-time knob is visible only while the mode is 3.
        EXPECT_EQ (e.freeTimeKnob.isVisible(), step.mode == 3.0f);
        EXPECT_EQ (e.tripletButton.getToggleState(), step.mode == 1.0f);
    }
}

TEST (EditorPages, TimingButtonsBracketEveryWriteWithAGestureAndSkipEqualValues)
{
    EditorFixture f;
    auto& e = f.openEditor();
    test::ParameterGestureCounts gestures;
    // The listener counts gesture begins and ends per parameter index.
    f.processor->addListener (&gestures);
    f.setValue (ids::autoStutterEnabled, 1.0f);

    // The same mode is chosen twice. Dotted gets a begin and an end on each call, while triplet is
    // already 0 and is never written, so it gets no gesture at all.
    e.selectTimingMode (2);
    e.selectTimingMode (2);

    const auto dotted = f.parameter (ids::autoStutterDotted).getParameterIndex();
    const auto triplet = f.parameter (ids::autoStutterTriplet).getParameterIndex();
    EXPECT_EQ (gestures.begun[dotted], 2);
    EXPECT_EQ (gestures.ended[dotted], 2);
    EXPECT_EQ (gestures.begun[triplet], 0) << "triplet was already off";
    f.processor->removeListener (&gestures);
}

TEST (EditorPages, TypedValueIsAppliedAndSuggestionsCloseOnAClickElsewhere)
{
    EditorFixture f;
    auto& e = f.openEditor();
    f.showOnDesktop();

    auto& label = e.gateKnob.valueLabel;
    UserInput::click (label);
    // Queued messages run here so the label's text editor and the suggestion list exist before
    // they are checked.
    test::pumpMessages (30);
    ASSERT_TRUE (label.isBeingEdited());
    ASSERT_TRUE (e.valueSuggestions.isVisible());

    label.getCurrentTextEditor()->setText ("42", false);
    // A click elsewhere commits the typed text and closes the list, which sets the gate parameter
    // to 42.
    UserInput::click (e.titleLabel);

    EXPECT_FALSE (label.isBeingEdited());
    EXPECT_FALSE (e.valueSuggestions.isVisible());
    EXPECT_NEAR (f.value (ids::gate), 42.0f, 1.0e-3f);
}

TEST (EditorPages, AClickInsideTheSuggestionListKeepsTheEditorAndListOpen)
{
    EditorFixture f;
    auto& e = f.openEditor();
    f.showOnDesktop();

    auto& label = e.smoothKnob.valueLabel;
    UserInput::click (label);
    test::pumpMessages (30);
    ASSERT_TRUE (e.valueSuggestions.isVisible());

    // Between the buttons: the list's own face, not a value.
    UserInput::click (e.valueSuggestions, { 2.0f, 2.0f });

    EXPECT_TRUE (label.isBeingEdited());
    EXPECT_TRUE (e.valueSuggestions.isVisible());
}

TEST (EditorPages, ARightClickElsewhereClosesNothing)
{
    EditorFixture f;
    auto& e = f.openEditor();
    f.showOnDesktop();

    UserInput::click (e.gateKnob.valueLabel);
    test::pumpMessages (30);
    ASSERT_TRUE (e.gateKnob.valueLabel.isBeingEdited());

    const auto now = juce::Time::getCurrentTime();
    // The right-button press on the title label at (5, 5) is built by hand and handed straight to
    // the editor's mouseDown. Editing must survive it.
    const juce::MouseEvent rightPress (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f },
                                       juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                       &e.titleLabel, &e.titleLabel, now, { 5.0f, 5.0f }, now, 1, false);
    e.mouseDown (rightPress);
    EXPECT_TRUE (e.gateKnob.valueLabel.isBeingEdited());
}

} // namespace
} // namespace ruvello
