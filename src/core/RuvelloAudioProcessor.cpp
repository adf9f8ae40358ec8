/*
 * Holds the plug-in's parameter state, presets, timing mode, stutter engine and auto-stutter
 * driver, and turns host blocks into processed audio. The constructor caches atomic pointers to
 * every parameter value, so the audio thread reads settings without lookups. processBlock reads
 * the transport and settings once, finds any loop wrap inside the block, then works in chunks no
 * longer than the prepared size. Each chunk is sanitised, pushed to the dry/wet mixer, gained,
 * metered, run through the auto stutter (split again at the wrap) and mixed back; short fades
 * around the wrap and meter decay follow. processBlock does nothing until prepareToPlay has set a
 * positive preparedBlockSize. Saving strips and resolves a copy of the state; loading migrates,
 * settles and replaces it.
 */
#include "core/RuvelloAudioProcessor.h"

#include "core/ParameterIds.h"
#include "core/ParameterLayout.h"
#include "core/SliceExport.h"
#include "core/StateMigration.h"
#include "engine/Rounding.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace ruvello
{
namespace
{
    /** Magnitude of the loudest sample of any channel. */
    float peakOf (const juce::AudioBuffer<float>& buffer) noexcept
    {
        // getMagnitude gives the largest absolute sample of one channel; the result is 0 for a
        // buffer with no channels.
        float peak = 0.0f;

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            peak = juce::jmax (peak, buffer.getMagnitude (channel, 0, buffer.getNumSamples()));

        return peak;
    }

    /** True when some sample is NaN or infinite: those, and only those, have
        every exponent bit set. Branch-free, so the scan vectorises. */
    bool hasNonFiniteSample (const float* samples, int numSamples) noexcept
    {
        // Worked example: 1.0f has bits 0x3f800000, which masked gives 0x3f800000, not the full
        // mask, so it is finite. Infinity has bits 0x7f800000, which matches the mask.
        constexpr std::uint32_t exponentBits = 0x7f800000u;
        std::uint32_t found = 0;

        for (int i = 0; i < numSamples; ++i)
        {
            std::uint32_t bits;
            // Copying the bytes reads the float's bit pattern without breaking aliasing rules.
            std::memcpy (&bits, samples + i, sizeof (bits));
            // Accumulates with OR instead of returning early, so every sample is visited.
            found |= (bits & exponentBits) == exponentBits ? 1u : 0u;
        }

        return found != 0;
    }

    /** One bad sample from a host must not poison the sound or the dry path. */
    void replaceNonFiniteSamples (juce::AudioBuffer<float>& buffer) noexcept
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            // Read-only scan first: a clean channel (the usual case) stays untouched.
            if (! hasNonFiniteSample (buffer.getReadPointer (channel), buffer.getNumSamples()))
                continue;

            auto* samples = buffer.getWritePointer (channel);

            // Only channels that failed the scan are written; each NaN or infinity becomes 0 and
            // finite samples keep their values.
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (samples[i]))
                    samples[i] = 0.0f;
        }
    }

    /** Smoothstep gain ramp over the samples [start, start + length) of every
        channel: fading out goes from 1 to exactly 0, fading in from 0 to 1. */
    void applySmoothstepFade (juce::AudioBuffer<float>& buffer, int start, int length, bool fadeOut) noexcept
    {
        // t runs from 0 to exactly 1 across the span, and rise = 3t² − 2t³. For length 5 the rise
        // values are 0, 0.156, 0.5, 0.844, 1. A length of 1 gives t = 1, so one sample is either
        // zeroed or left as it is. The caller must keep [start, start + length) inside the buffer.
        for (int k = 0; k < length; ++k)
        {
            const auto t = length < 2 ? 1.0f : (float) k / (float) (length - 1);
            const auto rise = (3.0f - 2.0f * t) * t * t;
            const auto gain = fadeOut ? 1.0f - rise : rise;

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                buffer.getWritePointer (channel)[start + k] *= gain;
        }
    }

    // The returned buffer refers to the same channel memory from start onwards, so writes through
    // it land in buffer.
    juce::AudioBuffer<float> viewOf (juce::AudioBuffer<float>& buffer, int start, int length) noexcept
    {
        return { buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length };
    }

    // Meters fall to 86 % of their previous value per block unless a louder peak arrives: 1.0,
    // then 0.86, then 0.74 over silence.
    constexpr float meterDecay = 0.86f;
    // At 48 kHz this is 96 samples; at 44.1 kHz, 88.2 rounds to 88.
    constexpr double loopFadeSeconds = 0.002;
}

