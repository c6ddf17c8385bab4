/*
 * Drives a TimeManager from a clock moved by hand and checks the game time it reports after each
 * frame. Time passes only through FrameAt, which advances the clock and then calls Update, so the
 * results don't depend on machine speed. Tests that need ordinary measured frames call
 * SettleAfterReset first, because the first two updates after a reset don't measure the clock.
 * Exact comparisons repeat the manager's own float arithmetic, while the others allow for
 * rounding.
 */
#include <gtest/gtest.h>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"

namespace
{
class TimeManagerTest : public ::testing::Test
{
protected:
    // Declared before the manager, whose constructor already reads real time for its zero point;
    // members are built in this order and destroyed in reverse.
    ManualClock clock;
    ScopedTimeManager time;

    // The frame at the given real time.
    void FrameAt(double seconds)
    {
        // The argument is the gap since the previous frame, not an absolute time: FrameAt(0.02)
        // followed by FrameAt(0.03) leaves real time at 0.05.
        clock.Advance(seconds);
        time->Update();
    }
    // Advances past the reset's skipped frame and nominal step.
    void SettleAfterReset()
    {
        // This update only clears the first-frame flag; the next takes 0.02 times the scale
        // whatever the clock says. At scale 1 both clocks then stand at 0.02.
        FrameAt(0.0);
        FrameAt(0.02);
    }
};

TEST_F(TimeManagerTest, FirstFrameAfterResetStaysAtZeroThenTakesTheNominalStep)
{
    time->SetTimeScale(2.0f);
    FrameAt(0.5);
    // The skipped frame leaves the active time as the reset set it, yet the unscaled delta already
    // shows the real 0.5 s.
    EXPECT_EQ(time->GetActiveTime().curFrameTime, 0.0);
    EXPECT_FLOAT_EQ(time->GetActiveTime().deltaTime, 0.02f);
    EXPECT_EQ(time->GetFrameCount(), 1);
    EXPECT_FLOAT_EQ(time->GetDynamicTime().unscaledDeltaTime, 0.5f);

    FrameAt(0.5);
    EXPECT_EQ(time->GetActiveTime().curFrameTime, static_cast<double>(0.02f * 2.0f));
    EXPECT_EQ(time->GetFrameCount(), 2);
    EXPECT_EQ(time->GetRenderFrameCount(), 2);
}

TEST_F(TimeManagerTest, FirstFixedStepRunsAtFixedTimeZeroAndOnlyOnce)
{
    FrameAt(0.0);
    EXPECT_TRUE(time->WouldStepFixedTime());
    EXPECT_TRUE(time->StepFixedTime());
    // The next step would end at 0.02, past the dynamic time of 0, but the first fixed step runs
    // anyway and doesn't move fixed time.
    EXPECT_EQ(time->GetActiveTime().curFrameTime, 0.0);
    EXPECT_TRUE(time->IsInFixedStep());
    EXPECT_FALSE(time->StepFixedTime());
    EXPECT_FALSE(time->IsInFixedStep());
}

TEST_F(TimeManagerTest, StallAdvancesByTheMaximumStepWithoutCatchingUp)
{
    SettleAfterReset();
    const double before = time->GetActiveTime().curFrameTime;
    FrameAt(2.0);
    // Two real seconds exceed the maximum of 1/3, so that is all the game advances. The lost time
    // is dropped, which is why the following 0.05 s frame counts as 0.05.
    EXPECT_EQ(time->GetActiveTime().curFrameTime - before, static_cast<double>(1.0f / 3.0f));
    const double afterStall = time->GetActiveTime().curFrameTime;
    FrameAt(0.05);
    EXPECT_NEAR(time->GetActiveTime().curFrameTime - afterStall, 0.05, 1e-9);
}

TEST_F(TimeManagerTest, TinyFramesStillAdvanceByTheFloor)
{
    time->SetTimeScale(0.5f);
    SettleAfterReset();
    const double before = time->GetActiveTime().curFrameTime;
    FrameAt(1e-7);
    // The floor applies to the real time before scaling, so the step is 1e-5 * 0.5 and not 1e-5.
    EXPECT_EQ(time->GetActiveTime().curFrameTime, before + static_cast<double>(1e-5f * 0.5f));
}

TEST_F(TimeManagerTest, ScaleOneFollowsRealTimeExactly)
{
    SettleAfterReset();
    FrameAt(0.01);
    // The zero point stays where the last frame put it, so time is realtime minus it exactly.
    const double zero = RealtimeSinceFirstQuery() - time->GetActiveTime().curFrameTime;
    for (double step : {0.016, 0.033, 0.021, 0.1})
    {
        FrameAt(step);
        EXPECT_EQ(time->GetActiveTime().curFrameTime, RealtimeSinceFirstQuery() - zero);
    }
}

TEST_F(TimeManagerTest, ScaleZeroStandsStillWhileUnscaledTimeRuns)
{
    time->SetTimeScale(0.0f);
    SettleAfterReset();
    FrameAt(0.1);
    // The nominal step is scaled too, so even the settling frames add nothing at scale 0.
    EXPECT_EQ(time->GetActiveTime().curFrameTime, 0.0);
    EXPECT_EQ(time->GetActiveTime().deltaTime, 0.0f);
    // A zero delta has no inverse; Update answers 1 instead of dividing.
    EXPECT_EQ(time->GetActiveTime().invDeltaTime, 1.0f);
    EXPECT_FLOAT_EQ(time->GetActiveTime().unscaledDeltaTime, 0.1f);
    EXPECT_NEAR(time->GetActiveTime().unscaledTime, 0.12, 1e-9);
}

TEST_F(TimeManagerTest, FrameOfFiftyMillisecondsRunsTwoFixedSteps)
{
    FrameAt(0.0);
    ASSERT_TRUE(time->StepFixedTime());  // the first fixed frame at 0
    ASSERT_FALSE(time->StepFixedTime());
    // A frame of 0.05 s at scale 1 from time 0: the nominal step first, then real time.
    FrameAt(0.02);
    FrameAt(0.03);
    ASSERT_NEAR(time->GetDynamicTime().curFrameTime, 0.05, 1e-9);
    // Steps land at 0.02 and 0.04; the third would reach 0.06, past 0.05, so the call returns
    // false and makes the dynamic time active again.
    ASSERT_TRUE(time->StepFixedTime());
    EXPECT_NEAR(time->GetActiveTime().curFrameTime, 0.02, 1e-7);
    EXPECT_FLOAT_EQ(time->GetActiveTime().deltaTime, 0.02f);
    ASSERT_TRUE(time->StepFixedTime());
    EXPECT_NEAR(time->GetActiveTime().curFrameTime, 0.04, 1e-7);
    EXPECT_FALSE(time->StepFixedTime());
    EXPECT_EQ(time->GetActiveTime().curFrameTime, time->GetDynamicTime().curFrameTime);
}

TEST_F(TimeManagerTest, ConsistencyClampsTheFixedStepAndRaisesTheMaximum)
{
    struct Case
    {
        float stored, expected;
    };
    for (Case c : {Case{0.0f, 0.0001f}, Case{20.0f, 10.0f}, Case{0.05f, 0.05f}})
    {
        time->SetFixedTimestep(c.stored);
        time->SetMaximumAllowedTimestep(0.01f);
        time->CheckConsistency();
        EXPECT_EQ(time->GetFixedTimestep(), c.expected) << c.stored;
        // At least, not equal: a maximum already above the step is kept, as 0.01 is for the step
        // of 0.0001.
        EXPECT_GE(time->GetMaximumAllowedTimestep(), c.expected);
        EXPECT_GE(time->GetMaximumParticleTimestep(), c.expected);
    }
}

TEST_F(TimeManagerTest, LevelLoadSkipsOneFrameAndRestartsTimeSinceLoad)
{
    SettleAfterReset();
    FrameAt(0.1);
    time->DidLoadLevel();
    const double before = time->GetActiveTime().curFrameTime;
    FrameAt(0.1);
    // The frame after a load takes the skipped path in Update, so the 0.1 s spent on it never
    // reaches game time.
    EXPECT_EQ(time->GetActiveTime().curFrameTime, before);
    EXPECT_EQ(time->GetTimeSinceLevelLoad(), 0.0);
}

TEST_F(TimeManagerTest, PauseChangeTakesTheNominalStep)
{
    SettleAfterReset();
    time->UseNominalStepNextFrame();
    const double before = time->GetActiveTime().curFrameTime;
    // The nominal step is chosen before elapsed time is looked at, so 30 s gives 0.02 and not the
    // maximum of 1/3. Unlike a level load, no frame is skipped.
    FrameAt(30.0);
    EXPECT_EQ(time->GetActiveTime().curFrameTime, before + static_cast<double>(0.02f));
}

// The stored form: four floats, 16 bytes, byte-swapped when the file's order differs.
TEST_F(TimeManagerTest, StoredFormIsSixteenBytesInEitherByteOrder)
{
    time->SetFixedTimestep(0.5f);
    time->SetMaximumAllowedTimestep(0.25f);
    time->SetTimeScale(2.0f);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectBytes(*time, bytes));
    ASSERT_EQ(bytes.size(), 16u);
    float stored[4];
    memcpy(stored, bytes.data(), 16);
    EXPECT_EQ(stored[0], 0.5f);
    EXPECT_EQ(stored[1], 0.25f);
    EXPECT_EQ(stored[2], 2.0f);
    // Never set here, so this is the default from RestoreDefaults.
    EXPECT_EQ(stored[3], 0.03f);

