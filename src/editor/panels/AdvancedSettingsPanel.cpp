/*
 * Builds one ParameterKnob per detail parameter, binds each to the tree through a slider
 * attachment and lays the knobs out in slots under a title. A choice parameter gets one step per
 * wheel notch and texts from its choice names; a numeric one steps by 0.1. Each knob's suggestion
 * request runs through the panel, which shows its single popup clear of the title and of the
 * knobs' labels. The panel listens to presses on all its descendants to close value editors and
 * the popup, and its destructor sends each slider a mouse-up.
 */
#include "editor/panels/AdvancedSettingsPanel.h"

#include "core/ParameterIds.h"
#include "editor/window/RuvelloAudioProcessorEditor.h"
#include "look/ComponentProperties.h"
#include "look/UiStyle.h"

namespace ruvello::editor
{

namespace
{
    const juce::Colour ink { 0xff171817 };
    const juce::Colour paper { 0xfff4f0e8 };

    /** The parameter Follow target k moves: its amount, its depth or its Mix. */
    juce::String followMovedParameterId (int k)
    {
        // Gate, filter and width targets move the main parameter of the same name; every other k
        // is looked up in effectDescriptors, and its kind picks a depth id (kind 1), a Mix id
        // (kind 2) or the amount id.
        switch (k)
        {
            case followTarget::gate:   return ids::gate;
            case followTarget::filter: return ids::filter;
            case followTarget::width:  return ids::width;
            default: break;
        }

        // effectIndex, k less followTargetEffectOffset, indexes the per-effect id arrays, while
        // effectDescriptors is indexed by k itself.
        const auto effectIndex = static_cast<size_t> (k - followTargetEffectOffset);

        switch (effectDescriptors[static_cast<size_t> (k)].kind)
        {
            case 1:  return k == followTarget::vibrato ? ids::vibratoDepth : ids::tremoloDepth;
            case 2:  return effectMixIds[effectIndex];
            default: return effectAmountIds[effectIndex];
        }
    }

    /** Choice sliders show and read their names. JUCE's attachment replaces a
        slider's text functions with the parameter's own texts, so this runs
        again once the slider is bound. */
    void showChoiceNames (juce::Slider& slider, const juce::StringArray& names)
    {
        // names is captured by copy, so each slider keeps its own list after the constructor's
        // arrays are gone.
        slider.textFromValueFunction = [names] (double value) { return choiceTextFromIndex (names, value); };
        slider.valueFromTextFunction = [names] (const juce::String& text) { return choiceIndexFromText (names, text); };
    }

