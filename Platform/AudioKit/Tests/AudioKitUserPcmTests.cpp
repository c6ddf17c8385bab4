// Sounds the caller feeds through the PCM callbacks (kModeOpenUser): a sample read whole at creation, a stream read
// chunk by chunk as its channel plays (moved by the set-position callback where it is not read in order), a failing
// read heard as silence, bad creation data refused, and no read after the sound was released.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Platform/AudioKit/AudioKitSystem.h"

using namespace AudioKit;

namespace
{
// The caller's side: frame f of channel c is Value(f, c); it counts reads and keeps the moves asked for.
struct Feeder
{
    // The next frame to serve: reads move it forward, and SetPosition sets it outright.
    uint32_t position = 0;
    // Has to match rawChannels in the creation data, since ReadPcm uses it to turn bytes into
    // frames: 1024 bytes are 256 mono frames but 128 stereo ones.
    int channels = 1;
    int reads = 0;
    bool fail = false;
    std::vector<uint32_t> moves;
    // A sawtooth over 100 frames, with the second channel raised by 0.125 to tell the sides apart.
    // The largest value is 99 / 128 + 0.125 = 0.898, so it stays below full scale.
    static float Value(uint32_t frame, int channel) { return static_cast<float>(frame % 100) / 128.0f + (channel == 1 ? 0.125f : 0.0f); }
};

// Works only for sounds created with userData pointing at a Feeder. A sample is read inside
// createSound, so the pointer must be in the creation data and cannot be set afterwards.
Feeder& FeederOf(Sound* sound)
{
    void* data = nullptr;
    sound->getUserData(&data);
    return *static_cast<Feeder*>(data);
}

Result ReadPcm(Sound* sound, void* data, uint32_t bytes)
{
    Feeder& feeder = FeederOf(sound);
    ++feeder.reads;
    const uint32_t frames = bytes / (sizeof(float) * static_cast<uint32_t>(feeder.channels));
    if (feeder.fail)
    {
        // A failing read still uses up its frames, so that later reads line up with the kit's own
        // position; without this, the first good read would serve frame 0 where frame 512 is due.
        feeder.position += frames;
        return kErrFileBad;
    }
    float* out = static_cast<float*>(data);
    for (uint32_t f = 0; f < frames; ++f, ++feeder.position)
        for (int c = 0; c < feeder.channels; ++c)
            out[f * static_cast<uint32_t>(feeder.channels) + static_cast<uint32_t>(c)] = Feeder::Value(feeder.position, c);
    return kOk;
}

// Records each move as well as obeying it, so tests can check how often the kit repositions the
// caller and where to.
Result SetPosition(Sound* sound, int, uint32_t position, TimeUnit unit)
{
    EXPECT_EQ(unit, kTimeUnitPcm);
    Feeder& feeder = FeederOf(sound);
    feeder.moves.push_back(position);
    feeder.position = position;
    return kOk;
}

struct UserPcmFixture : ::testing::Test
{
    System* system = nullptr;
    Feeder feeder;
    CreateSoundInfo info;
    void SetUp() override
    {
        ASSERT_EQ(System::Create(&system), kOk);
        system->setOutput(OutputType::kNoSound);
        // The same rate as the sounds, so one mixed frame is one fed frame and samples can be
        // compared by index.
        ASSERT_EQ(system->setSoftwareFormat(48000), kOk);
        ASSERT_EQ(system->init(16), kOk);
        info.rawChannels = 1;
        info.rawFrequency = 48000;
        // In bytes: 1000 mono frames of four bytes each.
        info.length = 1000 * sizeof(float);
        info.pcmRead = &ReadPcm;
        info.pcmSetPosition = &SetPosition;
        // Also in bytes: 256 frames a read in mono, and half as many once a test switches to
        // stereo.
        info.decodeBufferSize = 256 * sizeof(float);
        info.userData = &feeder;
    }
    // Runs before the fixture's members are destroyed, so the feeder is still there for as long as
    // the system could call back into it.
    void TearDown() override { system->release(); }
    // Plays the sound centred and mixes `frames`; the left side, which for a mono sound is its sample x cos(pi/4).
    std::vector<float> MixLeft(Sound* sound, uint32_t frames, bool loop = false)
    {
        Channel* channel = nullptr;
        // Starts paused so that the loop mode is set before any frame is mixed.
        EXPECT_EQ(system->playSound(sound, nullptr, true, &channel), kOk);
        if (channel == nullptr)
            return {};
        if (loop)
            channel->setMode(kModeLoopNormal);
        channel->setPaused(false);
        std::vector<float> out(static_cast<size_t>(frames) * kMixChannels);
        EXPECT_EQ(system->mixFrames(out.data(), frames), kOk);
        std::vector<float> left(frames);
        for (uint32_t f = 0; f < frames; ++f)
            left[f] = out[2 * f];
        return left;
    }
};

constexpr float kAudioKitUserPcmCentre = 0.70710678f;

TEST_F(UserPcmFixture, ASampleIsReadWholeAtCreationFromItsStart)
{
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(nullptr, 0, kModeOpenUser | kModeCreateSample, &info, &sound), kOk);
    EXPECT_EQ(feeder.moves, std::vector<uint32_t>{0});
    // Three full reads make 768 frames and the fourth brings the last 232.
    EXPECT_EQ(feeder.reads, 4);  // 1000 frames, 256 a read
    uint32_t frames = 0;
    ASSERT_EQ(sound->getLength(&frames, kTimeUnitPcm), kOk);
    EXPECT_EQ(frames, 1000u);
    ASSERT_EQ(sound->FrameCount(), 1000u);
    // Frames 255 and 256 lie on either side of the seam between two reads; 0 and 999 are the ends.
    for (uint32_t f : {0u, 255u, 256u, 999u})
        EXPECT_FLOAT_EQ(sound->Frames()[f], Feeder::Value(f, 0)) << f;
    const std::vector<float> left = MixLeft(sound, 300);
    EXPECT_EQ(feeder.reads, 4);  // playing reads nothing more
    // Value(150, 0) is 50 / 128 = 0.3906, and 0.2762 after the centre gain.
    EXPECT_NEAR(left[150], Feeder::Value(150, 0) * kAudioKitUserPcmCentre, 1e-5f);
    sound->release();
}

