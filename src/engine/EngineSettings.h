#pragma once

#include "engine/EffectDescriptor.h"

#include <array>
#include <type_traits>

namespace ruvello
{

/** One Follow slot, in its target's own units. */
struct FollowSettings
{
    bool enabled = false;
    int source = 1;       // 0 stutter grid, 1 refresh grid
    int motion = 0;       // 0 FROM -> TO, 1 FROM -> TO -> FROM
    float from = 0.0f;
    float to = 0.0f;
};

/** Every setting the engine needs for one block, in engine units. Built on
    the audio thread from the parameters; the engine reads nothing else. */
struct EngineSettings
{
    bool power = true;
    bool freeze = false;
    bool reverse = false;
    bool extendLoop = false;
    int rate = 3;
    int refresh = 1;
    int mode = 0;                    // 0 Straight, 1 Triplet, 2 Dotted, 3 Free
    float freeTime = 250.0f;         // ms
    float gate = 1.0f;
    float gateMix = 1.0f;
    float gateAttack = 0.0f;         // ms
    float gateRelease = 0.0f;        // ms
    float smooth = 10.0f;            // ms
    float smoothMix = 1.0f;
    float filter = 0.0f;             // -1..1
    float filterMix = 1.0f;
    float lowPassResonance = 0.0f;
    int lowPassSlope = 0;
    float highPassResonance = 0.0f;
    int highPassSlope = 0;
    float width = 1.0f;              // 0..2
    float widthMix = 1.0f;
    float mix = 0.5f;
    float output = -1.0f;            // dB
    float sliceFadeIn = 0.0f;        // ms
    float sliceFadeOut = 0.0f;       // ms
    std::array<float, numEffects> effectAmounts {};   // each amount's own unit
    std::array<float, numEffects> effectMixes {};     // proportions
    float fadeCurve = 0.0f;
    float distortTone = 50.0f;
    float vibratoDepth = 100.0f;
    float tremoloDepth = 100.0f;
    float flangerRate = 100.0f;
    float flangerFeedback = 100.0f;
    float phaserRate = 100.0f;
    int phaserStageCount = 4;
    float delayFeedback = 33.0f;
    bool delayPingPong = false;
    float reverbPreDelay = 0.0f;     // ms
    float reverbDiffusion = 50.0f;
    std::array<FollowSettings, numFollowTargets> follow {};
};

static_assert (std::is_trivially_copyable_v<EngineSettings>);

} // namespace ruvello
