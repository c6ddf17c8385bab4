// Decoding of encoded sound bytes held in memory (WAV, AIFF, FLAC, Ogg Vorbis through libsndfile's virtual I/O;
// raw PCM16) into the kit's float frames. Bad or truncated bytes give a result code, never a crash.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "Platform/AudioKit/AudioKitResult.h"
#include "Platform/AudioKit/AudioKitTypes.h"

namespace AudioKit
{
struct DecodedSound
{
    SoundType type = kSoundTypeUnknown;
    int channels = 0;
    int frequency = 0;
    uint32_t frames = 0;
    std::vector<float> samples;  // interleaved, channels per frame
};

// The decoder's limits: more channels than the mixer takes are refused, and so are absurd rates.
constexpr int kMaxDecodedChannels = 2;
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 384000;
// A cap on the decoded length (10 minutes at 48 kHz) so corrupt headers cannot ask for unbounded memory.
constexpr uint64_t kMaxDecodedFrames = 48000ull * 600ull;

// typeHint 0 lets the bytes decide; MPEG and tracker hints answer kErrFormat.
Result DecodeSoundBytes(const void* data, size_t size, SoundType typeHint, DecodedSound& out);

// Raw little-endian PCM16 frames: user sounds.
Result DecodeRawPcm16(const void* data, size_t size, int channels, int frequency, DecodedSound& out);

}  // namespace AudioKit