TEST_F(UserPcmFixture, AStreamIsReadAsItsChannelPlaysAndMovedBackWhereItLoops)
{
    info.rawChannels = 2;
    info.length = 1000 * 2 * sizeof(float);
    feeder.channels = 2;
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(nullptr, 0, kModeOpenUser | kModeCreateStream, &info, &sound), kOk);
    // Unlike a sample, a stream asks for nothing until its channel plays.
    EXPECT_EQ(feeder.reads, 0);
    EXPECT_TRUE(feeder.moves.empty());
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(sound, nullptr, true, &channel), kOk);
    channel->setMode(kModeLoopNormal);
    channel->setPaused(false);
    std::vector<float> out(1500 * kMixChannels);
    ASSERT_EQ(system->mixFrames(out.data(), 1500), kOk);
    // 128 frames a read; the first read and the loop's start each move the caller.
    EXPECT_EQ(feeder.moves, (std::vector<uint32_t>{0, 0}));
    // 1500 frames at 128 a read take at least 12 reads; a lower bound leaves room for the kit to
    // read ahead.
    EXPECT_GE(feeder.reads, 12);
    // 999 and 1000 straddle the loop point: the second must be frame 0 again.
    for (uint32_t f : {10u, 700u, 999u, 1000u, 1499u})
    {
        // No centre gain here: a stereo sound's sides come through at full level.
        EXPECT_NEAR(out[2 * f], Feeder::Value(f % 1000, 0), 1e-5f) << f;
        EXPECT_NEAR(out[2 * f + 1], Feeder::Value(f % 1000, 1), 1e-5f) << f;
    }
    sound->release();
}

