/*
 * Holds the parameter id strings and the tables that group them: per Follow target, per effect,
 * and for effect-detail defaults. The strings are matched against the "id" property of stored
 * parameter trees, so a changed string leaves values saved under the old one unfound. The tables
 * are index-aligned: entry 10 of effectAmountIds is delay, and entry 10 of effectAmountDefaults,
 * 250, is its default. The outer sizes come from numFollowTargets and numEffects. Extra entries
 * fail to compile, while missing trailing ones are value-initialized to null pointers or zeros.
 */
#pragma once

#include "engine/EffectDescriptor.h"

#include <array>

namespace ruvello
{

/** The string ids of every parameter: one vocabulary shared by the layout,
    the saved state, the presets, the settings snapshot and the editor. */
namespace ids
{
    inline constexpr const char* power = "power";
    inline constexpr const char* rate = "rate";
    inline constexpr const char* refresh = "refresh";
    inline constexpr const char* mode = "mode";
    inline constexpr const char* freeTime = "freeTime";
    inline constexpr const char* gate = "gate";
    // gate, smooth, filter, width and saturate have Mix ids but appear in neither effect table
    // below.
    inline constexpr const char* gateMix = "gateMix";
    inline constexpr const char* smooth = "smooth";
    inline constexpr const char* smoothMix = "smoothMix";
    inline constexpr const char* filter = "filter";
    inline constexpr const char* filterMix = "filterMix";
    inline constexpr const char* width = "width";
    inline constexpr const char* widthMix = "widthMix";
    inline constexpr const char* mix = "mix";
    inline constexpr const char* input = "input";
    inline constexpr const char* output = "output";
    inline constexpr const char* sliceFadeIn = "sliceFadeIn";
    inline constexpr const char* sliceFadeOut = "sliceFadeOut";
    inline constexpr const char* fade = "fade";
    inline constexpr const char* fadeMix = "fadeMix";
    inline constexpr const char* phone = "phone";
    inline constexpr const char* phoneMix = "phoneMix";
    inline constexpr const char* saturate = "saturate";
    inline constexpr const char* saturateMix = "saturateMix";
    inline constexpr const char* distort = "distort";
    inline constexpr const char* distortMix = "distortMix";
    inline constexpr const char* tapeSim = "tapeSim";
    inline constexpr const char* tapeSimMix = "tapeSimMix";
    inline constexpr const char* bitcrush = "bitcrush";
    inline constexpr const char* bitcrushMix = "bitcrushMix";
    inline constexpr const char* loFi = "loFi";
    inline constexpr const char* loFiMix = "loFiMix";
    inline constexpr const char* vibrato = "vibrato";
    inline constexpr const char* vibratoMix = "vibratoMix";
    inline constexpr const char* tremolo = "tremolo";
    inline constexpr const char* tremoloMix = "tremoloMix";
    inline constexpr const char* flanger = "flanger";
    inline constexpr const char* flangerMix = "flangerMix";
    inline constexpr const char* phaser = "phaser";
    inline constexpr const char* phaserMix = "phaserMix";
    inline constexpr const char* delay = "delay";
    inline constexpr const char* delayMix = "delayMix";
    inline constexpr const char* reverb = "reverb";
    inline constexpr const char* reverbMix = "reverbMix";
    inline constexpr const char* freeze = "freeze";
    inline constexpr const char* reverse = "reverse";
    // From here to reverbDiffusion, every id except saturateWarmth, tapeWow and tapeFlutter has a
    // default in effectDetailDefaults.
    inline constexpr const char* gateAttack = "gateAttack";
    inline constexpr const char* gateRelease = "gateRelease";
    inline constexpr const char* fadeCurve = "fadeCurve";
    inline constexpr const char* lowPassResonance = "lowPassResonance";
    inline constexpr const char* lowPassSlope = "lowPassSlope";
    inline constexpr const char* highPassResonance = "highPassResonance";
    inline constexpr const char* highPassSlope = "highPassSlope";
    inline constexpr const char* saturateWarmth = "saturateWarmth";
    inline constexpr const char* distortTone = "distortTone";
    inline constexpr const char* vibratoDepth = "vibratoDepth";
    inline constexpr const char* tremoloDepth = "tremoloDepth";
    inline constexpr const char* tapeWow = "tapeWow";
    inline constexpr const char* tapeFlutter = "tapeFlutter";
    inline constexpr const char* flangerRate = "flangerRate";
    inline constexpr const char* flangerFeedback = "flangerFeedback";
    inline constexpr const char* phaserRate = "phaserRate";
    inline constexpr const char* phaserStages = "phaserStages";
    inline constexpr const char* delayFeedback = "delayFeedback";
    inline constexpr const char* delayPingPong = "delayPingPong";
    inline constexpr const char* reverbPreDelay = "reverbPreDelay";
    inline constexpr const char* reverbDiffusion = "reverbDiffusion";
    inline constexpr const char* autoStutterEnabled = "autoStutterEnabled";
    inline constexpr const char* autoStutterFrom = "autoStutterFrom";
    inline constexpr const char* autoStutterTo = "autoStutterTo";
    // AutoStutterTimingMode keeps this switch and autoStutterDotted from both staying on.
    // resolveTimingModeConflict finds both by these strings in stored trees.
    inline constexpr const char* autoStutterTriplet = "autoStutterTriplet";
    inline constexpr const char* autoStutterDotted = "autoStutterDotted";
    inline constexpr const char* autoStutterGridSync = "autoStutterGridSync";
    // Sits among the Auto Stutter ids without their prefix. Order here carries no meaning; only
    // the string does.
    inline constexpr const char* extendLoop = "extendLoop";
    inline constexpr const char* autoStutterMovement = "autoStutterMovement";
} // namespace ids

/** The five Follow parameters of a target, in column order. */
namespace followColumn
{
    // Indices into each row of followParameterIds: followParameterIds[1][followColumn::to] is
    // "filterFollowTo".
    inline constexpr int enabled = 0, source = 1, from = 2, to = 3, motion = 4;
}

// Sizes each row of followParameterIds, so it must equal the number of column constants above, 0
// to 4.
inline constexpr int numFollowColumns = 5;

/** Row k holds target k's ids: Enabled, Source, From, To, Motion. */
inline constexpr std::array<std::array<const char*, numFollowColumns>, numFollowTargets> followParameterIds { {
    { "gateFollowEnabled",     "gateFollowSource",     "gateFollowFrom",     "gateFollowTo",     "gateFollowMotion" },
    { "filterFollowEnabled",   "filterFollowSource",   "filterFollowFrom",   "filterFollowTo",   "filterFollowMotion" },
    { "widthFollowEnabled",    "widthFollowSource",    "widthFollowFrom",    "widthFollowTo",    "widthFollowMotion" },
    { "fadeFollowEnabled",     "fadeFollowSource",     "fadeFollowFrom",     "fadeFollowTo",     "fadeFollowMotion" },
    { "phoneFollowEnabled",    "phoneFollowSource",    "phoneFollowFrom",    "phoneFollowTo",    "phoneFollowMotion" },
    { "distortFollowEnabled",  "distortFollowSource",  "distortFollowFrom",  "distortFollowTo",  "distortFollowMotion" },
    { "tapeSimFollowEnabled",  "tapeSimFollowSource",  "tapeSimFollowFrom",  "tapeSimFollowTo",  "tapeSimFollowMotion" },
    { "bitcrushFollowEnabled", "bitcrushFollowSource", "bitcrushFollowFrom", "bitcrushFollowTo", "bitcrushFollowMotion" },
    { "loFiFollowEnabled",     "loFiFollowSource",     "loFiFollowFrom",     "loFiFollowTo",     "loFiFollowMotion" },
    { "vibratoFollowEnabled",  "vibratoFollowSource",  "vibratoFollowFrom",  "vibratoFollowTo",  "vibratoFollowMotion" },
    { "tremoloFollowEnabled",  "tremoloFollowSource",  "tremoloFollowFrom",  "tremoloFollowTo",  "tremoloFollowMotion" },
    { "flangerFollowEnabled",  "flangerFollowSource",  "flangerFollowFrom",  "flangerFollowTo",  "flangerFollowMotion" },
    { "phaserFollowEnabled",   "phaserFollowSource",   "phaserFollowFrom",   "phaserFollowTo",   "phaserFollowMotion" },
    { "delayFollowEnabled",    "delayFollowSource",    "delayFollowFrom",    "delayFollowTo",    "delayFollowMotion" },
    { "reverbFollowEnabled",   "reverbFollowSource",   "reverbFollowFrom",   "reverbFollowTo",   "reverbFollowMotion" },
} };

/** Effect amounts in effect order. */
inline constexpr std::array<const char*, numEffects> effectAmountIds {
    ids::fade, ids::phone, ids::distort, ids::tapeSim, ids::bitcrush, ids::loFi,
    ids::vibrato, ids::tremolo, ids::flanger, ids::phaser, ids::delay, ids::reverb
};

/** Effect Mix parameters in effect order. */
inline constexpr std::array<const char*, numEffects> effectMixIds {
    ids::fadeMix, ids::phoneMix, ids::distortMix, ids::tapeSimMix, ids::bitcrushMix, ids::loFiMix,
    ids::vibratoMix, ids::tremoloMix, ids::flangerMix, ids::phaserMix, ids::delayMix, ids::reverbMix
};

/** Default amounts in effect order, in each amount's own unit. */
inline constexpr std::array<float, numEffects> effectAmountDefaults {
    65.0f, 50.0f, 30.0f, 40.0f, 35.0f, 40.0f, 4.0f, 4.0f, 40.0f, 45.0f, 250.0f, 45.0f
};

// One entry of effectDetailDefaults. That array's size is fixed at 18: an added entry fails to
// compile, and a removed one leaves a trailing entry with a null id and value 0.
struct ParameterDefault
{
    const char* id;
    float value;    // plain value; a choice index for choices
};

/** The effect-detail parameters with their layout defaults. */
inline constexpr std::array<ParameterDefault, 18> effectDetailDefaults { {
    { ids::gateAttack, 0.0f },
    { ids::gateRelease, 0.0f },
    { ids::fadeCurve, 0.0f },
    { ids::lowPassResonance, 0.0f },
    { ids::lowPassSlope, 0.0f },
    { ids::highPassResonance, 0.0f },
    { ids::highPassSlope, 0.0f },
    { ids::distortTone, 50.0f },
    { ids::vibratoDepth, 100.0f },
    { ids::tremoloDepth, 100.0f },
    { ids::flangerRate, 100.0f },
    { ids::flangerFeedback, 100.0f },
    { ids::phaserRate, 100.0f },
    { ids::phaserStages, 1.0f },
    { ids::delayFeedback, 33.0f },
    { ids::delayPingPong, 0.0f },
    { ids::reverbPreDelay, 0.0f },
    { ids::reverbDiffusion, 50.0f },
} };

} // namespace ruvello
