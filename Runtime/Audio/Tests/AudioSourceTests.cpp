/*
 * Plays clips through a source and checks the mixed samples, the play state and the log. Time
 * moves when a test calls Mix, which returns that many interleaved stereo frames: mix[2 * i] is
 * the left sample of frame i and mix[2 * i + 1] the right. Most clips are at 48000 Hz and either
 * constant, to show when sound is present, or a ramp, to show which frame is playing.
 */
#include <gtest/gtest.h>
#include "Runtime/Audio/Tests/AudioTestSupport.h"

namespace
{
using AudioSourceTest = AudioTest;

TEST_F(AudioSourceTest, MixesA440HzClipAtVolumeAndPanByTheKitsLaw)
{
    std::vector<float> sine = SineFrames(440.0f, 48000, 0.5f);
    AudioSource* source = NewSource(NewClip(sine, 48000));
    ASSERT_NE(source, nullptr);
    source->SetVolume(0.5f);
    source->SetPanStereo(-0.5f);
    source->Play(0.0);
    ASSERT_TRUE(source->IsPlaying());
    std::vector<float> mix = Mix(4800);
    // The gains come from the kit itself, so this checks that pan and volume are each applied
    // once, not the law's own numbers.
    AudioKit::PanGains law = AudioKit::MonoPanGains(-0.5f);
    for (size_t i = 0; i < 4800; ++i)
    {
        ASSERT_NEAR(mix[2 * i], sine[i] * 0.5f * law.left, 1e-5f) << i;
        ASSERT_NEAR(mix[2 * i + 1], sine[i] * 0.5f * law.right, 1e-5f) << i;
    }
}

TEST_F(AudioSourceTest, PlayOneShotAtHalfScaleGivesHalfTheAmplitude)
{
    std::vector<float> sine = SineFrames(440.0f, 48000, 0.2f);
    AudioClip* clip = NewClip(sine, 48000);
    AudioSource* source = NewSource(nullptr);
    source->PlayOneShot(*clip, 1.0f);
    float full = Peak(Mix(2048), 0);
    // Clears the first one-shot, so that the second is measured alone and from the clip's start.
    source->Stop(true);
    source->PlayOneShot(*clip, 0.5f);
    float half = Peak(Mix(2048), 0);
    // Guards the comparison below, which two silent mixes would also pass.
    EXPECT_GT(full, 0.5f);
    EXPECT_NEAR(half, full * 0.5f, 1e-6f);
}

TEST_F(AudioSourceTest, PlayTwiceRestartsWhileOneShotsPlayOn)
{
    // Frame i holds i / 48000, so a sample's value tells which frame of the clip it came from.
    std::vector<float> ramp(48000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 48000.0f;
    AudioClip* clip = NewClip(ramp, 48000);
    AudioSource* source = NewSource(clip);
    // Fully left, the left side carries the clip at full gain and its samples can be compared
    // directly.
    source->SetPanStereo(-1.0f);
    source->Play(0.0);
    // At scale 0 it adds nothing to the mix but still counts as a playing one-shot.
    source->PlayOneShot(*clip, 0.0f);
    Mix(1000);
    source->Play(0.0);
    EXPECT_EQ(source->GetOneShotCount(), 1u);
    std::vector<float> mix = Mix(10);
    // Restarted at frame 0: the ramp's first values again.
    EXPECT_NEAR(mix[2 * 5], 5.0f / 48000.0f, 1e-6f);
}

TEST_F(AudioSourceTest, PlayOnAPausedSourceResumesWhereItWas)
{
    std::vector<float> ramp(48000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 48000.0f;
    AudioSource* source = NewSource(NewClip(ramp, 48000));
    source->SetPanStereo(-1.0f);
    source->Play(0.0);
    Mix(1000);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    // These 500 frames must not move the clip on: it resumes at 1000 / 48000, not at 1500 / 48000.
    EXPECT_EQ(Peak(Mix(500), 0), 0.0f);
    source->Play(0.0);
    std::vector<float> mix = Mix(10);
    EXPECT_NEAR(mix[0], 1000.0f / 48000.0f, 1e-6f);
}

TEST_F(AudioSourceTest, DelayCountsFromTheClockNow)
{
    std::vector<float> ones(48000, 1.0f);
    AudioSource* source = NewSource(NewClip(ones, 48000));
    // Moves the clock off zero first. The delay of 0.25 s is 12000 ticks, so sound begins at frame
    // 12000 of the next mix; counted from tick 0 it would begin at that mix's first frame.
    Mix(12000);
    source->Play(0.25);
    std::vector<float> mix = Mix(24000);
    EXPECT_EQ(mix[2 * 11999], 0.0f);
    EXPECT_GT(mix[2 * 12000], 0.5f);
}

TEST_F(AudioSourceTest, PausedByPlayerSilencesAndResumes)
{
    std::vector<float> ones(48000, 1.0f);
    AudioSource* source = NewSource(NewClip(ones, 48000));
    source->Play(0.0);
    m_Manager->SetPausedByPlayer(true);
    EXPECT_EQ(Peak(Mix(1024), 0), 0.0f);
    m_Manager->SetPausedByPlayer(false);
    EXPECT_GT(Peak(Mix(1024), 0), 0.5f);
}

TEST_F(AudioSourceTest, NonFinitePitchIsLoggedAndDropped)
{
    AudioSource* source = NewSource(nullptr);
    LogRecorder log;
    // Both values are refused with a message of their own, and the pitch stays at the 1 it had
    // before.
    source->SetPitch(INFINITY);
    source->SetPitch(NAN);
    EXPECT_EQ(source->GetPitch(), 1.0f);
    EXPECT_EQ(log.Count("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"), 1);
    EXPECT_EQ(log.Count("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"), 1);
}

TEST_F(AudioSourceTest, PitchResamplesTheClip)
{
    std::vector<float> ones(4800, 1.0f);
    AudioSource* source = NewSource(NewClip(ones, 48000));
    source->SetPitch(2.0f);
    source->Play(0.0);
    // Longer than the 2400 frames the clip lasts, so the channel ends inside this mix and the
    // source no longer counts as playing. The samples checked lie just either side of that end.
    std::vector<float> mix = Mix(4096);
    // 4800 frames at double speed end after 2400 output frames.
    EXPECT_GT(mix[2 * 2398], 0.5f);
    EXPECT_EQ(mix[2 * 2401], 0.0f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ADisabledSourceWarnsAndPlaysNothing)
{
    std::vector<float> ones(4800, 1.0f);
    AudioSource* source = NewSource(NewClip(ones, 48000));
    source->SetEnabled(false);
    LogRecorder log;
    source->Play(0.0);
    EXPECT_EQ(log.Count("Can not play a disabled audio source"), 1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, RunningOutOfVirtualChannelsWarns)
{
    // The voice count is taken up by InitializeAudio, so it is set first, and the clip and source
    // are made after the restart.
    m_Manager->Settings().virtualVoiceCount = 2;
    ASSERT_TRUE(m_Manager->InitializeAudio(AudioKit::OutputType::kNoSound));
    std::vector<float> ones(48000, 1.0f);
    AudioClip* clip = NewClip(ones, 48000);
    AudioSource* source = NewSource(nullptr);
    LogRecorder log;
    for (int i = 0; i < 3; ++i)
        source->PlayOneShot(*clip, 1.0f);
    // The third one-shot is turned away with one warning, and the two already playing are kept.
    EXPECT_EQ(source->GetOneShotCount(), 2u);
    EXPECT_EQ(log.Count("Ran out of virtual channels. Sound will not be played."), 1);
}
}  // namespace
