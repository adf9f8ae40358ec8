/*
 * Turns a compact table of the 101 factory presets into full FactoryPreset records. Each PresetRow
 * gives a name, the three choice indices and six values every preset sets, then up to 14
 * PresetChange entries for anything else. makePreset starts from the named constructor's defaults,
 * copies the row values over them, and applies the changes in order through applyChange. The small
 * constexpr builders autoStutter, follow, fx and set, and the three switch-on constants, keep each
 * row short, and buildFactoryPresets maps row i to table slot i.
 */
#include "core/ParameterIds.h"
#include "presets/FactoryPreset.h"

#include <cstring>

namespace ruvello
{
namespace
{
    /** One value of a preset that differs from the record defaults, written
        close to how the presets were designed. */
    struct PresetChange
    {
        // Selects which preset fields a change writes, and which of index, first, second, options
        // and id applyChange reads for it.
        enum class Kind
        {
            // Kept first so it is the zero value: the unused tail of a row's changes array is
            // value-initialised to none and skipped by applyChange.
            none,
            freeze,
            reverse,
            extendLoop,
            autoStutter,
            follow,
            effect,
            field
        };

        Kind kind;
        // For the three kinds listed here, index is also the array position that applyChange or
        // setFollow writes to.
        int index;          // Auto Stutter FROM, Follow target or effect
        float first;        // Auto Stutter TO, Follow FROM, effect amount or field value
        float second;       // Follow TO or effect Mix
        // Bit flags whose meaning depends on kind: triplet, dotted and unsynced for Auto Stutter,
        // back and stutter for Follow. triplet and back share the value 1, so the kind alone tells
        // them apart.
        int options;
        // Only read for Kind::field, and null for every other kind.
        const char* id;     // field id
    };

    using Kind = PresetChange::Kind;

    // These switch-on changes carry no data; applying one sets its flag to true, and no change in
    // the table sets one back to false.
    constexpr PresetChange freeze { Kind::freeze, 0, 0.0f, 0.0f, 0, nullptr };
    constexpr PresetChange reverse { Kind::reverse, 0, 0.0f, 0.0f, 0, nullptr };
    constexpr PresetChange extendLoop { Kind::extendLoop, 0, 0.0f, 0.0f, 0, nullptr };

    /** Auto Stutter options. */
    constexpr int triplet = 1, dotted = 2, unsynced = 4;

    /** Follow options: FROM to TO and back; on the stutter grid. */
    constexpr int back = 1, stutter = 2;

    // TO is stored as a float in first and turned back to int by applyChange, which is exact for
    // small whole numbers. For example, autoStutter (2, 4) gives index 2 and first 4.0f.
    constexpr PresetChange autoStutter (int from, int to, int options = 0)
    {
        return { Kind::autoStutter, from, (float) to, 0.0f, options, nullptr };
    }

    // follow (followTarget::flanger, 12, 28, back | stutter) gives options 3, which applyChange
    // turns into source 0 and motion 1. With no options, the slot gets source 1 and motion 0.
    constexpr PresetChange follow (int target, float from, float to, int options = 0)
    {
        return { Kind::follow, target, from, to, options, nullptr };
    }

    // effectIndex is used unchecked by applyChange as an index into effectAmounts and effectMixes.
    // The amount is in the effect's own unit: fx (effect::delay, 225, 14) gives amount 225 and Mix
    // 14.
    constexpr PresetChange fx (int effectIndex, float amount, float mix)
    {
        return { Kind::effect, effectIndex, amount, mix, 0, nullptr };
    }

    // The id is matched by content with strcmp, not by pointer, so any string equal to a known
    // parameter id works. The value is carried in first.
    constexpr PresetChange set (const char* id, float value)
    {
        return { Kind::field, 0, value, 0.0f, 0, id };
    }

    /** A preset as designed: rate, refresh and mode as choice indices, the six
        values every preset shows, then what else differs from the defaults. */
    struct PresetRow
    {
        // Passed as UTF-8 to the named constructor, which also supplies every default the row does
        // not override.
        const char* name;
        int rate, refresh, mode;
        // Always copied over the constructor's values, even where a row repeats a default, such as
        // output -1.5.
        float gate, smooth, filter, width, mix, output;
        // Entries past the last listed change are value-initialised to Kind::none; the fullest
        // row, "100. Final Horizon", uses 13 of the 14. Rows are stored in table order, so "Clean"
        // sits at index 50, the value of cleanFactoryPresetIndex. Its mix 50 and output -1 replace
        // the constructor's 65 and -1.5.
        std::array<PresetChange, 14> changes;
    };

