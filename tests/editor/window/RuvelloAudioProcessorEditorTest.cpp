/*
 * Tests the plugin's editor window from outside. Each test builds an EditorFixture, opens the
 * editor through it at a given or stored size, and then checks control bounds, stored state
 * properties, parameter values or host gesture notifications against expected values. Layout
 * expectations come from the shared test::layoutCases table, so every size is held to the same
 * rules. Input tests show the editor on the desktop and drive sliders through test::UserInput.
 * Recursive helpers gather the sliders that are showing, and tests that leave a button pressed
 * release it on a spare window before the next press.
 */
#include "editor/EditorLayoutCases.h"
#include "editor/EditorTestFixture.h"

#include "editor/window/EditorTables.h"

namespace ruvello
{
namespace
{

using test::EditorFixture;

// Rectangles are compared as strings so that a failing check prints both sides in a readable form.
std::string describe (juce::Rectangle<int> r) { return r.toString().toStdString(); }

// Appends the stringised component expression to the failure message, so a mismatch names the
// control whose bounds were wrong.
#define EXPECT_BOUNDS(component, expected) EXPECT_EQ (describe ((component).getBounds()), describe (expected)) << #component

TEST (RuvelloAudioProcessorEditor, CreateEditorReturnsTheProgramsOwnWindow)
{
    EditorFixture f;
    // createEditor hands back a raw pointer, and the unique_ptr deletes the editor when the test
    // ends.
    std::unique_ptr<juce::AudioProcessorEditor> editor (f.processor->createEditor());
    ASSERT_NE (dynamic_cast<RuvelloAudioProcessorEditor*> (editor.get()), nullptr);
    // With no size stored in the state, the editor opens at 950 by 630.
    EXPECT_EQ (editor->getWidth(), 950);
    EXPECT_EQ (editor->getHeight(), 630);
    EXPECT_TRUE (f.processor->hasEditor());
}

TEST (RuvelloAudioProcessorEditor, PlacesEveryControlByTheLayoutRulesAtEachSize)
{
    EditorFixture f;

    // Each case carries a window size plus the expected rectangle of every control at that size,
    // and the trace labels any failure with that size.
    for (const auto& c : test::layoutCases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        auto& e = f.openEditorSized (c.width, c.height);

        EXPECT_BOUNDS (e.previousPresetButton, c.previousPreset);
        EXPECT_BOUNDS (e.presetSelector, c.presetSelector);
        EXPECT_BOUNDS (e.nextPresetButton, c.nextPreset);
        EXPECT_BOUNDS (e.favouriteButton, c.favourite);
        EXPECT_BOUNDS (e.savePresetButton, c.savePreset);
        EXPECT_BOUNDS (e.powerButton, c.power);
        EXPECT_BOUNDS (e.titleLabel, c.title);
        EXPECT_BOUNDS (e.inputKnob, c.input);
        EXPECT_BOUNDS (e.outputKnob, c.output);
        EXPECT_BOUNDS (e.mixKnob, c.mix);
        EXPECT_BOUNDS (e.pageLabel, c.pageLabel);
        EXPECT_BOUNDS (e.stutterKnob, c.stutter);
        EXPECT_BOUNDS (e.refreshKnob, c.refresh);
        EXPECT_EQ (describe (e.inMeterBounds), describe (c.inMeter));
        EXPECT_EQ (describe (e.outMeterBounds), describe (c.outMeter));
        EXPECT_EQ (describe (e.headerBounds), describe (c.header));
        EXPECT_EQ (describe (e.bodyBounds), describe (c.body));
        EXPECT_EQ (describe (e.lowerPanelBounds), describe (c.lowerPanel));
        EXPECT_EQ (describe (e.waveformPanelBounds), describe (c.waveformPanel));

        // The order here must match the order of c.timing, because the two are paired by index.
        const juce::Component* timing[] { &e.reverseButton, &e.tripletButton, &e.dottedButton, &e.freeMsButton, &e.freezeButton };

        for (size_t i = 0; i < c.timing.size(); ++i)
            EXPECT_BOUNDS (*timing[i], c.timing[i]);

        // Page 1/4: GATE, SMOOTH, FADE, FILTER fill the effects panel.
        const editor::ParameterKnob* pageKnobs[] { &e.gateKnob, &e.smoothKnob, e.effectKnobs[effect::fade].get(), &e.filterKnob };

        // Page one has four columns, and knob i must sit in column i, inset as test::knobInColumn
        // computes.
        for (size_t i = 0; i < c.fourColumns.size(); ++i)
        {
            EXPECT_EQ (describe (e.effectColumnBounds[i]), describe (c.fourColumns[i]));
            EXPECT_BOUNDS (*pageKnobs[i], test::knobInColumn (c.fourColumns[i]));
        }

        // The size goes back into the state, and the drawing scale to every child that draws.
        EXPECT_EQ (static_cast<int> (f.processor->parameters.state["editorWidth"]), c.width);
        EXPECT_EQ (static_cast<int> (f.processor->parameters.state["editorHeight"]), c.height);
        // The scale property is checked on the editor, on a button and on an effect knob, within
        // 1e-5, because each of them draws from it.
        EXPECT_NEAR (static_cast<double> (e.getProperties()["ruvelloLayoutScale"]), c.scale, 1.0e-5);
        EXPECT_NEAR (static_cast<double> (e.freezeButton.getProperties()["ruvelloLayoutScale"]), c.scale, 1.0e-5);
        EXPECT_NEAR (static_cast<double> (e.effectKnobs[effect::reverb]->getProperties()["ruvelloLayoutScale"]), c.scale, 1.0e-5);
        // A font height can differ slightly from the exact scaled value, so a tolerance of 0.6 is
        // allowed.
        EXPECT_NEAR (e.titleLabel.getFont().getHeight(), c.titleFontHeight, 0.6f);
    }
}

// The last effect page holds only delay and reverb, so two centred columns are expected and the
// third column stays empty.
TEST (RuvelloAudioProcessorEditor, ShortLastPageCentresItsTwoColumnsWithOneSeparatorGap)
{
    EditorFixture f;

    for (const auto& c : test::layoutCases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        auto& e = f.openEditorSized (c.width, c.height);
        // Pages run from 0 to 3, so page 3 is the last one.
        e.setEffectPage (3);

        EXPECT_EQ (describe (e.effectColumnBounds[0]), describe (c.twoColumns[0]));
        EXPECT_EQ (describe (e.effectColumnBounds[1]), describe (c.twoColumns[1]));
        EXPECT_TRUE (e.effectColumnBounds[2].isEmpty());
        EXPECT_BOUNDS (*e.effectKnobs[effect::delay], test::knobInColumn (c.twoColumns[0]));
        EXPECT_BOUNDS (*e.effectKnobs[effect::reverb], test::knobInColumn (c.twoColumns[1]));
    }
}

// The stored size is read according to editorSizeVersion. After opening, the state holds the
// converted size and version 2, so a second open leaves it unchanged.
TEST (RuvelloAudioProcessorEditor, OpensAtTheStoredSizeConvertedAndClamped)
{
    struct Case
    {
        const char* what;
        int width, height;
        juce::var version;
        int expectedWidth, expectedHeight;
    };

    // Worked values: with no version, 1000x700 scales by 1.25 to 1250x875. Version 0 gives
    // 950*1.25=1187.5, which rounds to the even 1188, and 650*1.25=812.5, which rounds to the even
    // 812. Version 1's 950x650 becomes 950x630. Version 2's 2000x300 is clamped to the 1375
    // maximum width and the 525 minimum height.
    const Case cases[] = {
        { "no version", 1000, 700, juce::var(), 1250, 875 },
        { "version 0, halves to even", 950, 650, 0, 1188, 812 },
        { "version 1's old default", 950, 650, 1, 950, 630 },
        { "too wide and too flat", 2000, 300, 2, 1375, 525 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EditorFixture f;
        auto& state = f.processor->parameters.state;
        state.setProperty ("editorWidth", c.width, nullptr);
        state.setProperty ("editorHeight", c.height, nullptr);

        // A void version means the property is removed entirely, which is different from storing
        // 0.
        if (c.version.isVoid())
            state.removeProperty ("editorSizeVersion", nullptr);
        else
            state.setProperty ("editorSizeVersion", c.version, nullptr);

        auto& e = f.openEditor();
        EXPECT_EQ (e.getWidth(), c.expectedWidth);
        EXPECT_EQ (e.getHeight(), c.expectedHeight);
        // Opening always stamps the current version, whatever version the state held before.
        EXPECT_EQ (static_cast<int> (state["editorSizeVersion"]), 2);
        EXPECT_EQ (static_cast<int> (state["editorWidth"]), c.expectedWidth);
        EXPECT_EQ (static_cast<int> (state["editorHeight"]), c.expectedHeight);

        // Reopening does not convert twice.
        auto& again = f.openEditor();
        EXPECT_EQ (again.getWidth(), c.expectedWidth);
        EXPECT_EQ (again.getHeight(), c.expectedHeight);
    }
}

// These limits match the clamp in the stored-size cases: 775 to 1375 wide and 525 to 950 high.
TEST (RuvelloAudioProcessorEditor, ResizeLimitsAreTheLayoutsRange)
{
    EditorFixture f;
    auto& e = f.openEditor();
    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 775);
    EXPECT_EQ (constrainer->getMinimumHeight(), 525);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1375);
    EXPECT_EQ (constrainer->getMaximumHeight(), 950);
    EXPECT_TRUE (e.isResizable());
}

TEST (RuvelloAudioProcessorEditor, TimingButtonsPageLabelAndExtendLoopTakeClicksAcrossTheirWholeFace)
{
    // The sizes cover the minimum, the default, the maximum and the widest, flattest shape the
    // limits allow.
    const std::pair<int, int> sizes[] { { 775, 525 }, { 950, 630 }, { 1375, 950 }, { 1375, 525 } };
    EditorFixture f;

    for (const auto& [width, height] : sizes)
    {
        SCOPED_TRACE (testing::Message() << width << " x " << height);
        auto& e = f.openEditorSized (width, height);
        // getComponentAt returns nothing for an invisible component, so the editor must be visible
        // before hit-testing.
        e.setVisible (true);

        for (int page = 0; page < 4; ++page)
        {
            e.setEffectPage (page);

            for (auto* target : std::initializer_list<juce::Component*> { &e.reverseButton, &e.tripletButton, &e.dottedButton,
                                                                         &e.freeMsButton, &e.freezeButton, &e.pageLabel,
                                                                         &e.extendLoopButton })
            {
                const auto face = target->getBounds();
                ASSERT_FALSE (face.isEmpty());
                int missed = 0;

                // Every pixel of the face is probed. A hit counts only if it lands on the target
                // itself or on one of its children, so any overlapping sibling adds to the miss
                // count.
                for (int y = face.getY(); y < face.getBottom(); ++y)
                    for (int x = face.getX(); x < face.getRight(); ++x)
                        if (auto* hit = e.getComponentAt (x, y); hit != target && ! target->isParentOf (hit))
                            ++missed;

                EXPECT_EQ (missed, 0) << target->getName() << " " << target->getTitle() << " on page " << page << " at " << describe (face);
            }
        }
    }
}

// The attachment factories are static and return null for an id the tree lacks, so a caller can
// skip such controls.
TEST (RuvelloAudioProcessorEditor, AttachmentsAreMadeOnlyForIdsTheTreeHas)
{
    EditorFixture f;
    auto& tree = f.processor->parameters;
    juce::Slider slider;
    juce::ToggleButton button;
    juce::ComboBox box;
    // Item ids start at 1, so mode value 2 selects item index 2.
    box.addItemList ({ "Straight", "Triplet", "Dotted", "Free" }, 1);

    EXPECT_EQ (RuvelloAudioProcessorEditor::makeSliderAttachment (tree, "noSuchParameter", slider), nullptr);
    EXPECT_EQ (RuvelloAudioProcessorEditor::makeButtonAttachment (tree, "noSuchParameter", button), nullptr);
    EXPECT_EQ (RuvelloAudioProcessorEditor::makeComboBoxAttachment (tree, "noSuchParameter", box), nullptr);

    // The values are set before the attachments are made, so the checks below show that an
    // attachment copies the current value into its control.
    f.setValue ("gate", 37.0f);
    f.setValue ("freeze", 1.0f);
    f.setValue ("mode", 2.0f);
    const auto sliderAttachment = RuvelloAudioProcessorEditor::makeSliderAttachment (tree, "gate", slider);
    const auto buttonAttachment = RuvelloAudioProcessorEditor::makeButtonAttachment (tree, "freeze", button);
    const auto boxAttachment = RuvelloAudioProcessorEditor::makeComboBoxAttachment (tree, "mode", box);
    ASSERT_NE (sliderAttachment, nullptr);
    ASSERT_NE (buttonAttachment, nullptr);
    ASSERT_NE (boxAttachment, nullptr);
    EXPECT_NEAR (slider.getValue(), 37.0, 1.0e-4);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (box.getSelectedItemIndex(), 2);
}

TEST (RuvelloAudioProcessorEditor, ControlsShowAndWriteTheirParameters)
{
    EditorFixture f;
    f.setValue ("gate", 25.0f);
    f.setValue ("phaserMix", 60.0f);
    f.setValue ("reverse", 1.0f);
    f.setValue ("rate", 4.0f);
    auto& e = f.openEditor();

    EXPECT_NEAR (e.gateKnob.mainSlider.getValue(), 25.0, 1.0e-4);
    EXPECT_NEAR (e.effectKnobs[effect::phaser]->localMixSlider.getValue(), 60.0, 1.0e-4);
    EXPECT_TRUE (e.reverseButton.getToggleState());
    // The stutter rate value 4 must display as 1/32 through the slider's text conversion.
    EXPECT_EQ (e.stutterKnob.mainSlider.getTextFromValue (e.stutterKnob.mainSlider.getValue()), "1/32");

    // A synchronous notification makes the attachment write the parameter before the following
    // check.
    e.effectKnobs[effect::delay]->mainSlider.setValue (400.0, juce::sendNotificationSync);
    EXPECT_NEAR (f.value ("delay"), 400.0f, 1.0e-3f);
    e.powerButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (f.value ("power"), 0.0f);
}

TEST (RuvelloAudioProcessorEditor, MixInputOutputAndFreeTimeAreHorizontalSlidersThatJumpToAClick)
{
    struct Case
    {
        const char* id;
        // A pointer to member lets one loop test four different knob members of the editor.
        editor::ParameterKnob RuvelloAudioProcessorEditor::*knob;
    };

    const Case cases[] = {
        { "mix", &RuvelloAudioProcessorEditor::mixKnob },
        { "input", &RuvelloAudioProcessorEditor::inputKnob },
        { "output", &RuvelloAudioProcessorEditor::outputKnob },
        { "freeTime", &RuvelloAudioProcessorEditor::freeTimeKnob },
    };

    EditorFixture f;
    // Mode 3 is the mode in which freeTimeKnob is shown, so its slider can take clicks.
    f.setValue ("mode", 3.0f);
    auto& e = f.openEditor();
    // Mouse input is only delivered to a component that is on the desktop.
    f.showOnDesktop();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& slider = (e.*c.knob).mainSlider;
        ASSERT_TRUE (slider.isHorizontal());
        EXPECT_TRUE (slider.getProperties()["premiumHorizontalSlider"]);

        auto& parameter = f.parameter (c.id);
        // The slider jumps to the click, so a click at 95% of its width leaves the normalised
        // value above 0.85, and a click at 5% leaves it below 0.15.
        test::UserInput::click (slider, { static_cast<float> (slider.getWidth()) * 0.95f, static_cast<float> (slider.getHeight()) / 2.0f });
        EXPECT_GT (parameter.getValue(), 0.85f);
        test::UserInput::click (slider, { static_cast<float> (slider.getWidth()) * 0.05f, static_cast<float> (slider.getHeight()) / 2.0f });
        EXPECT_LT (parameter.getValue(), 0.15f);
    }
}

