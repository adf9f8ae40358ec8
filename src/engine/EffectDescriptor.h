#pragma once

#include <array>

namespace ruvello
{

/** What a Follow target moves, and over which range. Plain data shared by
    the parameter layout, the engine and the editor. */
struct EffectDescriptor
{
    const char* title;
    const char* controlLabel;
    int kind;             // 0 moves the amount, 1 the depth, 2 the Mix
    float minimum;
    float maximum;
    float defaultFrom;
    float defaultTo;
    int refreshOnly;      // 1: always follows the refresh grid
};

inline constexpr int numFollowTargets = 15;
inline constexpr int numEffects = 12;

/** Effect e (in effect order) is Follow target e + followTargetEffectOffset. */
inline constexpr int followTargetEffectOffset = 3;

/** Follow targets in their fixed order. */
namespace followTarget
{
    inline constexpr int gate = 0, filter = 1, width = 2, fade = 3, phone = 4, distort = 5,
                         tapeSim = 6, bitcrush = 7, loFi = 8, vibrato = 9, tremolo = 10,
                         flanger = 11, phaser = 12, delay = 13, reverb = 14;
}

/** Effects in effect order. */
namespace effect
{
    inline constexpr int fade = 0, phone = 1, distort = 2, tapeSim = 3, bitcrush = 4, loFi = 5,
                         vibrato = 6, tremolo = 7, flanger = 8, phaser = 9, delay = 10, reverb = 11;
}

inline constexpr std::array<EffectDescriptor, numFollowTargets> effectDescriptors { {
    { "GATE",     "GATE",   0,    5.0f, 100.0f, 100.0f,  50.0f, 1 },
    { "FILTER",   "FILTER", 0, -100.0f, 100.0f, -80.0f,   0.0f, 0 },
    { "WIDTH",    "WIDTH",  0,    0.0f, 200.0f, 100.0f, 150.0f, 0 },
    { "FADE",     "FADE",   0,    0.0f, 100.0f,   0.0f,  65.0f, 1 },
    { "PHONE",    "AMOUNT", 0,    0.0f, 100.0f,   0.0f,  50.0f, 0 },
    { "DISTORT",  "DRIVE",  0,    0.0f, 100.0f,   0.0f,  30.0f, 0 },
    { "TAPE SIM", "AMOUNT", 0,    0.0f, 100.0f,   0.0f,  40.0f, 0 },
    { "BITCRUSH", "AMOUNT", 0,    0.0f, 100.0f,   0.0f,  35.0f, 0 },
    { "LO-FI",    "AMOUNT", 0,    0.0f, 100.0f,   0.0f,  40.0f, 0 },
    { "VIBRATO",  "DEPTH",  1,    0.0f, 200.0f,   0.0f, 100.0f, 0 },
    { "TREMOLO",  "DEPTH",  1,    0.0f, 100.0f,   0.0f, 100.0f, 0 },
    { "FLANGER",  "MIX",    2,    0.0f, 100.0f,   0.0f,  50.0f, 0 },
    { "PHASER",   "MIX",    2,    0.0f, 100.0f,   0.0f,  50.0f, 0 },
    { "DELAY",    "MIX",    2,    0.0f, 100.0f,   0.0f,  35.0f, 0 },
    { "REVERB",   "MIX",    2,    0.0f, 100.0f,   0.0f,  35.0f, 0 },
} };

/** WIDTH, FADE, TAPE SIM and BITCRUSH keep their parameters but have no Follow. */
constexpr bool isLegacyFollowTarget (int target) noexcept
{
    return target == followTarget::width || target == followTarget::fade
        || target == followTarget::tapeSim || target == followTarget::bitcrush;
}

/** Tape Sim and Bitcrush are retired: no processing, amount and Mix held at 0. */
constexpr bool isLegacyEffect (int effectIndex) noexcept
{
    return effectIndex == effect::tapeSim || effectIndex == effect::bitcrush;
}

} // namespace ruvello
