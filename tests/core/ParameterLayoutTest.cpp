/*
 * Pins the parameter list hosts see: the id, name, order, kind, range, step, skew, default, label,
 * choices and automation flag of all 150 parameters. It also checks the id tables, descriptor
 * tables, detail defaults and choice name lists that other code takes from the layout. The
 * expected list is leadingParameters, then five Follow parameters built for each of the 15 Follow
 * targets, then lastParameter. checkParameter compares each live parameter of a newly built
 * processor with one entry of that list, in order.
 */
#include "core/ParameterIds.h"
#include "core/ParameterLayout.h"
#include "core/RuvelloAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
    using namespace ruvello;

    // Tells checkParameter which parameter class to cast to and which fields to compare.
    enum class Kind { floating, boolean, choice };

    /** What a host must see of one parameter. For floats: min, max, step
        (0 = continuous), the value at the middle of the normalised range,
        default and label; for choices the texts joined by "|" and the default
        index; for bools the default as 0 or 1. */
    struct Expected
    {
        const char* id;
        const char* name;
        Kind kind;
        // For bools the range is 0 to 1. For choices it runs from 0 to the last index, e.g. 0 to 5
        // for the six rates.
        float minimum, maximum, step, centre, defaultValue;
        const char* label;
        bool automatable;
        // Empty for floats and bools.
        const char* choices = "";
    };

    constexpr auto F = Kind::floating;
    constexpr auto B = Kind::boolean;
    constexpr auto C = Kind::choice;
    // A NaN centre means the range is expected to be linear, with skew 1.
    constexpr float noCentre = NAN;

    // Shared by rate and by both auto stutter rate choices, and reused by the choice name test.
    const char* const rates = "1/2|1/4|1/8|1/16|1/32|1/64";
    const char* const slopes = "6 dB/oct|12 dB/oct|18 dB/oct|24 dB/oct";

    // Every parameter before the Follow block, in host order, then the last one.
    const Expected leadingParameters[] = {
        { "power", "Power", B, 0, 1, 0, noCentre, 1, "", true },
        { "rate", "Rate", C, 0, 5, 0, noCentre, 3, "", true, rates },
        { "refresh", "Refresh", C, 0, 4, 0, noCentre, 1, "", true, "1/2|1/4|1/8|1/16|1/32" },
        { "mode", "Mode", C, 0, 3, 0, noCentre, 0, "", true, "Straight|Triplet|Dotted|Free" },
        { "freeTime", "Free Time", F, 20, 2000, 0, 250, 250, "ms", true },
        { "gate", "Gate", F, 5, 100, 0.1f, noCentre, 100, "%", true },
        { "gateMix", "Gate Mix", F, 0, 100, 0.1f, noCentre, 100, "%", true },
        { "smooth", "Smooth", F, 0.1f, 50, 0, 10, 10, "ms", true },
        { "smoothMix", "Smooth Mix", F, 0, 100, 0.1f, noCentre, 100, "%", true },
        { "filter", "Filter", F, -100, 100, 0.1f, noCentre, 0, "%", true },
        { "filterMix", "Filter Mix", F, 0, 100, 0.1f, noCentre, 100, "%", true },
        { "width", "Width", F, 0, 200, 0.1f, noCentre, 100, "%", true },
        { "widthMix", "Width Mix", F, 0, 100, 0.1f, noCentre, 100, "%", true },
        { "mix", "Mix", F, 0, 100, 0.1f, noCentre, 50, "%", true },
        { "input", "Input", F, -18, 18, 0.1f, noCentre, 0, "dB", true },
        { "output", "Output", F, -24, 6, 0.1f, noCentre, -1, "dB", true },
        { "sliceFadeIn", "Slice Fade In", F, 0, 50, 0.1f, noCentre, 0, "ms", true },
        { "sliceFadeOut", "Slice Fade Out", F, 0, 50, 0.1f, noCentre, 0, "ms", true },
        { "fade", "Fade", F, 0, 100, 0.1f, noCentre, 65, "%", true },
        { "fadeMix", "Fade Mix", F, 0, 100, 0.1f, noCentre, 0, "%", true },
        { "phone", "Phone", F, 0, 100, 0.1f, noCentre, 50, "%", true },
        { "phoneMix", "Phone Mix", F, 0, 100, 0.1f, noCentre, 0, "%", true },
        { "saturate", "Legacy Saturate (unused)", F, 0, 100, 0.1f, noCentre, 35, "%", false },
        { "saturateMix", "Legacy Saturate Mix (unused)", F, 0, 100, 0.1f, noCentre, 0, "%", false },
        { "distort", "Distort", F, 0, 100, 0.1f, noCentre, 30, "%", true },
        { "distortMix", "Distort Mix", F, 0, 100, 0.1f, noCentre, 0, "%", true },
        { "tapeSim", "Legacy Tape Sim (unused)", F, 0, 100, 0.1f, noCentre, 40, "%", false },
        { "tapeSimMix", "Legacy Tape Sim (unused) Mix", F, 0, 100, 0.1f, noCentre, 0, "%", false },
        { "bitcrush", "Legacy Bitcrush (unused)", F, 0, 100, 0.1f, noCentre, 35, "%", false },
        { "bitcrushMix", "Legacy Bitcrush (unused) Mix", F, 0, 100, 0.1f, noCentre, 0, "%", false },
        { "loFi", "Lo-Fi", F, 0, 100, 0.1f, noCentre, 40, "%", true },
        { "loFiMix", "Lo-Fi Mix", F, 0, 100, 0.1f, noCentre, 0, "%", true },
        { "vibrato", "Vibrato", F, 0.1f, 10, 0.1f, noCentre, 4, "Hz", true },
        { "vibratoMix", "Vibrato Mix", F, 0, 100, 0.1f, noCentre, 0, "%", true },
        { "tremolo", "Tremolo", F, 0.1f, 12, 0.1f, noCentre, 4, "Hz", true },
        { "tremoloMix", "Tremolo Mix", F, 0, 100, 0.1f, noCentre, 0, "%", true },
        { "flanger", "Flanger", F, 0, 100, 0.1f, noCentre, 40, "%", true },
        { "flangerMix", "Flanger Mix", F, 0, 100, 0.1f, noCentre, 0, "%", true },
        { "phaser", "Phaser", F, 0, 100, 0.1f, noCentre, 45, "%", true },
        { "phaserMix", "Phaser Mix", F, 0, 100, 0.1f, noCentre, 0, "%", true },
        { "delay", "Delay", F, 20, 1000, 0.1f, noCentre, 250, "ms", true },
        { "delayMix", "Delay Mix", F, 0, 100, 0.1f, noCentre, 0, "%", true },
        { "reverb", "Reverb", F, 0, 100, 0.1f, noCentre, 45, "%", true },
        { "reverbMix", "Reverb Mix", F, 0, 100, 0.1f, noCentre, 0, "%", true },
        { "freeze", "Freeze", B, 0, 1, 0, noCentre, 0, "", true },
        { "reverse", "Reverse", B, 0, 1, 0, noCentre, 0, "", true },
        { "gateAttack", "Gate Attack", F, 0, 100, 0, 10, 0, "ms", true },
        { "gateRelease", "Gate Release", F, 0, 150, 0, 15, 0, "ms", true },
        { "fadeCurve", "Fade Curve", F, -100, 100, 0.1f, noCentre, 0, "%", true },
        { "lowPassResonance", "Low-Pass Resonance", F, 0, 100, 0.1f, noCentre, 0, "%", true },
        { "lowPassSlope", "Low-Pass Slope", C, 0, 3, 0, noCentre, 0, "", true, slopes },
        { "highPassResonance", "High-Pass Resonance", F, 0, 100, 0.1f, noCentre, 0, "%", true },
        { "highPassSlope", "High-Pass Slope", C, 0, 3, 0, noCentre, 0, "", true, slopes },
        { "saturateWarmth", "Legacy Saturate Warmth (unused)", F, 0, 100, 0.1f, noCentre, 0, "%", false },
        { "distortTone", "Distort Tone", F, 0, 100, 0.1f, noCentre, 50, "%", true },
        { "vibratoDepth", "Vibrato Depth", F, 0, 200, 0.1f, noCentre, 100, "%", true },
        { "tremoloDepth", "Tremolo Depth", F, 0, 100, 0.1f, noCentre, 100, "%", true },
        { "tapeWow", "Legacy Tape Wow (unused)", F, 0, 200, 0.1f, noCentre, 100, "%", false },
        { "tapeFlutter", "Legacy Tape Flutter (unused)", F, 0, 100, 0.1f, noCentre, 0, "%", false },
        { "flangerRate", "Flanger Rate", F, 25, 400, 0.1f, noCentre, 100, "%", true },
        { "flangerFeedback", "Flanger Feedback", F, 0, 150, 0.1f, noCentre, 100, "%", true },
        { "phaserRate", "Phaser Rate", F, 25, 400, 0.1f, noCentre, 100, "%", true },
        { "phaserStages", "Phaser Stages", C, 0, 3, 0, noCentre, 1, "", true, "2|4|6|8" },
        { "delayFeedback", "Delay Feedback", F, 0, 90, 0.1f, noCentre, 33, "%", true },
        { "delayPingPong", "Delay Ping-Pong", B, 0, 1, 0, noCentre, 0, "", true },
        { "reverbPreDelay", "Reverb Pre-Delay", F, 0, 250, 0, 30, 0, "ms", true },
        { "reverbDiffusion", "Reverb Diffusion", F, 0, 100, 0.1f, noCentre, 50, "%", true },
        { "autoStutterEnabled", "Auto Stutter", B, 0, 1, 0, noCentre, 0, "", true },
        { "autoStutterFrom", "Auto Stutter From", C, 0, 5, 0, noCentre, 1, "", true, rates },
        { "autoStutterTo", "Auto Stutter To", C, 0, 5, 0, noCentre, 3, "", true, rates },
        { "autoStutterTriplet", "Auto Stutter Triplet", B, 0, 1, 0, noCentre, 0, "", true },
        { "autoStutterDotted", "Auto Stutter Dotted", B, 0, 1, 0, noCentre, 0, "", true },
        { "autoStutterGridSync", "Auto Stutter Grid Sync", B, 0, 1, 0, noCentre, 1, "", true },
        { "extendLoop", "Extend Loop", B, 0, 1, 0, noCentre, 0, "", true },
    };

    // autoStutterMovement comes after all the Follow parameters, last in host order.
    const Expected lastParameter {
        "autoStutterMovement", "Auto Stutter Movement", C, 0, 1, 0, noCentre, 1, "", true,
        "FROM -> TO|FROM -> TO -> FROM"
    };

    /** The Follow targets as hosts see them: id prefix, title, range and the
        default FROM and TO. */
    struct FollowTarget
    {
        const char* prefix;
        const char* title;
        float minimum, maximum, from, to;
        // legacy puts "Legacy " before the names and makes all five of the target's parameters not
        // automatable. refreshOnly makes only Source not automatable.
        bool legacy, refreshOnly;
    };

    // Listed in the order of followParameterIds and effectDescriptors, which the id-table test
    // checks index by index.
    const FollowTarget followTargets[] = {
        { "gate", "GATE", 5, 100, 100, 50, false, true },
        { "filter", "FILTER", -100, 100, -80, 0, false, false },
        { "width", "WIDTH", 0, 200, 100, 150, true, false },
        { "fade", "FADE", 0, 100, 0, 65, true, true },
        { "phone", "PHONE", 0, 100, 0, 50, false, false },
        { "distort", "DISTORT", 0, 100, 0, 30, false, false },
        { "tapeSim", "TAPE SIM", 0, 100, 0, 40, true, false },
        { "bitcrush", "BITCRUSH", 0, 100, 0, 35, true, false },
        { "loFi", "LO-FI", 0, 100, 0, 40, false, false },
        { "vibrato", "VIBRATO", 0, 200, 0, 100, false, false },
        { "tremolo", "TREMOLO", 0, 100, 0, 100, false, false },
        { "flanger", "FLANGER", 0, 100, 0, 50, false, false },
        { "phaser", "PHASER", 0, 100, 0, 50, false, false },
        { "delay", "DELAY", 0, 100, 0, 35, false, false },
        { "reverb", "REVERB", 0, 100, 0, 35, false, false },
    };

    // Builds the 75 Follow entries, five per target in the order Enabled, Source, From, To,
    // Motion.
    std::vector<Expected> followParameters()
    {
        // Names are kept alive for the whole run.
        static std::vector<std::string> names;
        // Expected holds only const char*, so the strings must outlive the returned entries.
        // Reserving 200 keeps the vectors from reallocating and moving strings whose c_str
        // pointers were already taken, as long as no more than 200 are added; one call adds 75.
        static std::vector<std::string> idStrings;
        names.reserve (200);
        idStrings.reserve (200);

        std::vector<Expected> result;

        for (const auto& t : followTargets)
        {
            // For example "Legacy WIDTH Follow " followed by "Enabled", with the id
            // widthFollowEnabled.
            const std::string base = std::string (t.legacy ? "Legacy " : "") + t.title + " Follow ";
            const auto automatable = ! t.legacy;
            const auto add = [&] (const char* kind, const char* suffix, Expected e)
            {
                idStrings.push_back (std::string (t.prefix) + "Follow" + kind);
                names.push_back (base + suffix);
                e.id = idStrings.back().c_str();
                e.name = names.back().c_str();
                result.push_back (e);
            };

            add ("Enabled", "Enabled", { "", "", B, 0, 1, 0, noCentre, 0, "", automatable });
            // Source defaults to index 1, Refresh.
            add ("Source", "Source", { "", "", C, 0, 1, 0, noCentre, 1, "", automatable && ! t.refreshOnly, "Stutter|Refresh" });
            // From and To use the target's own range and default values with a 0.1 step and a %
            // label, e.g. filter goes from -80 to 0 within -100 to 100.
            add ("From", "From", { "", "", F, t.minimum, t.maximum, 0.1f, noCentre, t.from, "%", automatable });
            add ("To", "To", { "", "", F, t.minimum, t.maximum, 0.1f, noCentre, t.to, "%", automatable });
            add ("Motion", "Motion", { "", "", C, 0, 1, 0, noCentre, 0, "", automatable, "From to To|From to To to From" });
        }

        return result;
    }

    std::vector<Expected> allExpected()
    {
        // Host order: the 74 leading parameters, the 75 Follow ones, then the movement choice.
        std::vector<Expected> all (std::begin (leadingParameters), std::end (leadingParameters));
        const auto follow = followParameters();
        all.insert (all.end(), follow.begin(), follow.end());
        all.push_back (lastParameter);
        return all;
    }

    // An ASSERT failure returns from this helper only, so a wrong class stops the checks for that
    // entry and the caller moves on to the next one.
    void checkParameter (juce::AudioProcessorParameter& parameter, const Expected& e)
    {
        SCOPED_TRACE (e.id);
        // Every parameter must have an id, version hint 1, its full name (read up to 200
        // characters) and the expected automation flag.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (&parameter);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), e.id);
        EXPECT_EQ (withId->getVersionHint(), 1);
        EXPECT_EQ (parameter.getName (200), e.name);
        EXPECT_EQ (parameter.isAutomatable(), e.automatable);

        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (&parameter);
        ASSERT_NE (ranged, nullptr);
        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.minimum);
        EXPECT_FLOAT_EQ (range.end, e.maximum);

        switch (e.kind)
        {
            case Kind::floating:
            {
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (&parameter), nullptr);
                EXPECT_FLOAT_EQ (range.interval, e.step);
                EXPECT_FALSE (range.symmetricSkew);
                EXPECT_EQ (parameter.getLabel(), e.label);
                // The default is stored normalised, so it is converted back to the real value
                // before the comparison.
                EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getDefaultValue()), e.defaultValue, 1.0e-3f);

                // Linear ranges must have skew 1. Centred ones must map 0.5, the middle of the
                // normalised range, to the given centre.
                if (std::isnan (e.centre))
                    EXPECT_FLOAT_EQ (range.skew, 1.0f);
                else
                    EXPECT_NEAR (range.convertFrom0to1 (0.5f), e.centre, 1.0e-3f);
                break;
            }
            case Kind::boolean:
                ASSERT_NE (dynamic_cast<juce::AudioParameterBool*> (&parameter), nullptr);
                EXPECT_FLOAT_EQ (parameter.getDefaultValue(), e.defaultValue);
                break;
            case Kind::choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter);
                ASSERT_NE (choice, nullptr);
                EXPECT_EQ (choice->choices.joinIntoString ("|"), e.choices);
                // A choice's default index is recovered from the normalised default, e.g. 3 out of
                // 0 to 5 for rate.
                EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getDefaultValue()), e.defaultValue, 1.0e-4f);
                break;
            }
        }
    }
}

