// Channels that play a unit (playDSP): the unit's own frames through the channel's settings, its pulls block by
// block, and how the channel ends.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Platform/AudioKit/AudioKitSystem.h"

using namespace AudioKit;

namespace
{
constexpr uint32_t kBlock = 1024;

// A ramp that goes on across pulls: left n / 4096, right -n / 4096 for the n-th frame the unit gives. Linear
// interpolation of a ramp is exact, so any frame the channel plays can be told from the position it played.
struct Ramp
{
    uint32_t given = 0;
    int pulls = 0;
    uint32_t lastLength = 0;
    float lastInput = 1.0f;
};

float RampLeft(double frame)
{
    return static_cast<float>(frame / 4096.0);
}

Result WriteRamp(DSPState* state, const float* in, float* out, uint32_t length, int inChannels, int outChannels)
{
    Ramp& ramp = *static_cast<Ramp*>(state->userData);
    ++ramp.pulls;
    ramp.lastLength = length;
    ramp.lastInput = 0.0f;
    for (size_t i = 0; i < static_cast<size_t>(length) * static_cast<size_t>(inChannels); ++i)
        ramp.lastInput = std::max(ramp.lastInput, std::fabs(in[i]));
    EXPECT_EQ(outChannels, 2);
    for (uint32_t frame = 0; frame < length; ++frame, ++ramp.given)
    {
        out[2 * frame] = RampLeft(ramp.given);
        out[2 * frame + 1] = -RampLeft(ramp.given);
    }
    return kOk;
}

int s_Ended = 0;
Result CountEnd(Channel*, ChannelCallbackType type, void*)
{
    if (type == ChannelCallbackType::kEnd)
        ++s_Ended;
    return kOk;
}

struct UnitChannelFixture : ::testing::Test
{
    System* system = nullptr;
    Ramp ramp;

    void SetUp() override
    {
        s_Ended = 0;
        ASSERT_EQ(System::Create(&system), kOk);
        system->setOutput(OutputType::kNoSound);
        ASSERT_EQ(system->init(4), kOk);
    }
    void TearDown() override { system->release(); }
    DSP* MakeRamp()
    {
        DSPDescription description{};
        std::strcpy(description.name, "ramp");
        description.read = &WriteRamp;
        description.userData = &ramp;
        DSP* dsp = nullptr;
        EXPECT_EQ(system->createDSP(&description, &dsp), kOk);
        return dsp;
    }
    Channel* Play(DSP* dsp, ChannelGroup* group = nullptr, bool paused = false)
    {
        Channel* channel = nullptr;
        EXPECT_EQ(system->playDSP(dsp, group, paused, &channel), kOk);
        if (channel != nullptr)
            channel->setCallback(&CountEnd);
        return channel;
    }
    std::vector<float> Mix(uint32_t frames)
    {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        EXPECT_EQ(system->mixFrames(out.data(), frames), kOk);
        return out;
    }
    // Every frame of the mix against the ramp at position first + step * frame, times the sides' gains.
    static void ExpectRamp(const std::vector<float>& mix, double first, double step, float left, float right)
    {
        for (size_t frame = 0; frame < mix.size() / 2; ++frame)
        {
            const float value = RampLeft(first + step * static_cast<double>(frame));
            ASSERT_NEAR(mix[2 * frame], value * left, 1e-5f) << "frame " << frame;
            ASSERT_NEAR(mix[2 * frame + 1], -value * right, 1e-5f) << "frame " << frame;
        }
    }
};

// The unit's frames are heard as it gives them, from its first frame, across output blocks that do not line up with
// its pulls (1500 frames are a block and 476); each pull is one whole block with a silent input.
TEST_F(UnitChannelFixture, APlayedUnitIsHeardFrameForFrameFromItsFirstFrame)
{
    Play(MakeRamp());
    ExpectRamp(Mix(1500), 0.0, 1.0, 1.0f, 1.0f);
    ExpectRamp(Mix(3000), 1500.0, 1.0, 1.0f, 1.0f);
    EXPECT_EQ(ramp.pulls, 5);
    EXPECT_EQ(ramp.lastLength, kBlock);
    EXPECT_EQ(ramp.lastInput, 0.0f);
}

// The channel's volume, stereo pan, group volume, frequency (resampled across pulls) and 3D level apply as to a
// sound's channel.
TEST_F(UnitChannelFixture, TheChannelsSettingsApplyToTheUnitsFrames)
{
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("g", &group), kOk);
    Channel* channel = Play(MakeRamp(), group);
    float frequency = 0.0f;
    ASSERT_EQ(channel->getFrequency(&frequency), kOk);
    EXPECT_EQ(frequency, 48000.0f);
    ASSERT_EQ(channel->setVolume(0.5f), kOk);
    ASSERT_EQ(channel->setPan(-0.5f), kOk);
    ASSERT_EQ(group->setVolume(0.5f), kOk);
    ExpectRamp(Mix(kBlock), 0.0, 1.0, 0.25f, 0.125f);

    ASSERT_EQ(channel->setPan(0.0f), kOk);
    ASSERT_EQ(channel->setFrequency(24000.0f), kOk);
    ExpectRamp(Mix(3 * kBlock), kBlock, 0.5, 0.25f, 0.25f);
    ASSERT_EQ(channel->setFrequency(72000.0f), kOk);
    ExpectRamp(Mix(kBlock), 2.5 * kBlock, 1.5, 0.25f, 0.25f);

    // Fully 3D at twice the min distance: min / distance.
    const Vector3 place{0.0f, 0.0f, 2.0f};
    ASSERT_EQ(channel->set3DAttributes(&place, nullptr), kOk);
    ASSERT_EQ(channel->set3DPanLevel(1.0f), kOk);
    ASSERT_EQ(channel->setFrequency(48000.0f), kOk);
    ExpectRamp(Mix(kBlock), 4.0 * kBlock, 1.0, 0.125f, 0.125f);
}

