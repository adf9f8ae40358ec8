#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ruvello
{

/** How alike two slices are, and how loud: correlation -0.95..1 and the
    RMS of each. {1, 0, 0} means nothing could be measured. */
struct EdgeStats
{
    float correlation = 1.0f;
    float rmsA = 0.0f;
    float rmsB = 0.0f;
};

/** Correlation and levels of two slices held in slots after their
    pre-rolls, from 256 points spread over each. */
EdgeStats sliceCorrelation (const juce::AudioBuffer<float>& slotA, int startA, int lengthA,
                            const juce::AudioBuffer<float>& slotB, int startB, int lengthB) noexcept;

struct CrossfadeGains
{
    float oldGain;
    float newGain;
};

/** Gains of the outgoing and incoming slice at crossfade position t (0..1):
    power-corrected by their correlation (at most +1 dB) and pulled towards
    their mean level in the middle of the fade. */
CrossfadeGains crossfadeGains (float t, float correlation, float rmsOld, float rmsNew) noexcept;

/** True when playback of the slice (forwards, or from its end when
    reversed) starts with a burst in its first 8 ms followed by quiet. */
bool hasEdgeTransient (const juce::AudioBuffer<float>& slot, int start, int length, bool reversed, double sampleRate) noexcept;

} // namespace ruvello