    // clang-format off
    const std::array<PresetRow, numFactoryPresets> presetRows { {
        { "1. Gentle Repeat", 2, 0, 0, 90, 14, 0, 110, 45, -1.5f,
          {} },
        { "2. Tight 1/16", 3, 1, 0, 72, 5, 0, 100, 72, -2,
          {} },
        { "3. Rapid 1/32", 4, 2, 0, 58, 3.5f, 12, 100, 68, -1.5f,
          {} },
        { "4. Dotted Bounce", 2, 1, 2, 78, 9, 0, 100, 66, -1.5f,
          { fx (effect::delay, 225, 14) } },
        { "5. Triplet Roll", 3, 1, 1, 67, 6, 0, 118, 74, -1.5f,
          {} },
        { "6. Auto Drum Fill", 3, 0, 0, 63, 4.5f, 0, 112, 76, -2,
          { extendLoop, autoStutter (2, 4), fx (effect::distort, 14, 14), set (ids::distortTone, 42) } },
        { "7. Clap Cutter", 4, 1, 0, 44, 3, 9, 100, 73, -1.5f,
          { fx (effect::distort, 12, 12), set (ids::distortTone, 58) } },
        { "8. Hi-Hat Machine", 4, 2, 0, 34, 2.5f, 28, 138, 69, -1.5f,
          {} },
        { "9. Vocal Chop", 3, 1, 0, 69, 9.5f, -12, 115, 64, -1.5f,
          { fx (effect::phone, 62, 10) } },
        { "10. Vocal Triplets", 2, 0, 1, 74, 11, 0, 100, 68, -1.5f,
          { fx (effect::reverb, 32, 12) } },
        { "11. Reverse Drop", 2, 0, 0, 94, 18, 0, 100, 78, -1.5f,
          { reverse, fx (effect::reverb, 48, 18) } },
        { "12. Reverse Flicker", 4, 2, 0, 52, 5.5f, 18, 100, 72, -1.5f,
          { reverse } },
        { "13. Frozen Texture", 2, 0, 0, 96, 22, 0, 145, 70, -2.5f,
          { freeze, follow (followTarget::flanger, 12, 28, back | stutter), fx (effect::flanger, 58, 22), fx (effect::reverb, 54, 20) } },
        { "14. Echo Fill", 3, 1, 0, 82, 14, 0, 100, 82, -1.5f,
          { extendLoop, fx (effect::delay, 280, 20) } },
        { "15. Vocal Space", 2, 0, 0, 88, 16, -15, 100, 78, -1.5f,
          { extendLoop, fx (effect::reverb, 38, 14) } },
        { "16. Warm Repeat", 2, 1, 0, 92, 13, -10, 100, 58, -1.5f,
          { extendLoop, fx (effect::distort, 12, 24), set (ids::distortTone, 28) } },
        { "17. Telephone Glitch", 3, 2, 0, 61, 6.5f, 0, 100, 76, -2.5f,
          { fx (effect::phone, 82, 72), fx (effect::distort, 18, 9), set (ids::distortTone, 42) } },
        { "18. Auto Chopped Beat", 4, 1, 0, 55, 4, -8, 100, 67, -3,
          { extendLoop, autoStutter (2, 5), fx (effect::distort, 22, 16), fx (effect::loFi, 54, 38), set (ids::distortTone, 48) } },
        { "19. Lo-Fi Stutter", 2, 0, 0, 84, 12, -22, 82, 62, -1.5f,
          { fx (effect::distort, 10, 9), fx (effect::loFi, 62, 42), set (ids::distortTone, 30) } },
        { "20. Lo-Fi Skip", 3, 0, 0, 76, 8, -16, 90, 60, -1.5f,
          { follow (followTarget::vibrato, 8, 22, back), fx (effect::loFi, 68, 38), fx (effect::vibrato, 1.7f, 16), set (ids::vibratoDepth, 18) } },
        { "21. Tremolo Repeat", 2, 1, 1, 95, 12, 0, 100, 65, -1.5f,
          { fx (effect::tremolo, 6, 42) } },
        { "22. Flanger Spread", 1, 0, 0, 98, 18, 0, 152, 55, -1.5f,
          { fx (effect::flanger, 64, 38) } },
        { "23. Flanged Cuts", 3, 1, 0, 64, 7, 10, 125, 69, -1.5f,
          { fx (effect::flanger, 57, 34) } },
        { "24. Phaser Pulse", 2, 0, 2, 81, 11, 0, 120, 63, -1.5f,
          { fx (effect::tremolo, 6, 14), fx (effect::phaser, 60, 36) } },
        { "25. Transition Wash", 1, 0, 0, 100, 26, -20, 148, 72, -3,
          { extendLoop, follow (followTarget::filter, -45, 12, back), fx (effect::fade, 66, 38), fx (effect::delay, 420, 16), fx (effect::reverb, 65, 24) } },
        { "26. Shimmered 1/64", 5, 2, 0, 54, 4, 0, 150, 68, -2.5f,
          { fx (effect::flanger, 70, 28), fx (effect::reverb, 55, 16) } },
        { "27. Micro Flanger", 5, 3, 0, 46, 2.8f, 15, 132, 72, -1.5f,
          { fx (effect::flanger, 68, 42) } },
        { "28. Phaser Triplets", 4, 2, 1, 63, 5, 0, 126, 70, -1.5f,
          { fx (effect::tremolo, 4.5f, 16), fx (effect::phaser, 65, 40) } },
        { "29. Vibrato Chops", 3, 1, 0, 70, 7, 0, 120, 66, -1.5f,
          { fx (effect::vibrato, 5.2f, 38), fx (effect::flanger, 44, 12) } },
        { "30. Auto Tremolo Grid", 2, 1, 2, 93, 10, 0, 100, 62, -1.5f,
          { extendLoop, autoStutter (1, 3, dotted), follow (followTarget::tremolo, 35, 80, back), fx (effect::tremolo, 7.5f, 50) } },
        { "31. Rhythmic Flanger", 4, 2, 0, 57, 4.5f, -8, 142, 67, -3,
          { follow (followTarget::flanger, 14, 36, back | stutter), fx (effect::loFi, 46, 22), fx (effect::flanger, 60, 28) } },
        { "32. Lo-Fi Echo", 3, 0, 0, 79, 9, -18, 92, 64, -2.5f,
          { extendLoop, fx (effect::loFi, 55, 32), fx (effect::delay, 240, 16) } },
        { "33. Lo-Fi Echo II", 2, 0, 0, 86, 12, -14, 96, 60, -1.5f,
          { extendLoop, fx (effect::loFi, 62, 28), fx (effect::delay, 360, 18) } },
        { "34. Dark Hall Repeat", 1, 0, 0, 96, 20, -35, 138, 58, -3,
          { extendLoop, fx (effect::distort, 8, 8), fx (effect::reverb, 70, 28), set (ids::distortTone, 25), set (ids::reverbDiffusion, 64) } },
        { "35. Wide Hall Stutter", 2, 1, 0, 88, 16, 0, 164, 63, -3,
          { fx (effect::flanger, 52, 20), fx (effect::reverb, 60, 24) } },
        { "36. Short Room Cuts", 4, 1, 0, 50, 4, 0, 116, 74, -1.5f,
          { fx (effect::tremolo, 9, 12), fx (effect::reverb, 25, 16) } },
        { "37. Slap Repeat", 3, 1, 0, 72, 7.5f, 0, 128, 68, -2.5f,
          { fx (effect::flanger, 36, 10), fx (effect::delay, 95, 26) } },
        { "38. Dub Pulse", 2, 0, 0, 81, 13, -18, 108, 65, -3,
          { extendLoop, fx (effect::tremolo, 6, 14), fx (effect::delay, 480, 22) } },
        { "39. Modulated Echo", 2, 1, 1, 84, 12, 0, 145, 61, -3,
          { follow (followTarget::vibrato, 25, 65, back), fx (effect::vibrato, 3.4f, 20), fx (effect::flanger, 58, 22), fx (effect::delay, 310, 20) } },
        { "40. Flanged Echo", 3, 1, 0, 68, 8, 0, 134, 66, -3,
          { extendLoop, fx (effect::flanger, 55, 30), fx (effect::delay, 190, 18) } },
        { "41. Phaser Echo", 2, 0, 2, 77, 11, 0, 130, 64, -3,
          { extendLoop, fx (effect::phaser, 62, 32), fx (effect::delay, 330, 16) } },
        { "42. Reverse Hall", 1, 0, 0, 98, 22, -12, 150, 74, -3,
          { reverse, extendLoop, fx (effect::flanger, 42, 12), fx (effect::reverb, 72, 30) } },
        { "43. Reverse Flanger", 2, 1, 0, 90, 16, 0, 158, 70, -1.5f,
          { reverse, fx (effect::vibrato, 2.2f, 12), fx (effect::flanger, 72, 38) } },
        { "44. Frozen Vibrato", 3, 0, 0, 95, 18, 0, 126, 72, -1.5f,
          { freeze, fx (effect::vibrato, 4, 44), fx (effect::flanger, 48, 16) } },
        { "45. Frozen Reverb", 2, 0, 0, 100, 25, -20, 155, 68, -3.5f,
          { freeze, fx (effect::tremolo, 1.8f, 10), fx (effect::reverb, 78, 32) } },
        { "46. Phaser Delay", 3, 1, 0, 78, 14, 0, 122, 82, -3,
          { extendLoop, fx (effect::phaser, 38, 10), fx (effect::delay, 260, 24) } },
        { "47. Wide Space", 2, 0, 0, 92, 20, 0, 160, 80, -3.5f,
          { extendLoop, fx (effect::flanger, 55, 18), fx (effect::reverb, 68, 28) } },
        { "48. Digital Dust 1/64", 5, 2, 0, 38, 2.5f, 18, 118, 66, -3.5f,
          { follow (followTarget::loFi, 42, 78, back), fx (effect::distort, 28, 16), fx (effect::loFi, 70, 46), fx (effect::phaser, 32, 8), set (ids::distortTone, 58) } },
        { "49. Phase Spark 1/64", 5, 3, 1, 43, 3.2f, 24, 148, 69, -3,
          { fx (effect::distort, 12, 10), fx (effect::flanger, 46, 16), fx (effect::phaser, 72, 38), set (ids::distortTone, 54) } },
        { "50. Endless Transition", 1, 0, 2, 100, 30, -26, 168, 74, -4,
          { extendLoop, follow (followTarget::filter, -40, 15, back), follow (followTarget::reverb, 20, 36, back), fx (effect::fade, 58, 24), fx (effect::flanger, 60, 20), fx (effect::delay, 520, 18), fx (effect::reverb, 75, 30) } },
        { "Clean", 3, 1, 0, 100, 10, 0, 100, 50, -1,
          {} },
        { "51. Auto Neon Roll", 4, 3, 0, 47, 3.8f, 32, 142, 73, -1.5f,
          { extendLoop, autoStutter (3, 5), fx (effect::distort, 10, 8), fx (effect::phaser, 54, 18), set (ids::sliceFadeIn, 1.5f), set (ids::sliceFadeOut, 2.5f), set (ids::distortTone, 58) } },
        { "52. Triplet Kick Gate", 3, 1, 1, 38, 2.8f, -8, 100, 79, -2.5f,
          { fx (effect::distort, 14, 14), set (ids::gateMix, 92), set (ids::distortTone, 32) } },
        { "53. Dotted Snare Relay", 2, 1, 2, 59, 6.8f, 14, 124, 71, -1.5f,
          { fx (effect::delay, 145, 17), fx (effect::reverb, 24, 8) } },
        { "54. Micro Percussion", 5, 4, 0, 29, 1.6f, 41, 132, 76, -1.5f,
          { fx (effect::loFi, 26, 14), set (ids::sliceFadeIn, 0.8f), set (ids::sliceFadeOut, 1.2f) } },
        { "55. Syncopated Slice", 3, 2, 2, 64, 5.2f, 6, 118, 75, -1.5f,
          { fx (effect::tremolo, 5.5f, 19) } },
        { "56. Tight Stereo Roll", 4, 2, 0, 52, 3.2f, 0, 176, 72, -2.8f,
          { fx (effect::flanger, 31, 11), set (ids::widthMix, 88) } },
        { "57. Auto Broken Beat", 2, 0, 1, 45, 4.8f, -11, 100, 81, -2.2f,
          { extendLoop, autoStutter (1, 3, triplet | unsynced), follow (followTarget::gate, 62, 38), fx (effect::distort, 17, 12), fx (effect::delay, 205, 12), set (ids::distortTone, 36) } },
        { "58. Half-Time Chopper", 1, 0, 0, 61, 12.5f, -18, 108, 77, -1.5f,
          { extendLoop, fx (effect::distort, 12, 18), set (ids::sliceFadeIn, 7), set (ids::sliceFadeOut, 9), set (ids::distortTone, 28) } },
        { "59. Free 90 ms", 3, 2, 3, 57, 4.2f, 18, 128, 74, -1.5f,
          { fx (effect::loFi, 36, 11), set (ids::freeTime, 90) } },
        { "60. Free 175 ms", 3, 1, 3, 76, 8.5f, -9, 136, 68, -1.5f,
          { fx (effect::delay, 350, 14), set (ids::freeTime, 175) } },
        { "61. Airy Vocal Repeat", 2, 0, 0, 86, 17, 8, 146, 61, -1.5f,
          { fx (effect::reverb, 42, 18), set (ids::sliceFadeIn, 12), set (ids::sliceFadeOut, 15) } },
        { "62. Formant Telephone", 3, 1, 0, 71, 7.5f, 22, 74, 70, -2.4f,
          { follow (followTarget::phone, 55, 82, back), fx (effect::phone, 78, 58), fx (effect::distort, 14, 11), set (ids::filterMix, 82), set (ids::distortTone, 44) } },
        { "63. Reverse Vocal Bloom", 1, 0, 0, 97, 24, -7, 158, 72, -3.2f,
          { reverse, fx (effect::reverb, 66, 27), set (ids::sliceFadeIn, 18), set (ids::sliceFadeOut, 22) } },
        { "64. Triplet Vocal Delay", 2, 1, 1, 79, 13, -5, 132, 69, -2.5f,
          { extendLoop, follow (followTarget::delay, 10, 28), fx (effect::delay, 285, 22), fx (effect::reverb, 28, 9) } },
        { "65. Dotted Phrase Echo", 1, 0, 2, 91, 19, -16, 140, 64, -3,
          { extendLoop, fx (effect::delay, 465, 24) } },
        { "66. Whisper Freeze", 3, 0, 0, 88, 21, 26, 154, 57, -3.5f,
          { freeze, fx (effect::vibrato, 2.6f, 16), fx (effect::reverb, 58, 21) } },
        { "67. Wide Vocal Drift", 2, 0, 0, 93, 18.5f, 0, 184, 59, -3,
          { follow (followTarget::vibrato, 14, 40, back), fx (effect::vibrato, 1.8f, 21), fx (effect::flanger, 28, 10), set (ids::widthMix, 94) } },
        { "68. Radio Phrase Cut", 3, 0, 0, 62, 6, 34, 58, 76, -2.8f,
          { fx (effect::phone, 88, 70), fx (effect::loFi, 52, 18), set (ids::filterMix, 90) } },
        { "69. Reverse Delay Voice", 2, 0, 0, 89, 16.5f, -21, 116, 71, -3,
          { reverse, extendLoop, follow (followTarget::vibrato, 6, 18, back), fx (effect::distort, 10, 12), fx (effect::vibrato, 1.4f, 12), fx (effect::delay, 390, 15), set (ids::distortTone, 30), set (ids::vibratoDepth, 12) } },
        { "70. Free Vocal Scatter", 3, 2, 3, 49, 5.6f, 12, 151, 73, -1.5f,
          { fx (effect::phaser, 43, 12), fx (effect::delay, 118, 15), set (ids::freeTime, 235), set (ids::sliceFadeIn, 3), set (ids::sliceFadeOut, 4.5f) } },
        { "71. Lo-Fi Pulse", 2, 1, 0, 83, 11.5f, -24, 88, 63, -2.6f,
          { follow (followTarget::loFi, 30, 60, back | stutter), fx (effect::distort, 8, 10), fx (effect::loFi, 44, 28), fx (effect::vibrato, 1.9f, 18), set (ids::distortTone, 28), set (ids::vibratoDepth, 20) } },
        { "72. Vinyl Micro Loop", 5, 3, 0, 36, 2.2f, -13, 92, 69, -3.1f,
          { fx (effect::loFi, 74, 46), fx (effect::vibrato, 2.3f, 8), set (ids::vibratoDepth, 14) } },
        { "73. Warm Roll", 4, 1, 0, 66, 5.8f, -10, 112, 75, -3.4f,
          { fx (effect::distort, 18, 26), set (ids::distortTone, 32) } },
        { "74. Dark Distorted Gate", 3, 2, 0, 42, 3.5f, -42, 100, 78, -4.5f,
          { follow (followTarget::distort, 20, 48), fx (effect::distort, 48, 34), set (ids::gateMix, 95), set (ids::filterMix, 86), set (ids::distortTone, 22) } },
        { "75. Auto Digital Triplets", 4, 2, 1, 51, 3, 20, 122, 74, -3.8f,
          { extendLoop, autoStutter (2, 5, triplet), fx (effect::distort, 22, 14), fx (effect::loFi, 58, 36), set (ids::distortTone, 60) } },
        { "76. Lo-Fi Reverse", 2, 1, 0, 82, 12.8f, -28, 84, 70, -3.2f,
          { reverse, fx (effect::loFi, 69, 43), fx (effect::reverb, 36, 11) } },
        { "77. Vibrato Chop", 3, 1, 2, 68, 7.2f, -17, 104, 72, -1.5f,
          { follow (followTarget::vibrato, 10, 35, back | stutter), fx (effect::distort, 9, 10), fx (effect::vibrato, 3.1f, 30), set (ids::distortTone, 32), set (ids::vibratoDepth, 30) } },
        { "78. Broken Speaker", 4, 0, 0, 55, 4.1f, 37, 62, 77, -4.8f,
          { fx (effect::phone, 72, 38), fx (effect::distort, 62, 30), set (ids::distortTone, 62) } },
        { "79. Half-Time Delay", 1, 0, 0, 73, 14.5f, -31, 98, 67, -4,
          { extendLoop, fx (effect::distort, 16, 12), fx (effect::loFi, 51, 27), fx (effect::delay, 540, 12), set (ids::distortTone, 35) } },
        { "80. Analog Dust", 2, 0, 0, 87, 15, -19, 106, 56, -2.7f,
          { fx (effect::distort, 12, 19), fx (effect::loFi, 31, 16), fx (effect::vibrato, 1.2f, 10), set (ids::distortTone, 25), set (ids::vibratoDepth, 10) } },
        { "81. Stereo Tremolo Slice", 3, 1, 0, 75, 8, 0, 171, 69, -2.8f,
          { follow (followTarget::tremolo, 30, 75, back | stutter), fx (effect::tremolo, 8.3f, 47), set (ids::widthMix, 91) } },
        { "82. Wide Vibrato Loop", 2, 0, 0, 92, 17.5f, 0, 188, 62, -3.2f,
          { fx (effect::vibrato, 4.7f, 39), set (ids::sliceFadeIn, 10), set (ids::sliceFadeOut, 14) } },
        { "83. Flanger Carousel", 1, 0, 0, 96, 23, -6, 166, 58, -3.5f,
          { follow (followTarget::flanger, 20, 55, back), fx (effect::flanger, 83, 54), fx (effect::reverb, 33, 10) } },
        { "84. Phaser Steps", 4, 2, 0, 58, 4.6f, 16, 137, 73, -1.5f,
          { follow (followTarget::phaser, 15, 48, back | stutter), fx (effect::tremolo, 3.8f, 10), fx (effect::phaser, 79, 46) } },
        { "85. Auto Modulated Triplet", 3, 1, 1, 69, 7.7f, 0, 149, 71, -3,
          { extendLoop, autoStutter (2, 4, triplet), follow (followTarget::phaser, 12, 30, back), fx (effect::vibrato, 5.8f, 24), fx (effect::phaser, 57, 22) } },
        { "86. Dotted Stereo Sweep", 2, 0, 2, 85, 14, 11, 179, 65, -3,
          { fx (effect::flanger, 67, 29), fx (effect::phaser, 49, 17) } },
        { "87. Micro Mod Dust", 5, 4, 1, 33, 1.9f, 29, 144, 72, -3.5f,
          { follow (followTarget::loFi, 18, 48), fx (effect::loFi, 31, 15), fx (effect::vibrato, 7.2f, 18), fx (effect::flanger, 39, 21) } },
        { "88. Pulsing Width", 2, 1, 0, 90, 12.2f, 0, 198, 60, -3.6f,
          { follow (followTarget::tremolo, 35, 80, back), fx (effect::tremolo, 2.7f, 35), fx (effect::flanger, 45, 15) } },
        { "89. Frozen Mod Cloud", 1, 0, 0, 99, 28, -14, 181, 66, -4,
          { freeze, follow (followTarget::phaser, 16, 32, back | stutter), fx (effect::vibrato, 1.3f, 26), fx (effect::phaser, 64, 25), fx (effect::reverb, 71, 29) } },
        { "90. Reverse Phase Arc", 2, 0, 2, 94, 20, 5, 162, 73, -3.5f,
          { reverse, follow (followTarget::phaser, 20, 44, back), fx (effect::phaser, 76, 40), fx (effect::delay, 430, 14) } },
        { "91. Ambient Freeze", 2, 0, 0, 100, 31, -27, 172, 64, -4.2f,
          { freeze, follow (followTarget::vibrato, 5, 14, back | stutter), fx (effect::distort, 8, 10), fx (effect::vibrato, 0.8f, 12), fx (effect::reverb, 82, 34), set (ids::distortTone, 24), set (ids::vibratoDepth, 10), set (ids::reverbPreDelay, 14), set (ids::reverbDiffusion, 68) } },
        { "92. Cathedral Repeat", 1, 0, 0, 98, 27, -23, 192, 59, -4.5f,
          { extendLoop, follow (followTarget::reverb, 28, 44, back), fx (effect::delay, 610, 16), fx (effect::reverb, 91, 41), set (ids::sliceFadeIn, 22), set (ids::sliceFadeOut, 28) } },
        { "93. Dub Space Triplets", 2, 0, 1, 80, 13.5f, -20, 135, 68, -3.8f,
          { extendLoop, follow (followTarget::delay, 16, 34, back), fx (effect::delay, 720, 28), fx (effect::reverb, 52, 17) } },
        { "94. Endless Dotted Hall", 1, 0, 2, 100, 35, -33, 186, 63, -4.8f,
          { extendLoop, follow (followTarget::filter, -50, -15, back), fx (effect::delay, 840, 21), fx (effect::reverb, 88, 39) } },
        { "95. Reverse Delay Bloom", 1, 0, 0, 96, 29, -12, 174, 75, -4,
          { reverse, extendLoop, follow (followTarget::delay, 16, 30, back), fx (effect::delay, 575, 26), fx (effect::reverb, 74, 30), set (ids::sliceFadeIn, 25), set (ids::sliceFadeOut, 30) } },
        { "96. Glitch Reverb Tail", 5, 2, 0, 40, 2.6f, 25, 156, 74, -4,
          { extendLoop, follow (followTarget::gate, 75, 40), fx (effect::distort, 20, 11), fx (effect::delay, 168, 13), fx (effect::reverb, 63, 25), set (ids::distortTone, 52) } },
        { "97. Slow Motion Wash", 0, 0, 0, 100, 42, -38, 168, 55, -4.2f,
          { extendLoop, follow (followTarget::filter, -55, -25), fx (effect::fade, 82, 43), fx (effect::reverb, 79, 32), set (ids::filterMix, 93) } },
        { "98. Crystal Micro Space", 5, 3, 0, 44, 3.4f, 48, 196, 67, -3.7f,
          { fx (effect::phaser, 52, 18), fx (effect::delay, 96, 16), fx (effect::reverb, 47, 14) } },
        { "99. Auto Cinematic Stutter", 2, 0, 1, 84, 22, -18, 177, 76, -4.3f,
          { extendLoop, autoStutter (1, 4, triplet | unsynced), follow (followTarget::filter, -35, 5, back), follow (followTarget::reverb, 20, 38, back), fx (effect::distort, 10, 10), fx (effect::flanger, 56, 19), fx (effect::delay, 510, 20), fx (effect::reverb, 69, 31), set (ids::sliceFadeIn, 14), set (ids::sliceFadeOut, 18), set (ids::distortTone, 30), set (ids::reverbDiffusion, 64) } },
        { "100. Final Horizon", 1, 0, 2, 99, 38, -29, 190, 78, -5,
          { reverse, extendLoop, follow (followTarget::filter, -45, -18, back), follow (followTarget::reverb, 26, 44, back), fx (effect::fade, 71, 29), fx (effect::distort, 9, 9), fx (effect::flanger, 62, 22), fx (effect::delay, 760, 24), fx (effect::reverb, 93, 42), set (ids::sliceFadeIn, 30), set (ids::sliceFadeOut, 36), set (ids::distortTone, 24), set (ids::reverbDiffusion, 72) } },
    } };
    // clang-format on

