#include "core/ParameterIds.h"
#include "core/RuvelloAudioProcessor.h"

namespace ruvello
{

EngineSettings RuvelloAudioProcessor::readEngineSettings() const
{
    // Ids go in as string literals through juce::StringRef: the lookup
    // compares characters and builds nothing, so the audio thread never allocates.
    const auto raw = [this] (juce::StringRef id) { return parameters.getRawParameterValue (id)->load(); };
    const auto isOn = [&raw] (juce::StringRef id) { return raw (id) >= 0.5f; };
    const auto index = [&raw] (juce::StringRef id) { return (int) raw (id); };
    const auto proportion = [&raw] (juce::StringRef id) { return raw (id) * 0.01f; };

    EngineSettings s;

    s.power = isOn (ids::power);
    s.freeze = isOn (ids::freeze);
    s.reverse = isOn (ids::reverse);
    s.extendLoop = isOn (ids::extendLoop);
    s.rate = index (ids::rate);
    s.refresh = index (ids::refresh);
    s.mode = index (ids::mode);
    s.freeTime = raw (ids::freeTime);
    s.gate = proportion (ids::gate);
    s.gateMix = proportion (ids::gateMix);
    s.gateAttack = raw (ids::gateAttack);
    s.gateRelease = raw (ids::gateRelease);
    s.smooth = raw (ids::smooth);
    s.smoothMix = proportion (ids::smoothMix);
    s.filter = proportion (ids::filter);
    s.filterMix = proportion (ids::filterMix);
    s.lowPassResonance = proportion (ids::lowPassResonance);
    s.lowPassSlope = index (ids::lowPassSlope);
    s.highPassResonance = proportion (ids::highPassResonance);
    s.highPassSlope = index (ids::highPassSlope);
    s.width = proportion (ids::width);
    s.widthMix = proportion (ids::widthMix);
    s.mix = proportion (ids::mix);
    s.output = raw (ids::output);
    s.sliceFadeIn = raw (ids::sliceFadeIn);
    s.sliceFadeOut = raw (ids::sliceFadeOut);

    for (size_t i = 0; i < (size_t) numEffects; ++i)
    {
        if (isLegacyEffect ((int) i))
            continue;

        s.effectAmounts[i] = raw (effectAmountIds[i]);
        s.effectMixes[i] = proportion (effectMixIds[i]);
    }

    s.fadeCurve = raw (ids::fadeCurve);
    s.distortTone = raw (ids::distortTone);
    s.vibratoDepth = raw (ids::vibratoDepth);
    s.tremoloDepth = raw (ids::tremoloDepth);
    s.flangerRate = raw (ids::flangerRate);
    s.flangerFeedback = raw (ids::flangerFeedback);
    s.phaserRate = raw (ids::phaserRate);
    s.phaserStageCount = 2 * index (ids::phaserStages) + 2;
    s.delayFeedback = raw (ids::delayFeedback);
    s.delayPingPong = isOn (ids::delayPingPong);
    s.reverbPreDelay = raw (ids::reverbPreDelay);
    s.reverbDiffusion = raw (ids::reverbDiffusion);

    for (size_t k = 0; k < (size_t) numFollowTargets; ++k)
    {
        if (isLegacyFollowTarget ((int) k))
            continue;

        const auto& values = followRawValues[k];
        const auto rawFollow = [&values] (int column)
        {
            const auto* value = values[(size_t) column];
            return value != nullptr ? value->load() : 0.0f;
        };

        auto& slot = s.follow[k];
        slot.enabled = rawFollow (followColumn::enabled) >= 0.5f;

        if (! slot.enabled)
            continue;

        slot.source = effectDescriptors[k].refreshOnly != 0 || rawFollow (followColumn::source) >= 0.5f ? 1 : 0;
        slot.from = rawFollow (followColumn::from);
        slot.to = rawFollow (followColumn::to);
        slot.motion = rawFollow (followColumn::motion) >= 0.5f ? 1 : 0;
    }

    return s;
}

} // namespace ruvello
