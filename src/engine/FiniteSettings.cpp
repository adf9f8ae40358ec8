/*
 * Returns a copy of the engine settings in which every float field that is NaN or infinite is
 * swapped for a fallback. The fallback is the same field of a default-constructed EngineSettings,
 * except for the Follow slots' from and to values, which fall back to 0. Finite values pass
 * through unchanged, whatever their range.
 */
#include "engine/FiniteSettings.h"

#include "engine/SafeMaths.h"

namespace ruvello
{

EngineSettings withFiniteValues (const EngineSettings& settings) noexcept
{
    // A default-constructed EngineSettings, built at compile time, is the source of every fallback
    // except the Follow slots'.
    static constexpr EngineSettings initial {};
    auto s = settings;

    const auto fix = [] (float& value, float fallback) { value = finiteOr (value, fallback); };

    fix (s.freeTime, initial.freeTime);
    fix (s.gate, initial.gate);
    fix (s.gateMix, initial.gateMix);
    fix (s.gateAttack, initial.gateAttack);
    fix (s.gateRelease, initial.gateRelease);
    fix (s.smooth, initial.smooth);
    fix (s.smoothMix, initial.smoothMix);
    fix (s.filter, initial.filter);
    fix (s.filterMix, initial.filterMix);
    fix (s.lowPassResonance, initial.lowPassResonance);
    fix (s.highPassResonance, initial.highPassResonance);
    fix (s.width, initial.width);
    fix (s.widthMix, initial.widthMix);
    fix (s.mix, initial.mix);
    fix (s.output, initial.output);
    fix (s.sliceFadeIn, initial.sliceFadeIn);
    fix (s.sliceFadeOut, initial.sliceFadeOut);

    // effectMixes is read with the same index as effectAmounts, so it must have at least as many
    // entries.
    for (size_t i = 0; i < s.effectAmounts.size(); ++i)
    {
        fix (s.effectAmounts[i], initial.effectAmounts[i]);
        fix (s.effectMixes[i], initial.effectMixes[i]);
    }

    fix (s.fadeCurve, initial.fadeCurve);
    fix (s.distortTone, initial.distortTone);
    fix (s.vibratoDepth, initial.vibratoDepth);
    fix (s.tremoloDepth, initial.tremoloDepth);
    fix (s.flangerRate, initial.flangerRate);
    fix (s.flangerFeedback, initial.flangerFeedback);
    fix (s.phaserRate, initial.phaserRate);
    fix (s.delayFeedback, initial.delayFeedback);
    fix (s.reverbPreDelay, initial.reverbPreDelay);
    fix (s.reverbDiffusion, initial.reverbDiffusion);

    // Follow slots fall back to 0 rather than to their initial values.
    for (auto& slot : s.follow)
    {
        fix (slot.from, 0.0f);
        fix (slot.to, 0.0f);
    }

    return s;
}

} // namespace ruvello
