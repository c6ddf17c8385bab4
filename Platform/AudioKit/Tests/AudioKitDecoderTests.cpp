/*
 * Encodes generated samples to WAV bytes, decodes them again and compares, then feeds the decoder
 * input it has to refuse. The tests share one signal generator and read two things from each
 * decode: the result code and the DecodedSound it fills. Several tests pass the same record
 * through many calls, so they also show that a failed decode leaves no samples from an earlier
 * one. The last test damages a valid file by cutting and by bit flips from a fixed seed, so a
 * failure repeats on the next run.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Platform/AudioKit/AudioKitDecoder.h"
#include "Platform/AudioKit/AudioKitEncoder.h"

using namespace AudioKit;

namespace
{
// The sine runs over the interleaved index, not the frame, so neighbouring channels hold different
// values and a swapped or shifted channel shows up. The 0.5 peak stays clear of 16-bit clipping.
std::vector<float> RampSamples(uint32_t frames, int channels)
{
    std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::sin(static_cast<float>(i) * 0.01f) * 0.5f;
    return samples;
}

TEST(AudioKitDecoder, RoundTripsPcm16AndFloatWav)
{
    for (WavSampleFormat format : {WavSampleFormat::kPcm16, WavSampleFormat::kFloat32})
    {
        std::vector<float> source = RampSamples(1000, 2);
        std::vector<unsigned char> bytes = EncodeWav(source.data(), 1000, 2, 44100, format);
        ASSERT_FALSE(bytes.empty());
        DecodedSound decoded;
        ASSERT_EQ(DecodeSoundBytes(bytes.data(), bytes.size(), kSoundTypeUnknown, decoded), kOk);
        EXPECT_EQ(decoded.type, kSoundTypeWav);
        EXPECT_EQ(decoded.channels, 2);
        EXPECT_EQ(decoded.frequency, 44100);
        ASSERT_EQ(decoded.frames, 1000u);
        // PCM16 may be off by one quantisation step, 1/32768. Float samples have to come back
        // exactly, hence a tolerance of zero.
        float tolerance = format == WavSampleFormat::kPcm16 ? 1.0f / 32768.0f : 0.0f;
        for (size_t i = 0; i < source.size(); ++i)
            ASSERT_NEAR(decoded.samples[i], source[i], tolerance) << i;
    }
}

TEST(AudioKitDecoder, RefusesWhatItCannotDecode)
{
    const unsigned char garbage[] = "this is not a sound file at all, just some bytes";
    DecodedSound decoded;
    // sizeof counts the literal's closing zero byte too, which is just one more byte of garbage
    // here.
    EXPECT_EQ(DecodeSoundBytes(garbage, sizeof(garbage), kSoundTypeUnknown, decoded), kErrFormat);
    EXPECT_EQ(DecodeSoundBytes(nullptr, 0, kSoundTypeUnknown, decoded), kErrFileBad);
    std::vector<float> source = RampSamples(100, 1);
    std::vector<unsigned char> wav = EncodeWav(source.data(), 100, 1, 22050, WavSampleFormat::kPcm16);
    // MPEG and the trackers have no decoder: the hint alone answers 25.
    for (SoundType hint : {kSoundTypeMpeg, kSoundTypeMod, kSoundTypeIt, kSoundTypeS3m, kSoundTypeXm})
        EXPECT_EQ(DecodeSoundBytes(wav.data(), wav.size(), hint, decoded), kErrFormat) << hint;
    // A header whose data is cut away entirely.
    EXPECT_NE(DecodeSoundBytes(wav.data(), 44, kSoundTypeUnknown, decoded), kOk);
    // A refused file has to leave an empty record, so a caller that ignores the code finds no
    // frames to play.
    EXPECT_EQ(decoded.frames, 0u);
    EXPECT_TRUE(decoded.samples.empty());
}

TEST(AudioKitDecoder, RefusesMoreChannelsThanTheMixerTakes)
{
    std::vector<float> source = RampSamples(64, 6);
    std::vector<unsigned char> wav = EncodeWav(source.data(), 64, 6, 48000, WavSampleFormat::kPcm16);
    // The encoder accepts six channels, so the refusal below comes from the decoder and not from
    // an empty input.
    ASSERT_FALSE(wav.empty());
    DecodedSound decoded;
    EXPECT_EQ(DecodeSoundBytes(wav.data(), wav.size(), kSoundTypeUnknown, decoded), kErrFormat);
}

TEST(AudioKitDecoder, ReadsRawPcm16AndChecksItsLayout)
{
    // Samples are little-endian: 0x4000 is 16384, and 16384 / 32768 = 0.5; 0xC000 is -16384,
    // giving -0.5. Five bytes hold two whole mono frames, and the fifth byte is dropped without an
    // error.
    const unsigned char bytes[] = {0x00, 0x40, 0x00, 0xC0, 0xFF};  // 0.5, -0.5 and a stray byte
    DecodedSound decoded;
    ASSERT_EQ(DecodeRawPcm16(bytes, sizeof(bytes), 1, 8000, decoded), kOk);
    ASSERT_EQ(decoded.frames, 2u);
    EXPECT_FLOAT_EQ(decoded.samples[0], 0.5f);
    EXPECT_FLOAT_EQ(decoded.samples[1], -0.5f);
    // Zero channels and a rate of 10 Hz are each refused, although the bytes are the ones that
    // decoded above.
    EXPECT_EQ(DecodeRawPcm16(bytes, sizeof(bytes), 0, 8000, decoded), kErrInvalidParam);
    EXPECT_EQ(DecodeRawPcm16(bytes, sizeof(bytes), 1, 10, decoded), kErrInvalidParam);
}

// Truncations and bit flips of a real file: every outcome is a result code and a consistent decoded record.
TEST(AudioKitDecoderFuzz, SurvivesTruncationsAndBitFlips)
{
    std::vector<float> source = RampSamples(500, 2);
    std::vector<unsigned char> wav = EncodeWav(source.data(), 500, 2, 32000, WavSampleFormat::kPcm16);
    ASSERT_FALSE(wav.empty());
    DecodedSound decoded;
    // A stereo 16-bit frame is 4 bytes and the step of 7 shares no factor with it, so the cuts
    // fall at each offset within a frame as well as inside the header. Length 0 is the first case.
    for (size_t length = 0; length < wav.size(); length += 7)
    {
        Result result = DecodeSoundBytes(wav.data(), length, kSoundTypeUnknown, decoded);
        // A shortened file may still decode, so either outcome passes as long as the sample count
        // agrees with it.
        if (result == kOk)
            EXPECT_EQ(decoded.samples.size(), static_cast<size_t>(decoded.frames) * static_cast<size_t>(decoded.channels));
        else
            EXPECT_TRUE(decoded.samples.empty());
    }
    uint32_t state = 99;
    for (int round = 0; round < 400; ++round)
    {
        // Each round starts from the intact file, so damage does not build up and at most three
        // bits differ.
        std::vector<unsigned char> flipped = wav;
        for (int flip = 0; flip < 3; ++flip)
        {
            // Unsigned arithmetic wraps by definition, so the sequence is the same on each
            // platform.
            state = state * 1103515245u + 12345u;
            // Most flips land in the header, where the decoder's checks are.
            size_t at = (state >> 8) % (round % 2 == 0 ? 64 : flipped.size());
            // The byte index comes from bits 8 and up and the bit number from bits 4 to 6, so the
            // two choices use separate parts of the state.
            flipped[at] ^= static_cast<unsigned char>(1u << ((state >> 4) & 7));
        }
        Result result = DecodeSoundBytes(flipped.data(), flipped.size(), kSoundTypeUnknown, decoded);
        if (result == kOk)
        {
            // A flip in the channel count must not get past the decoder's limit, even when the
            // rest of the file still parses.
            EXPECT_LE(decoded.channels, kMaxDecodedChannels);
            EXPECT_EQ(decoded.samples.size(), static_cast<size_t>(decoded.frames) * static_cast<size_t>(decoded.channels));
        }
    }
}
}  // namespace