//==============================================================================
RuvelloAudioProcessor::RuvelloAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "RuvelloState", createParameterLayout()),
      presetLibrary (parameters, {}),
      timingMode (parameters)
{
    // The gate display starts fully open.
    displayState.gateLevel = 1.0f;
    displayState.resetFollowValues();

    // Runs after the members have been initialised, so the value tree and all its parameters
    // already exist.
    cacheRawValues();

    // With a linear rule at fully wet, the mixer's output is the processed signal itself.
    dryWetMixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    dryWetMixer.setWetMixProportion (1.0f);

    // These non-parameter properties live in the state tree, so they are saved and restored with
    // the parameters.
    auto& state = parameters.state;
    state.setProperty ("editorWidth", 950, nullptr);
    state.setProperty ("editorHeight", 630, nullptr);
    state.setProperty ("editorSizeVersion", 2, nullptr);
    // -1 means no factory preset is selected; setStateInformation also restores -1 when the stored
    // index is negative.
    state.setProperty ("selectedPreset", -1, nullptr);
    state.setProperty ("selectedUserPreset", "", nullptr);
    state.setProperty ("favouritePresets", "", nullptr);
    state.setProperty ("favouritePresetOrder", "", nullptr);
}

RuvelloAudioProcessor::~RuvelloAudioProcessor() = default;

// Looks up every parameter's atomic value once, so processing reads settings without string
// lookups. Each id must exist in the layout; the assertion only checks this in debug builds.
void RuvelloAudioProcessor::cacheRawValues()
{
    const auto find = [this] (const char* id) -> RawValues::Value
    {
        const auto* value = parameters.getRawParameterValue (id);
        jassert (value != nullptr);
        return value;
    };

    auto& r = raw;
    r.power = find (ids::power);
    r.freeze = find (ids::freeze);
    r.reverse = find (ids::reverse);
    r.extendLoop = find (ids::extendLoop);
    r.rate = find (ids::rate);
    r.refresh = find (ids::refresh);
    r.mode = find (ids::mode);
    r.freeTime = find (ids::freeTime);
    r.gate = find (ids::gate);
    r.gateMix = find (ids::gateMix);
    r.gateAttack = find (ids::gateAttack);
    r.gateRelease = find (ids::gateRelease);
    r.smooth = find (ids::smooth);
    r.smoothMix = find (ids::smoothMix);
    r.filter = find (ids::filter);
    r.filterMix = find (ids::filterMix);
    r.lowPassResonance = find (ids::lowPassResonance);
    r.lowPassSlope = find (ids::lowPassSlope);
    r.highPassResonance = find (ids::highPassResonance);
    r.highPassSlope = find (ids::highPassSlope);
    r.width = find (ids::width);
    r.widthMix = find (ids::widthMix);
    r.mix = find (ids::mix);
    r.output = find (ids::output);
    r.sliceFadeIn = find (ids::sliceFadeIn);
    r.sliceFadeOut = find (ids::sliceFadeOut);
    r.fadeCurve = find (ids::fadeCurve);
    r.distortTone = find (ids::distortTone);
    r.vibratoDepth = find (ids::vibratoDepth);
    r.tremoloDepth = find (ids::tremoloDepth);
    r.flangerRate = find (ids::flangerRate);
    r.flangerFeedback = find (ids::flangerFeedback);
    r.phaserRate = find (ids::phaserRate);
    r.phaserStages = find (ids::phaserStages);
    r.delayFeedback = find (ids::delayFeedback);
    r.delayPingPong = find (ids::delayPingPong);
    r.reverbPreDelay = find (ids::reverbPreDelay);
    r.reverbDiffusion = find (ids::reverbDiffusion);
    r.input = find (ids::input);
    r.autoStutterEnabled = find (ids::autoStutterEnabled);
    r.autoStutterFrom = find (ids::autoStutterFrom);
    r.autoStutterTo = find (ids::autoStutterTo);
    r.autoStutterGridSync = find (ids::autoStutterGridSync);
    r.autoStutterMovement = find (ids::autoStutterMovement);

    for (size_t e = 0; e < (size_t) numEffects; ++e)
    {
        r.effectAmounts[e] = find (effectAmountIds[e]);
        r.effectMixes[e] = find (effectMixIds[e]);
    }

    // The loop bounds come from the dimensions of raw.follow, which must match followParameterIds.
    for (size_t k = 0; k < r.follow.size(); ++k)
        for (size_t column = 0; column < r.follow[k].size(); ++column)
            r.follow[k][column] = find (followParameterIds[k][column]);
}

