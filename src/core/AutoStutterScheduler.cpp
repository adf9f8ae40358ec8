/*
 * Works out which rate and timing each Auto Stutter step uses. Holds the scheduler's non-template
 * helpers: resetting and stopping the sequence, taking a step, and scanning a buffer for sound.
 * The template run in the header calls these as it cuts each block.
 */
#include "core/AutoStutterScheduler.h"

namespace ruvello
{
namespace
{
    constexpr float signalThreshold = 1.0e-5f;
    constexpr int numRates = 6;
}

AutoStutterStep nextAutoStutterStep (std::int64_t n, const AutoStutterSettings& settings) noexcept
{
    // Out-of-range indices are clamped to 0..5. span counts the rates visited, so FROM 1 and TO 3
    // give 3; negative step numbers count as step 0.
    const auto from = juce::jlimit (0, numRates - 1, settings.from);
    const auto to = juce::jlimit (0, numRates - 1, settings.to);
    const auto span = (std::int64_t) std::abs (to - from) + 1;
    const auto step = juce::jmax (n, (std::int64_t) 0);

    std::int64_t k = 0;

    if (settings.movement == 0)
    {
        k = step % span;
    }
    else if (span > 1)
    {
        // A bounce repeats every 2·span − 2 steps without doubling the ends. With span 3 the
        // period is 4, and steps 0..4 give k 0,1,2,1,0, that is rates 1,2,3,2,1. With span 1, k
        // stays 0.
        const auto period = 2 * span - 2;
        k = step % period;

        if (k >= span)
            k = period - k;
    }

    const auto rate = to >= from ? from + (int) k : from - (int) k;
    // Triplet wins when both flags are set.
    const auto timing = settings.triplet ? 1 : (settings.dotted ? 2 : 0);
    return { rate, timing };
}

void AutoStutterScheduler::prepare() noexcept
{
    autoStutterActive = false;
    autoStutterStepCounter = 0;
    autoStutterSilentSamples = 0;
    autoStutterElapsedBeats = 0.0;
    autoStutterBarIndex = -1;
    autoStutterGridSynced = true;
}

void AutoStutterScheduler::stopSequence (RelaxedAtomic<int>& displayStep) noexcept
{
    autoStutterActive = false;
    autoStutterBarIndex = -1;
    autoStutterStepCounter = 0;
    autoStutterElapsedBeats = 0.0;
    displayStep = -1;
}

void AutoStutterScheduler::takeStep (std::int64_t n, const AutoStutterSettings& autoSettings) noexcept
{
    const auto step = nextAutoStutterStep (n, autoSettings);
    autoStutterStepRate = step.rate;
    autoStutterStepTiming = step.timing;
}

namespace autoStutterDetail
{
    std::int64_t floorToInt64 (double x) noexcept
    {
        // Positions are finite here, but a host may still report absurd ones.
        constexpr auto limit = 9.0e18;
        // Clamping to ±9e18 keeps the floored value inside the int64 range before the cast.
        return (std::int64_t) std::floor (juce::jlimit (-limit, limit, x));
    }

    void findSignal (const juce::AudioBuffer<float>& buffer, int start, int count, int& first, int& last) noexcept
    {
        first = last = -1;

        for (int i = 0; i < count; ++i)
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            {
                // first and last are offsets from start. One loud channel is enough for a sample,
                // so the channel loop stops there.
                if (std::abs (buffer.getSample (channel, start + i)) > signalThreshold)
                {
                    if (first < 0)
                        first = i;

                    last = i;
                    break;
                }
            }
        }
    }
}

} // namespace ruvello
