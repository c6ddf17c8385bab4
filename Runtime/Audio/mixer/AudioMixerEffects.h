// The mixer's own effect processors, run by the kit on a group's submix: the group fader with its meters, the
// ducking compressor, the receive mix and the send. Plain functions over their data, so they are tested without a
// kit; AudioMixerBuiltinEffects.h makes them plug-in definitions.
#pragma once
#include <cstdint>

constexpr int kFaderMeterChannels = 8;

struct VUFaderChannelMeter
{
    float peak, peakHold, rms, rmsHold;
    int32_t peakHoldCounter, rmsHoldCounter;
};

struct VUFaderData
{
    enum Flags : int32_t
    {
        kApplyGain = 1,
        kChannelMetering = 2,
        kOverallMetering = 4
    };
    float targetGain = 1.0f;
    float currentGain = 1.0f;
    float rmsCoefficient = 0.0f;
    float peakRelease = 0.0f;
    float holdRelease = 0.0f;
    float overallLevel = 0.0f;  // mean square of the frame peak
    int32_t holdTime = 0;       // frames
    int32_t flags = 0;
    int32_t countdown = 0;  // frames before quiet may suspend again; -1 after a suspension
    VUFaderChannelMeter channels[kFaderMeterChannels] = {};
    float maxPeak = 0.0f, maxPeakHold = 0.0f, maxRms = 0.0f, maxRmsHold = 0.0f;
};

// Coefficients for the sample rate.
void InitFaderState(VUFaderData& fader, float sampleRate);
// frames x channels interleaved floats; in may equal out. A target within 0.001 of 1 copies the block untouched.
void ProcessGroupFader(VUFaderData& fader, const float* in, float* out, uint32_t frames, int channels);

struct DuckVolumeData
{
    float envelope = 0.0f;
    float gain = 0.0f;
    // Threshold (dB), ratio, attack (s), release (s), make-up gain (dB), knee (dB), side-chain mix (0..1).
    float parameters[7] = {};
};
constexpr int kDuckVolumeParameterCount = 7;
// One detector for all channels; sideChain may be null (then the input is its own side chain).
void ProcessDuckVolume(DuckVolumeData& duck, const float* in, const float* sideChain, float* out, uint32_t frames, int channels, float sampleRate);

// out = in + side chain, sample by sample.
void ProcessReceive(const float* in, const float* sideChain, float* out, uint32_t samples);

// Passes in unchanged and adds it into the target's buffer, ramped from the last block's level to the new one.
struct SendRecord
{
    float level = 1.0f;
    float rampLevel = 0.0f;
    float* buffer = nullptr;
};
void ProcessSend(SendRecord& send, const float* in, float* out, uint32_t samples);
