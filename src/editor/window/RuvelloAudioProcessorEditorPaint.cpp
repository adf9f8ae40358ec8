/*
 * Paints the editor in two layers. The static background (header, body, texture, panels and column
 * dividers) is drawn once into the look-and-feel's image cache, keyed on the scale and the column
 * bounds. The level meters are drawn over it on every paint. Each meter body is cached too, keyed
 * on the number of lit segments and the scale, so only a change in either redraws it; the dB marks
 * are drawn fresh each time.
 */
#include "editor/window/RuvelloAudioProcessorEditor.h"

#include "editor/window/LevelMeterGeometry.h"
#include "look/UiStyle.h"

namespace ruvello
{

using namespace editor;

namespace
{
    juce::String scaleText (float scale)
    {
        // Nine decimals keep scales that differ only slightly apart, so they get separate cache
        // keys.
        return juce::String (static_cast<double> (scale), 9);
    }

    /** The rectangle inset by half a pixel, so a 1-pixel outline lands on whole pixels. */
    juce::Rectangle<float> outlineArea (juce::Rectangle<int> r)
    {
        // Example: a rectangle (10, 20, 100, 50) becomes (10.5, 20.5, 99, 49). A width or height
        // of 0 is clamped so the result is never negative.
        return { static_cast<float> (r.getX()) + 0.5f, static_cast<float> (r.getY()) + 0.5f,
                 juce::jmax (0.0f, static_cast<float> (r.getWidth()) - 1.0f),
                 juce::jmax (0.0f, static_cast<float> (r.getHeight()) - 1.0f) };
    }
}

void RuvelloAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto scale = getLayoutScale (this);
    // The key is built from a fixed prefix, the scale and every column rectangle. A change to any
    // of them gives a new key and a fresh drawing.
    juce::String key ("editor-panels:edge-to-edge-v1:texture-v2:grey-effects-v2:1:");
    key << scaleText (scale);

    for (const auto& column : effectColumnBounds)
        key << ":" << column.getX() << " " << column.getY() << " " << column.getWidth() << " " << column.getHeight();

    // The cached image is drawn over the whole editor, with the texture on.
    lookAndFeel.getImageCache().drawCached (g, getLocalBounds(), key,
                                            [this, scale] (juce::Graphics& cg) { paintBackgroundPanels (cg, true, scale); });

    // The meters come after the cached background, so they never become part of it. The levels are
    // loaded from the processor's display state on each paint.
    paintLevelMeters (g, inMeterBounds, processor.displayState.inputLevel.load(), "IN", scale, lookAndFeel);
    paintLevelMeters (g, outMeterBounds, processor.displayState.outputLevel.load(), "OUT", scale, lookAndFeel);
}

void RuvelloAudioProcessorEditor::paintBackgroundPanels (juce::Graphics& g, bool drawTexture, float scale) const
{
    const auto width = static_cast<float> (getWidth());
    // The whole area is filled first, so any gap between the header and body areas still gets a
    // solid colour.
    g.fillAll (juce::Colour (0xff252a2c));

    const auto header = headerBounds.toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff303638), header.getX(), header.getY(),
                                             juce::Colour (0xff222729), header.getX(), header.getBottom(), false));
    g.fillRect (header);

    const auto body = bodyBounds.toFloat();
    juce::ColourGradient bodyGradient (juce::Colour (0xfff5f2ec), body.getX(), body.getY(),
                                       juce::Colour (0xffebe5dc), body.getRight(), body.getBottom(), false);
    bodyGradient.addColour (0.55, juce::Colour (0xfff0ece5));
    g.setGradientFill (bodyGradient);
    g.fillRect (body);

    if (drawTexture)
    {
        // The lower panel and the waveform panel are left out of the texture.
        const juce::Rectangle<float> holes[2] { lowerPanelBounds.toFloat(), waveformPanelBounds.toFloat() };
        paintTextureOutsidePanels (backgroundTexture, g, body, holes);
    }

    g.setColour (juce::Colour (0xffed7540));
    // Centred on the window, 5 pixels under the title. At scale 1 the bar runs from width/2 - 18
    // and is 36 pixels wide and 3 high.
    g.fillRoundedRectangle (width / 2.0f - 18.0f * scale, static_cast<float> (titleLabel.getBottom()) + 5.0f,
                            36.0f * scale, 3.0f, 1.5f);

    const auto paper = juce::Colour (0xfff7f4ef);
    const auto lower = lowerPanelBounds.toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd5d0c9).interpolatedWith (paper, 0.15f), lower.getX(), lower.getY(),
                                             juce::Colour (0xffd2cdc6).interpolatedWith (paper, 0.15f), lower.getX(), lower.getBottom(),
                                             false));
    g.fillRoundedRectangle (lower, 12.0f);
    g.setColour (juce::Colour (0xe6b9b1a5));
    g.drawRoundedRectangle (outlineArea (lowerPanelBounds), 12.0f, 1.0f);

    g.setColour (juce::Colour (0x1ff7f4ef));
    g.fillRoundedRectangle (waveformPanelBounds.toFloat(), 12.0f);
    g.setColour (juce::Colour (0xbfd5cfc6));
    g.drawRoundedRectangle (outlineArea (waveformPanelBounds), 12.0f, 1.0f);

    g.setColour (juce::Colour (0xccafa79c));

    // Adjacent columns are taken in pairs. A pair where either column is empty gets no divider.
    for (size_t i = 0; i + 1 < effectColumnBounds.size(); ++i)
    {
        const auto& left = effectColumnBounds[i];
        const auto& right = effectColumnBounds[i + 1];

        if (left.isEmpty() || right.isEmpty())
            continue;

        // Halfway across the gap: a left column ending at 100 and a right one starting at 110 give
        // x = 105. The line is inset 4 pixels from the left column's top and bottom.
        const auto x = (left.getRight() + right.getX()) / 2;
        const auto top = left.getY() + 4;
        const auto bottom = left.getY() + left.getHeight() - 4;

        if (bottom > top)
            g.fillRect (x, top, 1, bottom - top);
    }
}

