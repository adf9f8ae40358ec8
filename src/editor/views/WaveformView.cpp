/*
 * Draws the captured slice from a shared StutterDisplayState and turns mouse gestures into either
 * fade-parameter edits or an external file drag. hitZone maps a point to zone 2 (the fade-in edge)
 * or zone 3 (the fade-out edge) within the outer 28% of the plot on each side, and swaps the sides
 * when reverse is set. mouseDown stores that zone in activeZone, or 1 for any other press, and
 * opens a host change gesture for an edge. mouseDrag then either moves the fade through
 * setFadeFromMouse or, once the pointer has moved more than 4 px, exports the slice and starts a
 * drag. mouseUp, a double-click and the destructor close any gesture that is still open.
 */
#include "editor/views/WaveformView.h"

#include "editor/desktop/FileDragUri.h"
#include "look/UiStyle.h"

namespace ruvello::editor
{
namespace
{
    const juce::Colour paperColour (0x3df7f4ef);
    const juce::Colour accentColour (0xffed7540);
    const juce::Colour mutedColour (0xff6f6a64);

    constexpr float maxFadeProportion = 0.25f;
    constexpr float edgeZoneProportion = 0.28f;
    constexpr int exportDragThresholdPx = 4;

    // Zones 2 and 3 are the edges; 1 marks a press on the body and 0 means nothing is held.
    bool isEdgeZone (int zone) noexcept { return zone == 2 || zone == 3; }

    /** 0 ms as the parameter's normalised value. */
    float normalisedZero (const juce::RangedAudioParameter& parameter)
    {
        // Zero goes through the range's own snapping first, so a range starting at 5 ms resets to
        // 5 ms.
        const auto& range = parameter.getNormalisableRange();
        return range.convertTo0to1 (range.snapToLegalValue (0.0f));
    }

    /** A named file that exists and is not a directory: something a drag can offer. */
    bool isUsableExport (const juce::File& file)
    {
        // The empty-path test matters because a default juce::File is what pressExport holds when
        // nothing has been exported.
        return file.getFullPathName().isNotEmpty() && file.existsAsFile();
    }

    bool startJuceFileDrag (const juce::StringArray& uris)
    {
        // The files are offered as a copy rather than a move, with no source component and no
        // completion callback.
        return juce::DragAndDropContainer::performExternalDragDropOfFiles (uris, false, nullptr, nullptr);
    }
} // namespace

WaveformView::WaveformView (StutterDisplayState& display, ExportFunction exportFunction,
                            juce::RangedAudioParameter* fadeIn, juce::RangedAudioParameter* fadeOut)
    : displayState (&display),
      exportCallback (std::move (exportFunction)),
      fadeInParameter (fadeIn),
      fadeOutParameter (fadeOut),
      externalDrag (startJuceFileDrag)
{
    setMouseCursor (dragHand->getCursor());
    setTooltip ("Drag the centre to export the slice. Drag either curved edge to set playback Fade In or Fade Out.");
}

WaveformView::~WaveformView()
{
    // A window closed mid-drag must not leave the host with an open gesture.
    releaseHeldEdge();
    exportCallback = nullptr;
    setTooltip ({});
}

void WaveformView::setExternalDragFunction (ExternalDragFunction function)
{
    externalDrag = std::move (function);
}

WaveformView::Plot WaveformView::getPlot() const noexcept
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // The inset grows with height up to 12 px: a 30 px view gets 7.2 px, and a view 50 px or
    // taller gets 12 px. Horizontally the margin is plotLeft on both sides.
    const auto inset = juce::jmin (0.24f * h, 12.0f);
    const auto height = juce::jmax (h - 2.0f * inset, 0.0f);
    const auto width = juce::jmax (w - 2.0f * plotLeft, 0.0f);
    return { inset, inset, height, plotLeft, width, inset + height / 2.0f };
}

juce::RangedAudioParameter* WaveformView::parameterForZone (int zone) const noexcept
{
    if (zone == 2)
        return fadeInParameter;

    if (zone == 3)
        return fadeOutParameter;

    return nullptr;
}

