/*
 * Runs the mixer's own effects on blocks of interleaved float samples: fader with meters, ducking,
 * receive and send. Each call carries its state over in the record passed in, so successive blocks
 * join without a jump in envelope or send level. InitFaderState has to set a fader's rates before
 * ProcessGroupFader meters with them.
 */
#include "Runtime/Audio/mixer/AudioMixerEffects.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Audio/mixer/AudioMixerMath.h"

void InitFaderState(VUFaderData& fader, float sampleRate)
{
    fader.rmsCoefficient = AudioMixerMath::Decay(0.99f, 0.3f * sampleRate);
    fader.peakRelease = 1.0f - AudioMixerMath::Decay(0.9f, 1.7f * sampleRate);
    // The exponent makes this 10^(-0.5 / sampleRate) per frame, so a released hold falls to about
    // 0.316 of its value in one second.
    fader.holdRelease = AudioMixerMath::FastPow2(AudioMixerMath::kLog2Of10 * (-0.5f / sampleRate));
    fader.holdTime = static_cast<int32_t>(2.0f * sampleRate);
}

namespace
{
// A new maximum restarts the wait. With holdTime 3 the next three lower values leave `hold` alone
// and the fourth starts the decay. The tiny addend keeps the decay from sinking into denormal
// numbers.
void Hold(float value, float& hold, int32_t& counter, int32_t holdTime, float release)
{
    if (value > hold)
    {
        hold = value;
        counter = holdTime;
        return;
    }
    if (counter-- <= 0)
        hold = hold * release + 1e-16f;
}
}  // namespace

void ProcessGroupFader(VUFaderData& fader, const float* in, float* out, uint32_t frames, int channels)
{
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    if ((fader.flags & VUFaderData::kApplyGain) != 0 && std::fabs(fader.targetGain - 1.0f) >= 0.001f)
    {
        const float start = fader.currentGain;
        // The ramp reaches the target at the next block's first frame: from 0 to 0.5 over 4 frames
        // the gains are 0, 0.125, 0.25 and 0.375.
        const float step = (fader.targetGain - start) / static_cast<float>(frames);
        for (uint32_t i = 0; i < frames; ++i)
        {
            const float gain = start + static_cast<float>(i) * step;
            for (int c = 0; c < channels; ++c)
                out[i * channels + c] = in[i * channels + c] * gain;
        }
        fader.currentGain = fader.targetGain;
    }
    else if (in != out)
        std::memcpy(out, in, samples * sizeof(float));
    // The meters read `out`, so they show the level after the gain. Channels past
    // kFaderMeterChannels are still played but not metered here.
    if ((fader.flags & VUFaderData::kChannelMetering) != 0)
    {
        const int metered = std::min(channels, kFaderMeterChannels);
        for (uint32_t i = 0; i < frames; ++i)
        {
            float maxRms = 0.0f, maxRmsHold = 0.0f;
            for (int c = 0; c < metered; ++c)
            {
                VUFaderChannelMeter& m = fader.channels[c];
                const float x = out[i * channels + c];
                // A running mean of squares; no root is taken, so rms is a power, while peak below
                // is an amplitude.
                m.rms += (x * x - m.rms) * fader.rmsCoefficient + 1e-16f;
                Hold(m.rms, m.rmsHold, m.rmsHoldCounter, fader.holdTime, fader.holdRelease);
                maxRms = std::max(maxRms, m.rms);
                maxRmsHold = std::max(maxRmsHold, m.rmsHold);
            }
            // Overwritten each frame, so the block's last frame is what remains.
            fader.maxRms = maxRms;
            fader.maxRmsHold = maxRmsHold;
        }
        for (uint32_t i = 0; i < frames; ++i)
        {
            float maxPeak = 0.0f, maxPeakHold = 0.0f;
            for (int c = 0; c < metered; ++c)
            {
                VUFaderChannelMeter& m = fader.channels[c];
                const float x = std::fabs(out[i * channels + c]);
                m.peak = x >= m.peak ? x : m.peak * fader.peakRelease + 1e-16f;
                Hold(m.peak, m.peakHold, m.peakHoldCounter, fader.holdTime, fader.holdRelease);
                maxPeak = std::max(maxPeak, m.peak);
                maxPeakHold = std::max(maxPeakHold, m.peakHold);
            }
            fader.maxPeak = maxPeak;
            fader.maxPeakHold = maxPeakHold;
        }
    }
    if ((fader.flags & VUFaderData::kOverallMetering) != 0)
    {
        for (uint32_t i = 0; i < frames; ++i)
        {
            float v = 0.0f;
            for (int c = 0; c < channels; ++c)
                v = std::max(v, std::fabs(out[i * channels + c]));
            // Follows the square of the loudest channel, with unmetered channels included.
            fader.overallLevel += (v * v - fader.overallLevel) * fader.rmsCoefficient + 1e-16f;
        }
        if (fader.countdown > 0)
            fader.countdown = std::max(fader.countdown - static_cast<int32_t>(frames), 0);
    }
}

