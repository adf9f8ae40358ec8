/*
 * Lays out the whole editor for its current size: `resized` takes every rectangle from
 * `computeEditorLayout`, places the header, knobs, views and buttons, and keeps the header, body,
 * panel, meter and column areas in members for the paint code to draw. It also stores the window
 * size in the parameter state, and passes the layout scale to the knobs and buttons as a component
 * property. Effect-page knobs are placed last, into columns sized for however many knobs the
 * current page holds.
 */
#include "editor/window/RuvelloAudioProcessorEditor.h"

#include "editor/window/EditorLayout.h"
#include "look/ComponentProperties.h"
#include "look/UiStyle.h"

namespace ruvello
{

using namespace editor;

namespace
{
    // Skips the call when the label already has this font, so a resize at an unchanged scale
    // leaves the label alone.
    void setFontWhenDifferent (juce::Label& label, const juce::Font& font)
    {
        if (label.getFont() != font)
            label.setFont (font);
    }

    /** The effect layout is the one the window wants for every knob it places. */
    void leaveCompactLayout (ParameterKnob& knob)
    {
        // Only a knob that was compact is changed and re-laid out; `resized` is called by hand
        // because flipping the flag alone moves none of its children.
        if (knob.compactLayout)
        {
            knob.compactLayout = false;
            knob.resized();
        }
    }
}

void RuvelloAudioProcessorEditor::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // A new size leaves any open call-out, preset list or value field placed for the old bounds,
    // so they are closed first. The very first layout, with `laidOutArea` still empty, has nothing
    // open and skips this.
    if (laidOutArea != getLocalBounds())
    {
        if (! laidOutArea.isEmpty())
            closeWhatIsOpenOverTheWindow();

        laidOutArea = getLocalBounds();
    }

    auto& state = processor.parameters.state;
    // The size is written into the parameter tree's state, beside the other values kept there.
    state.setProperty ("editorWidth", width, nullptr);
    state.setProperty ("editorHeight", height, nullptr);

    const auto layout = computeEditorLayout (width, height);
    const auto& f = layout.factors;
    // A single `var` holds the scale, and the same value is set on the editor, its knobs and the
    // listed controls.
    const juce::var scale (static_cast<double> (f.scale));

    getProperties().set (propertyKeys::ruvelloLayoutScale, scale);

    // Only children that are `ParameterKnob`s get the scale here; the other controls that read it
    // are named in the list below.
    for (auto* child : getChildren())
        if (dynamic_cast<ParameterKnob*> (child) != nullptr)
            child->getProperties().set (propertyKeys::ruvelloLayoutScale, scale);

    for (auto* c : std::initializer_list<juce::Component*> {
             &previousPresetButton, &presetSelector, &nextPresetButton, &favouriteButton, &savePresetButton, &powerButton,
             &previousPageButton, &nextPageButton, &pageLabel, &reverseButton, &tripletButton, &dottedButton,
             &freeMsButton, &freezeButton, &extendLoopButton })
        c->getProperties().set (propertyKeys::ruvelloLayoutScale, scale);

    setFontWhenDifferent (pageLabel, makeFontOptions (12.0f * f.scale, "Semibold", 0.0f, false));

    headerBounds = layout.header;
    bodyBounds = layout.body;
    lowerPanelBounds = layout.lowerPanel;

    previousPresetButton.setBounds (layout[Placed::previousPresetButton]);
    presetSelector.setBounds (layout[Placed::presetSelector]);
    nextPresetButton.setBounds (layout[Placed::nextPresetButton]);
    favouriteButton.setBounds (layout[Placed::favouriteButton]);
    savePresetButton.setBounds (layout[Placed::savePresetButton]);
    powerButton.setBounds (layout[Placed::powerButton]);

    setFontWhenDifferent (titleLabel, makeFontOptions (layout.titleFontHeight, "Bold", 0.2f, false));
    titleLabel.setBounds (layout[Placed::titleLabel]);

    inputKnob.setBounds (layout[Placed::inputKnob]);
    outputKnob.setBounds (layout[Placed::outputKnob]);
    mixKnob.setBounds (layout[Placed::mixKnob]);

    stutterKnob.setBounds (layout.stutterKnob);
    refreshKnob.setBounds (layout.refreshKnob);
    // This must follow `stutterKnob.setBounds`. Setting new bounds runs the knob's `resized` at
    // once, which places `autoToggle`, and the button is placed from those fresh positions.
    extendLoopButton.setBounds (placeExtendLoop (stutterKnob.getBounds(), stutterKnob.autoToggle.getBounds(),
                                                 refreshKnob.getBounds(), f.scale));

    inMeterBounds = layout[Placed::inMeter];
    outMeterBounds = layout[Placed::outMeter];
    waveformPanelBounds = layout.waveformPanel;
    processedView.setBounds (layout[Placed::processedView]);
    waveformView.setBounds (layout[Placed::waveformView]);

    const std::array<juce::Component*, numTimingButtons> timingButtons { &reverseButton, &tripletButton, &dottedButton,
                                                                         &freeMsButton, &freezeButton };

    // The array and `layout.timingButtons` are both indexed by button order, so entry i of one
    // pairs with entry i of the other.
    for (size_t i = 0; i < timingButtons.size(); ++i)
        timingButtons[i]->setBounds (layout.timingButtons[i]);

    // A hidden free-time knob gets empty bounds, so it takes no space and keeps no stale area.
    if (freeTimeKnob.isVisible())
    {
        leaveCompactLayout (freeTimeKnob);
        freeTimeKnob.setBounds (layout[Placed::freeTimeKnob]);
    }
    else
    {
        freeTimeKnob.setBounds ({});
    }

    // Every column is cleared first, and only those under a placed knob are filled again. Paint
    // skips empty columns when drawing dividers, and their bounds are part of its cache key.
    effectColumnBounds.fill ({});

    previousPageButton.setBounds (layout[Placed::previousPageButton]);
    nextPageButton.setBounds (layout[Placed::nextPageButton]);
    pageLabel.setBounds (layout[Placed::pageLabel]);

    std::vector<ParameterKnob*> pageKnobs;

    // Null entries are dropped, so the column count is the number of knobs actually on the page.
    for (auto* knob : getEffectPageKnobs())
        if (knob != nullptr)
            pageKnobs.push_back (knob);

    const auto columns = layoutEffectColumns (lowerPanelBounds, f, static_cast<int> (pageKnobs.size()));

    // Stops at whichever is shorter, the knobs or `effectColumnBounds`. For example, 3 knobs fill
    // columns 0 to 2 and leave the rest empty.
    for (size_t i = 0; i < pageKnobs.size() && i < effectColumnBounds.size(); ++i)
    {
        effectColumnBounds[i] = columns.columns[i];
        leaveCompactLayout (*pageKnobs[i]);
        pageKnobs[i]->setBounds (columns.knobs[i]);
    }
}

} // namespace ruvello
