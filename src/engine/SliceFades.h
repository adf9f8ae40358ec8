#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ruvello
{

/** Raised-cosine fade-in and fade-out gain of sample index within a slice of
    the given length. Each fade is at most a quarter of the slice; a fade of 0
    or 1 samples is none; where both fades overlap their gains multiply. The
    engine applies it to the playing slice, the export to the dragged one. */
float sliceFadeGain (int index, int sliceLength, int fadeInSamples, int fadeOutSamples) noexcept;

/** Equal-power edge fade of a span of samples: 0 at both ends, 1 in the
    middle. Its toe is a quintic that leaves 0 with zero slope and curvature
    and joins the sine at a quarter of the fade, so the fade starts without a click. */
float spliceFadeGain (double position, int spanLength, int fadeSamples) noexcept;

/** Loop-splice crossfade length for a slice held in a slot after its
    pre-roll: 2 ms for ends that meet smoothly up to 12 ms for a hard edge,
    at most a quarter of the slice. */
int spliceLength (const juce::AudioBuffer<float>& slot, int sliceStart, int sliceLength, double sampleRate) noexcept;

} // namespace ruvello