void ProcessDuckVolume(DuckVolumeData& duck, const float* in, const float* sideChain, float* out, uint32_t frames, int channels, float sampleRate)
{
    const float* p = duck.parameters;
    const float threshold = p[0], ratio = p[1], attack = p[2], release = p[3], makeUp = p[4], knee = p[5], mix = p[6];
    const float c = static_cast<float>(channels);
    // The one envelope advances per sample, not per frame, so times scale with the channel count:
    // 0.01 s of stereo at 48000 Hz is 960 steps, after which about 1% of a jump remains.
    const float attackSamples = c * attack * sampleRate;
    const float releaseSamples = c * release * sampleRate;
    const float a = attackSamples > 0.0f ? 1.0f - std::pow(0.00999999f, 1.0f / attackSamples) : 1.0f;
    const float r = releaseSamples > 0.0f ? 1.0f - std::pow(0.00999999f, 1.0f / releaseSamples) : 1.0f;
    const float m = std::pow(10.0f, 0.05f * makeUp);
    // Scales power so that the threshold becomes 1: at -20 dB, t is 100 and an envelope of 0.01
    // gives level 1.
    const float t = std::pow(10.0f, -0.1f * threshold);
    const float k = std::pow(10.0f, -0.1f * knee);
    // A ratio of 0 (data not yet given its parameters) would divide by zero: it compresses nothing.
    const float e = ratio > 0.0f ? (1.0f / ratio - 1.0f) * 0.5f : 0.0f;
    // Chosen so the knee curve meets the straight part: at level 1/k, A is 2 * knee and both
    // formulas give 10^(0.1 * knee * e).
    const float q = e * 0.025f / (knee > 0.0f ? knee : 1.0f);
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    for (size_t i = 0; i < samples; ++i)
    {
        const float x = in[i];
        const float s = sideChain != nullptr ? sideChain[i] : x;
        // Mix 0 listens to the input, 1 to the side chain; the gain is applied to the input either
        // way.
        const float d = x + (s - x) * mix;
        const float power = d * d + 1e-11f;
        duck.envelope += (power - duck.envelope) * (power > duck.envelope ? a : r) + 1e-16f;
        const float level = t * duck.envelope;
        float gain;
        if (level < k)
            gain = m;
        else if (level < 1.0f / k)
        {
            const float A = 10.0f * std::log10(level) + knee;
            gain = m * std::pow(10.0f, q * A * A);
        }
        else
            gain = m * std::pow(level, e);
        duck.gain = gain;
        out[i] = x * gain;
    }
}

void ProcessReceive(const float* in, const float* sideChain, float* out, uint32_t samples)
{
    for (uint32_t i = 0; i < samples; ++i)
        out[i] = in[i] + (sideChain != nullptr ? sideChain[i] : 0.0f);
}

void ProcessSend(SendRecord& send, const float* in, float* out, uint32_t samples)
{
    float d = send.rampLevel;
    // The level moves per sample: from 0 to 1 over 4 samples it sends 0, 0.25, 0.5 and 0.75, then
    // stores 1.
    const float step = samples > 0 ? (send.level - d) / static_cast<float>(samples) : 0.0f;
    for (uint32_t i = 0; i < samples; ++i)
    {
        out[i] = in[i];
        // Adds to what the buffer holds, so sends can share one. Without a buffer the ramp still
        // advances.
        if (send.buffer != nullptr)
            send.buffer[i] += d * in[i];
        d += step;
    }
    send.rampLevel = samples > 0 ? d : send.rampLevel;
}