TEST (RuvelloAudioProcessorEditor, ClosingWhileAKnobIsDraggedEndsItsGesture)
{
    struct Case
    {
        const char* id;
        // These captureless lambdas convert to a plain function pointer, which fits in the
        // aggregate Case.
        juce::Slider& (*slider) (RuvelloAudioProcessorEditor&);
    };

    const Case cases[] = {
        { "gate", [] (RuvelloAudioProcessorEditor& e) -> juce::Slider& { return e.gateKnob.mainSlider; } },
        { "gateMix", [] (RuvelloAudioProcessorEditor& e) -> juce::Slider& { return e.gateKnob.localMixSlider; } },
        { "input", [] (RuvelloAudioProcessorEditor& e) -> juce::Slider& { return e.inputKnob.mainSlider; } },
        { "fade", [] (RuvelloAudioProcessorEditor& e) -> juce::Slider& { return e.effectKnobs[effect::fade]->mainSlider; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // Each case gets a fresh fixture and a fresh listener, so every gesture count starts at
        // zero.
        EditorFixture f;
        test::ParameterGestureCounts gestures;
        f.processor->addListener (&gestures);
        auto& e = f.openEditor();
        f.showOnDesktop();

        auto& slider = c.slider (e);
        const auto centre = slider.getLocalBounds().toFloat().getCentre();
        test::UserInput::mouseDown (slider, centre);
        // A 30-pixel drag upward begins exactly one gesture, and because the button is still down,
        // no gesture has ended yet.
        test::UserInput::mouseDrag (slider, centre.translated (0.0f, -30.0f));
        const auto index = f.parameter (c.id).getParameterIndex();
        ASSERT_EQ (gestures.begun[index], 1);
        ASSERT_EQ (gestures.ended[index], 0);

        // Destroying the editor mid-drag must still report the gesture's end, so the host never
        // sees a begin without a matching end.
        f.closeEditor();
        EXPECT_EQ (gestures.ended[index], 1);
        f.processor->removeListener (&gestures);

        // Let go of the button somewhere, so the next press starts clean.
        juce::Component spare;
        // The spare window puts a target on the desktop, so the mouse-up releases the button that
        // was left pressed.
        test::TestWindow window (spare, 50, 50);
        test::UserInput::mouseUp (spare, { 5.0f, 5.0f });
    }
}

// Searches depth first and returns the first slider that is showing and has non-empty bounds,
// testing a component before its children; it returns null if none is found.
juce::Slider* findSlider (juce::Component& c)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&c); slider != nullptr && slider->isShowing() && ! slider->getBounds().isEmpty())
        return slider;

    for (auto* child : c.getChildren())
        if (auto* found = findSlider (*child))
            return found;

    return nullptr;
}