// Paused, the channel neither sounds nor pulls; it goes on from where it was. Bypassed or inactive, the unit gives
// its silent input; a muted group silences it.
TEST_F(UnitChannelFixture, PauseHoldsThePullsAndBypassOrMuteSilence)
{
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("g", &group), kOk);
    DSP* unit = MakeRamp();
    Channel* channel = Play(unit, group, true);
    for (float sample : Mix(2 * kBlock))
        ASSERT_EQ(sample, 0.0f);
    EXPECT_EQ(ramp.pulls, 0);
    ASSERT_EQ(channel->setPaused(false), kOk);
    ExpectRamp(Mix(kBlock), 0.0, 1.0, 1.0f, 1.0f);

    const struct
    {
        bool bypass;
        bool active;
        bool mute;
    } silencers[] = {{true, true, false}, {false, false, false}, {false, true, true}};
    for (const auto& s : silencers)
    {
        unit->setBypass(s.bypass);
        unit->setActive(s.active);
        group->setMute(s.mute);
        for (float sample : Mix(kBlock))
            ASSERT_EQ(sample, 0.0f) << s.bypass << s.active << s.mute;
    }
    unit->setBypass(false);
    unit->setActive(true);
    group->setMute(false);
    const int pulls = ramp.pulls;
    Mix(kBlock);
    EXPECT_EQ(ramp.pulls, pulls + 1);
}

// A DSP-clock delay starts the unit on its sample; stop ends the channel with its end callback and frees the unit
// to play again, from where it left off.
TEST_F(UnitChannelFixture, DelayStopAndPlayingAgain)
{
    DSP* unit = MakeRamp();
    Channel* channel = Play(unit, nullptr, true);
    ASSERT_EQ(channel->setDelay(DelayType::kDspClockStart, 0, 100), kOk);
    ASSERT_EQ(channel->setPaused(false), kOk);
    const std::vector<float> mix = Mix(200);
    for (uint32_t frame = 0; frame < 200; ++frame)
        ASSERT_NEAR(mix[2 * frame], frame < 100 ? 0.0f : RampLeft(frame - 100), 1e-6f) << frame;
    EXPECT_EQ(unit->PlayingChannel(), channel);

    ASSERT_EQ(channel->stop(), kOk);
    EXPECT_EQ(s_Ended, 1);
    EXPECT_EQ(unit->PlayingChannel(), nullptr);
    bool playing = true;
    channel->isPlaying(&playing);
    EXPECT_FALSE(playing);
    for (float sample : Mix(kBlock))
        ASSERT_EQ(sample, 0.0f);

    Play(unit);
    ExpectRamp(Mix(kBlock), static_cast<double>(kBlock), 1.0, 1.0f, 1.0f);
}

// Releasing a played unit stops its channel first (the end callback runs); no later block pulls it.
TEST_F(UnitChannelFixture, ReleasingAPlayedUnitStopsItsChannelFirst)
{
    DSP* unit = MakeRamp();
    Channel* channel = Play(unit);
    Mix(kBlock);
    ASSERT_EQ(unit->release(), kOk);
    EXPECT_EQ(s_Ended, 1);
    bool playing = true;
    channel->isPlaying(&playing);
    EXPECT_FALSE(playing);
    const int pulls = ramp.pulls;
    for (float sample : Mix(2 * kBlock))
        ASSERT_EQ(sample, 0.0f);
    EXPECT_EQ(ramp.pulls, pulls);
}

// One channel per unit and no chain beside it; playDSP takes the unit off its chain; a full pool answers 10; a
// unit channel has no position to seek; mode 82 loops.
TEST_F(UnitChannelFixture, WhatPlayDSPRefuses)
{
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("g", &group), kOk);
    DSP* unit = MakeRamp();
    ASSERT_EQ(group->addDSP(unit, 0), kOk);
    Channel* channel = Play(unit);
    int count = -1;
    group->getNumDSPs(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(group->addDSP(unit, 0), kErrInvalidParam);
    Channel* second = reinterpret_cast<Channel*>(1);
    EXPECT_EQ(system->playDSP(unit, nullptr, false, &second), kErrInvalidParam);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(system->playDSP(nullptr, nullptr, false, &second), kErrInvalidParam);
    DSP* head = nullptr;
    ASSERT_EQ(group->getDSPHead(&head), kOk);
    EXPECT_EQ(system->playDSP(head, nullptr, false, &second), kErrInvalidParam);

    for (int i = 0; i < 3; ++i)
        Play(MakeRamp());
    EXPECT_EQ(system->playDSP(MakeRamp(), nullptr, false, &second), kErrChannelAlloc);
    EXPECT_EQ(second, nullptr);

    uint32_t position = 0;
    EXPECT_EQ(channel->setPosition(0, kTimeUnitPcm), kErrInvalidParam);
    EXPECT_EQ(channel->getPosition(&position, kTimeUnitPcm), kErrInvalidParam);
    ASSERT_EQ(channel->setMode(kModeSoftware | kMode3D | kModeLoopNormal), kOk);
    Mode mode = 0;
    ASSERT_EQ(channel->getMode(&mode), kOk);
    EXPECT_EQ(mode, 82u);
    EXPECT_EQ(channel->setMode(kModeLoopNormal | kModeLoopOff), kErrInvalidParam);
}

// A closing system ends a unit's channel with its callback before the unit goes.
TEST_F(UnitChannelFixture, ClosingEndsUnitChannelsBeforeTheUnits)
{
    Play(MakeRamp());
    Mix(kBlock);
    system->close();
    EXPECT_EQ(s_Ended, 1);
}
}  // namespace