bool WaveformView::isLeftEdgeZone (int zone) const noexcept
{
    const auto reversed = displayState->reverse.load();
    // In the forward direction the fade-in edge is on the left.
    return reversed ? zone == 3 : zone == 2;
}

float WaveformView::getFadeProportion (juce::RangedAudioParameter& parameter) const
{
    const auto sliceMs = displayState->sliceLengthMs.load();

    // With no slice length there is nothing to measure the fade against, so it shows as 0.
    if (! (sliceMs > 0.0))
        return 0.0f;

    const auto& range = parameter.getNormalisableRange();
    const auto ms = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue())));
    // For example, a 300 ms fade on an 800 ms slice gives 0.375, which is capped to 0.25. The
    // following test maps a negative or NaN ratio to 0.
    const auto proportion = juce::jmin (static_cast<double> (ms) / sliceMs, static_cast<double> (maxFadeProportion));
    return proportion > 0.0 ? static_cast<float> (proportion) : 0.0f;
}

int WaveformView::hitZone (juce::Point<float> position) const
{
    const auto plot = getPlot();
    const auto x = position.x;
    const auto y = position.y;

    // The negated test also treats NaN coordinates as outside the plot.
    if (! (x >= plot.left && x < plot.left + plot.width && y >= plot.top && y < plot.top + plot.height))
        return 0;

    if (! displayState->sliceReady.load())
        return 0;

    const auto reversed = displayState->reverse.load();
    int zone = 0;

    // With left 12 and width 400, x ≤ 124 is the left band and x ≥ 300 the right band. The middle
    // 44% stays at 0; hitZone never returns 1.
    if (x <= plot.left + edgeZoneProportion * plot.width)
        zone = reversed ? 3 : 2;
    else if (x >= plot.left + plot.width - edgeZoneProportion * plot.width)
        zone = reversed ? 2 : 3;

    // An edge without its parameter is inert.
    return parameterForZone (zone) != nullptr ? zone : 0;
}

void WaveformView::setFadeFromMouse (float x)
{
    auto* parameter = parameterForZone (activeZone);

    if (parameter == nullptr)
        return;

    const auto plot = getPlot();
    auto proportion = 0.0f;

    // Each edge measures inward from its own end, so dragging toward the middle lengthens either
    // fade. With left 12, width 400 and the fade-out edge on the right, x = 312 gives (412 − 312)
    // / 400 = 0.25.
    if (plot.width > 0.0f)
        proportion = isLeftEdgeZone (activeZone) ? (x - plot.left) / plot.width
                                                 : (plot.left + plot.width - x) / plot.width;

    proportion = juce::jlimit (0.0f, maxFadeProportion, proportion);

    const auto& range = parameter->getNormalisableRange();
    // The slice length is floored at 1 ms. A proportion of 0.25 on an 800 ms slice gives 200 ms,
    // which is clamped to the range, snapped and normalised.
    const auto sliceMs = juce::jmax (displayState->sliceLengthMs.load(), 1.0);
    auto ms = static_cast<float> (proportion * sliceMs);
    ms = juce::jmax (range.start, juce::jmin (range.end, ms));
    // This runs inside the begin/end change gesture that mouseDown opened.
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (ms)));
    repaint();
}

void WaveformView::releaseHeldEdge()
{
    if (auto* parameter = parameterForZone (activeZone))
        parameter->endChangeGesture();

    // A body press (zone 1) is left as it is; only a held edge is let go.
    if (isEdgeZone (activeZone))
        activeZone = 0;
}

void WaveformView::mouseMove (const juce::MouseEvent& e)
{
    // Only an edge that has a parameter shows the resize cursor, because hitZone returns 0 for
    // inert edges.
    setMouseCursor (isEdgeZone (hitZone (e.position)) ? juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor)
                                                      : dragHand->getCursor());
}

void WaveformView::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (dragHand->getCursor());
}

