#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <vector>
#include "Platform/AudioKit/AudioKitEncoder.h"
#include "Platform/AudioKit/AudioKitStream.h"
#include "Platform/AudioKit/AudioKitSystem.h"

using namespace AudioKit;

namespace
{
// A chord that changes every 0.1 s, so a decoder reading from the wrong place shows.
std::vector<float> Chord(uint32_t frames, int channels, int rate)
{
    std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (uint32_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        const double base = 220.0 * (1.0 + static_cast<double>(static_cast<int>(t * 10.0) % 4) * 0.25);
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<float>(0.3 * std::sin(6.283185307179586 * base * (1.0 + 0.5 * c) * t) + 0.1 * std::sin(6.283185307179586 * 1500.0 * t));
    }
    return samples;
}

std::vector<unsigned char> OggOf(uint32_t frames, int channels, int rate)
{
    std::vector<float> samples = Chord(frames, channels, rate);
    return EncodeOggVorbis(samples.data(), frames, channels, rate, 0.4f);
}

struct StreamFixture : ::testing::Test
{
    System* system = nullptr;
    void SetUp() override
    {
        ASSERT_EQ(System::Create(&system), kOk);
        system->setOutput(OutputType::kNoSound);
        ASSERT_EQ(system->init(16), kOk);
    }
    void TearDown() override { system->release(); }

