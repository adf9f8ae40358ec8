/*
 * Converts note divisions into quarter notes, seconds and samples, and finds where a host position
 * lies within its division. divisionQuarterNotes feeds divisionSeconds, which feeds
 * divisionSamples. The countdown functions combine a division length with divisionPhase to give
 * the distance to the next boundary, either rounded to whole samples or left fractional. Free mode
 * ignores tempo and position and uses a fixed time in milliseconds instead.
 */
#include "engine/NoteDivisions.h"

#include "engine/Rounding.h"
#include "engine/SafeMaths.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ruvello
{
namespace
{
    // Index 0 is a half note (2 quarter notes). Each later index halves the one before, down to
    // 1/64 (0.0625).
    constexpr std::array<double, 6> quarterNotesPerDivision { 2.0, 1.0, 0.5, 0.25, 0.125, 0.0625 };

    constexpr double defaultTempo = 120.0;
    constexpr double defaultFreeTimeMs = 250.0;

    // Within these of a boundary a position counts as on it, so that a
    // rounding error never leaves a remainder of almost a whole division.
    constexpr double boundaryBelow = 1e-9;
    constexpr double boundaryAbove = 0.999999999;

    bool isOnBoundary (double phase) noexcept
    {
        return phase <= boundaryBelow || phase >= boundaryAbove;
    }
}

double divisionQuarterNotes (int divisionIndex, int mode) noexcept
{
    // Out-of-range indices read the nearest end of the table: -3 reads 2.0 and 9 reads 0.0625.
    const auto index = (size_t) std::clamp (divisionIndex, 0, (int) quarterNotesPerDivision.size() - 1);
    const auto quarterNotes = quarterNotesPerDivision[index];

    // A triplet lasts two thirds of the straight division: a quarter (1.0) becomes about 0.667.
    if (mode == timingMode::triplet)
        return quarterNotes * 2.0 / 3.0;

    if (mode == timingMode::dotted)
        return quarterNotes * 1.5;

    return quarterNotes;
}

double divisionSeconds (double tempo, int divisionIndex, int mode, double freeTimeMs) noexcept
{
    // A NaN free time falls back to 250 ms. An infinite one clamps to 10000 ms.
    if (mode == timingMode::free)
        return (std::isnan (freeTimeMs) ? defaultFreeTimeMs : std::clamp (freeTimeMs, 1.0, 10000.0)) * 0.001;

    // Infinite tempi clamp like any other; only NaN has no nearest end.
    const auto bpm = std::isnan (tempo) ? defaultTempo : std::clamp (tempo, 20.0, 400.0);
    // A 1/16 (0.25 quarter notes) at 120 BPM lasts 0.25 × 60 / 120 = 0.125 s.
    return divisionQuarterNotes (divisionIndex, mode) * 60.0 / bpm;
}

int divisionSamples (double tempo, double sampleRate, int divisionIndex, int mode,
                     double freeTimeMs, int maximum) noexcept
{
    // At 44100 Hz, 0.125 s is 5512.5 samples, which rounds half away from zero to 5513.
    const auto n = roundHalfAway (divisionSeconds (tempo, divisionIndex, mode, freeTimeMs) * sampleRate);
    // A maximum of 0 or less still allows one sample.
    return n < 1 ? 1 : std::min (n, std::max (1, maximum));
}

double divisionPhase (double position, int divisionIndex, int mode) noexcept
{
    if (mode == timingMode::free || ! std::isfinite (position))
        return 0.0;

    const auto d = divisionQuarterNotes (divisionIndex, mode);
    // std::fmod keeps the sign of the position, so -0.25 in a division of 1 gives -0.25, which is
    // then lifted to 0.75.
    auto phase = std::fmod (position, d) / d;

    if (phase < 0.0)
        phase += 1.0;

    // A tiny negative remainder plus 1 rounds up to exactly 1.
    return phase < 1.0 ? phase : 0.0;
}

int samplesToNextDivision (double position, double tempo, double sampleRate, int divisionIndex,
                           int mode, double freeTimeMs, int maximum) noexcept
{
    const auto length = divisionSamples (tempo, sampleRate, divisionIndex, mode, freeTimeMs, maximum);

    // Free mode has no phase, so every countdown is the full length.
    if (mode == timingMode::free)
        return length;

    const auto phase = divisionPhase (position, divisionIndex, mode);

    if (isOnBoundary (phase))
        return length;

    // At phase 0.5 with a length of 5513, the remaining 2756.5 rounds to 2757. The result is held
    // to 1..length.
    const auto r = roundHalfAway ((1.0 - phase) * length);
    return r < 1 ? 1 : std::min (r, length);
}

double samplesToNextDivisionExact (double position, double tempo, double sampleRate, int divisionIndex,
                                   int mode, double freeTimeMs, int maximum) noexcept
{
    // A non-finite or sub-1 sample rate is treated as 1.
    auto length = divisionSeconds (tempo, divisionIndex, mode, freeTimeMs) * std::max (finiteOr (sampleRate, 1.0), 1.0);
    length = length < 1.0 ? 1.0 : std::min (length, (double) std::max (1, maximum));

    if (mode == timingMode::free)
        return length;

    const auto phase = divisionPhase (position, divisionIndex, mode);

    if (isOnBoundary (phase))
        return length;

    // The fraction is kept, for example 2756.5 rather than 2757.
    const auto r = (1.0 - phase) * length;
    return r < 1.0 ? 1.0 : std::min (r, length);
}

} // namespace ruvello
