#include "engine/DistortEffect.h"

namespace ruvello
{
using namespace effectMaths;

namespace
{
    /** The level matcher's powers are squares of samples: below this they
        are silence, kept out of denormal numbers like every other memory. */
    constexpr double tinyPower = 1.0e-30;

    inline double flushTinyPower (double x) noexcept { return std::abs (x) < tinyPower ? 0.0 : x; }

    /** The shaper: a cubic soft clip that hardens towards a straight line
        with the knee, and +-1 beyond unit input. */
    inline double distortShaper (double x, double knee) noexcept
    {
        if (std::abs (x) >= 1.0)
            return x > 0.0 ? 1.0 : -1.0;

        const auto cubic = 1.5 * x - 0.5 * x * x * x;
        return cubic + knee * (x - cubic);
    }
}

double softClipAntiderivative (double x, double knee) noexcept
{
    const auto magnitude = std::abs (x);

    if (magnitude >= 1.0)
        return magnitude - (0.125 * knee + 0.375);

    const auto square = x * x;
    const auto cubicPart = square * (0.75 - 0.125 * square);
    return cubicPart + knee * (square * 0.5 - cubicPart);
}

void DistortEffect::prepare (double sampleRate) noexcept
{
    matchInputCoefficient = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.025)));
    matchFallCoefficient = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.005)));
    matchRiseCoefficient = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.025)));
    toneCoefficient = onePoleCoefficient (std::min (0.45 * sampleRate, 3200.0), sampleRate);
    reset();
}

void DistortEffect::reset() noexcept
{
    toneState.fill (0.0f);
    previousInput.fill (0.0f);
    matchInputPower = 0.0;
    matchOutputPower = 0.0;
    matchGain = 1.0f;
    matchPrimed = false;
    matchPowersTaken = false;
    hasLastAntiderivative = { false, false };
}

inline DistortEffect::Shape DistortEffect::shapeFor (float c) noexcept
{
    // k = 10^(2.4 C) and k^-0.064, both from one exponent.
    const auto exponent = 2.4f * c * 2.302585093f;
    const auto knee = 0.85 * smoothstep ((double) c);
    return { (double) fastMaths::exp (exponent),
             knee,
             (double) fastMaths::exp (-0.064f * exponent) / (1.5 - knee * 0.5),
             smoothstep (limit (20.0 * (double) c, 0.0, 1.0)) };
}

forcedinline float DistortEffect::levelMatchGain (float inLeft, float inRight, float outLeft, float outRight,
                                              float drive, float knee, float makeUp) noexcept
{
    const auto inputEnergy = ((double) inLeft * inLeft + (double) inRight * inRight) * 0.5;
    const auto hasSignal = inputEnergy > 1.0e-16;

    // The powers start from the first sound after a reset. Flushed to 0
    // after a long silence they glide back up from there, as they would from
    // the tiny values the flush removed: taking them afresh would jump.
    const auto takePowers = ! matchPowersTaken && hasSignal;

    if (takePowers)
        matchInputPower = inputEnergy;
    else if (matchPowersTaken)
        matchInputPower = flushTinyPower (matchInputPower + (inputEnergy - matchInputPower) * matchInputCoefficient);

    // What the shaper alone does to a steady level: the tracker corrects only the rest.
    auto staticGain = 1.0;

    if (drive > 0.0f)
    {
        const auto level = std::sqrt (std::max (matchInputPower, 1.0e-16));
        const auto o = limit ((double) drive * level, -1.0, 1.0);
        const auto cubic = 1.5 * o - 0.5 * o * o * o;
        const auto response = ((o - cubic) * (double) knee + cubic) * (double) makeUp;
        staticGain = level / std::max (response, 1.0e-12);
    }

    const auto outputEnergy = ((double) outLeft * outLeft + (double) outRight * outRight) * 0.5 * staticGain * staticGain;

    if (takePowers)
        matchOutputPower = outputEnergy;
    else
        matchOutputPower = flushTinyPower (matchOutputPower + (outputEnergy - matchOutputPower) * matchInputCoefficient);

    matchPowersTaken = matchPowersTaken || hasSignal;

    if (matchInputPower > 1.0e-16 && matchOutputPower > 1.0e-16)
    {
        // Equal powers (always so while the distort is off) give exactly 1.
        const auto wanted = matchInputPower == matchOutputPower
                              ? 1.0f
                              : (float) limit (std::sqrt (matchInputPower / matchOutputPower), 0.25, 4.0);

        if (matchPrimed)
            matchGain += (wanted - matchGain) * (wanted < matchGain ? matchFallCoefficient : matchRiseCoefficient);
        else
            matchGain = wanted;

        matchPrimed = true;
    }

    return limit ((float) staticGain * matchGain, 1.0e-4f, 4.0f);
}