// A newly built processor, so every parameter is at its default.
TEST (ParameterLayout, HostsSeeEveryParameterInOrderWithItsRangeDefaultAndName)
{
    RuvelloAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    const auto expected = allExpected();

    // 74 + 15 × 5 + 1 = 150.
    ASSERT_EQ (expected.size(), 150u);
    ASSERT_EQ (parameters.size(), 150);

    for (size_t i = 0; i < expected.size(); ++i)
        checkParameter (*parameters[(int) i], expected[i]);

    const auto notAutomatable = std::count_if (parameters.begin(), parameters.end(),
                                               [] (auto* p) { return ! p->isAutomatable(); });
    // 30 = the 9 legacy leading parameters, plus 20 from the 4 legacy Follow targets, plus gate's
    // Source.
    EXPECT_EQ (notAutomatable, 30);
}

TEST (ParameterLayout, CentredRangesHaveTheirSkews)
{
    // Each skew equals log 0.5 divided by the log of where the centre sits in the range. For 0 to
    // 100 centred on 10 that is log 0.5 / log 0.1 = 0.30103; for 20 to 2000 centred on 250 it is
    // log 0.5 / log (230 / 1980) ≈ 0.32198.
    const struct { float start, end, centre, skew; } cases[] = {
        { 20.0f, 2000.0f, 250.0f, 0.32198f },
        { 0.1f, 50.0f, 10.0f, 0.42853f },
        { 0.0f, 100.0f, 10.0f, 0.30103f },
        { 0.0f, 150.0f, 15.0f, 0.30103f },
        { 0.0f, 250.0f, 30.0f, 0.32692f },
    };

    for (const auto& c : cases)
    {
        const auto range = rangeWithCentre (c.start, c.end, c.centre);
        EXPECT_NEAR (range.skew, c.skew, 1.0e-5f);
        // Centred ranges are continuous, with interval 0.
        EXPECT_FLOAT_EQ (range.interval, 0.0f);
    }
}