//==============================================================================
const juce::String RuvelloAudioProcessor::getName() const { return "Ruvello"; }
double RuvelloAudioProcessor::getTailLengthSeconds() const { return 0.05; }
bool RuvelloAudioProcessor::acceptsMidi() const { return false; }
bool RuvelloAudioProcessor::producesMidi() const { return false; }
bool RuvelloAudioProcessor::hasEditor() const { return true; }
int RuvelloAudioProcessor::getNumPrograms() { return 1; }
int RuvelloAudioProcessor::getCurrentProgram() { return 0; }
void RuvelloAudioProcessor::setCurrentProgram (int) {}
// VST3 hosts list the one program by name and reject an unnamed one.
const juce::String RuvelloAudioProcessor::getProgramName (int) { return getName(); }
void RuvelloAudioProcessor::changeProgramName (int, const juce::String&) {}

// Accepts mono→mono and stereo→stereo only. A mono input with a stereo output is rejected because
// the two sets must match.
bool RuvelloAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();

    if (input != juce::AudioChannelSet::mono() && input != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainOutputChannelSet() == input;
}

//==============================================================================
void RuvelloAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Changes go to a copy; the live state is left untouched.
    auto state = parameters.copyState();
    removeUnusedParams (state);
    resolveTimingModeConflict (state, timingMode.mode.load());

    // If no XML can be made, destData is left as it was.
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void RuvelloAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    // An exact match: a differently cased root is some other program's state.
    if (xml == nullptr || xml->getTagName() != parameters.state.getType().toString())
        return;

    // Migration runs before settling, so default filling sees the migrated parameter set.
    auto state = juce::ValueTree::fromXml (*xml);
    migratePluginState (state);

    // Parameters the state does not hold take their defaults rather than
    // this instance's values, so a project sounds the same in any instance.
    settleParameterValues (state, parameters);

    // Replaces the whole tree, including editor size and preset properties.
    parameters.replaceState (state);

    // Any negative stored index becomes exactly -1.
    if (storedFactoryPresetIndex (parameters.state) < 0)
        parameters.state.setProperty ("selectedPreset", -1, nullptr);
}

//==============================================================================
float RuvelloAudioProcessor::inputGainTarget() const noexcept
{
    // Converts dB to linear gain as 10^(dB/20): +18 dB gives ≈ 7.94 and −6 dB gives ≈ 0.50. Values
    // at or below −100 dB mute the signal.
    const auto db = raw.input->load();
    return db > -100.0f ? std::pow (10.0f, 0.05f * db) : 0.0f;
}

void RuvelloAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The engine is prepared for the input channel count.
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock, getTotalNumInputChannels());

    preparedBlockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);

    // The input-gain ramp lasts 20 ms, which is 960 samples at 48 kHz.
    inputGain.reset ((int) std::floor (0.02 * sampleRate));
    // Starting at the target means the first block does not ramp from a stale gain.
    inputGain.setCurrentAndTargetValue (inputGainTarget());

    preparedChannels = juce::jmax (1, getTotalNumInputChannels());
    dryWetMixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    dryWetMixer.setWetMixProportion (1.0f);
    // The mixer's maximum block size is preparedBlockSize, which is why processBlock never hands
    // it a longer chunk.
    dryWetMixer.prepare ({ sampleRate, (juce::uint32) preparedBlockSize, (juce::uint32) preparedChannels });

    displayState.sliceReady = false;
    displayState.resetFollowValues();

    // Clears the transport history carried from the previous block, so playback starts without it.
    hasLastTransport = false;
    lastBlockLength = 0;
    autoStutter.prepare();
    autoStutterDisplayStep = -1;
}

void RuvelloAudioProcessor::releaseResources()
{
    engine.reset();
    dryWetMixer.reset();
    displayState.resetFollowValues();
    autoStutterDisplayStep = -1;
}

