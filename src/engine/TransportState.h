#pragma once

#include <type_traits>

namespace ruvello
{

/** The host position for one block or block segment. Positions are in
    quarter notes; every value is finite. */
struct TransportState
{
    double bpm = 120.0;              // always within 20..400
    double ppqPosition = 0.0;        // first sample of the block or segment
    double barStartPpq = 0.0;
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
    bool hasPosition = false;
    bool ppqValid = false;
    bool barStartValid = false;
    bool isPlaying = false;
    bool isLooping = false;
    bool loopValid = false;
    bool loopWrapped = false;        // playback went back to the loop start since the previous block
    bool skipDeclick = false;        // the processor already faded this loop restart
    double loopStartPpq = 0.0;
    double loopEndPpq = 0.0;
    bool jumped = false;             // started, stopped or moved away from the predicted position
};

static_assert (std::is_trivially_copyable_v<TransportState>);

} // namespace ruvello
