#include "engine/DelayEffect.h"

#include "engine/EffectRun.h"
#include "engine/Rounding.h"
#include "engine/SafeMaths.h"
#include "engine/SoftClip.h"

namespace ruvello
{
using namespace effectMaths;

void DelayEffect::prepare (double sampleRate)
{
    rate = (float) sampleRate;
    line.prepare (1.05, sampleRate);
    lowPassCoefficient = onePoleCoefficient (std::min (0.45 * sampleRate, 7500.0), sampleRate);
    dcCoefficient = (float) std::exp (-juce::MathConstants<double>::twoPi * 45.0 / sampleRate);
    glideLength = std::max (1, roundHalfAway (0.02 * sampleRate));
    quietLength = std::max (1, roundHalfAway (0.002 * sampleRate));
    dipLength = std::max (1, roundHalfAway (0.0008 * sampleRate));
}

void DelayEffect::reset (float amountMs) noexcept
{
    line.clearWritten();
    zeroWrites = line.length;
    lowPass.fill (0.0f);
    dcInput.fill (0.0f);
    dcOutput.fill (0.0f);
    quietCount.fill (0);
    dipCountdown.fill (0);
    time = target = limit (finiteOr (amountMs, 250.0f), 20.0f, 1000.0f) * 0.001f * rate;
    glideCountdown = 0;
}

float DelayEffect::wantedTime (float amountMs) const noexcept
{
    const auto wanted = amountMs * 0.001f * rate;
    return ! std::isfinite (wanted) || wanted < 1.0f ? 1.0f : std::min (wanted, (float) (line.length - 2));
}

bool DelayEffect::isAtRest() const noexcept
{
    return zeroWrites >= line.length
        && lowPass[0] == 0.0f && lowPass[1] == 0.0f
        && dcInput[0] == 0.0f && dcInput[1] == 0.0f
        && dcOutput[0] == 0.0f && dcOutput[1] == 0.0f
        && quietCount[0] >= quietLength && quietCount[1] >= quietLength
        && dipCountdown[0] <= 0 && dipCountdown[1] <= 0;
}

void DelayEffect::flushMemories() noexcept
{
    flushAll (dcInput);
    flushAll (dcOutput);
    flushAll (lowPass);
}

void DelayEffect::process (float* left, float* right, const EffectRunContext& run, const EffectControls& controls,
                           const ControlTrack& tail, const ControlTrack& feedbackDetail, const ControlTrack& pingPongDetail) noexcept
{
    const auto n = run.numFrames;

    // At rest with a steady time and no glide, and silence coming in for the
    // whole run: every frame would read zeros, write zeros and leave the
    // memories at 0, so only the index moves on and the dry signal is blended
    // with silence by the Mix.
    if (controls.amount.isSteady() && glideCountdown <= 0 && ! (std::abs (wantedTime (controls.amount.constant) - time) > 8.0f)
        && isAtRest())
    {
        auto isSilent = true;

        for (int k = 0; k < n; ++k)
            isSilent = isSilent && tail.at (k) * left[k] == 0.0f && tail.at (k) * right[k] == 0.0f;

        if (isSilent)
        {
            line.advance (n);

            for (int k = 0; k < n; ++k)
            {
                const auto mix = controls.mix.at (k);
                left[k] = blend (left[k], 0.0f, mix);
                right[k] = blend (right[k], 0.0f, mix);
            }

            return;
        }
    }

    // A steady time that would start no glide now starts none in the run.
    const auto mayGlide = ! (controls.amount.isSteady() && glideCountdown <= 0
                             && ! (std::abs (wantedTime (controls.amount.constant) - time) > 8.0f));

    const auto& x = line.samples;
    const auto length = line.length;
    auto nextFlush = run.firstFlush;

    for (int k = 0; k < n; ++k)
    {
        if (k == nextFlush)
        {
            flushMemories();
            nextFlush += effectMemoryFlushInterval;
        }

        const auto mix = controls.mix.at (k);
        const auto index = line.writeIndex;
        if (mayGlide && glideCountdown <= 0)
        {
            const auto wanted = wantedTime (controls.amount.at (k));

            if (std::abs (wanted - time) > 8.0f)
            {
                target = wanted;
                glideCountdown = glideLength;
            }
        }

        const auto isGliding = glideCountdown > 0;
        const auto progress = isGliding ? (float) (glideLength - glideCountdown + 1) / (float) glideLength : 0.0f;

        const auto inLeft = tail.at (k) * left[k];
        const auto inRight = tail.at (k) * right[k];

        // At rest (silent input, a line of zeros, every memory 0 and the onset
        // dip settled) a frame reads zeros, writes zeros and leaves the memories
        // at 0: only the index and the glide move on.
        if (inLeft == 0.0f && inRight == 0.0f && isAtRest())
        {
            lowPass = { 0.0f, 0.0f };
            line.advance();

            if (isGliding && --glideCountdown <= 0)
                time = target;

            left[k] = blend (left[k], 0.0f, mix);
            right[k] = blend (right[k], 0.0f, mix);
            continue;
        }

        std::array<float, 2> dcBlocked {}, wet {};
        const auto currentTap = nearTap (length, index, time);
        const auto targetTap = isGliding ? nearTap (length, index, target) : currentTap;

        for (size_t c = 0; c < 2; ++c)
        {
            const auto* samples = x[c];
            const auto a = readTap (samples, currentTap);
            const auto b = isGliding ? readTap (samples, targetTap) : a;
            auto y = a + (b - a) * progress;

            if (std::abs (y) > 1.0f)
                y = std::tanh (y);

            const auto h = y - dcInput[c] + dcCoefficient * dcOutput[c];
            dcInput[c] = y;
            dcOutput[c] = h;
            dcBlocked[c] = h;

            // An echo that emerges from silence starts a little lower and rises
            // in under a millisecond, which keeps its front from clicking.
            auto dipped = h;

            if (std::abs (h) < 0.0015f)
            {
                quietCount[c] = std::min (quietCount[c] + 1, quietLength);
            }
            else
            {
                if (quietCount[c] >= quietLength && dipCountdown[c] <= 0)
                    dipCountdown[c] = dipLength;

                quietCount[c] = 0;
            }

            if (dipCountdown[c] > 0)
            {
                const auto l = limit (1.0f - (float) dipCountdown[c] / (float) dipLength, 0.0f, 1.0f);
                --dipCountdown[c];
                dipped = h * (0.65f + 0.35f * smoothstep (l));
            }

            lowPass[c] += (dipped - lowPass[c]) * lowPassCoefficient;
            wet[c] = lowPass[c];
        }

        const auto feedback = limit (feedbackDetail.at (k) * 0.01f, 0.0f, 0.9f);
        const auto pingPong = limit (pingPongDetail.at (k), 0.0f, 1.0f);
        const auto straight = 1.0f - pingPong;

        // Ping-pong: the mono input enters the left line, the left tap feeds
        // the right line at full level and the right echo returns with the feedback.
        const auto writeLeft = straight * inLeft + pingPong * (inLeft + inRight) * 0.5f
                             + straight * feedback * wet[0] + pingPong * feedback * wet[1];
        const auto writeRight = straight * inRight + straight * feedback * wet[1] + pingPong * dcBlocked[0];

        const auto writtenLeft = flushTiny (softClip (writeLeft));
        const auto writtenRight = flushTiny (softClip (writeRight));
        x[0][index] = writtenLeft;
        x[1][index] = writtenRight;
        zeroWrites = writtenLeft == 0.0f && writtenRight == 0.0f ? std::min (zeroWrites + 1, length) : 0;
        line.advance();

        if (isGliding && --glideCountdown <= 0)
            time = target;

        left[k] = blend (left[k], wet[0], mix);
        right[k] = blend (right[k], wet[1], mix);
    }
}

} // namespace ruvello