    /** Fields set by id that are not effect details. */
    float* plainField (FactoryPreset& preset, const char* id)
    {
        // Built anew on each call, pointing into this preset, so a returned pointer is only good
        // while that preset lives. Fields every row sets directly, such as gate and mix, are not
        // listed, so set() cannot reach them.
        const std::pair<const char*, float*> fields[] {
            { ids::gateMix, &preset.gateMix },
            { ids::filterMix, &preset.filterMix },
            { ids::widthMix, &preset.widthMix },
            { ids::sliceFadeIn, &preset.sliceFadeIn },
            { ids::sliceFadeOut, &preset.sliceFadeOut },
            { ids::freeTime, &preset.freeTime },
        };

        // Linear strcmp search over the six ids; the first match wins.
        for (const auto& [fieldId, field] : fields)
            if (std::strcmp (fieldId, id) == 0)
                return field;

        // nullptr tells applyChange to treat the id as an effect detail instead.
        return nullptr;
    }

    // Only called inside jassert, which expands to nothing in release builds. The attribute keeps
    // the otherwise unused function from raising a warning there.
    [[maybe_unused]] bool isEffectDetail (const char* id)
    {
        for (const auto& detail : effectDetailDefaults)
            if (std::strcmp (detail.id, id) == 0)
                return true;

        return false;
    }

