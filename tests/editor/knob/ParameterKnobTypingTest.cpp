/*
 * Drives a parameter knob's value and mix labels through real clicks, key presses and label text
 * changes, and checks what the sliders and labels hold afterwards. The table-driven cases cover
 * several behaviours. A typed or set text is read through its leading number, and a decimal comma
 * counts as a point. The knob clamps to the range and keeps the value when no digit is given. The
 * editor filters keys, and Escape or a drag leaves the value alone. The file also checks choice
 * knobs, value formatting without a minus zero, text width measuring, tooltips, and a display-only
 * label.
 */
#include "editor/KnobTestFixture.h"

#include "editor/knob/ValueSuggestionPopup.h"
#include "look/ComponentProperties.h"
#include "look/TextDrawing.h"
#include "look/UiStyle.h"

namespace ruvello::test
{
namespace
{

/** Opens a value label's editor as a click does, types into it and presses Return. */
juce::String typeInto (juce::Label& label, const juce::String& keys)
{
    // Each test waits this pause before the click that opens a label's editor.
    UserInput::pause (1000);
    UserInput::click (label);

    // A click opens the editor only on a label that accepts typing, so a null editor here means
    // the label refused it.
    auto* editor = label.getCurrentTextEditor();

    if (editor == nullptr)
    {
        // ADD_FAILURE is non-fatal, so a table loop carries on with its next case after the empty
        // result.
        ADD_FAILURE() << "the label opened no editor";
        return {};
    }

    UserInput::typeText (*editor, keys);
    // The text is read before Return, because Return closes the editor and the label stops being
    // edited.
    const auto typed = editor->getText();
    UserInput::pressReturn (*editor);
    return typed;
}

// One row of the typing table: keys typed, unit suffix, slider range, value before typing, slider
// value after Return, and label text after Return.
struct TypingCase
{
    const char* typed;
    const char* suffix;
    // start and end are the slider's range; before is the value the knob holds when the editor
    // opens.
    double start, end, before;
    double expected;
    const char* shown;
};

// A decimal comma reads as a point; out-of-range values clamp; text without
// a digit leaves the value and restores its text.
constexpr TypingCase typingCases[] {
    { "12.5", " ms", 0.0, 100.0, 10.0, 12.5, "12.5 ms" },
    { "1,5", " ms", 0.0, 100.0, 10.0, 1.5, "1.5 ms" },
    { "-3", " dB", -24.0, 12.0, 0.0, -3.0, "-3.0 dB" },
    { "-3,26", " dB", -24.0, 12.0, 0.0, -3.3, "-3.3 dB" },
    { "999", "%", 0.0, 100.0, 10.0, 100.0, "100.0%" },
    { "-50", "%", 0.0, 100.0, 10.0, 0.0, "0.0%" },
    { "abc", " ms", 0.0, 100.0, 10.0, 10.0, "10.0 ms" },
    { "-.", " ms", 0.0, 100.0, 10.0, 10.0, "10.0 ms" },
    { "7", "", 0.0, 10.0, 1.0, 7.0, "7.0" },
};

TEST (ParameterKnob, TypedValuesAreReadAsNumbers)
{
    for (const auto& c : typingCases)
    {
        // Gives each failure the typed text, so the failing row can be found in the table.
        SCOPED_TRACE (c.typed);
        // The braces hold, in order, a title, a suffix, a default value, showValue, hasLocalMix
        // and a mix default, as KnobWithSuggestions unpacks a recipe.
        KnobInWindow k ({ "GATE", c.suffix, 0.0, true, true, 100.0 }, 160, 130);
        // The third argument of 0.1 sets the step. With one decimal, "-3,26" becomes -3.26 and
        // then shows as -3.3.
        k.setRanges (c.start, c.end, 0.1, c.before);

        typeInto (k.knob.valueLabel, c.typed);

        // Return must close the editor whether the text applied or was rejected; "abc" also ends
        // editing and restores "10.0 ms".
        EXPECT_FALSE (k.knob.valueLabel.isBeingEdited());
        EXPECT_NEAR (k.knob.mainSlider.getValue(), c.expected, 1.0e-9);
        EXPECT_EQ (k.knob.valueLabel.getText(), c.shown);
    }
}

TEST (ParameterKnob, ValueEditorAcceptsOnlyNumberCharacters)
{
    struct RestrictionCase
    {
        // mix picks the mix label instead of the main value label. The two filter differently: the
        // mix label drops a minus and caps at 8 characters, and the main label keeps a minus and
        // caps at 12.
        bool mix;
        const char* keys;
        const char* accepted;
    };

    constexpr RestrictionCase cases[] {
        { false, "x1y2z3", "123" },
        { false, "-1,5.", "-1,5." },
        { false, "12345678901234", "123456789012" },
        { true, "-12", "12" },
        { true, "1a2,5", "12,5" },
        { true, "1234567890", "12345678" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.keys);
        KnobInWindow k (gateRecipe, 160, 130);
        k.setRanges (0.0, 100.0, 0.1, 10.0);
        // dontSendNotification keeps the mix label from being refreshed by this call.
        k.knob.localMixSlider.setValue (100.0, juce::dontSendNotification);
        auto& label = c.mix ? k.knob.mixValueLabel : k.knob.valueLabel;

        UserInput::pause (1000);
        UserInput::click (label);
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);

        // The editor opens with the whole value, suffix included, selected.
        EXPECT_EQ (editor->getText(), c.mix ? "100.0%" : "10.0%");
        // The whole text is selected, so the first typed key replaces the old value instead of
        // appending to it.
        EXPECT_EQ (editor->getHighlightedRegion().getLength(), editor->getTotalNumChars());
        bool interceptsClicks = true, childrenIntercept = true;
        // Both flags start true, so they only read false if the editor really turns off click
        // interception.
        editor->getInterceptsMouseClicks (interceptsClicks, childrenIntercept);
        EXPECT_FALSE (interceptsClicks);
        EXPECT_FALSE (childrenIntercept);

        UserInput::typeText (*editor, c.keys);
        // The filtered text shows what each label keeps: "1a2,5" drops the letter, and "-1,5."
        // keeps a minus, a comma and a point together.
        EXPECT_EQ (editor->getText(), c.accepted);
        // Escape throws the filtered text away, so no case in this loop changes a slider.
        UserInput::pressEscape (*editor);
        EXPECT_FALSE (label.isBeingEdited());
    }
}

TEST (ParameterKnob, EscapeKeepsTheValue)
{
    KnobInWindow k (smoothRecipe, 160, 130);
    k.setRanges (0.0, 100.0, 0.1, 10.0);
    UserInput::pause (1000);
    UserInput::click (k.knob.valueLabel);
    ASSERT_NE (k.knob.valueLabel.getCurrentTextEditor(), nullptr);
    UserInput::typeText (*k.knob.valueLabel.getCurrentTextEditor(), "55");
    // smoothRecipe's suffix is " ms", so the restored text below reads "10.0 ms".
    UserInput::pressEscape (*k.knob.valueLabel.getCurrentTextEditor());

    // Exact equality holds here because Escape never writes the slider.
    EXPECT_EQ (k.knob.mainSlider.getValue(), 10.0);
    EXPECT_EQ (k.knob.valueLabel.getText(), "10.0 ms");
}

TEST (ParameterKnob, TypedMixValuesAreReadAsPercent)
{
    struct MixCase
    {
        const char* typed;
        double expected;
        const char* shown;
    };

    constexpr MixCase cases[] {
        { "35,5", 35.5, "35.5%" },
        { "0", 0.0, "0.0%" },
        { "150", 100.0, "100.0%" },
        { ".", 64.0, "64.0%" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        KnobInWindow k (delayRecipe, 160, 130);
        k.setRanges (0.0, 2000.0, 0.1, 250.0);
        // sendNotificationSync refreshes the mix label at once, which the next line checks before
        // any typing.
        k.knob.localMixSlider.setValue (64.0, juce::sendNotificationSync);
        EXPECT_EQ (k.knob.mixValueLabel.getText(), "64.0%");

        typeInto (k.knob.mixValueLabel, c.typed);

        EXPECT_NEAR (k.knob.localMixSlider.getValue(), c.expected, 1.0e-9);
        EXPECT_EQ (k.knob.mixValueLabel.getText(), c.shown);
        // Typing into the mix label must leave the main slider at 250.
        EXPECT_EQ (k.knob.mainSlider.getValue(), 250.0);
    }
}

/** A detail knob over choice names, set up as the settings panel does. */
void makeChoiceKnob (editor::ParameterKnob& knob, const juce::StringArray& names)
{
    // One step per name gives whole indices from 0 to size - 1, so four names span the range 0 to
    // 3.
    knob.mainSlider.setRange (0.0, names.size() - 1, 1.0);
    // The choiceValueDisplay property marks the slider as showing names rather than numbers.
    knob.mainSlider.getProperties().set (propertyKeys::choiceValueDisplay, true);
    knob.mainSlider.textFromValueFunction = [names] (double v) { return editor::choiceTextFromIndex (names, v); };
    knob.mainSlider.valueFromTextFunction = [names] (const juce::String& t) { return editor::choiceIndexFromText (names, t); };
    knob.mainSlider.wheelStep = 1.0;
    // Zero decimals keeps the label from printing an index as "2.0".
    knob.setValueDecimals (0);
}

const juce::StringArray slopeNames { "6 dB", "12 dB", "18 dB", "24 dB" };
const juce::StringArray stageNames { "2", "4", "6", "8" };

TEST (ParameterKnob, TypedNumberSelectsTheChoiceItLeads)
{
    struct ChoiceCase
    {
        const juce::StringArray& names;
        const char* typed;
        double expected;
    };

    // Starting at index 2 each time: a number that leads no choice leaves it.
    const ChoiceCase cases[] {
        { slopeNames, "24", 3.0 },
        { slopeNames, "12", 1.0 },
        { slopeNames, "6", 0.0 },
        { slopeNames, "6.0", 0.0 },
        { slopeNames, "24,0", 3.0 },
        { slopeNames, "7", 2.0 },
        { slopeNames, "30", 2.0 },
        { slopeNames, "-6", 2.0 },
        { slopeNames, "3", 2.0 },
        { stageNames, "8", 3.0 },
        { stageNames, "4", 1.0 },
        { stageNames, "5", 2.0 },
        { stageNames, "1", 2.0 },
    };

    for (const auto& c : cases)
    {
        // The trace joins the names, so it can tell the slope rows from the stage rows.
        SCOPED_TRACE (c.names.joinIntoString ("|") + " <- " + c.typed);
        KnobInWindow k ({ "LP SLOPE", "", 0.0, true, false, 100.0 }, 114, 115);
        makeChoiceKnob (k.knob, c.names);
        k.knob.mainSlider.setValue (2.0, juce::sendNotificationSync);
        EXPECT_EQ (k.knob.valueLabel.getText(), c.names[2]);

        typeInto (k.knob.valueLabel, c.typed);

        EXPECT_EQ (k.knob.mainSlider.getValue(), c.expected);
        // The label must show the chosen name, whether the knob moved or stayed at index 2.
        EXPECT_EQ (k.knob.valueLabel.getText(), c.names[static_cast<int> (c.expected)]);
    }
}

TEST (ParameterKnob, FormatsValuesWithItsDecimalsAndNeverMinusZero)
{
    struct FormatCase
    {
        const char* suffix;
        int decimals;
        double value;
        const char* text;
    };

    // A value that rounds to zero prints without a minus. At one decimal, -0.04 gives "0.0 ms",
    // while -0.06 rounds to -0.1 and keeps its sign.
    constexpr FormatCase cases[] {
        { " ms", 1, 10.0, "10.0 ms" },
        { " ms", 1, -0.04, "0.0 ms" },
        { " ms", 1, 0.04, "0.0 ms" },
        { " dB", 1, -0.06, "-0.1 dB" },
        { " Hz", 2, 1.5, "1.50 Hz" },
        { " Hz", 2, -0.004, "0.00 Hz" },
        { "%", 1, 35.55, "35.5%" },
        { "%", -3, 35.0, "35%" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        editor::ParameterKnob knob ("GATE", c.suffix, 0.0, true, false, 100.0);
        knob.setValueDecimals (c.decimals);
        EXPECT_EQ (knob.getDecimals(), juce::jmax (0, c.decimals));
        EXPECT_EQ (knob.mainSlider.getNumDecimalPlacesToDisplay(), juce::jmax (0, c.decimals));
        EXPECT_EQ (knob.formatValue (c.value), c.text);
    }
}

TEST (ParameterKnob, ValueTextWidthCoversTheWidestValue)
{
    editor::ParameterKnob knob ("TONE", "", 0.0, true, false, 100.0);
    knob.mainSlider.setRange (-100.0, 100.0, 0.1);
    knob.mainSlider.setValue (5.0, juce::sendNotificationSync);
    const juce::Font font = makeMediumSemiboldFont (13.0f);
    // The expected widths are measured with the font snapped to the knob, the same way
    // getValueTextWidth is expected to measure.
    const auto snapped = snapFontToComponent (font, &knob);

    const auto width = knob.getValueTextWidth (font);
    // For a range of -100 to 100 at one decimal, the widest texts are the range ends. The current
    // value 5.0 is narrower, so it does not set the width.
    EXPECT_EQ (width, juce::jmax (measureTextWidth (snapped, "-100.0"), measureTextWidth (snapped, "100.0")));

    // A current text wider than any value of the range counts too.
    knob.valueLabel.setText ("-100.0 extra", juce::dontSendNotification);
    // A label text wider than every range value sets the width by itself.
    EXPECT_EQ (knob.getValueTextWidth (font), measureTextWidth (snapped, "-100.0 extra"));

    // A choice knob measures every name.
    editor::ParameterKnob choice ("LP SLOPE", "", 0.0, true, false, 100.0);
    makeChoiceKnob (choice, { "1", "a much longer name", "2" });
    choice.mainSlider.setValue (0.0, juce::sendNotificationSync);
    // Each name is measured, not just the current one at index 0, so the longest name sets the
    // width.
    EXPECT_EQ (choice.getValueTextWidth (font), measureTextWidth (snapped, "a much longer name"));
}

TEST (ParameterKnob, DetailDescriptionsBecomeTooltips)
{
    // Each id here must have a description. Ids are matched exactly, as the second loop shows.
    const juce::StringArray describedIds { "gateAttack", "gateRelease", "fadeCurve", "lowPassResonance", "lowPassSlope",
                                           "highPassResonance", "highPassSlope", "distortTone", "vibrato", "vibratoDepth",
                                           "tremolo", "tremoloDepth", "flangerRate", "flangerFeedback", "phaserRate",
                                           "phaserStages", "delayFeedback", "delayPingPong", "reverbPreDelay", "reverbDiffusion" };

    for (const auto& id : describedIds)
    {
        SCOPED_TRACE (id);
        editor::ParameterKnob knob ("DETAIL", "", 0.0, true, false, 100.0);
        knob.applyDetailDescription (id);
        const auto description = editor::ParameterKnob::findDetailDescription (id);

        EXPECT_TRUE (description.endsWith ("."));
        EXPECT_EQ (knob.mainSlider.getTooltip(), description);
        EXPECT_EQ (knob.titleLabel.getTooltip(), description);
        // The value label adds a typing hint on a new line after the description.
        EXPECT_EQ (knob.valueLabel.getTooltip(), description + "\nClick to type an exact value, then press Enter.");
    }

    EXPECT_EQ (editor::ParameterKnob::findDetailDescription ("gateAttack"),
               "Fade-in time at the start of each gated repeat. 0 ms uses the current Smooth time.");
    EXPECT_EQ (editor::ParameterKnob::findDetailDescription ("reverbDiffusion"),
               "Set how strongly the reverb delay paths feed into each other across stereo channels, changing the tail's density and spread.");

    // Unknown or differently cased ids change nothing.
    for (const auto* id : { "GateAttack", "gate", "", "delayPingpong" })
    {
        SCOPED_TRACE (id);
        editor::ParameterKnob knob ("DETAIL", "", 0.0, true, false, 100.0);
        knob.applyDetailDescription (id);
        EXPECT_TRUE (knob.mainSlider.getTooltip().isEmpty());
        // Without a description, the value label still carries the typing hint on its own.
        EXPECT_EQ (knob.valueLabel.getTooltip(), "Click to type an exact value, then press Enter.");
    }
}

TEST (ParameterKnob, DisplayOnlyValueLabelTakesNoTyping)
{
    KnobInWindow k ({ "PING-PONG", "", 0.0, true, false, 100.0 }, 114, 115);
    makeChoiceKnob (k.knob, { "OFF", "ON" });
    // makeValueDisplayOnly runs before applyDetailDescription, and the tooltip below gets the
    // display-only hint instead of the typing hint.
    k.knob.makeValueDisplayOnly();
    k.knob.applyDetailDescription ("delayPingPong");

    EXPECT_EQ (k.knob.valueLabel.getTooltip(),
               "Alternate delay echoes between the left and right channels. Turn the knob to enable or disable Ping-Pong.\n"
               "Display only. Adjust this value with the rotary control.");

    UserInput::pause (1000);
    UserInput::click (k.knob.valueLabel);
    EXPECT_FALSE (k.knob.valueLabel.isBeingEdited());
    // A double click is tried as well as a single click, and neither one opens an editor.
    UserInput::doubleClick (k.knob.valueLabel, { 5.0f, 5.0f });
    EXPECT_FALSE (k.knob.valueLabel.isBeingEdited());
    EXPECT_EQ (k.knob.valueLabel.getText(), "OFF");
}

TEST (ParameterKnob, OpenEditorIsNeverOverwrittenByARefresh)
{
    KnobInWindow k (gateRecipe, 160, 130);
    k.setRanges (0.0, 100.0, 0.1, 10.0);
    UserInput::pause (1000);
    UserInput::click (k.knob.valueLabel);
    auto* editor = k.knob.valueLabel.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    UserInput::typeText (*editor, "4");

    // A host change while typing moves the knob but not the typed text.
    k.knob.mainSlider.setValue (80.0, juce::sendNotificationSync);
    // This refresh would normally rewrite the label from the slider's 80. While the editor is
    // open, it must leave the typed "4" alone.
    k.knob.updateValueText();
    ASSERT_TRUE (k.knob.valueLabel.isBeingEdited());
    EXPECT_EQ (k.knob.valueLabel.getCurrentTextEditor()->getText(), "4");

    UserInput::pressReturn (*k.knob.valueLabel.getCurrentTextEditor());
    // Return then applies the typed text, so the host's 80 is replaced by 4.
    EXPECT_EQ (k.knob.mainSlider.getValue(), 4.0);
}

TEST (ParameterKnob, LayingOutRefreshesTheValueText)
{
    KnobInWindow k (gateRecipe, 160, 130);
    k.setRanges (0.0, 100.0, 0.1, 10.0);
    // dontSendNotification leaves the label showing the old "10.0%" until something refreshes it.
    k.knob.mainSlider.setValue (55.0, juce::dontSendNotification);
    EXPECT_EQ (k.knob.valueLabel.getText(), "10.0%");

    // Changing the size lays the knob out, and the layout refreshes the value text.
    k.knob.setSize (170, 130);
    EXPECT_EQ (k.knob.valueLabel.getText(), "55.0%");
}

TEST (ParameterKnob, DragStartClosesAnOpenEditorWithoutApplyingIt)
{
    for (const auto onMix : { false, true })
    {
        SCOPED_TRACE (onMix);
        KnobInWindow k (gateRecipe, 160, 130);
        k.setRanges (0.0, 100.0, 0.1, 10.0);
        k.knob.localMixSlider.setValue (30.0, juce::sendNotificationSync);
        auto& label = onMix ? k.knob.mixValueLabel : k.knob.valueLabel;
        auto& slider = onMix ? k.knob.localMixSlider : k.knob.mainSlider;

        UserInput::pause (1000);
        UserInput::click (label);
        ASSERT_TRUE (label.isBeingEdited());
        UserInput::typeText (*label.getCurrentTextEditor(), "77");

        // The label's modal state ends once its deferred message has run.
        pumpMessages (30);
        const auto centre = slider.getLocalBounds().toFloat().getCentre();
        UserInput::mouseDown (slider, centre);
        // A full press and release at the slider's centre stands for the start of a drag. The
        // typed "77" must be dropped, not applied.
        UserInput::mouseUp (slider, centre);

        EXPECT_FALSE (label.isBeingEdited());
        // 30 is the mix value set above and 10 is the main value from setRanges, so neither slider
        // may change.
        EXPECT_EQ (slider.getValue(), onMix ? 30.0 : 10.0);
        EXPECT_EQ (label.getText(), onMix ? "30.0%" : "10.0%");
    }
}

} // namespace
} // namespace ruvello::test

namespace ruvello::test
{
namespace
{

// The label's text is set directly, not through the keyboard, so no key filter runs. The leading
// number is still read: "-3 ms" clamps to 0, " 7,5 ms " is trimmed and its comma read, and "ms" or
// "" keep 20.
TEST (ParameterKnob, LabelTextAppliesItsLeadingNumber)
{
    struct LeadingCase
    {
        const char* text;
        double expected;
        const char* shown;
    };

    // Texts that arrive without the keyboard's filter (an accessibility
    // client setting the label, for one) are read the same way.
    constexpr LeadingCase cases[] {
        { "12.5 ms", 12.5, "12.5 ms" },
        { "-3 ms", 0.0, "0.0 ms" },
        { " 7,5 ms ", 7.5, "7.5 ms" },
        { "40ms of delay", 40.0, "40.0 ms" },
        { "ms", 20.0, "20.0 ms" },
        { "", 20.0, "20.0 ms" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        KnobInWindow k (smoothRecipe, 160, 130);
        k.setRanges (0.0, 100.0, 0.1, 20.0);

        // sendNotificationSync applies the text at once, as if the label had been edited.
        k.knob.valueLabel.setText (c.text, juce::sendNotificationSync);

        EXPECT_NEAR (k.knob.mainSlider.getValue(), c.expected, 1.0e-9);
        EXPECT_EQ (k.knob.valueLabel.getText(), c.shown);
    }
}

} // namespace
} // namespace ruvello::test