TEST (RuvelloAudioProcessorEditor, ClosingWhileADetailKnobInACallOutIsDraggedEndsItsGesture)
{
    EditorFixture f;
    test::ParameterGestureCounts gestures;
    f.processor->addListener (&gestures);
    auto& e = f.openEditor();
    f.showOnDesktop();

    ASSERT_NE (e.gateKnob.settingsButton.onClick, nullptr);
    e.gateKnob.settingsButton.onClick();
    ASSERT_EQ (e.callOuts.size(), 1u);
    // The call-out's box holds the settings panel that gateKnob's settings button opened.
    auto* slider = findSlider (e.callOuts.front()->box);
    ASSERT_NE (slider, nullptr);

    const auto centre = slider->getLocalBounds().toFloat().getCentre();
    test::UserInput::mouseDown (*slider, centre);
    test::UserInput::mouseDrag (*slider, centre.translated (0.0f, -30.0f));
    ASSERT_EQ (gestures.begun.size(), 1u);
    // The detail knob's parameter is not named here, so its index is taken from the only gesture
    // that began.
    const auto index = gestures.begun.begin()->first;
    ASSERT_EQ (gestures.ended[index], 0);

    f.closeEditor();
    EXPECT_EQ (gestures.ended[index], 1);
    f.processor->removeListener (&gestures);

    juce::Component spare;
    test::TestWindow window (spare, 50, 50);
    test::UserInput::mouseUp (spare, { 5.0f, 5.0f });
}

