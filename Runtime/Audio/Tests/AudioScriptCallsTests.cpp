#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Audio/AudioScriptCalls.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"

namespace
{
using AudioScriptCallsTest = AudioTest;

TEST_F(AudioScriptCallsTest, NonFinitePitchFromScriptsIsRefusedWithTheScriptsWarning)
{
    AudioSource* source = NewSource(nullptr);
    LogRecorder log;
    ScriptSetPitch(*source, -INFINITY);
    ScriptSetPitch(*source, NAN);
    ScriptSetPitch(*source, 1.5f);
    EXPECT_EQ(source->GetPitch(), 1.5f);
    EXPECT_EQ(log.Count("Attempt to set pitch to infinite value from script ignored!"), 1);
    EXPECT_EQ(log.Count("Attempt to set pitch to NaN value from script ignored!"), 1);
    // The source's own warnings are not given a second time.
    EXPECT_EQ(log.CountStartingWith("Attempt to set pitch to infinite value in AudioSource"), 0);
}

TEST_F(AudioScriptCallsTest, PlayWithASampleDelayWarnsAndStartsThatManySamplesAt44100Later)
{
    std::vector<float> ones(96000, 1.0f);
    AudioSource* source = NewSource(NewClip(ones, 48000));
    LogRecorder log;
    ScriptPlayWithSampleDelay(*source, 44100);
    EXPECT_EQ(log.Count("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"), 1);
    std::vector<float> mix = Mix(49000);
    // 44100 samples at 44.1 kHz are one second: 48000 frames of the mix.
    EXPECT_EQ(mix[2 * 47999], 0.0f);
    EXPECT_GT(mix[2 * 48000], 0.5f);
    source->Stop(true);
    ScriptPlayWithSampleDelay(*source, 0);
    EXPECT_EQ(log.Count("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"), 1);
    EXPECT_GT(Mix(16)[0], 0.5f);
}

TEST_F(AudioScriptCallsTest, PlayDelayedTreatsNegativeAndNonFiniteDelaysAsNow)
{
    std::vector<float> ones(4800, 1.0f);
    AudioSource* source = NewSource(NewClip(ones, 48000));
    for (float delay : {-1.0f, NAN, INFINITY})
    {
        ScriptPlayDelayed(*source, delay);
        EXPECT_GT(Mix(16)[0], 0.5f) << delay;
        source->Stop(true);
    }
}
// The volume of every sound that follows the listener's: a full-scale clip at 0.5 mixes at half amplitude; out of
// range and NaN values are clamped as the stored setting is.
TEST_F(AudioScriptCallsTest, ListenerVolumeScalesTheMixAndIsClampedToZeroToOne)
{
    std::vector<float> ones(48000, 1.0f);
    AudioSource* source = NewSource(NewClip(ones, 48000));
    source->SetLoop(true);
    source->Play(0.0);
    EXPECT_EQ(ScriptGetListenerVolume(), 1.0f);
    // The pan law's gain of a centred mono sound at full volume.
    const float full = Peak(Mix(1024), 0);
    ASSERT_GT(full, 0.5f);
    const struct { float set, read; } cases[] = {{0.5f, 0.5f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}, {0.25f, 0.25f}};
    for (const auto& c : cases)
    {
        ScriptSetListenerVolume(c.set);
        EXPECT_EQ(ScriptGetListenerVolume(), c.read) << c.set;
        EXPECT_NEAR(Peak(Mix(1024), 0), c.read * full, 1e-5f) << c.set;
    }
}

// The listener's pause holds every source where it is: after the pause a clip plays on from the frame it had reached,
// and a source started during the pause waits for its end.
TEST_F(AudioScriptCallsTest, ListenerPauseHoldsEverySourceWhereItIsUntilItEnds)
{
    std::vector<float> ramp(48000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 48000.0f;
    AudioSource* source = NewSource(NewClip(ramp, 48000));
    source->Play(0.0);
    // The last frame of the first 2048 gives the pan law's gain.
    const float gain = Mix(2048)[2 * 2047] * 48000.0f / 2047.0f;
    ASSERT_GT(gain, 0.5f);
    ScriptSetListenerPause(true);
    EXPECT_TRUE(ScriptGetListenerPause());
    EXPECT_EQ(Peak(Mix(4096), 0), 0.0f);
    std::vector<float> ones(48000, 1.0f);
    AudioSource* later = NewSource(NewClip(ones, 48000));
    later->Play(0.0);
    EXPECT_EQ(Peak(Mix(1024), 0), 0.0f);
    ScriptSetListenerPause(false);
    EXPECT_FALSE(ScriptGetListenerPause());
    std::vector<float> mix = Mix(1024);
    // The ramp goes on from frame 2048, not from where the clock got to; the later source plays at full scale.
    EXPECT_NEAR(mix[0], gain * (1.0f + 2048.0f / 48000.0f), 1e-4f);
    EXPECT_TRUE(source->IsPlaying());
    // The player's own pause still silences while the listener's is off.
    m_Manager->SetPausedByPlayer(true);
    EXPECT_EQ(Peak(Mix(1024), 0), 0.0f);
    m_Manager->SetPausedByPlayer(false);
}

TEST_F(AudioScriptCallsTest, ListenerCallsWithoutAnAudioManagerReadDefaultsAndChangeNothing)
{
    SetGameManagerInSlot(kAudioManagerSlot, nullptr);
    ScriptSetListenerVolume(0.5f);
    ScriptSetListenerPause(true);
    EXPECT_EQ(ScriptGetListenerVolume(), 1.0f);
    EXPECT_FALSE(ScriptGetListenerPause());
    SetGameManagerInSlot(kAudioManagerSlot, m_Manager);
    EXPECT_EQ(m_Manager->GetVolume(), 1.0f);
    EXPECT_FALSE(m_Manager->IsListenerPaused());
}
}  // namespace