TEST (ParameterLayout, IdTablesFollowTheEffectAndTargetOrders)
{
    // The effects that have an amount and a mix, in table order; each entry of effectMixIds is the
    // amount id with "Mix" added.
    const char* const effects[] = { "fade", "phone", "distort", "tapeSim", "bitcrush", "loFi",
                                    "vibrato", "tremolo", "flanger", "phaser", "delay", "reverb" };

    for (size_t i = 0; i < 12; ++i)
    {
        EXPECT_STREQ (effectAmountIds[i], effects[i]);
        EXPECT_EQ (juce::String (effectMixIds[i]), juce::String (effects[i]) + "Mix");
    }

    // Each row of followParameterIds holds the Enabled, Source, From, To and Motion ids for the
    // target at that index, and effectDescriptors uses the same index.
    for (size_t k = 0; k < 15; ++k)
    {
        const juce::String prefix (followTargets[k].prefix);
        EXPECT_EQ (juce::String (followParameterIds[k][0]), prefix + "FollowEnabled");
        EXPECT_EQ (juce::String (followParameterIds[k][1]), prefix + "FollowSource");
        EXPECT_EQ (juce::String (followParameterIds[k][2]), prefix + "FollowFrom");
        EXPECT_EQ (juce::String (followParameterIds[k][3]), prefix + "FollowTo");
        EXPECT_EQ (juce::String (followParameterIds[k][4]), prefix + "FollowMotion");
        EXPECT_STREQ (effectDescriptors[k].title, followTargets[k].title);
    }

    // The control label and kind carried by each Follow target's descriptor; kind groups targets 0
    // to 8, targets 9 and 10, and targets 11 to 14.
    const char* const labels[] = { "GATE", "FILTER", "WIDTH", "FADE", "AMOUNT", "DRIVE", "AMOUNT", "AMOUNT",
                                   "AMOUNT", "DEPTH", "DEPTH", "MIX", "MIX", "MIX", "MIX" };
    const int kinds[] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2 };

    for (size_t k = 0; k < 15; ++k)
    {
        EXPECT_STREQ (effectDescriptors[k].controlLabel, labels[k]);
        EXPECT_EQ (effectDescriptors[k].kind, kinds[k]);
    }
}