// Appends, in depth-first order, every slider that is showing and has non-empty bounds.
void collectShownSliders (juce::Component& c, std::vector<juce::Slider*>& sliders)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&c); slider != nullptr && slider->isShowing() && ! slider->getBounds().isEmpty())
        sliders.push_back (slider);

    for (auto* child : c.getChildren())
        collectShownSliders (*child, sliders);
}

/** Presses, drags and double-clicks each slider with the right button, each
    set away from its default and its middle first, where a press or a
    double click would put it; every value stays, and the host hears of no
    change at all. */
void expectTheRightButtonChangesNothing (const std::vector<juce::Slider*>& sliders, juce::AudioProcessor& processor)
{
    // Listening starts only after these value changes, so the gesture counts reflect only what the
    // right button does.
    for (auto* slider : sliders)
        slider->setValue (slider->proportionOfLengthToValue (0.37), juce::sendNotificationSync);

    test::ParameterGestureCounts gestures;
    processor.addListener (&gestures);
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

    for (size_t i = 0; i < sliders.size(); ++i)
    {
        auto& slider = *sliders[i];
        SCOPED_TRACE (testing::Message() << "slider " << i << " of " << slider.getParentComponent()->getName());
        const auto before = slider.getValue();
        const auto centre = slider.getLocalBounds().toFloat().getCentre();

        // The one-second pause keeps consecutive presses from being read as a double click.
        test::UserInput::pause (1000);
        test::UserInput::click (slider, centre, right);
        EXPECT_EQ (slider.getValue(), before) << "click";

        test::UserInput::pause (1000);
        // The drag moves both left and up in 8 steps, covering both horizontal and vertical drag
        // directions.
        test::UserInput::drag (slider, centre, centre.translated (-0.4f * (float) slider.getWidth(), -60.0f), 8, right);
        EXPECT_EQ (slider.getValue(), before) << "drag";

        test::UserInput::pause (1000);
        test::UserInput::doubleClick (slider, centre, right);
        EXPECT_EQ (slider.getValue(), before) << "double click";
    }

    processor.removeListener (&gestures);
    EXPECT_TRUE (gestures.begun.empty());
}