    ScopedTimeManager readBack;
    ASSERT_TRUE(ReadObjectBytes(*readBack, bytes));
    EXPECT_EQ(readBack->GetFixedTimestep(), 0.5f);
    EXPECT_EQ(readBack->GetTimeScale(), 2.0f);

    dynamic_array<uint8_t> swapped(bytes);
    // Reverses each four-byte group: bytes 0 1 2 3 become 3 2 1 0.
    for (size_t i = 0; i < 16; i += 4)
        std::swap(swapped[i], swapped[i + 3]), std::swap(swapped[i + 1], swapped[i + 2]);
    ScopedTimeManager swappedBack;
    ASSERT_TRUE(ReadObjectBytes(*swappedBack, swapped, 0x200));
    EXPECT_EQ(swappedBack->GetFixedTimestep(), 0.5f);
    // A maximum below the fixed step of 0.5 comes back unchanged, so reading doesn't apply the
    // raise that CheckConsistency makes.
    EXPECT_EQ(swappedBack->GetMaximumAllowedTimestep(), 0.25f);
    EXPECT_EQ(swappedBack->GetTimeScale(), 2.0f);
    EXPECT_EQ(swappedBack->GetMaximumParticleTimestep(), 0.03f);
}

TEST(RealtimeClockTest, FirstQueryIsTheOrigin)
{
    ManualClock clock;
    clock.Advance(3.5);
    // The answer is 3.5 and not 0, so the origin was already taken before the clock advanced.
    EXPECT_DOUBLE_EQ(RealtimeSinceFirstQuery(), 3.5);
    const double boot = SecondsSinceBoot();
    EXPECT_GT(boot, 0.0);
    // Rounds to the nearest whole microsecond and back; equality means the boot time is an exact
    // count of microseconds times 1e-6.
    EXPECT_EQ(boot, static_cast<double>(static_cast<int64_t>(boot * 1e6 + 0.5)) * 1e-6);
}
}