TEST_F(UserPcmFixture, AFailingReadIsHeardAsSilenceAndTheStreamPlaysOn)
{
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(nullptr, 0, kModeOpenUser | kModeCreateStream, &info, &sound), kOk);
    // Set before the first mix, because that is when the stream starts to read.
    feeder.fail = true;
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(sound, nullptr, false, &channel), kOk);
    // 300 frames need two reads of 256, and both of them fail.
    std::vector<float> out(300 * kMixChannels);
    ASSERT_EQ(system->mixFrames(out.data(), 300), kOk);
    for (float sample : out)
        ASSERT_EQ(sample, 0.0f);
    // The reads of frames 0..511 failed; the one from 512 on is heard.
    feeder.fail = false;
    ASSERT_EQ(system->mixFrames(out.data(), 300), kOk);
    bool playing = false;
    channel->isPlaying(&playing);
    EXPECT_TRUE(playing);
    // This mix begins at frame 300, so index 200 is frame 500, still inside the failed second
    // read; index 250 is frame 550, from the first good one.
    EXPECT_EQ(out[2 * 200], 0.0f);
    EXPECT_NEAR(out[2 * 250], Feeder::Value(550, 0) * kAudioKitUserPcmCentre, 1e-5f);
    sound->release();
}

TEST_F(UserPcmFixture, BadCreationDataIsRefused)
{
    struct Case
    {
        const char* what;
        int channels;
        int frequency;
        uint32_t length;
        bool read;
    };
    // Each row spoils one thing. 4000 bytes would be a valid length, while 7 bytes fall short of
    // one stereo frame of 8.
    const Case cases[] = {
        {"no read callback", 1, 48000, 4000, false},
        {"no channels", 0, 48000, 4000, true},
        {"three channels", 3, 48000, 4000, true},
        {"a rate below the kit's", 1, 10, 4000, true},
        {"shorter than a frame", 2, 48000, 7, true},
    };
    for (const Case& c : cases)
        for (Mode kind : {kModeCreateSample, kModeCreateStream})
        {
            // A fresh copy of the valid data each time, so nothing carries over from one case to
            // the next.
            CreateSoundInfo bad = info;
            bad.rawChannels = c.channels;
            bad.rawFrequency = c.frequency;
            bad.length = c.length;
            bad.pcmRead = c.read ? &ReadPcm : nullptr;
            Sound* sound = nullptr;
            EXPECT_EQ(system->createSound(nullptr, 0, kModeOpenUser | kind, &bad, &sound), kErrInvalidParam) << c.what;
            EXPECT_EQ(sound, nullptr) << c.what;
        }
    Sound* sound = nullptr;
    EXPECT_EQ(system->createSound(nullptr, 0, kModeOpenUser | kModeCreateStream, nullptr, &sound), kErrInvalidParam);
    // The refusals must come before any callback is used.
    EXPECT_EQ(feeder.reads, 0);
}

TEST_F(UserPcmFixture, AReleasedStreamIsNeverReadAgain)
{
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(nullptr, 0, kModeOpenUser | kModeCreateStream, &info, &sound), kOk);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(sound, nullptr, false, &channel), kOk);
    std::vector<float> out(200 * kMixChannels);
    ASSERT_EQ(system->mixFrames(out.data(), 200), kOk);
    const int reads = feeder.reads;
    EXPECT_GT(reads, 0);
    ASSERT_EQ(sound->release(), kOk);
    // The first mix took 200 of the 256 frames read, so going on for another 200 would need a
    // second read; an unchanged count therefore shows that the release ended the channel's
    // reading.
    ASSERT_EQ(system->mixFrames(out.data(), 200), kOk);
    EXPECT_EQ(feeder.reads, reads);
    for (float sample : out)
        ASSERT_EQ(sample, 0.0f);
}
}  // namespace
