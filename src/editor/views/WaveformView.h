#pragma once

#include "editor/desktop/DragHandCursor.h"
#include "engine/StutterDisplayState.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ruvello::editor
{

/** The captured slice: its peak outline, the gate's open part, the play
    position, the direction and two curved fade edges. Dragging an edge sets
    its fade parameter (double-click resets it to 0 ms); dragging the middle
    exports the slice and offers the file to other applications.
    [message thread] */
class WaveformView final : public juce::Component,
                           public juce::SettableTooltipClient
{
public:
    /** Writes the slice to a file and returns it; an empty file when nothing was written. */
    using ExportFunction = std::function<juce::File()>;

    /** Starts an external drag of the given URIs; true when it started. */
    using ExternalDragFunction = std::function<bool (const juce::StringArray&)>;

    /** display outlives the view; fadeIn and fadeOut ("sliceFadeIn",
        "sliceFadeOut") may be null, which leaves their edges inert. */
    WaveformView (StutterDisplayState& display, ExportFunction exportCallback,
                  juce::RangedAudioParameter* fadeIn, juce::RangedAudioParameter* fadeOut);

    /** Ends a fade gesture that is still open. */
    ~WaveformView() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** The fade's length as a proportion of the slice, 0..0.25. */
    float getFadeProportion (juce::RangedAudioParameter& parameter) const;

    /** 2 over the fade-in edge, 3 over the fade-out edge, else 0. */
    int hitZone (juce::Point<float> position) const;

    /** Sets the held edge's parameter from a mouse x. */
    void setFadeFromMouse (float x);

    /** Draws one fade edge with its label. */
    void paintFadeHandle (juce::Graphics& g, bool leftEdge, float proportion, const juce::String& label, bool active);

    /** 0 nothing held, 1 the body, 2 the fade-in edge, 3 the fade-out edge. */
    int getActiveZone() const noexcept { return activeZone; }

    /** Whether an external drag started during the current press. */
    bool hasDragExportStarted() const noexcept { return dragExportStarted; }

    /** Replaces the way an external file drag is started (JUCE's own by default). */
    void setExternalDragFunction (ExternalDragFunction function);

    /** The plot's left edge and inner margin, in px. */
    static constexpr float plotLeft = 12.0f;

private:
    StutterDisplayState* displayState;
    ExportFunction exportCallback;
    juce::RangedAudioParameter* fadeInParameter;
    juce::RangedAudioParameter* fadeOutParameter;
    int activeZone = 0;
    bool dragExportStarted = false;

    /** The file exported during this press, reused for the retries of the press. */
    juce::File pressExport;
    ExternalDragFunction externalDrag;

    /** The open hand over the view, shared by every view. */
    juce::SharedResourcePointer<DragHandCursor> dragHand;

    struct Plot
    {
        float inset, top, height, left, width, centreY;
    };

    Plot getPlot() const noexcept;

    /** The parameter of zone 2 or 3; null for other zones or a missing parameter. */
    juce::RangedAudioParameter* parameterForZone (int zone) const noexcept;

    /** Whether zone 2 or 3 sits on the left edge in the current direction. */
    bool isLeftEdgeZone (int zone) const noexcept;

    /** Ends the gesture of the held edge, if any, and lets go of it. */
    void releaseHeldEdge();

    void tryExternalDrag();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformView)
};

} // namespace ruvello::editor