//==============================================================================
void RuvelloAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();

    // Output channels beyond the inputs carry no input signal, so they are cleared.
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    // Covers empty blocks and blocks that arrive before prepareToPlay.
    if (numSamples <= 0 || preparedBlockSize <= 0)
        return;

    // The host's report is read once per host block; chunks after the first
    // continue from it, so a block larger than prepared never looks like a jump.
    // The loop split is found on the whole block, so it is kept wherever it
    // falls, a chunk boundary included.
    const auto transport = readTransport (numSamples);
    // Settings are read once per host block, so every chunk of the block uses the same values.
    const auto settings = readEngineSettings();
    const auto autoSettings = readAutoStutterSettings();
    const auto split = findLoopSplit (transport, numSamples);

    // Never more channels than the mixer was prepared for.
    const auto channels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    auto inputPeak = 0.0f;

    // With 1000 samples and a prepared size of 256, the chunks are 256, 256, 256 and 232 samples
    // long.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const auto length = juce::jmin (preparedBlockSize, numSamples - start);
        // The chunk refers to the host's memory, so processing happens in place.
        auto chunk = juce::AudioBuffer<float> (buffer.getArrayOfWritePointers(), channels, start, length);
        processChunk (chunk, start, transport, split, settings, autoSettings, inputPeak);
    }

    auto output = juce::AudioBuffer<float> (buffer.getArrayOfWritePointers(), channels, 0, numSamples);

    if (split.has_value())
    {
        // The mixer passes the engine's output unchanged (fully wet), so the
        // fades may come after it, also where they reach into earlier chunks.
        const auto v = split->sample;
        // The fade is at least one sample long. At 48 kHz it is 96 samples: with the split at
        // sample 50, the fade-out covers samples 0..49 and the fade-in covers samples 50..145.
        const auto fadeLength = juce::jmax (1, roundHalfAway (juce::jmax (getSampleRate(), 1.0) * loopFadeSeconds));
        const auto fadeOut = juce::jmin (fadeLength, v);
        applySmoothstepFade (output, v - fadeOut, fadeOut, true);
        applySmoothstepFade (output, v, juce::jmin (fadeLength, numSamples - v), false);

        // The state carried to the next block starts at the loop restart and counts only the
        // samples after the split.
        lastPpqPosition = split->ppqPosition;
        lastBlockLength = numSamples - v;
    }

    // The input meter shows the peak after input gain, taken across every chunk of the block.
    displayState.inputLevel = juce::jmax (inputPeak, displayState.inputLevel * meterDecay);
    displayState.outputLevel = juce::jmax (peakOf (output), displayState.outputLevel * meterDecay);
}

// Derives the transport for a sub-block starting at the given sample, anchored at the block start
// or at the loop split. The wrap flags belong only to the split sample itself; later samples clear
// every event flag, and the bar start stays valid only when anchored at the block start. For
// example, at 120 bpm and 48 kHz, a sub-block starting 24000 samples after its anchor is one
// quarter note further on.
TransportState RuvelloAudioProcessor::transportAt (const TransportState& block, const std::optional<LoopSplit>& split,
                                                   int sample) const noexcept
{
    auto result = block;
    auto anchorSample = 0;

    if (split.has_value())
    {
        // The host's wrap flags do not apply to the part of the block before the split.
        result.loopWrapped = false;
        result.skipDeclick = false;

        if (sample >= split->sample)
        {
            anchorSample = split->sample;
            result.ppqPosition = split->ppqPosition;
            result.barStartValid = false;
            result.loopWrapped = true;
            result.skipDeclick = true;
            result.jumped = false;
        }
    }

    // At the anchor itself the flags set above are kept; at sample 0 with no split, the host's
    // report is returned unchanged.
    if (sample > anchorSample)
    {
        if (block.isPlaying)
            result.ppqPosition += (sample - anchorSample) * block.bpm / (60.0 * juce::jmax (getSampleRate(), 1.0));

        result.jumped = false;
        result.loopWrapped = false;
        result.skipDeclick = false;
        result.barStartValid = block.barStartValid && anchorSample == 0;
    }

    return result;
}

void RuvelloAudioProcessor::processChunk (juce::AudioBuffer<float>& chunk, int start, const TransportState& transport,
                                          const std::optional<LoopSplit>& split, const EngineSettings& settings,
                                          const AutoStutterSettings& autoSettings, float& inputPeak)
{
    const auto n = chunk.getNumSamples();

    // Cleaning comes first, so the dry copy never holds NaN or infinite samples.
    replaceNonFiniteSamples (chunk);
    // The dry copy is taken before input gain.
    dryWetMixer.pushDrySamples (juce::dsp::AudioBlock<float> (chunk));

    // The target is refreshed per chunk; a change glides over the 20 ms ramp.
    inputGain.setTargetValue (inputGainTarget());
    applyInputGain (chunk);

    inputPeak = juce::jmax (inputPeak, peakOf (chunk));

    // Gives the split position relative to this chunk.
    const auto cut = split.has_value() ? split->sample - start : 0;

    // Only a split strictly inside the chunk divides it. A cut of 0 starts at the split, so
    // transportAt already anchors there, and a cut of n or more falls in a later chunk.
    if (cut > 0 && cut < n)
    {
        auto before = viewOf (chunk, 0, cut);
        runAutoStutter (before, settings, transportAt (transport, split, start), autoSettings);

        auto after = viewOf (chunk, cut, n - cut);
        runAutoStutter (after, settings, transportAt (transport, split, start + cut), autoSettings);
    }
    else
    {
        runAutoStutter (chunk, settings, transportAt (transport, split, start), autoSettings);
    }

    dryWetMixer.mixWetSamples (juce::dsp::AudioBlock<float> (chunk));
}