    bool containsOrIs (const juce::Component& parent, const juce::Component* c)
    {
        return c == &parent || parent.isParentOf (c);
    }
} // namespace

AdvancedSettingsPanel::AdvancedSettingsPanel (juce::AudioProcessorValueTreeState& tree, const juce::String& title,
                                              const juce::StringArray& ids, const juce::StringArray& labels,
                                              const juce::StringArray& suffixes, const juce::Array<double>& defaults,
                                              const juce::Array<int>& decimals,
                                              const std::vector<juce::StringArray>& choices)
    : isFilterPanel (title == "FILTER")
{
    setComponentID ("advanced-settings-panel");

    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    titleLabel.setColour (juce::Label::textColourId, ink);
    titleLabel.setFont (makeFontOptions (15.6f, juce::Font::bold, 0.02f));
    addAndMakeVisible (titleLabel);
    addChildComponent (suggestionPopup);

    // n is the length of the shortest of the five lists; choices may be shorter still, its missing
    // entries making numeric knobs. Example: three ids with two labels build two knobs.
    const auto n = juce::jmin (ids.size(), labels.size(), suffixes.size(), juce::jmin (defaults.size(), decimals.size()));
    auto hasMillisecondSuffix = false;

    for (int i = 0; i < n; ++i)
    {
        const auto& id = ids[i];
        const auto names = static_cast<size_t> (i) < choices.size() ? choices[static_cast<size_t> (i)] : juce::StringArray();
        const auto isChoice = ! names.isEmpty();
        // One suffix containing "ms" is enough to raise the panel's width to at least 310 in
        // computeWidth.
        hasMillisecondSuffix = hasMillisecondSuffix || suffixes[i].contains ("ms");

        auto knob = std::make_unique<ParameterKnob> (labels[i], suffixes[i], defaults[i], true, false, 100.0);

        if (isFilterPanel)
        {
            knob->compactLayout = true;
            knob->resized();
        }

        // With this property the slider answers clicks only on its disc, as
        // WheelStepSlider::hitTest reads it.
        knob->mainSlider.getProperties().set (propertyKeys::effectControlKnob, true);

        // Only depth targets reach this far: the editor's own knobs do not show them.
        if (const auto k = findFollowTargetMoving (id); k >= 0)
        {
            // A target isLegacyFollowTarget accepts is stored as -1 rather than k.
            knob->followIndex = isLegacyFollowTarget (k) ? -1 : k;
            knob->followOnMix = false;
        }

        // A choice knob moves one choice per wheel notch, a numeric knob 0.1 per notch.
        knob->mainSlider.wheelStep = isChoice ? 1.0 : 0.1;
        knob->setValueDecimals (decimals[i]);

        if (isChoice)
        {
            knob->mainSlider.getProperties().set (propertyKeys::choiceValueDisplay, true);
            showChoiceNames (knob->mainSlider, names);
        }

        if (id != ids::delayPingPong)
        {
            // The request carries this knob's choice names, empty for a numeric knob, so a choice
            // knob's list offers its names.
            knob->requestSuggestions = [this, names] (juce::Component& anchor, const std::vector<double>& values,
                                                      const juce::String& suffix, ValueSuggestionPopup::ApplyFunction apply)
            {
                requestValueSuggestions (anchor, values, suffix, std::move (apply), names);
            };
            knob->dismissSuggestions = [this] { suggestionPopup.dismiss(); };
        }
        else
        {
            // An on/off switch: typing or picking a number would mean nothing.
            knob->makeValueDisplayOnly();
        }

        knob->applyDetailDescription (id);
        addAndMakeVisible (*knob);
        // The attachment is made after the knob's setup is complete, and the text functions are
        // set again right after it.
        attachments.push_back (RuvelloAudioProcessorEditor::makeSliderAttachment (tree, id, knob->mainSlider));

        if (isChoice)
            showChoiceNames (knob->mainSlider, names);

        // Refreshes the value text from the bound value and the final text function.
        knob->updateValueText();
        knobs.push_back (std::move (knob));
    }

    // Filter panels are 154 tall, others 142. Width example: three knobs, no "ms" suffix, not
    // FLANGER, gives 22 + 3 * 122 = 388.
    setSize (computeWidth (title, static_cast<int> (knobs.size()), hasMillisecondSuffix), isFilterPanel ? 154 : 142);

    // Hears every press inside it, so one on a knob can close another knob's editor.
    addMouseListener (this, true);
}

AdvancedSettingsPanel::~AdvancedSettingsPanel()
{
    // Undoes the registration on all descendants made in the constructor before the knobs'
    // mouse-ups are sent.
    removeMouseListener (this);

    // Closing the window mid-drag: the attachments end no gesture themselves,
    // so the drag is dropped first and its parameter hears the gesture end.
    for (auto& knob : knobs)
        endDrag (knob->mainSlider);
}

void AdvancedSettingsPanel::endDrag (juce::Slider& slider)
{
    const auto now = juce::Time::getCurrentTime();
    // A synthetic mouse-up on the slider from the main mouse source, one click, no modifiers,
    // stamped with the current time.
    const juce::MouseEvent up (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                               &slider, &slider, now, {}, now, 1, false);
    slider.mouseUp (up);
}

int AdvancedSettingsPanel::computeWidth (const juce::String& title, int numKnobs, bool hasMillisecondSuffix)
{
    const auto perKnob = title == "FLANGER" ? 144 : 122;
    // Examples: FLANGER with four knobs gives 22 + 576 = 598, cut to 520; one knob with an "ms"
    // suffix gives 144, raised to 310; zero knobs count as one.
    return juce::jmin (520, juce::jmax (22 + perKnob * juce::jmax (1, numKnobs), hasMillisecondSuffix ? 310 : 0));
}

int AdvancedSettingsPanel::findFollowTargetMoving (const juce::String& id)
{
    // Scans every target in order; the first k whose moved id matches wins, so an id moved by two
    // targets reports the lower k.
    for (int k = 0; k < numFollowTargets; ++k)
        if (followMovedParameterId (k) == id)
            return k;

    return -1;
}

void AdvancedSettingsPanel::useFollowRangeLayout()
{
    // After this, paint draws no paper and resized uses the two-column layout; each knob is marked
    // as a Follow range control before resized places them.
    followRangeLayout = true;
    titleLabel.setFont (makeFontOptions (14.4f, "Bold", 0.02f, false));

    for (auto& knob : knobs)
        knob->getProperties().set (propertyKeys::followRangeControl, true);

    resized();
}

//==============================================================================
void AdvancedSettingsPanel::requestValueSuggestions (juce::Component& anchor, const std::vector<double>& values,
                                                     const juce::String& suffix, ValueSuggestionPopup::ApplyFunction apply,
                                                     const juce::StringArray& names)
{
    showValueSuggestions (anchor, values, suffix, std::move (apply), names);
}

void AdvancedSettingsPanel::showValueSuggestions (juce::Component& anchor, const std::vector<double>& values,
                                                  const juce::String& suffix, ValueSuggestionPopup::ApplyFunction apply,
                                                  const juce::StringArray& names)
{
    auto* parent = suggestionPopup.getParentComponent();

    // The popup opens only once it has a parent, this panel or an overlay that adopted it; without
    // one the call does nothing.
    if (parent == nullptr)
        return;

    // The list opens beside the whole group of labels, never over a title or a value.
    auto keepClear = parent->getLocalArea (this, titleLabel.getBounds());

    // The host area joins only when a host is set and the area is non-empty; it is converted from
    // the host's coordinates into the popup parent's.
    if (hostComponent != nullptr && ! hostArea.isEmpty())
        keepClear = keepClear.getUnion (parent->getLocalArea (hostComponent, hostArea));

    for (auto& knob : knobs)
    {
        for (auto* child : knob->getChildren())
        {
            // Only visible Label children of a knob are kept clear; other children, such as the
            // slider, may be covered by the list.
            if (! child->isVisible() || dynamic_cast<juce::Label*> (child) == nullptr)
                continue;

            const auto area = parent->getLocalArea (knob.get(), child->getBounds());

            if (! area.isEmpty())
                keepClear = keepClear.getUnion (area);
        }
    }

    if (names.isEmpty())
    {
        suggestionPopup.showFor (anchor, values, suffix, std::move (apply), {}, keepClear);
        return;
    }

    // With names, the given values and suffix are ignored: the list offers every choice index from
    // 0 to size - 1 beside its name, e.g. three names give 0, 1 and 2.
    std::vector<double> indices;

    for (int i = 0; i < names.size(); ++i)
        indices.push_back (static_cast<double> (i));

    suggestionPopup.showFor (anchor, indices, {}, std::move (apply), names, keepClear);
}

//==============================================================================
void AdvancedSettingsPanel::mouseDown (const juce::MouseEvent& event)
{
    // Only left presses act; a right press leaves editors and the list as they are.
    if (! event.mods.isLeftButtonDown())
        return;

    const auto* origin = event.originalComponent;

    // A press inside the list itself must reach it with the list still open.
    if (containsOrIs (suggestionPopup, origin))
        return;

    suggestionPopup.dismiss();

    // Each open value editor closes unless the press falls on its own label or inside it, so
    // clicking into the field being typed in keeps it open.
    for (auto& knob : knobs)
        for (auto* label : { &knob->valueLabel, &knob->mixValueLabel })
            if (label->getCurrentTextEditor() != nullptr && ! containsOrIs (*label, origin))
                label->hideEditor (false);
}

void AdvancedSettingsPanel::paint (juce::Graphics& g)
{
    if (followRangeLayout)
        return;

    g.setColour (paper);
    g.fillRoundedRectangle (0.5f, 0.5f,
                            static_cast<float> (juce::jmax (0, getWidth() - 1)),
                            static_cast<float> (juce::jmax (0, getHeight() - 1)),
                            12.0f);
}

void AdvancedSettingsPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (followRangeLayout)
    {
        // Follow form: the title takes the top 20 pixels and each knob sits in its half of the
        // width, 16 in from the half's left edge. Example: w = 200 puts the knobs at x 16 and 116,
        // each 72 wide.
        titleLabel.setBounds (0, 0, w, 20);

        for (size_t i = 0; i < knobs.size(); ++i)
            knobs[i]->setBounds ((w / 2) * static_cast<int> (i) + 16, 24, w / 2 - 28, 94);

        return;
    }

    // Margins are 10 at the sides and 7 at top and bottom; the title takes up to 22, a gap up to
    // 3, the knobs the rest. Example: h = 142 gives b = 128, th = 22, gap = 3, y = 32 and a knob
    // height of 103.
    const auto c = juce::jmax (0, w - 20);
    const auto b = juce::jmax (0, h - 14);
    const auto th = juce::jmin (b, 22);
    titleLabel.setBounds (10, 7, c, th);

    if (knobs.empty())
        return;

    const auto gap = juce::jmin (b - th, 3);
    const auto y = th + gap + 7;
    const auto knobHeight = b - th - gap;
    const auto n = static_cast<int> (knobs.size());
    auto x = 10;

    for (int i = 0; i < n; ++i)
    {
        // The last slot takes what the equal slots leave.
        const auto m = i == n - 1 ? c - (c / n) * (n - 1) : c / n;
        // Each knob is inset 4 on both sides of its slot. Example: c = 368 and n = 3 give slots of
        // 122, 122 and 124.
        knobs[static_cast<size_t> (i)]->setBounds (x + 4, y, juce::jmax (0, m - 8), juce::jmax (0, knobHeight));
        x += m;
    }
}

} // namespace ruvello::editor