    // Each case only assigns fields. Changes touching different fields do not interact, while two
    // changes writing the same field leave the later one's value.
    void applyChange (FactoryPreset& preset, const PresetChange& change)
    {
        switch (change.kind)
        {
            // Reached for every padding entry at the end of a row's changes array.
            case Kind::none:
                break;

            case Kind::freeze:
                preset.freeze = true;
                break;

            case Kind::reverse:
                preset.reverse = true;
                break;

            case Kind::extendLoop:
                preset.extendLoop = true;
                break;

            // An Auto Stutter change switches the feature on and replaces all its settings. The
            // record defaults (FROM 1, TO 3, grid sync on) therefore only survive in presets
            // without one.
            case Kind::autoStutter:
                preset.autoStutterEnabled = true;
                preset.autoStutterFrom = change.index;
                preset.autoStutterTo = (int) change.first;
                preset.autoStutterTriplet = (change.options & triplet) != 0;
                preset.autoStutterDotted = (change.options & dotted) != 0;
                // Grid sync is the inverse of unsynced. For example, autoStutter (1, 3, triplet |
                // unsynced) has options 5, giving triplet on, dotted off and grid sync off.
                preset.autoStutterGridSync = (change.options & unsynced) == 0;
                // Set to 1 for every factory preset, the same as the record default.
                preset.autoStutterMovement = 1;
                break;

            case Kind::follow:
                // The stutter flag picks source 0 and its absence source 1; back picks motion 1,
                // otherwise 0. setFollow still forces source 1 for refresh-only targets and
                // ignores targets out of range. FROM above TO, as in follow (followTarget::gate,
                // 62, 38), is passed on unchanged.
                preset.setFollow (change.index,
                                  (change.options & stutter) != 0 ? 0 : 1,
                                  change.first,
                                  change.second,
                                  (change.options & back) != 0 ? 1 : 0);
                break;

            case Kind::effect:
                // Amount and Mix are written together. Effects a row never names keep their amount
                // from effectAmountDefaults and a Mix of 0.
                preset.effectAmounts[(size_t) change.index] = change.first;
                preset.effectMixes[(size_t) change.index] = change.second;
                break;

            case Kind::field:
                // The six plain fields are tried first, then the effect details. set
                // (ids::freeTime, 90) writes freeTime directly, while set (ids::distortTone, 42)
                // goes to setEffectDetail.
                if (auto* field = plainField (preset, change.id))
                    *field = change.first;
                else
                {
                    // An id that is neither plain nor a detail trips this in debug builds. In
                    // release builds, setEffectDetail finds no match and the change does nothing.
                    jassert (isEffectDetail (change.id));
                    preset.setEffectDetail (change.id, change.first);
                }
                break;
        }
    }

    // The row's fixed values go in after the constructor's defaults and before the changes. A
    // change can still override freeTime or a mix field, but no change kind reaches rate, refresh,
    // mode, gate, smooth, filter, width, mix or output.
    FactoryPreset makePreset (const PresetRow& row)
    {
        // Starts with Follow ranges from the descriptors, default effect amounts and details, and
        // the constructor's mix 65 and output -1.5, which the row then replaces.
        FactoryPreset preset (row.name);
        preset.rate = row.rate;
        preset.refresh = row.refresh;
        preset.mode = row.mode;
        preset.gate = row.gate;
        preset.smooth = row.smooth;
        preset.filter = row.filter;
        preset.width = row.width;
        preset.mix = row.mix;
        preset.output = row.output;

        // All 14 entries are applied in array order; the trailing none entries do nothing.
        for (const auto& change : row.changes)
            applyChange (preset, change);

        return preset;
    }
}

// Every slot is replaced, so the default-constructed records the table held before, with empty
// names and zeroed amounts, are discarded.
void buildFactoryPresets (FactoryPresetTable& table)
{
    // presetRows and the table both hold numFactoryPresets entries, so row i always fills slot i
    // and no index runs past either array.
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = makePreset (presetRows[i]);
}

} // namespace ruvello
