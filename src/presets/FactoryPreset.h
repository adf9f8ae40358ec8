#pragma once

#include "engine/EffectDescriptor.h"
#include "engine/EngineSettings.h"

#include <juce_core/juce_core.h>

#include <array>

namespace ruvello
{

inline constexpr int numFactoryPresets = 101;

/** "Clean": the layout's defaults. */
inline constexpr int cleanFactoryPresetIndex = 50;

inline constexpr int numEffectDetails = 18;

/** A complete set of values for the parameters a factory preset controls.
    Every value is plain, in its parameter's own unit; choices hold indices. */
struct FactoryPreset
{
    /** Storage before the table is filled: the defaults below, except an
        empty name and 0 for every Follow FROM and TO, effect amount and effect
        detail. */
    FactoryPreset();

    /** The defaults of a preset (the layout's, except mix 65 and output -1.5). */
    explicit FactoryPreset (const char* utf8Name);

    /** Stores one effect detail by its parameter id; unknown ids change nothing. */
    void setEffectDetail (const char* id, float value);

    /** Switches on a Follow slot; targets that follow the refresh grid only
        store source 1 whatever is passed. */
    void setFollow (int target, int source, float from, float to, int motion);

    juce::String name;
    bool power = true;
    bool freeze = false;
    bool reverse = false;
    bool extendLoop = false;
    bool autoStutterEnabled = false;
    int autoStutterFrom = 1;
    int autoStutterTo = 3;
    bool autoStutterTriplet = false;
    bool autoStutterDotted = false;
    bool autoStutterGridSync = true;
    int autoStutterMovement = 1;
    std::array<FollowSettings, numFollowTargets> follow {};
    int rate = 3;
    int refresh = 1;
    int mode = 0;
    float freeTime = 250.0f;
    float gate = 100.0f;
    float gateMix = 100.0f;
    float smooth = 10.0f;
    float smoothMix = 100.0f;
    float filter = 0.0f;
    float filterMix = 100.0f;
    float width = 100.0f;
    float widthMix = 100.0f;
    float mix = 65.0f;
    float input = 0.0f;
    float output = -1.5f;
    float sliceFadeIn = 0.0f;
    float sliceFadeOut = 0.0f;
    std::array<float, numEffects> effectAmounts {};   // effectAmountIds order
    std::array<float, numEffects> effectMixes {};     // effectMixIds order
    std::array<float, numEffectDetails> effectDetails {};   // effectDetailDefaults order
};

using FactoryPresetTable = std::array<FactoryPreset, numFactoryPresets>;

/** The 101 factory presets, built completely on the first call from any
    thread and read-only afterwards. */
const FactoryPresetTable& getFactoryPresets();

/** Fills the table; called only by getFactoryPresets. */
void buildFactoryPresets (FactoryPresetTable& table);

} // namespace ruvello
