/*
 * Drives the mixer by hand on the no-sound output and compares the frames it returns with values
 * worked out from gains, pan and position. A fixture creates the system, and each of its tests
 * calls Init, makes sounds, plays them on channels and pulls blocks through Mix. Pulling a block
 * also moves the DSP clock and the playing channels on, so the order and size of the Mix calls are
 * part of what a test checks. Constant sounds make an output sample equal to its gain, which lets
 * levels be read straight from the mix.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Platform/AudioKit/AudioKitSystem.h"

using namespace AudioKit;

namespace
{
constexpr float kPi = 3.14159265358979323846f;

// SetUp stops short of init so that each test can choose its channel counts. A test has to call
// Init before it plays anything.
struct KitFixture : ::testing::Test
{
    System* system = nullptr;

    void SetUp() override
    {
        ASSERT_EQ(System::Create(&system), kOk);
        system->setOutput(OutputType::kNoSound);
    }
    void TearDown() override { system->release(); }
    // channels is the size of the pool playSound draws from, and real is how many of them are
    // heard at once. The real count is set before init.
    void Init(int channels = 32, int real = 64)
    {
        ASSERT_EQ(system->setSoftwareChannels(real), kOk);
        ASSERT_EQ(system->init(channels), kOk);
    }
    // Each channel gets the same sine, interleaved. The frame count is truncated: 0.5 s at 48000
    // Hz gives 24000 frames.
    Sound* Sine(float hz, int rate, float seconds, int channels = 1)
    {
        uint32_t frames = static_cast<uint32_t>(seconds * static_cast<float>(rate));
        std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
        for (uint32_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                samples[static_cast<size_t>(i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] = std::sin(2.0f * kPi * hz * static_cast<float>(i) / static_cast<float>(rate));
        Sound* sound = nullptr;
        EXPECT_EQ(system->createSoundFromFrames(samples.data(), frames, channels, rate, kModeLoopOff, &sound), kOk);
        return sound;
    }
    Sound* Constant(float value, uint32_t frames, int rate = 48000)
    {
        std::vector<float> samples(frames, value);
        Sound* sound = nullptr;
        EXPECT_EQ(system->createSoundFromFrames(samples.data(), frames, 1, rate, kModeLoopOff, &sound), kOk);
        return sound;
    }
    // Returns interleaved stereo, so frame i has its left sample at 2 * i and its right at 2 * i +
    // 1. Each call continues where the previous block ended.
    std::vector<float> Mix(uint32_t frames)
    {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        EXPECT_EQ(system->mixFrames(out.data(), frames), kOk);
        return out;
    }
};

// side is the offset into each stereo pair: 0 for left, 1 for right.
float PeakOf(const std::vector<float>& mix, int side)
{
    float peak = 0.0f;
    for (size_t i = static_cast<size_t>(side); i < mix.size(); i += 2)
        peak = std::max(peak, std::fabs(mix[i]));
    return peak;
}

TEST_F(KitFixture, PansAMonoSineByTheDocumentedLaw)
{
    Init();
    Sound* sine = Sine(440.0f, 48000, 0.5f);
    Channel* channel = nullptr;
    // Started paused, so volume and pan are in place before the first frame is mixed.
    ASSERT_EQ(system->playSound(sine, nullptr, true, &channel), kOk);
    channel->setVolume(0.5f);
    channel->setPan(-0.5f);
    channel->setPaused(false);
    std::vector<float> mix = Mix(4800);
    PanGains law = MonoPanGains(-0.5f);
    // At the mix rate each output frame is the sound's frame, so the ratio is exact wherever the sine is not ~0.
    for (size_t i = 1; i < 4800; ++i)
    {
        float source = std::sin(2.0f * kPi * 440.0f * static_cast<float>(i) / 48000.0f);
        EXPECT_NEAR(mix[2 * i], source * 0.5f * law.left, 1e-5f);
        EXPECT_NEAR(mix[2 * i + 1], source * 0.5f * law.right, 1e-5f);
    }
    // The pan maps to an angle of (pan + 1) * pi / 4. For -0.5 that is pi / 8, giving about 0.924
    // left and 0.383 right.
    EXPECT_NEAR(law.left, std::cos(0.25f * kPi * 0.5f), 1e-6f);
    EXPECT_NEAR(law.right, std::sin(0.25f * kPi * 0.5f), 1e-6f);
}

TEST(AudioKitPanLaw, IsConstantPowerForMonoAndBalanceForStereo)
{
    for (float pan : {-1.0f, -0.5f, 0.0f, 0.3f, 1.0f})
    {
        PanGains mono = MonoPanGains(pan);
        // The squares of the two gains add up to 1 at each pan, so a mono sound keeps its power as
        // it moves; the centre gives 0.7071 per side and not 0.5.
        EXPECT_NEAR(mono.left * mono.left + mono.right * mono.right, 1.0f, 1e-6f) << pan;
    }
    EXPECT_NEAR(MonoPanGains(0.0f).left, 0.70710678f, 1e-6f);
    EXPECT_FLOAT_EQ(StereoPanGains(0.0f).left, 1.0f);
    // Stereo balance only turns down the side panned away from: at -0.25 the right falls to 1 -
    // 0.25 = 0.75 and the left stays at 1.
    EXPECT_FLOAT_EQ(StereoPanGains(-0.25f).right, 0.75f);
    EXPECT_FLOAT_EQ(StereoPanGains(-0.25f).left, 1.0f);
}

TEST_F(KitFixture, GroupGainsMultiplyDownTheTreeAndMuteSilences)
{
    Init();
    ChannelGroup* outer = nullptr;
    ChannelGroup* inner = nullptr;
    ASSERT_EQ(system->createChannelGroup("outer", &outer), kOk);
    ASSERT_EQ(system->createChannelGroup("inner", &inner), kOk);
    ASSERT_EQ(outer->addGroup(inner), kOk);
    EXPECT_EQ(inner->addGroup(outer), kErrInvalidParam);  // no cycles
    outer->setVolume(0.5f);
    inner->setVolume(0.25f);
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    master->setVolume(0.8f);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(Constant(1.0f, 4096), inner, false, &channel), kOk);
    std::vector<float> mix = Mix(256);
    // Index 10 is the left sample of frame 5. The three group gains give 0.1, and the centre pan
    // brings it to about 0.0707.
    EXPECT_NEAR(mix[10], 0.5f * 0.25f * 0.8f * 0.70710678f, 1e-6f);
    outer->setMute(true);
    mix = Mix(256);
    EXPECT_EQ(PeakOf(mix, 0), 0.0f);
    // Mute silences the channel without ending it. The sound's 4096 frames outlast the two blocks
    // of 256, so it has not run out either.
    bool playing = false;
    channel->isPlaying(&playing);
    EXPECT_TRUE(playing);
}

// A group beside the master keeps sounding while the master is muted, paused or turned down (with a unit on it, as
// the engine's master has), and a released one hands its channels to the master.
TEST_F(KitFixture, AnOutputGroupBesideTheMasterIgnoresTheMastersMuteVolumeAndPause)
{
    Init();
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    DSP* unit = nullptr;
    ASSERT_EQ(system->createDSPByType(DSPType::Mixer, &unit), kOk);
    ASSERT_EQ(master->addDSP(unit, 0), kOk);
    ChannelGroup* beside = nullptr;
    ASSERT_EQ(system->createOutputGroup("beside", &beside), kOk);
    // Preset to the master, so the null read back proves that the call wrote its answer. The -1
    // below serves the same end.
    ChannelGroup* parent = master;
    ASSERT_EQ(beside->getParentGroup(&parent), kOk);
    EXPECT_EQ(parent, nullptr);
    int underMaster = -1;
    master->getNumGroups(&underMaster);
    EXPECT_EQ(underMaster, 0);
    Channel* underneath = nullptr;
    Channel* besideChannel = nullptr;
    ASSERT_EQ(system->playSound(Constant(1.0f, 48000), nullptr, false, &underneath), kOk);
    ASSERT_EQ(system->playSound(Constant(0.5f, 48000), beside, false, &besideChannel), kOk);
    // Hard left and hard right give each group a side of its own, so one mix shows both levels
    // apart.
    underneath->setPan(-1.0f);
    besideChannel->setPan(1.0f);
    master->setMute(true);
    master->setPaused(true);
    master->setVolume(0.1f);
    std::vector<float> mix = Mix(512);
    EXPECT_LT(PeakOf(mix, 0), 1e-6f);
    // Full right has a gain of 1, so the constant 0.5 arrives unchanged. Had the master's volume
    // reached it, this would read 0.05.
    EXPECT_NEAR(mix[2 * 300 + 1], 0.5f, 1e-6f);
    // Its own mute still silences it.
    beside->setMute(true);
    EXPECT_EQ(PeakOf(Mix(256), 1), 0.0f);
    beside->setMute(false);
    // Released, its channel plays on under the master, which now silences it too.
    ASSERT_EQ(beside->release(), kOk);
    EXPECT_EQ(PeakOf(Mix(256), 1), 0.0f);
    // Opening the master again brings the sound back, which shows that the channel survived the
    // release and that the master was what silenced it.
    master->setMute(false);
    master->setPaused(false);
    master->setVolume(1.0f);
    EXPECT_GT(PeakOf(Mix(256), 1), 0.4f);
    ASSERT_EQ(system->createOutputGroup("late", nullptr), kErrInvalidParam);
}

TEST_F(KitFixture, ResamplesLinearlyByFrequency)
{

    Init();
    // A ramp at half the mix rate: every other output frame lies halfway between two source frames.
    std::vector<float> ramp(64);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 64.0f;
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSoundFromFrames(ramp.data(), 64, 1, 24000, kModeLoopOff, &sound), kOk);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(sound, nullptr, false, &channel), kOk);
    // Hard left puts a gain of 1 on the left side, so the ramp's values can be read without a pan
    // factor.
    channel->setPan(-1.0f);
    std::vector<float> mix = Mix(200);
    // Output frame 3 reads source position 3 * 24000 / 48000 = 1.5, halfway between 1/64 and 2/64.
    // Frame 10 lands exactly on source frame 5.
    EXPECT_NEAR(mix[2 * 3], 1.5f / 64.0f, 1e-6f);
    EXPECT_NEAR(mix[2 * 10], 5.0f / 64.0f, 1e-6f);
    // 64 source frames at half speed last 128 output frames; the rest of the block is silent.
    EXPECT_EQ(mix[2 * 150], 0.0f);
}

TEST_F(KitFixture, StartsSampleExactlyAtItsDspClockDelay)
{
    Init();
    uint64_t clock = 0;
    Mix(1000);
    system->getDSPClock(&clock);
    EXPECT_EQ(clock, 1000u);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(Constant(1.0f, 10000), nullptr, true, &channel), kOk);
    // The extra 17 frames keep the start off a round offset, so a start rounded to a block
    // boundary would fail.
    uint64_t start = clock + 2048 + 17;
    // The 64-bit clock value goes in as its high and low 32-bit halves. The channel is still
    // paused, so the delay is set before it can sound.
    channel->setDelay(DelayType::kDspClockStart, static_cast<uint32_t>(start >> 32), static_cast<uint32_t>(start));
    channel->setPaused(false);
    std::vector<float> mix = Mix(4096);
    // The block begins at clock 1000, so the start falls on its frame 2065. Frame 2064 is still
    // silent, and 2065 carries the centre gain of about 0.707.
    EXPECT_EQ(mix[2 * (2048 + 16)], 0.0f);
    EXPECT_GT(mix[2 * (2048 + 17)], 0.5f);
}

struct EndRecord
{
    int ends = 0;
    Channel* last = nullptr;
};

// The record travels as the channel's own user data, not through the callback's argument. It stays
// null if none was set, and the end is then not counted.
Result RecordEnd(Channel* channel, ChannelCallbackType type, void* userData)
{
    (void)userData;
    EndRecord* record = nullptr;
    channel->getUserData(reinterpret_cast<void**>(&record));
    if (type == ChannelCallbackType::kEnd && record != nullptr)
    {
        ++record->ends;
        record->last = channel;
    }
    return kOk;
}

TEST_F(KitFixture, EndCallbacksRunInsideStopAndFromUpdate)
{
    Init();
    // The record is gone before TearDown releases the system, so both channels have to end inside
    // the test body.
    EndRecord record;
    Channel* stopped = nullptr;
    ASSERT_EQ(system->playSound(Constant(1.0f, 100000), nullptr, false, &stopped), kOk);
    stopped->setUserData(&record);
    stopped->setCallback(&RecordEnd);
    // The callback runs before stop returns, so the count can be checked on the next line.
    stopped->stop();
    EXPECT_EQ(record.ends, 1);
    EXPECT_EQ(record.last, stopped);

    Channel* ending = nullptr;
    ASSERT_EQ(system->playSound(Constant(1.0f, 100), nullptr, false, &ending), kOk);
    ending->setUserData(&record);
    ending->setCallback(&RecordEnd);
    // The 100-frame sound runs out inside this block, but its callback waits for update, which
    // keeps host code out of the mixing call.
    Mix(1024);
    EXPECT_EQ(record.ends, 1);  // not on the mixer's side
    system->update();
    EXPECT_EQ(record.ends, 2);
    bool playing = true;
    ending->isPlaying(&playing);
    EXPECT_FALSE(playing);
}

TEST_F(KitFixture, VirtualVoicesBeyondTheRealCountAdvanceUnheard)
{
    Init(8, 2);
    Channel* channels[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(system->playSound(Constant(0.1f, 48000), nullptr, false, &channels[i]), kOk);
        // A lower number is more important: 0 beats 128. The first two channels tie at 128, and
        // the earlier one in the pool keeps its voice.
        channels[i]->setPriority(i == 2 ? 0 : 128);
    }
    std::vector<float> mix = Mix(512);
    // The two heard voices: the most important (the third) and the first in the pool.
    EXPECT_NEAR(mix[0], 2.0f * 0.1f * 0.70710678f, 1e-6f);
    bool isVirtualVoice = false;
    channels[1]->isVirtual(&isVirtualVoice);
    EXPECT_TRUE(isVirtualVoice);
    uint32_t position = 0;
    channels[1]->getPosition(&position, kTimeUnitPcm);
    // The unheard voice has moved on by the whole block, so it would come back in at the right
    // place and not from where it went silent.
    EXPECT_EQ(position, 512u);
}

TEST_F(KitFixture, RunsOutOfVirtualChannels)
{
    Init(2);
    Sound* sound = Constant(1.0f, 1000);
    Channel* channel = nullptr;
    EXPECT_EQ(system->playSound(sound, nullptr, false, &channel), kOk);
    EXPECT_EQ(system->playSound(sound, nullptr, false, &channel), kOk);
    // A failed play also clears the caller's pointer, which until now held the second channel.
    EXPECT_EQ(system->playSound(sound, nullptr, false, &channel), kErrChannelAlloc);
    EXPECT_EQ(channel, nullptr);
}

TEST_F(KitFixture, ReleasingASoundStopsItsChannels)
{
    Init();
    Sound* sound = Constant(1.0f, 100000);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(sound, nullptr, false, &channel), kOk);
    // The channel handle can still be asked after its sound is gone, and it reports that it has
    // stopped. The mix that follows must not read the released samples.
    EXPECT_EQ(sound->release(), kOk);
    bool playing = true;
    channel->isPlaying(&playing);
    EXPECT_FALSE(playing);
    EXPECT_EQ(PeakOf(Mix(256), 0), 0.0f);
}

TEST(AudioKitResults, HaveTexts)
{
    EXPECT_STREQ(ErrorString(0), "No errors.");
    // 96 and -3 get the fallback text, so a negative code is handled as well as one that is too
    // large.
    EXPECT_STREQ(ErrorString(96), "Unknown error.");
    EXPECT_STREQ(ErrorString(-3), "Unknown error.");
}

TEST(AudioKitOutput, FallsBackToNoSoundWhenTheDeviceDoesNotOpenAndStillSteps)
{
    System* system = nullptr;
    ASSERT_EQ(System::Create(&system), kOk);
    system->setOutput(OutputType::kNoSound);
    ASSERT_EQ(system->init(4), kOk);
    std::vector<float> out(2048);
    EXPECT_EQ(system->mixFrames(out.data(), 1024), kOk);
    // With the no-sound output chosen, mixFrames still produces blocks, while renderOutput has no
    // device to read back from and answers an error.
    EXPECT_EQ(system->renderOutput(out.data(), 1024), kErrOutputInit);
    system->release();
}
}  // namespace
