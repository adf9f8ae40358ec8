/*
 * Tests the value suggestion list end to end. First come the helpers: the helper that builds round
 * values for a range and unit, the one that adds a value without duplicates, and the pair that
 * convert between a choice name and its index. Next, ValueSuggestionPopup in a bare parent: how it
 * lays out its grid, writes button texts, picks where to sit, and applies a press. Last, a knob
 * wired to a popup through its requestSuggestions and dismissSuggestions hooks, as an owner would
 * wire them. The editor is opened first and its offer arrives through a deferred message, so
 * messages are pumped before the popup is checked. The last tests check that a knob deleted early
 * neither asks for the list nor takes a late choice.
 */
#include "editor/KnobTestFixture.h"

#include "editor/knob/ValueSuggestionPopup.h"
#include "look/ComponentProperties.h"

namespace ruvello::test
{
namespace
{

using editor::ValueSuggestionPopup;
using Rect = juce::Rectangle<int>;

// One row: a trace name, the slider range, the unit suffix and the exact list expected in order.
struct SuggestionListCase
{
    const char* name;
    double start, end;
    const char* suffix;
    std::vector<double> expected;
};

TEST (ValueSuggestions, OffersRoundValuesForEachUnit)
{
    // Each unit has its own ladder of round values, limited to the range and to 20 entries.
    // Percent skips 0, and the unitless -1 to 1 case runs in steps of 0.2 from -0.8.
    const SuggestionListCase cases[] {
        { "0..2000 ms keeps the 20 smallest", 0.0, 2000.0, " ms",
          { 0, 0.1, 0.5, 1, 2, 5, 10, 15, 20, 25, 30, 40, 50, 75, 100, 125, 150, 200, 250, 300 } },
        { "20..2000 ms", 20.0, 2000.0, " ms",
          { 20, 25, 30, 40, 50, 75, 100, 125, 150, 200, 250, 300, 400, 500, 750, 1000, 2000 } },
        { "-24..12 dB in steps of 3", -24.0, 12.0, " dB", { -24, -21, -18, -15, -12, -9, -6, -3, 0, 3, 6, 9, 12 } },
        { "-12..6 dB in steps of 2", -12.0, 6.0, " dB", { -12, -10, -8, -6, -4, -2, 0, 2, 4, 6 } },
        { "-100..12 dB in steps of 6", -100.0, 12.0, " dB",
          { -100, -96, -90, -84, -78, -72, -66, -60, -54, -48, -42, -36, -30, -24, -18, -12, -6, 0, 6, 12 } },
        { "0..100 % without the ends' zero", 0.0, 100.0, "%", { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100 } },
        { "-100..100 % skips zero", -100.0, 100.0, "%",
          { -100, -90, -80, -70, -60, -50, -40, -30, -20, -10, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100 } },
        { "5..95 %", 5.0, 95.0, "%", { 10, 20, 30, 40, 50, 60, 70, 80, 90 } },
        { "0.1..20 Hz", 0.1, 20.0, " Hz", { 0.1, 0.5, 1, 2, 3, 4, 5, 6, 7.5, 8, 10, 12, 20 } },
        { "0..1 without a unit", 0.0, 1.0, "", { 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0 } },
        { "-1..1 without a unit", -1.0, 1.0, "", { -0.8, -0.6, -0.4, -0.2, 0.0, 0.2, 0.4, 0.6, 0.8, 1.0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto values = editor::makeValueSuggestions (c.start, c.end, c.suffix);
        // ASSERT stops this case on a size mismatch, so the index loop below never reads past
        // either vector.
        ASSERT_EQ (values.size(), c.expected.size());

        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR (values[i], c.expected[i], 1.0e-9) << "at " << i;
    }
}

TEST (ValueSuggestions, AddsAValueOnlyOnceAndOnlyInRange)
{
    std::vector<double> list;
    // 5.0000005 is taken as the 5.0 already in the list, and 10.0000005 still counts as within the
    // end of 10. But 10.01 and -0.5 fall outside and are left out.
    editor::addSuggestionValue (list, 0.0, 10.0, 5.0);
    editor::addSuggestionValue (list, 0.0, 10.0, 5.0000005);
    editor::addSuggestionValue (list, 0.0, 10.0, 10.0000005);
    editor::addSuggestionValue (list, 0.0, 10.0, 10.01);
    editor::addSuggestionValue (list, 0.0, 10.0, -0.5);
    // The value added is kept as given, 10.0000005, and is not clamped to 10.
    EXPECT_EQ (list, (std::vector<double> { 5.0, 10.0000005 }));
}

TEST (ValueSuggestions, ChoiceTextsConvertBothWays)
{
    const juce::StringArray names { "1/2", "1/4", "1/8", "1/16" };

    struct IndexCase
    {
        double value;
        const char* text;
    };

    // The index rounds to the nearest name and clamps to the list: 2.4 gives index 2, 2.6 gives 3,
    // -3 gives 0, and 17 gives the last name.
    constexpr IndexCase toText[] { { 0.0, "1/2" }, { 2.0, "1/8" }, { 2.4, "1/8" }, { 2.6, "1/16" }, { -3.0, "1/2" }, { 17.0, "1/16" } };

    for (const auto& c : toText)
        EXPECT_EQ (editor::choiceTextFromIndex (names, c.value), c.text) << c.value;

    // An empty name list gives an empty text for any index.
    EXPECT_EQ (editor::choiceTextFromIndex ({}, 1.0), "");

    struct TextCase
    {
        const char* text;
        double index;
    };

    // The text is trimmed and must match a name exactly. Any other text, including "1/8T" and "",
    // maps to index 0.
    constexpr TextCase toIndex[] { { "1/8", 2.0 }, { "  1/16 ", 3.0 }, { "1/2", 0.0 }, { "1/3", 0.0 }, { "", 0.0 }, { "1/8T", 0.0 } };

    for (const auto& c : toIndex)
        EXPECT_EQ (editor::choiceIndexFromText (names, c.text), c.index) << c.text;
}

//==============================================================================
/** A popup in a parent of its own, in a window, with an anchor to show it by. */
struct PopupInParent
{
    // The popup is added hidden next to the anchor, in the same parent, and only showFor makes it
    // visible.
    explicit PopupInParent (int width = 400, int height = 300)
    {
        parent.setBounds (0, 0, width, height);
        parent.addAndMakeVisible (anchor);
        parent.addChildComponent (popup);
        window = std::make_unique<TestWindow> (parent, width, height, &lookAndFeel);
    }

    // Gives n values 1, 2, 3 and so on, so a test can choose the count without caring about the
    // numbers.
    std::vector<double> countingValues (int n) const
    {
        std::vector<double> values;

        for (int i = 0; i < n; ++i)
            values.push_back (i + 1);

        return values;
    }

    // The look-and-feel is declared first, so it is destroyed last and outlives the window and
    // components that use it.
    RuvelloLookAndFeel lookAndFeel;
    juce::Component parent;
    juce::Component anchor;
    ValueSuggestionPopup popup;
    std::unique_ptr<TestWindow> window;
};

TEST (ValueSuggestionPopup, SizesItsColumnsByCountAndUnit)
{
    struct SizeCase
    {
        int count;
        const char* suffix;
        int columns, rows, width, height;
    };

    // Each column holds up to five rows, and columns are added until there are four. At most 20
    // values are shown, so 25 offered still gives 4 columns. Column width follows the suffix:
    // seven values are 126 wide for "%" and 154 for " ms".
    constexpr SizeCase cases[] {
        { 1, "%", 1, 1, 68, 33 },
        { 5, "%", 1, 5, 68, 125 },
        { 7, "%", 2, 5, 126, 125 },
        { 7, " ms", 2, 5, 154, 125 },
        { 20, " dB", 4, 5, 242, 125 },
        { 25, "%", 4, 5, 242, 125 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.count) + c.suffix);
        PopupInParent p (600, 500);
        p.anchor.setBounds (20, 20, 60, 20);
        p.popup.showFor (p.anchor, p.countingValues (c.count), c.suffix, [] (double) {});

        ASSERT_TRUE (p.popup.isVisible());
        EXPECT_EQ (p.popup.getShownCount(), juce::jmin (c.count, 20));
        EXPECT_EQ (p.popup.getNumColumns(), c.columns);
        EXPECT_EQ (p.popup.getRowsPerColumn(), c.rows);
        EXPECT_EQ (p.popup.getWidth(), c.width);
        EXPECT_EQ (p.popup.getHeight(), c.height);

        // Only the buttons for offered values are visible. With 25 offered, every one of the
        // maxValues buttons shows, since i < 25 holds for all of them.
        for (int i = 0; i < ValueSuggestionPopup::maxValues; ++i)
            EXPECT_EQ (p.popup.getButton (i).isVisible(), i < c.count) << i;
    }
}

TEST (ValueSuggestionPopup, FillsColumnsTopToBottomThenLeftToRight)
{
    PopupInParent p;
    p.anchor.setBounds (20, 20, 60, 20);
    p.popup.showFor (p.anchor, p.countingValues (7), " ms", [] (double) {});

    // Each button is 21 high at a 23-pixel row pitch from a 5-pixel margin, so button 4 sits at 5
    // + 4 × 23 = 97. Button 6 is the second row of the second column, at y 28.
    EXPECT_EQ (p.popup.getButton (0).getBounds(), Rect (5, 5, 70, 21));
    EXPECT_EQ (p.popup.getButton (4).getBounds(), Rect (5, 97, 70, 21));
    EXPECT_EQ (p.popup.getButton (6).getBounds(), Rect (77, 28, 70, 21));
}

TEST (ValueSuggestionPopup, WritesValuesWithTheirUnitOrTheGivenTexts)
{
    PopupInParent p;
    p.anchor.setBounds (20, 20, 60, 20);

    // Texts drop trailing zeros, so 10.0 becomes "10 ms", and 1.0e-9 shows as "0 ms".
    p.popup.showFor (p.anchor, { 0.5, 10.0, 1.0e-9, -2.0 }, " ms", [] (double) {});
    EXPECT_EQ (p.popup.getButton (0).getButtonText(), "0.5 ms");
    EXPECT_EQ (p.popup.getButton (1).getButtonText(), "10 ms");
    EXPECT_EQ (p.popup.getButton (2).getButtonText(), "0 ms");
    EXPECT_EQ (p.popup.getButton (3).getButtonText(), "-2 ms");

    p.popup.showFor (p.anchor, { 7.5, 40.0 }, " Hz", [] (double) {});
    EXPECT_EQ (p.popup.getButton (0).getButtonText(), "7.5 Hz");

    // Given texts replace the numbers for the first values. Value 3.0 has no text of its own, so
    // it falls back to the number "3".
    p.popup.showFor (p.anchor, { 0.0, 1.0, 2.0, 3.0 }, "", [] (double) {}, { "2", "4", "6" });
    EXPECT_EQ (p.popup.getButton (0).getButtonText(), "2");
    EXPECT_EQ (p.popup.getButton (2).getButtonText(), "6");
    EXPECT_EQ (p.popup.getButton (3).getButtonText(), "3");

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (getBoolProperty (p.popup.getButton (i), propertyKeys::noButtonShadow));
}

TEST (ValueSuggestionPopup, PlacesItselfNearestTheAnchorWhereItFits)
{
    struct PlacementCase
    {
        const char* name;
        int parentWidth, parentHeight;
        Rect anchor, keepClear;
        int count;
        bool shown;
        Rect expected;
    };

    // The popup sits 5 pixels from the anchor, centred on it. For example, an anchor at x 100 and
    // width 60 has its centre at 130, so a popup 126 wide starts at x 67, and the anchor's bottom
    // at 120 puts the popup at y 125.
    const PlacementCase cases[] {
        { "below beats right when nearer", 400, 300, { 100, 100, 60, 20 }, {}, 7, true, { 67, 125, 126, 125 } },
        { "right of a tall anchor", 400, 300, { 40, 20, 60, 260 }, {}, 7, true, { 105, 88, 126, 125 } },
        { "left near the right edge", 400, 300, { 330, 100, 60, 100 }, {}, 7, true, { 199, 88, 126, 125 } },
        { "above near the bottom", 400, 300, { 20, 250, 360, 40 }, {}, 7, true, { 137, 120, 126, 125 } },
        { "keeps the area clear", 400, 300, { 100, 100, 60, 20 }, { 60, 60, 200, 120 }, 7, true, { 265, 48, 126, 125 } },
        { "nothing fits: hidden", 150, 100, { 50, 40, 50, 20 }, {}, 7, false, {} },
        { "nothing offered: hidden", 400, 300, { 100, 100, 60, 20 }, {}, 0, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PopupInParent p (c.parentWidth, c.parentHeight);
        p.anchor.setBounds (c.anchor);
        // The last argument is an area the popup must not cover, beside the anchor itself.
        p.popup.showFor (p.anchor, p.countingValues (c.count), "%", [] (double) {}, {}, c.keepClear);

        EXPECT_EQ (p.popup.isVisible(), c.shown);
        // A hidden popup keeps no apply function, so no later choice can reach a knob.
        EXPECT_EQ (p.popup.hasApplyChoice(), c.shown);

        if (c.shown)
        {
            EXPECT_EQ (p.popup.getBounds(), c.expected);
            EXPECT_FALSE (p.popup.getBounds().intersects (c.anchor));
            EXPECT_FALSE (p.popup.getBounds().intersects (c.keepClear));
            // The popup must fit inside the parent less a 5-pixel border.
            EXPECT_TRUE (p.parent.getLocalBounds().reduced (5).contains (p.popup.getBounds()));
        }
    }
}

TEST (ValueSuggestionPopup, WithoutAParentItStaysHiddenAndDropsTheChoice)
{
    juce::Component anchor;
    anchor.setBounds (0, 0, 50, 20);
    ValueSuggestionPopup popup;
    // The anchor here has no parent, so the popup has nowhere to show.
    popup.showFor (anchor, { 1.0, 2.0 }, "%", [] (double) {});
    EXPECT_FALSE (popup.isVisible());
    EXPECT_FALSE (popup.hasApplyChoice());
}

TEST (ValueSuggestionPopup, AButtonAppliesOnPressAfterHidingThePopup)
{
    PopupInParent p;
    p.anchor.setBounds (20, 20, 60, 20);

    std::vector<double> applied;
    bool wasVisibleWhenApplied = true;
    p.popup.showFor (p.anchor, { 10.0, 20.0, 30.0 }, "%", [&] (double v)
                     {
                         applied.push_back (v);
                         wasVisibleWhenApplied = p.popup.isVisible();
                     });

    UserInput::pause (1000);
    // The value applies on the press, not on the release.
    UserInput::mouseDown (p.popup.getButton (1), { 5.0f, 5.0f });

    EXPECT_EQ (applied, (std::vector<double> { 20.0 }));
    // The popup is hidden before the apply function runs, so the callback sees it invisible.
    EXPECT_FALSE (wasVisibleWhenApplied);
    EXPECT_FALSE (p.popup.isVisible());
    EXPECT_FALSE (p.popup.hasApplyChoice());
    UserInput::mouseUp (p.popup.getButton (1), { 5.0f, 5.0f });

    // A hidden or out-of-range choice does nothing.
    p.popup.chooseValue (0);
    p.popup.chooseValue (25);
    EXPECT_EQ (applied.size(), 1u);
}

TEST (ValueSuggestionPopup, DrawsARoundedPaperBackground)
{
    PopupInParent p;
    p.anchor.setBounds (20, 20, 60, 20);
    p.popup.showFor (p.anchor, { 10.0, 20.0 }, "%", [] (double) {});

    const auto first = snapshot (p.popup);
    // A pixel near the bottom middle has to be opaque and bright paper.
    const auto centreColour = first.getPixelAt (p.popup.getWidth() / 2, p.popup.getHeight() - 3);
    EXPECT_GT (centreColour.getAlpha(), 250);
    EXPECT_GT (centreColour.getBrightness(), 0.85f);
    // The corner pixel stays mostly transparent, which it does only if the outline is rounded.
    EXPECT_LT (first.getPixelAt (0, 0).getAlpha(), 128);
}

//==============================================================================
/** An owner that shows one suggestion list for a knob, as the editor does. */
struct KnobWithSuggestions
{
    explicit KnobWithSuggestions (const KnobRecipe& recipe)
        : knob (recipe.title, recipe.suffix, recipe.defaultValue, recipe.showValue, recipe.hasLocalMix, recipe.mixDefault)
    {
        owner.setBounds (0, 0, 500, 400);
        owner.addAndMakeVisible (knob);
        owner.addChildComponent (popup);
        knob.setBounds (40, 40, 160, 130);
        // The hook counts requests, records the suffix and shows the popup with the knob's own
        // apply function.
        knob.requestSuggestions = [this] (juce::Component& anchor, const std::vector<double>& values,
                                          const juce::String& suffix, editor::ParameterKnob::ApplyFunction apply)
        {
            ++requests;
            lastSuffix = suffix;
            popup.showFor (anchor, values, suffix, std::move (apply));
        };
        knob.dismissSuggestions = [this] { popup.dismiss(); };
        window = std::make_unique<TestWindow> (owner, 500, 400, &lookAndFeel);
    }

    ~KnobWithSuggestions()
    {
        // Closes both editors, throwing their text away, before the window is destroyed.
        knob.valueLabel.hideEditor (true);
        knob.mixValueLabel.hideEditor (true);
        window.reset();
    }

    /** Opens a label's editor with a click and lets its deferred offer run. */
    void openEditor (juce::Label& label)
    {
        UserInput::pause (1000);
        UserInput::click (label);
        // The offer is deferred, so messages have to be pumped before the popup can appear.
        pumpMessages (30);
    }

    RuvelloLookAndFeel lookAndFeel;
    juce::Component owner;
    editor::ParameterKnob knob;
    ValueSuggestionPopup popup;
    std::unique_ptr<TestWindow> window;
    int requests = 0;
    juce::String lastSuffix;
};

TEST (ValueSuggestionPopup, OpensBesideAKnobsValueAndAppliesAClick)
{
    for (const auto onMix : { false, true })
    {
        SCOPED_TRACE (onMix);
        KnobWithSuggestions s (smoothRecipe);
        s.knob.mainSlider.setRange (0.0, 2000.0, 0.1);
        s.knob.mainSlider.setValue (10.0, juce::sendNotificationSync);
        s.knob.localMixSlider.setRange (0.0, 100.0, 0.1);
        s.knob.localMixSlider.setValue (100.0, juce::sendNotificationSync);
        auto& label = onMix ? s.knob.mixValueLabel : s.knob.valueLabel;
        auto& slider = onMix ? s.knob.localMixSlider : s.knob.mainSlider;

        s.openEditor (label);
        ASSERT_TRUE (label.isBeingEdited());
        ASSERT_TRUE (s.popup.isVisible());
        EXPECT_EQ (s.requests, 1);
        EXPECT_EQ (s.lastSuffix, onMix ? "%" : " ms");
        // The offered list must equal the round values for the slider's range and the label's
        // suffix.
        EXPECT_EQ (s.popup.getValues(), editor::makeValueSuggestions (0.0, onMix ? 100.0 : 2000.0, onMix ? "%" : " ms"));

        // The label is no longer modal, so the press reaches the list.
        const int index = 3;
        UserInput::mouseDown (s.popup.getButton (index), { 5.0f, 5.0f });
        UserInput::mouseUp (s.popup.getButton (index), { 5.0f, 5.0f });

        const auto expected = s.popup.getValues()[index];
        EXPECT_NEAR (slider.getValue(), expected, 1.0e-9);
        // Applying a suggestion closes the editor and the popup together.
        EXPECT_FALSE (label.isBeingEdited());
        EXPECT_FALSE (s.popup.isVisible());
        // The mix label formats through the static formatMixValue, and the main label through the
        // knob's formatValue.
        EXPECT_EQ (label.getText(), onMix ? editor::ParameterKnob::formatMixValue (expected) : s.knob.formatValue (expected));
    }
}

TEST (ValueSuggestionPopup, ClosingTheEditorDismissesTheList)
{
    struct CloseCase
    {
        const char* name;
        bool onMix;
        bool byReturn;
    };

    constexpr CloseCase cases[] {
        { "Escape on the value", false, false },
        { "Return on the value", false, true },
        { "Escape on the mix", true, false },
        { "Return on the mix", true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KnobWithSuggestions s (gateRecipe);
        s.knob.mainSlider.setRange (0.0, 100.0, 0.1);
        s.knob.localMixSlider.setRange (0.0, 100.0, 0.1);
        auto& label = c.onMix ? s.knob.mixValueLabel : s.knob.valueLabel;

        s.openEditor (label);
        ASSERT_TRUE (s.popup.isVisible());
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);

        if (c.byReturn)
            UserInput::pressReturn (*editor);
        else
            UserInput::pressEscape (*editor);

        EXPECT_FALSE (label.isBeingEdited());
        EXPECT_FALSE (s.popup.isVisible());
        // The popup is dismissed through dismissSuggestions, which also drops its apply function,
        // whether Return or Escape closed the editor.
        EXPECT_FALSE (s.popup.hasApplyChoice());
    }
}

TEST (ValueSuggestionPopup, ChoiceKnobShowsTheChosenName)
{
    KnobWithSuggestions s ({ "STAGES", "", 1.0, true, false, 100.0 });
    const juce::StringArray names { "2", "4", "6", "8" };
    s.knob.mainSlider.setRange (0.0, 3.0, 1.0);
    s.knob.mainSlider.getProperties().set (propertyKeys::choiceValueDisplay, true);
    s.knob.mainSlider.textFromValueFunction = [names] (double v) { return editor::choiceTextFromIndex (names, v); };
    s.knob.mainSlider.valueFromTextFunction = [names] (const juce::String& t) { return editor::choiceIndexFromText (names, t); };
    s.knob.setValueDecimals (0);

    // An owner offers the names, as the settings panel does.
    s.knob.requestSuggestions = [&s, names] (juce::Component& anchor, const std::vector<double>&, const juce::String&,
                                             editor::ParameterKnob::ApplyFunction apply)
    {
        s.popup.showFor (anchor, { 0.0, 1.0, 2.0, 3.0 }, {}, std::move (apply), names);
    };

    s.openEditor (s.knob.valueLabel);
    ASSERT_TRUE (s.popup.isVisible());
    EXPECT_EQ (s.popup.getButton (2).getButtonText(), "6");

    UserInput::mouseDown (s.popup.getButton (2), { 5.0f, 5.0f });
    UserInput::mouseUp (s.popup.getButton (2), { 5.0f, 5.0f });
    // The apply function gets index 2, and the label shows that index's name.
    EXPECT_EQ (s.knob.mainSlider.getValue(), 2.0);
    EXPECT_EQ (s.knob.valueLabel.getText(), "6");
}

TEST (ValueSuggestionPopup, KnobWithoutAnOwnerOffersNothing)
{
    // No requestSuggestions is set here, so opening the editor offers nothing.
    KnobInWindow k (gateRecipe, 160, 130);
    k.setRanges (0.0, 100.0, 0.1, 10.0);
    UserInput::pause (1000);
    UserInput::click (k.knob.valueLabel);
    pumpMessages (30);

    // The editor still works; it just has no list beside it.
    ASSERT_TRUE (k.knob.valueLabel.isBeingEdited());
    UserInput::typeText (*k.knob.valueLabel.getCurrentTextEditor(), "25");
    UserInput::pressReturn (*k.knob.valueLabel.getCurrentTextEditor());
    EXPECT_EQ (k.knob.mainSlider.getValue(), 25.0);
}

TEST (ValueSuggestionPopup, AKnobDeletedBeforeItsDeferredOfferAsksForNothing)
{
    int requests = 0;
    juce::Component owner;
    owner.setBounds (0, 0, 300, 200);
    auto knob = std::make_unique<editor::ParameterKnob> ("GATE", "%", 100.0, true, true, 100.0);
    knob->setBounds (10, 10, 160, 130);
    owner.addAndMakeVisible (*knob);
    knob->requestSuggestions = [&requests] (juce::Component&, const std::vector<double>&, const juce::String&,
                                            editor::ParameterKnob::ApplyFunction) { ++requests; };

    // showEditor opens the editor without a click. Its offer is still queued when the knob is
    // destroyed below.
    knob->valueLabel.showEditor();
    ASSERT_TRUE (knob->valueLabel.isBeingEdited());
    knob.reset();
    // The queued offer runs after the knob is gone, and the count must stay at zero.
    pumpMessages (30);
    EXPECT_EQ (requests, 0);

    // The same offer for a knob that stays arrives once.
    editor::ParameterKnob kept ("GATE", "%", 100.0, true, true, 100.0);
    kept.setBounds (10, 10, 160, 130);
    owner.addAndMakeVisible (kept);
    kept.requestSuggestions = [&requests] (juce::Component&, const std::vector<double>&, const juce::String&,
                                           editor::ParameterKnob::ApplyFunction) { ++requests; };
    kept.valueLabel.showEditor();
    pumpMessages (30);
    // The same setup for a knob that still exists brings exactly one request.
    EXPECT_EQ (requests, 1);
    kept.valueLabel.hideEditor (true);
}

TEST (ValueSuggestionPopup, ADeletedKnobIgnoresALateChoice)
{
    editor::ParameterKnob::ApplyFunction kept;
    auto knob = std::make_unique<editor::ParameterKnob> ("GATE", "%", 100.0, true, true, 100.0);
    knob->mainSlider.setRange (0.0, 100.0, 0.1);
    knob->requestSuggestions = [&kept] (juce::Component&, const std::vector<double>&, const juce::String&,
                                        editor::ParameterKnob::ApplyFunction apply) { kept = std::move (apply); };

    // Calls the offer directly and keeps the apply function it hands to the hook.
    knob->offerValueSuggestions (false);
    ASSERT_NE (kept, nullptr);
    kept (40.0);
    EXPECT_EQ (knob->mainSlider.getValue(), 40.0);

    knob.reset();
    // The kept function outlives the knob. Calling it now must not reach the destroyed knob, and
    // the test passes if nothing happens.
    kept (60.0);
    SUCCEED() << "a late choice after the knob has gone does nothing";
}

} // namespace
} // namespace ruvello::test
