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
}  // namespace