// No menu opens on a right click, so it must leave every value as it is:
// the window's knobs and sliders and a settings panel's knobs alike.
TEST (RuvelloAudioProcessorEditor, TheRightButtonChangesNoSliderOrKnob)
{
    EditorFixture f;
    f.setValue ("mode", 3.0f);
    auto& e = f.openEditor();
    f.showOnDesktop();

    {
        SCOPED_TRACE ("the window");
        std::vector<juce::Slider*> sliders;
        collectShownSliders (e, sliders);
        // In free mode the window shows at least 14 sliders, freeTimeKnob among them.
        ASSERT_GE (sliders.size(), 14u);
        expectTheRightButtonChangesNothing (sliders, *f.processor);

        // Not for want of input reaching them: the left button moves one.
        auto& mix = e.mixKnob.mainSlider;
        test::UserInput::pause (1000);
        // A left click at 90% of the width must move mix above 0.8, proving that input reaches the
        // sliders.
        test::UserInput::click (mix, { 0.9f * (float) mix.getWidth(), 0.5f * (float) mix.getHeight() });
        EXPECT_GT (f.parameter ("mix").getValue(), 0.8f);
    }

    {
        SCOPED_TRACE ("a settings panel");
        ASSERT_NE (e.gateKnob.settingsButton.onClick, nullptr);
        e.gateKnob.settingsButton.onClick();
        ASSERT_EQ (e.callOuts.size(), 1u);
        std::vector<juce::Slider*> sliders;
        collectShownSliders (e.callOuts.front()->box, sliders);
        ASSERT_FALSE (sliders.empty());
        expectTheRightButtonChangesNothing (sliders, *f.processor);

        auto& knob = *sliders.front();
        const auto before = knob.getValue();
        const auto centre = knob.getLocalBounds().toFloat().getCentre();
        test::UserInput::pause (1000);
        // An upward drag of 60 pixels with the left button must raise the knob's value.
        test::UserInput::drag (knob, centre, centre.translated (0.0f, -60.0f));
        EXPECT_GT (knob.getValue(), before);
    }
}

} // namespace
} // namespace ruvello