TEST (ParameterLayout, DetailDefaultsMatchTheLayout)
{
    RuvelloAudioProcessor processor;

    // Each detail default must match its parameter's default in real units.
    for (const auto& detail : effectDetailDefaults)
    {
        SCOPED_TRACE (detail.id);
        auto* parameter = processor.parameters.getParameter (detail.id);
        ASSERT_NE (parameter, nullptr);
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), detail.value, 1.0e-3f);
    }

    // effectAmountDefaults runs parallel to effectAmountIds, one default per index.
    for (size_t i = 0; i < effectAmountIds.size(); ++i)
    {
        auto* parameter = processor.parameters.getParameter (effectAmountIds[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), effectAmountDefaults[i], 1.0e-3f);
    }
}

TEST (ParameterLayout, ChoiceNameListsForTheEditorAndExport)
{
    // The lists used by the editor must join to the same texts that the choice parameters hold.
    EXPECT_EQ (rateChoiceNames().joinIntoString ("|"), rates);
    EXPECT_EQ (refreshChoiceNames().joinIntoString ("|"), "1/2|1/4|1/8|1/16|1/32");
    EXPECT_EQ (modeChoiceNames().joinIntoString ("|"), "Straight|Triplet|Dotted|Free");
    EXPECT_EQ (movementChoiceNames().joinIntoString ("|"), "FROM -> TO|FROM -> TO -> FROM");
}
