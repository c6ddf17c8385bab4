/*
 * Exercises the audio settings, the manager's life cycle and the frame count of a player run,
 * without a sound device. The manager tests start the kit with no sound or with a loopback output,
 * play sources built from generated frames and read the result with Mix, which gives interleaved
 * stereo. Several of them replace the kit or the manager while clips are alive, since a sound
 * belongs to the kit that made it.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Audio/AudioPlayerRun.h"

namespace
{
using AudioManagerTest = AudioTest;

TEST(AudioManagerSettingsTest, ClampsToTheKeptRanges)
{
    AudioManagerSettings s;
    s.realVoiceCount = 0;
    s.virtualVoiceCount = 5000;
    s.sampleRate = 200000;
    s.defaultSpeakerMode = 9;
    // A NaN compares false with both ends of a range, so it needs an answer of its own: 0.
    s.volume = NAN;
    s.rolloffScale = 11.0f;
    s.dspBufferSize = -4;
    s.Clamp();
    EXPECT_EQ(s.realVoiceCount, 1);
    EXPECT_EQ(s.virtualVoiceCount, 4095);
    EXPECT_EQ(s.sampleRate, 96000);
    EXPECT_EQ(s.defaultSpeakerMode, 7);
    EXPECT_EQ(s.volume, 0.0f);
    EXPECT_EQ(s.rolloffScale, 10.0f);
    EXPECT_EQ(s.dspBufferSize, 0);
    // The first pass tried the lower end of this range (0 became 1), this one the upper: 300
    // becomes 255.
    s.realVoiceCount = 300;
    s.Clamp();
    EXPECT_EQ(s.realVoiceCount, 255);
}

TEST_F(AudioManagerTest, BuildsItsFourGroupsUnderTheMaster)
{
    // Same order as the groups below, so index 0 ignores the volume and index 1 uses it.
    const char* names[] = {"FX_IgnoreVol", "FX_UseVol", "NoFX_IgnoreVol", "NoFX_UseVol"};
    AudioKit::ChannelGroup* groups[] = {m_Manager->GetChannelGroupFXIgnoreVolume(), m_Manager->GetChannelGroupFXUseVolume(),
                                        m_Manager->GetChannelGroupNoFXIgnoreVolume(), m_Manager->GetChannelGroupNoFXUseVolume()};
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE(groups[i], nullptr);
        EXPECT_EQ(groups[i]->Name(), names[i]);
    }
    m_Manager->SetVolume(0.25f);
    float volume = 0.0f;
    groups[1]->getVolume(&volume);
    EXPECT_EQ(volume, 0.25f);
    groups[0]->getVolume(&volume);
    EXPECT_EQ(volume, 1.0f);
}

TEST_F(AudioManagerTest, DisabledAudioStartsNoKit)
{
    // With the kit down first, IsAudioStarted can only be true below if the disabled start went
    // ahead.
    m_Manager->ShutdownAudio();
    m_Manager->Settings().disableAudio = true;
    EXPECT_FALSE(m_Manager->InitializeAudio(AudioKit::OutputType::kNoSound));
    EXPECT_FALSE(m_Manager->IsAudioStarted());
    std::vector<float> ones(100, 1.0f);
    AudioSource* source = NewSource(NewClip(ones, 48000));
    LogRecorder log;
    // Playing without a kit is no error: the source stays stopped and nothing is logged.
    source->Play(0.0);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(AudioManagerTest, ARestartedKitDropsSoundsOfTheOldOne)
{
    std::vector<float> ones(48000, 1.0f);
    AudioClip* clip = NewClip(ones, 48000);
    AudioSource* source = NewSource(clip);
    source->Play(0.0);
    // Starting again without a shutdown must replace the kit that is still playing the source.
    ASSERT_TRUE(m_Manager->InitializeAudio(AudioKit::OutputType::kNoSound));
    // The clip and the source hold nothing of the first kit now and play on the new one.
    EXPECT_EQ(clip->GetKitSound(), nullptr);
    source->Play(0.0);
    // A centred mono 1.0 comes out at about 0.707 per side, well above the bound.
    EXPECT_GT(Peak(Mix(512), 0), 0.5f);
}

TEST_F(AudioManagerTest, TheLoopbackOutputRendersWhatTheKitMixed)
{
    ASSERT_TRUE(m_Manager->InitializeAudio(AudioKit::OutputType::kLoopback));
    ASSERT_EQ(m_Manager->GetKitSystem()->ActiveOutput(), AudioKit::OutputType::kLoopback);
    std::vector<float> sine = SineFrames(440.0f, 48000, 0.2f);
    AudioSource* source = NewSource(NewClip(sine, 48000));
    source->Play(0.0);
    std::vector<float> mix = Mix(2048);
    for (size_t i = 0; i < 2048; ++i)
        ASSERT_NEAR(mix[2 * i], sine[i] * 0.70710678f, 1e-6f) << i;
    // The clock counts mixed frames and begins at 0 with the new kit.
    EXPECT_EQ(m_Manager->GetDSPClock(), 2048u);
}
}  // namespace

namespace
{
TEST(AudioPlayerRunTest, CarriesTheRemainderSoEverySecondHoldsTheRate)
{
    // 48000 / 7 leaves a remainder of 1, so six frames of a second get 6857 samples and one gets
    // 6858; without the carry, three seconds would be 3 samples short.
    for (int fps : {7, 30, 60, 1000, 1})
    {
        uint32_t remainder = 0;
        uint64_t total = 0;
        uint32_t least = ~0u;
        uint32_t most = 0;
        for (int frame = 0; frame < fps * 3; ++frame)
        {
            uint32_t frames = AudioFramesForPlayerFrame(48000, fps, remainder);
            total += frames;
            least = std::min(least, frames);
            most = std::max(most, frames);
        }
        EXPECT_EQ(total, 3u * 48000u) << fps;
        EXPECT_LE(most - least, 1u) << fps;
    }
    uint32_t remainder = 0;
    // A frame rate of 0 gives no frames instead of a division by zero.
    EXPECT_EQ(AudioFramesForPlayerFrame(48000, 0, remainder), 0u);
}

TEST(AudioPlayerRunTest, ACaptureThatCannotBeWrittenIsRefusedWithItsPath)
{
    AudioPlayerRunOptions options;
    options.capturePath = "/nonexistent-folder/for/sure/out.wav";
    std::string error;
    // The folder does not exist, so the refusal comes while configuring, before anything is mixed.
    EXPECT_FALSE(ConfigureAudioPlayerRun(options, error));
    EXPECT_NE(error.find("--audio-out cannot write /nonexistent-folder/for/sure/out.wav"), std::string::npos) << error;
    EXPECT_FALSE(IsAudioPlayerRunConfigured());
}
}  // namespace

namespace
{
using AudioManagerReplacementTest = AudioTest;

TEST_F(AudioManagerReplacementTest, AClipOfADeletedManagersKitHoldsNoSoundUnderTheNextManager)
{
    std::vector<float> ones(4800, 1.0f);
    AudioClip* clip = NewClip(ones, 48000);
    ASSERT_TRUE(clip->EnsureSound());
    // The slot is emptied before the delete so that it never points at a destroyed manager.
    SetGameManagerInSlot(kAudioManagerSlot, nullptr);
    DeleteObjectNow(m_Manager);
    m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    m_Manager->RestoreDefaults();
    SetGameManagerInSlot(kAudioManagerSlot, m_Manager);
    ASSERT_TRUE(m_Manager->InitializeAudio(AudioKit::OutputType::kNoSound));
    // The clip outlived the kit that made its sound, so it must answer null here; EnsureSound then
    // makes one on the new kit.
    EXPECT_EQ(clip->GetKitSound(), nullptr);
    EXPECT_TRUE(clip->EnsureSound());
}
}  // namespace
