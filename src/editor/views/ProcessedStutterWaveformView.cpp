/*
 * Paints the processed repeat held in a shared StutterDisplayState as a band between per-column
 * minima and maxima, with a soft glow and a thin line along both edges. paint turns the
 * high-resolution millisecond clock into a pulse phase and hands it to paintWithPulse, which reads
 * the atomics once, normalises them by their peak, builds three paths and draws them with one
 * horizontal gradient whose colour stops shift with the pulse. Nothing is drawn unless the state
 * marks the wave valid, the peak reaches 0.0001 and the view has room left after its margins.
 */
#include "editor/views/ProcessedStutterWaveformView.h"

#include <cmath>

namespace ruvello::editor
{

ProcessedStutterWaveformView::ProcessedStutterWaveformView (StutterDisplayState& display)
    : displayState (&display)
{
    // The view only draws, so clicks fall through to whatever lies beneath it.
    setInterceptsMouseClicks (false, false);
}

ProcessedStutterWaveformView::~ProcessedStutterWaveformView() = default;

float ProcessedStutterWaveformView::pulseAt (double seconds) noexcept
{
    // A sine mapped to 0..1: at 0 s the phase is 0.5, at 0.8 s it is 1, and at 2.4 s it is 0.
    constexpr double cycleSeconds = 3.2;
    return static_cast<float> (0.5 + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * seconds / cycleSeconds));
}

void ProcessedStutterWaveformView::paint (juce::Graphics& g)
{
    paintWithPulse (g, pulseAt (juce::Time::getMillisecondCounterHiRes() * 0.001));
}

void ProcessedStutterWaveformView::paintWithPulse (juce::Graphics& g, float pulse)
{
    const auto& display = *displayState;

    if (! display.processedWaveValid.load())
        return;

    // Each column is loaded once, so the peak and the paths are built from the same values even if
    // the state changes during painting.
    std::array<float, displayColumns> minima {}, maxima {};
    float peak = 0.0f;

    for (size_t i = 0; i < displayColumns; ++i)
    {
        minima[i] = display.processedMin[i].load();
        maxima[i] = display.processedMax[i].load();
        peak = juce::jmax (peak, std::abs (minima[i]), std::abs (maxima[i]));
    }

    // The negated test also rejects a NaN peak, and near-silent material draws nothing.
    if (! (peak >= 0.0001f))
        return;

    // The margins are 4 px on each side and 5 px at the top and bottom, matching the x origin of 4
    // and the centre at h / 2 + 5.
    const auto w = juce::jmax (static_cast<float> (getWidth()) - 8.0f, 0.0f);
    const auto h = juce::jmax (static_cast<float> (getHeight()) - 10.0f, 0.0f);

    if (w <= 0.0f || h <= 0.0f)
        return;

    const auto centre = h / 2.0f + 5.0f;
    const auto amplitude = 0.45f * h;
    // The 0.08 floor caps the gain at 12.5: a peak of 0.5 gives a gain of 2 and reaches the full
    // 0.45 h swing, while a peak of 0.02 reaches only a quarter of it.
    const auto gain = 1.0f / juce::jmax (peak, 0.08f);
    const auto dx = w / static_cast<float> (displayColumns - 1);

    const auto yOf = [&] (float value) { return centre - juce::jlimit (-1.0f, 1.0f, gain * value) * amplitude; };

    juce::Path upper, lower, band;

    for (size_t i = 0; i < displayColumns; ++i)
    {
        const auto x = 4.0f + static_cast<float> (i) * dx;
        const auto top = yOf (maxima[i]);
        const auto bottom = yOf (minima[i]);

        if (i == 0)
        {
            upper.startNewSubPath (x, top);
            lower.startNewSubPath (x, bottom);
            band.startNewSubPath (x, top);
        }
        else
        {
            upper.lineTo (x, top);
            lower.lineTo (x, bottom);
            band.lineTo (x, top);
        }
    }

    // Walks back along the minima so the band closes as one polygon, with the top edge drawn
    // forward and the bottom edge backward; i-- > 0 stops at 0 without unsigned wrap-around.
    for (size_t i = displayColumns; i-- > 0;)
        band.lineTo (4.0f + static_cast<float> (i) * dx, yOf (minima[i]));

    band.closeSubPath();

    const juce::Colour orange (0xfff47a3a), gold (0xfff4c95d);
    // At pulse 0 the left stop is orange moved 0.18 toward gold; at pulse 1 it is moved 0.60.
    juce::ColourGradient gradient (orange.interpolatedWith (gold, 0.18f + 0.42f * pulse), 4.0f, 5.0f,
                                   gold.interpolatedWith (orange, 0.16f + 0.34f * pulse), w + 4.0f, 5.0f, false);
    gradient.addColour (0.5, orange.interpolatedWith (gold, 0.48f + 0.28f * pulse));

    // Setting a fill resets the opacity, so each opacity below applies alone.
    g.setGradientFill (gradient);
    g.setOpacity (0.1f);
    g.fillPath (band);

    const juce::PathStrokeType glow (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setGradientFill (gradient);
    // The glow is a 5 px stroke under the thin line, with an opacity between 0.16 and 0.20
    // depending on the pulse.
    g.setOpacity (0.16f + 0.04f * pulse);
    g.strokePath (upper, glow);
    g.strokePath (lower, glow);

    const juce::PathStrokeType line (1.45f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setGradientFill (gradient);
    g.setOpacity (0.92f);
    g.strokePath (upper, line);
    g.strokePath (lower, line);
}

} // namespace ruvello::editor
