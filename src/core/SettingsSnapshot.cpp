/*
 * Builds the engine's settings snapshot from the parameter pointers cached in raw, turning host
 * units into engine units: switches become bools at 0.5, choices become indices by truncation, and
 * percentages become proportions. Effects and follow targets flagged legacy are skipped, so their
 * slots keep whatever EngineSettings holds for them. Each value is its own atomic load, so one
 * snapshot can mix values from before and after a parameter change.
 */
#include "core/ParameterIds.h"
#include "core/RuvelloAudioProcessor.h"

namespace ruvello
{

EngineSettings RuvelloAudioProcessor::readEngineSettings() const
{
    // Every value through a pointer looked up once: no string search per block.
    const auto& r = raw;
    // A switch counts as on from 0.5 up, so an automated value of 0.49 still reads as off.
    const auto isOn = [] (RawValues::Value v) { return v->load() >= 0.5f; };
    // Truncates toward zero: a stored choice of 2.0 gives index 2, and 2.9 would also give 2.
    const auto index = [] (RawValues::Value v) { return (int) v->load(); };
    // Percent to proportion: 50 becomes 0.5.
    const auto proportion = [] (RawValues::Value v) { return v->load() * 0.01f; };

    EngineSettings s;

    s.power = isOn (r.power);
    s.freeze = isOn (r.freeze);
    s.reverse = isOn (r.reverse);
    s.extendLoop = isOn (r.extendLoop);
    s.rate = index (r.rate);
    s.refresh = index (r.refresh);
    s.mode = index (r.mode);
    s.freeTime = r.freeTime->load();
    s.gate = proportion (r.gate);
    s.gateMix = proportion (r.gateMix);
    s.gateAttack = r.gateAttack->load();
    s.gateRelease = r.gateRelease->load();
    s.smooth = r.smooth->load();
    s.smoothMix = proportion (r.smoothMix);
    s.filter = proportion (r.filter);
    s.filterMix = proportion (r.filterMix);
    s.lowPassResonance = proportion (r.lowPassResonance);
    s.lowPassSlope = index (r.lowPassSlope);
    s.highPassResonance = proportion (r.highPassResonance);
    s.highPassSlope = index (r.highPassSlope);
    s.width = proportion (r.width);
    s.widthMix = proportion (r.widthMix);
    s.mix = proportion (r.mix);
    s.output = r.output->load();
    s.sliceFadeIn = r.sliceFadeIn->load();
    s.sliceFadeOut = r.sliceFadeOut->load();

    for (size_t i = 0; i < (size_t) numEffects; ++i)
    {
        if (isLegacyEffect ((int) i))
            continue;

        s.effectAmounts[i] = r.effectAmounts[i]->load();
        s.effectMixes[i] = proportion (r.effectMixes[i]);
    }

    s.fadeCurve = r.fadeCurve->load();
    s.distortTone = r.distortTone->load();
    s.vibratoDepth = r.vibratoDepth->load();
    s.tremoloDepth = r.tremoloDepth->load();
    s.flangerRate = r.flangerRate->load();
    s.flangerFeedback = r.flangerFeedback->load();
    s.phaserRate = r.phaserRate->load();
    // The choice index maps to even stage counts: index 0 gives 2 stages, 1 gives 4 and 3 gives 8.
    s.phaserStageCount = 2 * index (r.phaserStages) + 2;
    s.delayFeedback = r.delayFeedback->load();
    s.delayPingPong = isOn (r.delayPingPong);
    s.reverbPreDelay = r.reverbPreDelay->load();
    s.reverbDiffusion = r.reverbDiffusion->load();

    for (size_t k = 0; k < (size_t) numFollowTargets; ++k)
    {
        if (isLegacyFollowTarget ((int) k))
            continue;

        const auto& values = r.follow[k];
        const auto rawFollow = [&values] (int column)
        {
            const auto* value = values[(size_t) column];
            // A null column pointer reads as 0, which the 0.5 thresholds below treat as off or
            // source 0.
            return value != nullptr ? value->load() : 0.0f;
        };

        auto& slot = s.follow[k];
        slot.enabled = rawFollow (followColumn::enabled) >= 0.5f;

        // A disabled slot keeps the source, from, to and motion that EngineSettings gave it.
        if (! slot.enabled)
            continue;

        // A target whose descriptor is marked refresh-only always gets source 1, whatever choice
        // is stored.
        slot.source = effectDescriptors[k].refreshOnly != 0 || rawFollow (followColumn::source) >= 0.5f ? 1 : 0;
        slot.from = rawFollow (followColumn::from);
        slot.to = rawFollow (followColumn::to);
        slot.motion = rawFollow (followColumn::motion) >= 0.5f ? 1 : 0;
    }

    return s;
}

} // namespace ruvello
