/*
 * Holds, as constant tables, every fact about the window's knobs. Other code finds a knob by an
 * integer code: 0..9 are the ten fixed knobs, numFixedKnobs plus an effect index is that effect's
 * knob, and noKnob (-1) marks an empty slot. The spec tables give titles, suffixes, defaults,
 * tooltips and parameter ids, and effectPageKnobCodes lays the codes into four pages of six column
 * slots. Follow targets map to knob codes by their index. Each settings panel names a contiguous
 * run of effectDetailSpecs through firstDetail and numDetails, so those two tables must be edited
 * together.
 */
#pragma once

#include "engine/EffectDescriptor.h"

#include <array>

namespace ruvello::editor
{

/** The ten knobs the window always has, in the order they are added. */
enum class FixedKnob
{
    // The order here is both the row index into fixedKnobSpecs and the value fixedKnobCode
    // returns, so an entry must move in both places together; count is not a knob.
    stutter, refresh, gate, smooth, filter, width, mix, input, output, freeTime, count
};

inline constexpr int numFixedKnobs = static_cast<int> (FixedKnob::count);

/** A knob of the window as tables name it: a fixed knob 0..9, or effect e as
    effectKnobCode (e). */
inline constexpr int effectKnobCode (int effectIndex) noexcept { return numFixedKnobs + effectIndex; }
// Fixed codes are 0..9, so they never collide with effect codes: effectKnobCode (2) is 10 + 2 =
// 12.
inline constexpr int fixedKnobCode (FixedKnob knob) noexcept { return static_cast<int> (knob); }
// It lies below every real code, and the editor's getKnob returns nullptr for any negative code.
inline constexpr int noKnob = -1;

// One row per FixedKnob, read in enum order. The editor binds the main slider to parameterId and,
// when mixParameterId is not nullptr, binds the local-mix slider to it.
struct FixedKnobSpec
{
    const char* title;
    const char* suffix;
    double defaultValue;
    bool showValue;
    bool hasLocalMix;
    double mixDefault;
    const char* tooltip;          // of the main slider
    const char* mixTooltip;       // of the local-mix slider; nullptr when none
    const char* parameterId;
    const char* mixParameterId;   // nullptr when none
};

// Must hold exactly numFixedKnobs rows in FixedKnob order, because the editor builds knob i from
// row i.
inline constexpr std::array<FixedKnobSpec, numFixedKnobs> fixedKnobSpecs { {
    { "STUTTER", "", 3.0, false, false, 100.0, "Length of the repeated audio slice.", nullptr, "rate", nullptr },
    { "REFRESH", "", 1.0, false, false, 100.0, "How often a new slice is captured: 1/4 refreshes four times per 4/4 bar.", nullptr, "refresh", nullptr },
    { "GATE", "%", 100.0, true, true, 100.0, "Audible portion of every repeated slice.",
      "Blend the Gate shaping with the un-gated repeat.", "gate", "gateMix" },
    { "SMOOTH", " ms", 10.0, true, true, 100.0, "Crossfade time at entry, gate, and loop boundaries.",
      "Blend from minimum safety smoothing to the selected Smooth time.", "smooth", "smoothMix" },
    { "FILTER", "%", 0.0, true, true, 100.0, "Left: low-pass. Centre: neutral. Right: high-pass.",
      "Blend the unfiltered and filtered repeat.", "filter", "filterMix" },
    { "WIDTH", "%", 100.0, true, true, 100.0, "Stereo width from mono to enhanced stereo.",
      "Blend normal stereo width with the selected Width.", "width", "widthMix" },
    { "MIX", "%", 50.0, true, false, 100.0, "Equal-power dry/wet balance while repeating.", nullptr, "mix", nullptr },
    { "INPUT", " dB", 0.0, true, false, 100.0, "Input trim before stutter capture.", nullptr, "input", nullptr },
    { "OUTPUT", " dB", -1.0, true, false, 100.0, "Final output trim with soft clipping protection.", nullptr, "output", nullptr },
    { "FREE TIME", " ms", 250.0, true, false, 100.0, "Repeat duration when Mode is Free.", nullptr, "freeTime", nullptr },
} };

/** One effect knob; an empty title means the effect has no knob. */
struct EffectKnobSpec
{
    // An empty string here means the effect gets no knob; hasEffectKnob tests only its first
    // character.
    const char* title;
    const char* suffix;
    double defaultValue;
    // Passed to the knob's setValueDecimals, so it sets the number of digits its value text shows.
    int decimals;
    const char* tooltip;
};

// One row per effect, in effect index order. The two rows with empty titles make buildEffectKnobs
// skip those effects, so getKnob returns nullptr for their codes.
inline constexpr std::array<EffectKnobSpec, numEffects> effectKnobSpecs { {
    { "FADE", "%", 65.0, 1, "Fade the end of each repeated slice." },
    { "PHONE", "%", 50.0, 1, "Narrow band-pass telephone colour." },
    { "DISTORT", "%", 30.0, 1, "Harder clipping and drive." },
    { "", "", 0.0, 0, "" },
    { "", "", 0.0, 0, "" },
    { "LO-FI", "%", 40.0, 1, "Sample-rate reduction and dark filtering." },
    { "VIBRATO", " Hz", 4.0, 1, "Modulated pitch movement rate." },
    { "TREMOLO", " Hz", 4.0, 1, "Rhythmic amplitude modulation rate." },
    { "FLANGER", "%", 40.0, 1, "Short modulated delay with feedback." },
    { "PHASER", "%", 45.0, 1, "Sweeping multi-stage phase colour." },
    { "DELAY", " ms", 250.0, 1, "Feedback delay time." },
    { "REVERB", "%", 45.0, 1, "Room size and decay macro." },
} };

inline constexpr bool hasEffectKnob (int effectIndex) noexcept
{
    // There is no bounds check, so effectIndex must lie in 0..numEffects-1.
    return effectKnobSpecs[static_cast<size_t> (effectIndex)].title[0] != '\0';
}

// Together with effectPageSlots, this sets the shape of effectPageKnobCodes: four pages of six
// slots, unused slots padded with noKnob.
inline constexpr int numEffectPages = 4;
inline constexpr int effectPageSlots = 6;

/** The knobs of each effects page in column order; spare slots hold noKnob. */
inline constexpr std::array<std::array<int, effectPageSlots>, numEffectPages> effectPageKnobCodes { {
    { fixedKnobCode (FixedKnob::gate), fixedKnobCode (FixedKnob::smooth), effectKnobCode (effect::fade),
      fixedKnobCode (FixedKnob::filter), noKnob, noKnob },
    { fixedKnobCode (FixedKnob::width), effectKnobCode (effect::phone), effectKnobCode (effect::distort),
      effectKnobCode (effect::loFi), noKnob, noKnob },
    { effectKnobCode (effect::vibrato), effectKnobCode (effect::tremolo), effectKnobCode (effect::flanger),
      effectKnobCode (effect::phaser), noKnob, noKnob },
    { effectKnobCode (effect::delay), effectKnobCode (effect::reverb), noKnob, noKnob, noKnob, noKnob },
} };

/** Until the effect knobs exist every page offers these. */
inline constexpr std::array<int, effectPageSlots> earlyPageKnobCodes {
    fixedKnobCode (FixedKnob::gate), fixedKnobCode (FixedKnob::smooth), noKnob,
    fixedKnobCode (FixedKnob::filter), noKnob, noKnob
};

/** The knobs whose values can be typed and get value suggestions, besides
    every effect knob. */
inline constexpr std::array<FixedKnob, 8> typedValueKnobs {
    FixedKnob::gate, FixedKnob::smooth, FixedKnob::filter, FixedKnob::width,
    FixedKnob::mix, FixedKnob::input, FixedKnob::output, FixedKnob::freeTime
};

/** Follow targets whose knob has no Follow action (width, fade, tapeSim, bitcrush). */
inline constexpr bool followTargetHasAction (int j) noexcept
{
    // Indices 2, 3, 6 and 7 return false and every other index returns true; for example j = 4
    // gives true, and wireFollowButtons wires a Follow button for it.
    return j != 2 && j != 3 && j != 6 && j != 7;
}

/** The knob that shows Follow target j (effectDescriptors order). */
inline constexpr int followTargetKnobCode (int j) noexcept
{
    // Targets 0..2 map to fixed knobs. From j = 3 on, target j is taken to be effect j - 3, so j =
    // 5 gives effectKnobCode (2) = 12.
    return j == 0 ? fixedKnobCode (FixedKnob::gate)
         : j == 1 ? fixedKnobCode (FixedKnob::filter)
         : j == 2 ? fixedKnobCode (FixedKnob::width)
                  : effectKnobCode (j - 3);
}

/** One detail parameter of an effect's settings panel. */
struct EffectDetailSpec
{
    const char* parameterId;
    const char* label;
    const char* suffix;
    double defaultValue;
    int decimals;
    // attachAllEffectSettings keeps only the non-null names, in order, so PING-PONG ends up with
    // two choices and the slope details with four.
    std::array<const char*, 4> choices;   // all nullptr for a continuous value
};

/** The settings panel of one knob: its title and its run of details. */
struct EffectSettingsSpec
{
    // A fixed or effect knob code; attachAllEffectSettings skips the panel when getKnob finds no
    // knob for it.
    int knobCode;
    const char* title;
    // The detail rows used are firstDetail .. firstDetail + numDetails - 1; FILTER's 3 and 4 take
    // rows 3 to 6.
    int firstDetail;
    int numDetails;
};

// All four entries are nullptr, which marks a detail as a continuous value rather than a choice.
inline constexpr std::array<const char*, 4> noChoices { nullptr, nullptr, nullptr, nullptr };

// Rows are grouped per panel in the order effectSettingsSpecs refers to them. Inserting a row here
// shifts every later panel's firstDetail.
inline constexpr std::array<EffectDetailSpec, 20> effectDetailSpecs { {
    { "gateAttack", "ATTACK", " ms", 0.0, 1, noChoices },
    { "gateRelease", "RELEASE", " ms", 0.0, 1, noChoices },
    { "fadeCurve", "CURVE", "%", 0.0, 1, noChoices },
    { "lowPassResonance", "LP RESO", "%", 0.0, 1, noChoices },
    { "lowPassSlope", "LP SLOPE", "", 0.0, 0, { "6 dB", "12 dB", "18 dB", "24 dB" } },
    { "highPassResonance", "HP RESO", "%", 0.0, 1, noChoices },
    { "highPassSlope", "HP SLOPE", "", 0.0, 0, { "6 dB", "12 dB", "18 dB", "24 dB" } },
    { "distortTone", "TONE", "%", 50.0, 1, noChoices },
    { "vibrato", "RATE", " Hz", 4.0, 1, noChoices },
    { "vibratoDepth", "DEPTH", "%", 100.0, 1, noChoices },
    { "tremolo", "RATE", " Hz", 4.0, 1, noChoices },
    { "tremoloDepth", "DEPTH", "%", 100.0, 1, noChoices },
    { "flangerRate", "RATE", "%", 100.0, 1, noChoices },
    { "flangerFeedback", "FEEDBACK", "%", 100.0, 1, noChoices },
    { "phaserRate", "RATE", "%", 100.0, 1, noChoices },
    { "phaserStages", "STAGES", "", 1.0, 0, { "2", "4", "6", "8" } },
    { "delayFeedback", "FEEDBACK", "%", 33.0, 1, noChoices },
    { "delayPingPong", "PING-PONG", "", 0.0, 0, { "OFF", "ON", nullptr, nullptr } },
    { "reverbPreDelay", "PRE-DELAY", " ms", 0.0, 1, noChoices },
    { "reverbDiffusion", "DIFFUSION", "%", 50.0, 1, noChoices },
} };

// Each run must stay inside the 20 detail rows; the last one, REVERB, ends at 18 + 2 = 20.
inline constexpr std::array<EffectSettingsSpec, 10> effectSettingsSpecs { {
    { fixedKnobCode (FixedKnob::gate), "GATE", 0, 2 },
    { effectKnobCode (effect::fade), "FADE", 2, 1 },
    { fixedKnobCode (FixedKnob::filter), "FILTER", 3, 4 },
    { effectKnobCode (effect::distort), "DISTORT", 7, 1 },
    { effectKnobCode (effect::vibrato), "VIBRATO", 8, 2 },
    { effectKnobCode (effect::tremolo), "TREMOLO", 10, 2 },
    { effectKnobCode (effect::flanger), "FLANGER", 12, 2 },
    { effectKnobCode (effect::phaser), "PHASER", 14, 2 },
    { effectKnobCode (effect::delay), "DELAY", 16, 2 },
    { effectKnobCode (effect::reverb), "REVERB", 18, 2 },
} };

} // namespace ruvello::editor
