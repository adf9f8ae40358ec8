/*
 * Checks the editor the processor creates: it is the program's own editor class at 950 by 630. For
 * each size in test::layoutCases, every control, meter, panel and knob column must land on the
 * bounds that case lists. The size must be written into the parameter state, and the layout scale
 * must reach the editor and its drawing children. The fixture reopens the editor at each size, and
 * the second test also turns to the last effect page, which holds two columns instead of four.
 */
#include "EditorLayoutCases.h"
#include "EditorTestFixture.h"

#include "editor/EditorTables.h"

namespace ruvello
{
namespace
{

using test::EditorFixture;

// Bounds are compared as text, so a failure prints both rectangles as x, y, width and height
// rather than as opaque objects.
std::string describe (juce::Rectangle<int> r) { return r.toString().toStdString(); }

// The stringised expression is streamed after the comparison, so a mismatch names which control
// was misplaced.
#define EXPECT_BOUNDS(component, expected) EXPECT_EQ (describe ((component).getBounds()), describe (expected)) << #component

TEST (RuvelloAudioProcessorEditor, CreateEditorReturnsTheProgramsOwnWindow)
{
    EditorFixture f;
    std::unique_ptr<juce::AudioProcessorEditor> editor (f.processor->createEditor());
    // ASSERT stops the test here if the editor is not the program's own class, since the later
    // checks would read nothing meaningful.
    ASSERT_NE (dynamic_cast<RuvelloAudioProcessorEditor*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getWidth(), 950);
    EXPECT_EQ (editor->getHeight(), 630);
    EXPECT_TRUE (f.processor->hasEditor());
}

TEST (RuvelloAudioProcessorEditor, PlacesEveryControlByTheLayoutRulesAtEachSize)
{
    EditorFixture f;

    for (const auto& c : test::layoutCases)
    {
        // One loop covers every size, so each failure is labelled with the width and height that
        // produced it.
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

        // The order must match c.timing: reverse, triplet, dotted, free ms, then freeze; the loop
        // takes its count from c.timing, so this array needs at least that many entries.
        const juce::Component* timing[] { &e.reverseButton, &e.tripletButton, &e.dottedButton, &e.freeMsButton, &e.freezeButton };

        for (size_t i = 0; i < c.timing.size(); ++i)
            EXPECT_BOUNDS (*timing[i], c.timing[i]);

        // Page 1/4: GATE, SMOOTH, FADE, FILTER fill the effects panel.
        const editor::ParameterKnob* pageKnobs[] { &e.gateKnob, &e.smoothKnob, e.effectKnobs[editor::effect::fade].get(), &e.filterKnob };

        for (size_t i = 0; i < c.fourColumns.size(); ++i)
        {
            // The editor records each column's rectangle, and each page knob is expected where
            // test::knobInColumn places it inside the matching column.
            EXPECT_EQ (describe (e.effectColumnBounds[i]), describe (c.fourColumns[i]));
            EXPECT_BOUNDS (*pageKnobs[i], test::knobInColumn (c.fourColumns[i]));
        }

        // The size goes back into the state, and the drawing scale to every child that draws.
        EXPECT_EQ (static_cast<int> (f.processor->parameters.state["editorWidth"]), c.width);
        EXPECT_EQ (static_cast<int> (f.processor->parameters.state["editorHeight"]), c.height);
        // The scale is read back as a double property with a small tolerance; the reverb knob is
        // not on the page being shown, so this also proves that knobs on other pages get the
        // scale.
        EXPECT_NEAR (static_cast<double> (e.getProperties()["ruvelloLayoutScale"]), c.scale, 1.0e-5);
        EXPECT_NEAR (static_cast<double> (e.freezeButton.getProperties()["ruvelloLayoutScale"]), c.scale, 1.0e-5);
        EXPECT_NEAR (static_cast<double> (e.effectKnobs[editor::effect::reverb]->getProperties()["ruvelloLayoutScale"]), c.scale, 1.0e-5);
        EXPECT_NEAR (e.titleLabel.getFont().getHeight(), c.titleFontHeight, 0.6f);
    }
}

TEST (RuvelloAudioProcessorEditor, ShortLastPageCentresItsTwoColumnsWithOneSeparatorGap)
{
    EditorFixture f;

    for (const auto& c : test::layoutCases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        auto& e = f.openEditorSized (c.width, c.height);
        // Page index 3 is the fourth page, which holds only DELAY and REVERB, so the third column
        // slot must be left empty.
        e.setEffectPage (3);

        EXPECT_EQ (describe (e.effectColumnBounds[0]), describe (c.twoColumns[0]));
        EXPECT_EQ (describe (e.effectColumnBounds[1]), describe (c.twoColumns[1]));
        EXPECT_TRUE (e.effectColumnBounds[2].isEmpty());
        EXPECT_BOUNDS (*e.effectKnobs[editor::effect::delay], test::knobInColumn (c.twoColumns[0]));
        EXPECT_BOUNDS (*e.effectKnobs[editor::effect::reverb], test::knobInColumn (c.twoColumns[1]));
    }
}

} // namespace
} // namespace ruvello