void WaveformView::mouseDown (const juce::MouseEvent& e)
{
    // Per-press state is reset, so each new press may export and start one drag again.
    dragExportStarted = false;
    pressExport = juce::File();

    const auto zone = hitZone (e.position);

    if (isEdgeZone (zone))
    {
        activeZone = zone;
        // This pointer is never null here, because hitZone returns an edge zone only when that
        // edge's parameter exists.
        parameterForZone (zone)->beginChangeGesture();
        // The fade jumps to the press position at once instead of waiting for the first drag
        // event.
        setFadeFromMouse (e.position.x);
    }
    else
    {
        // Any other press, including one outside the plot or before a slice is ready, counts as a
        // body press; mouseDrag checks sliceReady itself.
        activeZone = 1;
    }
}

void WaveformView::mouseDrag (const juce::MouseEvent& e)
{
    if (isEdgeZone (activeZone))
    {
        setFadeFromMouse (e.position.x);
        return;
    }

    // Once a drag has started, later drag events of the same press are ignored.
    if (activeZone != 1 || dragExportStarted)
        return;

    // The rounded distance must be at least 5 px before an export is attempted.
    const auto distance = juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition));

    if (distance > exportDragThresholdPx && displayState->sliceReady.load())
        tryExternalDrag();
}

void WaveformView::tryExternalDrag()
{
    // At most one file per press: a written file is reused while its drag
    // fails to start, and a failed export is asked for again on the next drag event.
    if (! isUsableExport (pressExport))
        pressExport = exportCallback ? exportCallback() : juce::File();

    if (! isUsableExport (pressExport))
        return;

    // If there is no drag function or the drag fails to start, the flag stays false, so the next
    // drag event retries with the same file.
    dragExportStarted = externalDrag ? externalDrag (juce::StringArray (fileUriForDrag (pressExport))) : false;
}

void WaveformView::mouseUp (const juce::MouseEvent&)
{
    if (auto* parameter = parameterForZone (activeZone))
        parameter->endChangeGesture();

    // Clearing activeZone and repainting removes the active highlight from the edge.
    activeZone = 0;
    repaint();
}

void WaveformView::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Any edge gesture still open is closed first, so the reset runs as its own begin/end pair.
    releaseHeldEdge();

    const auto zone = hitZone (e.position);

    if (auto* parameter = parameterForZone (zone))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalisedZero (*parameter));
        parameter->endChangeGesture();
        repaint();
    }
}

void WaveformView::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto plot = getPlot();
    const auto& display = *displayState;
    const auto reversed = display.reverse.load();

    g.setColour (paperColour);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);

    g.setColour (juce::Colour (0x0ded7540));
    // The tint's width follows gateLevel as a fraction of the plot width; jmax keeps a negative
    // level from giving a negative width.
    g.fillRect (plot.left, plot.top, juce::jmax (plot.width * display.gateLevel.load(), 0.0f), plot.height);

    if (plot.width > 0.0f)
    {
        g.setColour (juce::Colour (0x266f6a64));
        // trunc snaps the 1 px centre line to a whole pixel.
        g.fillRect (plot.left, std::trunc (plot.centreY), plot.width, 1.0f);
    }

    juce::Path outline;

    for (int i = 0; i < displayColumns; ++i)
    {
        const auto x = plot.left + static_cast<float> (i) * plot.width / static_cast<float> (displayColumns - 1);
        // Peaks are drawn upward only, at 0.44 of the plot height, so a peak of 1 stays inside the
        // plot's upper half.
        const auto y = plot.centreY - plot.height * display.slicePeaks[static_cast<size_t> (i)].load() * 0.44f;

        if (i == 0)
            outline.startNewSubPath (x, y);
        else
            outline.lineTo (x, y);
    }

    g.setColour (juce::Colour (0xd16f6a64));
    g.strokePath (outline, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (plot.height > 0.0f)
    {
        g.setColour (accentColour);
        // playPosition is a fraction of the plot width, drawn as a 1 px accent line.
        g.fillRect (std::trunc (plot.left + plot.width * display.playPosition.load()), plot.top, 1.0f, plot.height);
    }

    g.setColour (mutedColour);
    g.setFont (makeFontOptions (9.0f, "Bold", 0.0f, false));
    // An 11 px strip across the top, 18 px in from each side, holds the direction on the right
    // and, once a slice is ready, the drag hint on the left.
    const juce::Rectangle<float> captionArea (18.0f, 0.0f, juce::jmax (w - 36.0f, 0.0f), 11.0f);
    g.drawText (reversed ? "REVERSE" : "FORWARD", captionArea, juce::Justification::centredRight, true);

    if (display.sliceReady.load())
        g.drawText ("DRAG SAMPLE", captionArea, juce::Justification::centredLeft, true);

    const auto proportionOf = [this] (juce::RangedAudioParameter* parameter)
    {
        return parameter != nullptr ? getFadeProportion (*parameter) : 0.0f;
    };

    // Edges and labels follow the zones, so in reverse the left edge carries the fade-out
    // parameter and the label OUT.
    const auto leftZone = reversed ? 3 : 2;
    const auto rightZone = reversed ? 2 : 3;
    paintFadeHandle (g, true, proportionOf (parameterForZone (leftZone)), reversed ? "OUT" : "IN", activeZone == leftZone);
    paintFadeHandle (g, false, proportionOf (parameterForZone (rightZone)), reversed ? "IN" : "OUT", activeZone == rightZone);
}