void RuvelloAudioProcessorEditor::paintLevelMeters (juce::Graphics& g, juce::Rectangle<int> area, float level,
                                                    const juce::String& side, float scale, RuvelloLookAndFeel& lookAndFeelWithCache)
{
    // The side string decides the geometry and the alignment of the marks; any string other than
    // "OUT" is treated as the input side.
    const auto isOutput = side == "OUT";
    const auto m = computeMeterGeometry (area, isOutput, scale);
    // The cache key holds only the lit count and the scale, so levels that light the same number
    // of segments reuse one image.
    const auto lit = meterLitCount (level);

    juce::String key ("meter:");
    key << lit << ":" << scaleText (scale);

    lookAndFeelWithCache.getImageCache().drawCached (g, m.body, key, [&m, lit] (juce::Graphics& cg)
    {
        paintMeter (cg, m.body, meterSegments, m.segmentArea, m.segmentHeight, m.segmentGap, lit);
    });

    // The mark font height is snapped to whole physical pixels for the current display scale.
    const auto physicalScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    g.setColour (juce::Colour (0xff171817));
    g.setFont (makeFontOptions (snapToPhysicalPixels (10.0f * scale, physicalScale), "Regular", 0.0f, false));

    // Marks are right-aligned on the output meter and left-aligned on the input meter.
    for (const auto mark : meterMarksDb)
        g.drawText (juce::String (mark), meterMarkBounds (m, mark, scale),
                    isOutput ? juce::Justification::centredRight : juce::Justification::centredLeft, true);
}

void RuvelloAudioProcessorEditor::paintMeter (juce::Graphics& g, juce::Rectangle<int> body, int segmentCount,
                                              juce::Rectangle<int> segmentArea, int segmentHeight, int segmentGap, int lit)
{
    g.setColour (juce::Colour (0xff1b1c1b));
    g.fillRoundedRectangle (body.toFloat(), 5.0f);

    const auto inner = body.toFloat();
    g.setColour (juce::Colour (0xa6151615));
    g.drawRoundedRectangle ({ inner.getX() + 1.0f, inner.getY() + 1.0f, juce::jmax (0.0f, inner.getWidth() - 2.0f),
                              juce::jmax (0.0f, inner.getHeight() - 2.0f) },
                            4.0f, 1.0f);

    // A `MeterGeometry` is rebuilt from the passed values so that `meterSegmentBounds` can place
    // each segment.
    MeterGeometry m;
    m.segmentArea = segmentArea;
    m.segmentHeight = segmentHeight;
    m.segmentGap = segmentGap;
    // The corner is 0.28 of the segment height, capped at 1.5. A height of 4 gives 1.12, and a
    // height of 10 gives 1.5.
    const auto corner = juce::jmin (0.28f * static_cast<float> (segmentHeight), 1.5f);

    for (int i = 0; i < segmentCount; ++i)
    {
        // Segments with an index below `lit` take the first colour and the rest the second; `lit`
        // of 0 leaves every segment in the second colour.
        g.setColour (i < lit ? juce::Colour (0xffed7540) : juce::Colour (0x1af7f4ef));
        g.fillRoundedRectangle (meterSegmentBounds (m, i).toFloat(), corner);
    }
}

} // namespace ruvello