    // Plays the sound (looping or not, after a start delay) and mixes `frames` frames.
    std::vector<float> Mix(Sound* sound, uint32_t frames, bool loop)
    {
        Channel* channel = nullptr;
        EXPECT_EQ(system->playSound(sound, nullptr, false, &channel), kOk);
        if (channel != nullptr)
            channel->setLoop(loop);
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        EXPECT_EQ(system->mixFrames(out.data(), frames), kOk);
        if (channel != nullptr)
            channel->stop();
        return out;
    }
};

TEST(AudioKitOggEncoder, WritesTheSameBytesForTheSameFramesAndRefusesBadLayouts)
{
    std::vector<unsigned char> first = OggOf(20000, 2, 44100);
    ASSERT_GT(first.size(), 100u);
    EXPECT_TRUE(LooksLikeOgg(first.data(), first.size()));
    EXPECT_EQ(OggOf(20000, 2, 44100), first);
    std::vector<float> samples = Chord(100, 3, 44100);
    EXPECT_TRUE(EncodeOggVorbis(samples.data(), 100, 3, 44100, 0.4f).empty());
    EXPECT_TRUE(EncodeOggVorbis(samples.data(), 100, 1, 500, 0.4f).empty());
    EXPECT_TRUE(EncodeOggVorbis(samples.data(), 100, 1, 44100, 2.0f).empty());
}

// A streamed sound keeps its bytes encoded; what its channel mixes equals what the same bytes decoded whole give,
// through the end of the stream and, looping, across its wrap back to the start.
TEST_F(StreamFixture, StreamedOggMixesAsTheWholeDecodedSound)
{
    for (int channels : {1, 2})
    {
        const std::vector<unsigned char> ogg = OggOf(30000, channels, 44100);
        Sound* streamed = nullptr;
        Sound* whole = nullptr;
        ASSERT_EQ(system->createSound(ogg.data(), ogg.size(), kModeCreateStream | kModeOpenMemory, nullptr, &streamed), kOk);
        ASSERT_EQ(system->createSound(ogg.data(), ogg.size(), kModeCreateSample | kModeOpenMemory, nullptr, &whole), kOk);
        EXPECT_TRUE(streamed->Streamed());
        EXPECT_FALSE(whole->Streamed());
        EXPECT_EQ(streamed->Frames(), nullptr);
        uint32_t streamedLength = 0, wholeLength = 0;
        streamed->getLength(&streamedLength, kTimeUnitPcm);
        whole->getLength(&wholeLength, kTimeUnitPcm);
        EXPECT_EQ(streamedLength, 30000u);
        EXPECT_EQ(wholeLength, 30000u);
        for (bool loop : {false, true})
        {
            // 1.5 s at 48 kHz: more than twice the sound, so the looping run wraps twice.
            const std::vector<float> a = Mix(streamed, 72000, loop);
            const std::vector<float> b = Mix(whole, 72000, loop);
            double energy = 0.0;
            for (size_t i = 0; i < a.size(); ++i)
            {
                ASSERT_NEAR(a[i], b[i], 2e-5f) << "channels " << channels << " loop " << loop << " sample " << i;
                energy += static_cast<double>(a[i]) * a[i];
            }
            EXPECT_GT(energy, 100.0);
            // Without the loop the end is silence; with it the sound goes on.
            EXPECT_EQ(a[a.size() - 2] == 0.0f, !loop);
        }
        streamed->release();
        whole->release();
    }
}

// Two channels of one stream each read their own place: one started 0.2 s later adds the same signal, shifted.
TEST_F(StreamFixture, ChannelsOfOneStreamReadTheirOwnPlaces)
{
    const std::vector<unsigned char> ogg = OggOf(20000, 1, 48000);
    Sound* streamed = nullptr;
    ASSERT_EQ(system->createSound(ogg.data(), ogg.size(), kModeCreateStream | kModeOpenMemory, nullptr, &streamed), kOk);
    const std::vector<float> alone = Mix(streamed, 30000, false);
    Channel* first = nullptr;
    Channel* second = nullptr;
    ASSERT_EQ(system->playSound(streamed, nullptr, false, &first), kOk);
    ASSERT_EQ(system->playSound(streamed, nullptr, true, &second), kOk);
    uint64_t clock = 0;
    system->getDSPClock(&clock);
    const uint64_t start = clock + 9600;
    second->setDelay(DelayType::kDspClockStart, static_cast<uint32_t>(start >> 32), static_cast<uint32_t>(start));
    second->setPaused(false);
    std::vector<float> both(60000);
    ASSERT_EQ(system->mixFrames(both.data(), 30000), kOk);
    for (size_t frame = 0; frame < 30000; ++frame)
    {
        const float expected = alone[2 * frame] + (frame >= 9600 ? alone[2 * (frame - 9600)] : 0.0f);
        ASSERT_NEAR(both[2 * frame], expected, 1e-5f) << frame;
    }
}

TEST(AudioKitStreamDecoder, GivesAnyFrameInAnyOrder)
{
    const std::vector<unsigned char> ogg = OggOf(50000, 2, 44100);
    std::unique_ptr<StreamDecoder> sequential, jumping;
    ASSERT_EQ(StreamDecoder::Open(ogg.data(), ogg.size(), sequential), kOk);
    ASSERT_EQ(StreamDecoder::Open(ogg.data(), ogg.size(), jumping), kOk);
    ASSERT_EQ(sequential->Frames(), 50000u);
    std::vector<float> all;
    for (uint32_t f = 0; f < 50000; ++f)
    {
        const float* frame = sequential->Frame(f);
        ASSERT_NE(frame, nullptr) << f;
        all.push_back(frame[0]);
        all.push_back(frame[1]);
    }
    EXPECT_EQ(sequential->Frame(50000), nullptr);
    for (uint32_t f : {49999u, 0u, 12345u, 4095u, 4096u, 30000u, 1u})
    {
        const float* frame = jumping->Frame(f);
        ASSERT_NE(frame, nullptr) << f;
        EXPECT_NEAR(frame[0], all[2 * f], 1e-6f) << f;
        EXPECT_NEAR(frame[1], all[2 * f + 1], 1e-6f) << f;
    }
}

TEST_F(StreamFixture, RefusesWhatIsNoStream)
{
    const unsigned char garbage[] = "OggS but nothing an Ogg stream holds follows these bytes at all";
    Sound* sound = nullptr;
    EXPECT_EQ(system->createSound(garbage, sizeof(garbage), kModeCreateStream | kModeOpenMemory, nullptr, &sound), kErrFormat);
    EXPECT_EQ(sound, nullptr);
    std::unique_ptr<StreamDecoder> decoder;
    EXPECT_EQ(StreamDecoder::Open(nullptr, 0, decoder), kErrFileBad);
    EXPECT_EQ(StreamDecoder::Open(garbage, 3, decoder), kErrFormat);
    EXPECT_EQ(decoder, nullptr);
}

// Truncations and bit flips of a real stream: opening answers a code or a sound, and a sound made from damaged
// bytes plays (looping, so a broken stream is asked again and again) to its end without a crash or a non-finite
// sample.
TEST_F(StreamFixture, FuzzedStreamsFailOrPlayCleanly)
{
    // Long enough that most of the bytes are audio pages after the headers' few kilobytes.
    const std::vector<unsigned char> ogg = OggOf(88200, 2, 44100);
    std::vector<std::vector<unsigned char>> cases;
    for (size_t cut : {size_t(4), size_t(27), size_t(58), ogg.size() / 8, ogg.size() / 3, ogg.size() / 2, ogg.size() - 1})
        cases.emplace_back(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(cut));
    uint32_t seed = 12345;
    for (int flip = 0; flip < 60; ++flip)
    {
        std::vector<unsigned char> damaged = ogg;
        for (int bit = 0; bit < 1 + flip % 4; ++bit)
        {
            seed = seed * 1664525u + 1013904223u;
            // The first flips hit the headers, the later ones anywhere.
            const size_t span = flip < 30 ? std::min<size_t>(damaged.size(), 4000) : damaged.size();
            const size_t at = (seed >> 8) % span;
            damaged[at] = static_cast<unsigned char>(damaged[at] ^ (1u << (seed & 7u)));
        }
        cases.push_back(damaged);
    }
    int opened = 0;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        Sound* sound = nullptr;
        const Result result = system->createSound(cases[i].data(), cases[i].size(), kModeCreateStream | kModeOpenMemory, nullptr, &sound);
        if (result != kOk)
        {
            EXPECT_EQ(sound, nullptr) << i;
            continue;
        }
        ++opened;
        const std::vector<float> out = Mix(sound, 96000, true);
        for (float sample : out)
            ASSERT_TRUE(std::isfinite(sample)) << i;
        sound->release();
    }
    EXPECT_GT(opened, 0);
}
}  // namespace