float DistortEffect::matchLevel (float inLeft, float inRight, float outLeft, float outRight,
                                float drive, float knee, float makeUp) noexcept
{
    return levelMatchGain (inLeft, inRight, outLeft, outRight, drive, knee, makeUp);
}

void DistortEffect::process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                             const ControlTrack& tone) noexcept
{
    const auto n = run.numFrames;

    // Amounts above 100 % cannot come from the controls; holding them keeps the drive finite.
    const auto steady = controls.amount.isSteady();
    const auto fixedC = std::min (controls.amount.constant * 0.01f, 1.0f);

    if (steady && fixedC != cachedC)
    {
        cachedShape = shapeFor (fixedC);
        cachedC = fixedC;
    }

    const auto fixed = cachedShape;

    if (! steady)
    {
        for (int k = 0; k < n; ++k)
        {
            const auto i = (size_t) k;
            const auto c = std::min (controls.amount.values[k] * 0.01f, 1.0f);
            const auto shape = shapeFor (c);
            cs[i] = c;
            drives[i] = shape.drive;
            knees[i] = shape.knee;
            makeUps[i] = shape.makeUp;
            blendIns[i] = shape.blendIn;
        }
    }

    // The memories live in locals over the run: the output's stores cannot
    // touch them, so they stay in registers.
    auto tones = toneState;
    auto previous = previousInput;
    auto nextFlush = run.firstFlush;

    for (int k = 0; k < n; ++k)
    {
        if (k == nextFlush)
        {
            flushAll (tones);
            nextFlush += effectMemoryFlushInterval;
        }

        const std::array<float, 2> input { left[k], right[k] };
        const auto c = steady ? fixedC : cs[(size_t) k];

        if (! (c > 0.0f))
        {
            tones = input;
            levelMatchGain (input[0], input[1], input[0], input[1], 0.0f, 0.0f, 1.0f);
            previous = input;
            hasLastAntiderivative = { false, false };
            continue;
        }

        const auto i = (size_t) k;
        const auto shape = steady ? fixed : Shape { drives[i], knees[i], makeUps[i], blendIns[i] };
        const auto tilt = limit ((tone.at (k) - 50.0f) * 0.02f, -1.0f, 1.0f);
        std::array<float, 2> shaped {};

        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto x1 = (double) input[ch] * shape.drive;
            const auto x0 = (double) previous[ch] * shape.drive;
            const auto difference = x1 - x0;
            double antiAliased;

            // The anti-aliased shaper; with the last frame's drive and knee,
            // this frame's x0 is the last frame's x1, so its antiderivative is
            // the one worked out then.
            if (std::abs (difference) < 1.0e-5 * std::max ({ 1.0, std::abs (x1), std::abs (x0) }))
            {
                antiAliased = distortShaper (limit ((x0 + x1) * 0.5, -1.0, 1.0), shape.knee);
                hasLastAntiderivative[ch] = false;
            }
            else
            {
                const auto f1 = softClipAntiderivative (x1, shape.knee);
                const auto isLastShape = hasLastAntiderivative[ch] && shape.drive == lastDrive && shape.knee == lastKnee;
                const auto f0 = isLastShape ? lastAntiderivative[ch] : softClipAntiderivative (x0, shape.knee);
                antiAliased = (f1 - f0) / difference;
                lastAntiderivative[ch] = f1;
                hasLastAntiderivative[ch] = true;
            }

            const auto z = (float) (antiAliased * shape.makeUp);

            auto& memory = tones[ch];
            memory += (z - memory) * toneCoefficient;
            shaped[ch] = z + (z - memory) * tilt * 0.72f;
        }

        lastDrive = shape.drive;
        lastKnee = shape.knee;

        const auto gain = levelMatchGain (input[0], input[1], shaped[0], shaped[1],
                                      (float) shape.drive, (float) shape.knee, (float) shape.makeUp);
        const auto blendIn = (float) shape.blendIn;

        const auto distortedLeft = input[0] + (shaped[0] * gain - input[0]) * blendIn;
        const auto distortedRight = input[1] + (shaped[1] * gain - input[1]) * blendIn;

        const auto mix = controls.mix.at (k);
        left[k] = blend (input[0], distortedLeft, mix);
        right[k] = blend (input[1], distortedRight, mix);
        previous = input;
    }

    toneState = tones;
    previousInput = previous;
}

} // namespace ruvello