// When the ramp is moving, it advances once per sample, so every channel gets the same gain at the
// same sample.
void RuvelloAudioProcessor::applyInputGain (juce::AudioBuffer<float>& chunk) noexcept
{
    const auto n = chunk.getNumSamples();
    const auto channels = chunk.getNumChannels();

    // A settled ramp hands out its target for every sample: the same products
    // as the per-sample loop, and none at all for a gain of exactly 1.
    if (! inputGain.isSmoothing())
    {
        const auto gain = inputGain.getTargetValue();

        if (gain != 1.0f)
            for (int channel = 0; channel < channels; ++channel)
                juce::FloatVectorOperations::multiply (chunk.getWritePointer (channel), gain, n);

        return;
    }

    auto* const* samples = chunk.getArrayOfWritePointers();

    for (int i = 0; i < n; ++i)
    {
        const auto gain = inputGain.getNextValue();

        for (int channel = 0; channel < channels; ++channel)
            samples[channel][i] *= gain;
    }
}

std::optional<RuvelloAudioProcessor::LoopSplit> RuvelloAudioProcessor::findLoopSplit (
    const TransportState& transport, int numSamples) const noexcept
{
    const auto& t = transport;

    // The split needs at least 2 samples so that both sides can be non-empty.
    if (! (t.hasPosition && t.isPlaying && t.isLooping && t.loopValid) || numSamples < 2 || t.bpm <= 0.0)
        return std::nullopt;

    if (! (t.loopStartPpq <= t.ppqPosition && t.ppqPosition < t.loopEndPpq))
        return std::nullopt;

    const auto rate = juce::jmax (getSampleRate(), 1.0);
    // This is the number of samples until the loop end. At 48 kHz and 120 bpm, 0.01 beats gives
    // 240 samples.
    const auto v = roundHalfAway (rate * 60.0 / t.bpm * (t.loopEndPpq - t.ppqPosition));

    // The split must leave at least one sample on each side of it.
    if (v < 1 || v > numSamples - 1)
        return std::nullopt;

    // When rounding places the split past the loop end, the excess carries into the restarted
    // loop; otherwise it is clamped to 0.
    const auto overshoot = juce::jmax (0.0, t.ppqPosition + v * t.bpm / (60.0 * rate) - t.loopEndPpq);
    return LoopSplit { v, t.loopStartPpq + overshoot };
}

void RuvelloAudioProcessor::runAutoStutter (juce::AudioBuffer<float>& buffer, const EngineSettings& settings,
                                            const TransportState& transport, const AutoStutterSettings& autoSettings)
{
    autoStutter.run (engine, buffer, settings, transport, autoSettings, getSampleRate(), displayState, autoStutterDisplayStep);
}

juce::File RuvelloAudioProcessor::exportDraggedSlice()
{
    const auto rates = rateChoiceNames();

    SliceExportSettings settings;
    // The stored index is clamped to 0..5, so an out-of-range value still names a division.
    settings.rateName = rates[juce::jlimit (0, rates.size() - 1, (int) raw.rate->load())];
    // Bool parameters read 0 or 1; 0.5 separates the two.
    settings.reverse = raw.reverse->load() >= 0.5f;
    settings.fadeInMs = raw.sliceFadeIn->load();
    settings.fadeOutMs = raw.sliceFadeOut->load();
    settings.temporaryFolder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    return exportSlice (engine.snapshot, settings);
}

AutoStutterSettings RuvelloAudioProcessor::readAutoStutterSettings() const
{
    const auto mode = timingMode.mode.load();

    AutoStutterSettings a;
    a.enabled = raw.autoStutterEnabled->load() >= 0.5f;
    a.from = (int) raw.autoStutterFrom->load();
    a.to = (int) raw.autoStutterTo->load();
    // Triplet and dotted come from the timing mode value 1 or 2, so at most one of them is set.
    a.triplet = mode == 1;
    a.dotted = mode == 2;
    a.gridSync = raw.autoStutterGridSync->load() >= 0.5f;
    // Choice values hold whole indices, so the int cast keeps the index unchanged.
    a.movement = (int) raw.autoStutterMovement->load();
    return a;
}

} // namespace ruvello