void WaveformView::paintFadeHandle (juce::Graphics& g, bool leftEdge, float proportion, const juce::String& label, bool active)
{
    const auto plot = getPlot();
    const auto h = static_cast<float> (getHeight());
    const auto edge = leftEdge ? plot.left : plot.left + plot.width;
    const auto top = plot.top + 1.5f;
    const auto bottom = plot.top + plot.height - 1.5f;
    // The 2 px floor keeps a visible stub at a zero fade.
    const auto fadeWidth = juce::jmax (plot.width * proportion, 2.0f);
    const auto inward = leftEdge ? 1.0f : -1.0f;
    const auto inner = edge + inward * fadeWidth;
    // The control points at 18% and 48% of the fade width bend the curve from the bottom at the
    // edge up to the top at the inner end.
    const auto control1 = edge + inward * 0.18f * fadeWidth;
    const auto control2 = edge + inward * 0.48f * fadeWidth;

    juce::Path fill;
    fill.startNewSubPath (edge, bottom);
    fill.cubicTo (control1, bottom, control2, top, inner, top);
    fill.lineTo (edge, top);
    fill.closeSubPath();
    // The fill is stronger while the fade is non-zero.
    g.setColour (accentColour.withAlpha (static_cast<juce::uint8> (proportion > 0.0f ? 0x17 : 0x09)));
    g.fillPath (fill);

    juce::Path curve;
    curve.startNewSubPath (edge, bottom);
    curve.cubicTo (control1, bottom, control2, top, inner, top);
    const auto curveColour = active ? accentColour : accentColour.interpolatedWith (mutedColour, 0.38f);
    g.setColour (curveColour);
    g.strokePath (curve, juce::PathStrokeType (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    constexpr float handleDiameter = 5.4f;
    // A dot at the curve's inner end marks the point that a drag moves.
    g.fillEllipse (inner - handleDiameter / 2.0f, top - handleDiameter / 2.0f, handleDiameter, handleDiameter);

    g.setColour (active ? juce::Colour (0xffbe4f19) : mutedColour);
    g.setFont (makeFontOptions (9.0f, "Regular", 0.0f, false));
    // The label box is at least 34 px wide and grows with the fade. It sits in the bottom 11 px of
    // the view, starting at x 12 on the left or ending at the plot's right end on the right.
    const auto labelWidth = juce::jmax (fadeWidth + 6.0f, 34.0f);
    const auto labelY = juce::roundToInt (h - 11.0f);

    if (leftEdge)
        g.drawText (label, juce::Rectangle<int> (12, labelY, juce::roundToInt (labelWidth), 11), juce::Justification::bottomLeft, true);
    else
        g.drawText (label, juce::Rectangle<int> (juce::roundToInt (plot.left + plot.width - labelWidth), labelY, juce::roundToInt (labelWidth), 11),
                    juce::Justification::bottomRight, true);
}

} // namespace ruvello::editor
