#pragma once

namespace ruvello
{

/** Timing modes of the "mode" choice. */
namespace timingMode
{
    inline constexpr int straight = 0, triplet = 1, dotted = 2, free = 3;
}

/** Quarter notes of division index 0..5 ("1/2" .. "1/64") in a timing mode;
    an index outside 0..5 reads the nearest end of the table. */
double divisionQuarterNotes (int divisionIndex, int mode) noexcept;

/** Seconds of one division at a tempo clamped to 20..400 BPM; in free mode
    the free time clamped to 1..10000 ms. */
double divisionSeconds (double tempo, int divisionIndex, int mode, double freeTimeMs) noexcept;

/** Whole samples of one division, 1..max (1, maximum). */
int divisionSamples (double tempo, double sampleRate, int divisionIndex, int mode,
                     double freeTimeMs, int maximum) noexcept;

/** Where a host position (quarter notes) lies within its division, 0 <= phase < 1;
    0 in free mode and for a non-finite position. */
double divisionPhase (double position, int divisionIndex, int mode) noexcept;

/** Whole samples until the next division boundary, at least 1; a position on
    a boundary gives the whole division. */
int samplesToNextDivision (double position, double tempo, double sampleRate, int divisionIndex,
                           int mode, double freeTimeMs, int maximum) noexcept;

/** As samplesToNextDivision, unrounded, so that a countdown carries the
    fractional part from one boundary to the next. */
double samplesToNextDivisionExact (double position, double tempo, double sampleRate, int divisionIndex,
                                   int mode, double freeTimeMs, int maximum) noexcept;

} // namespace ruvello
