/*
 * Checks key editing and sampling of animation curves. SampleAt answers through a cache and
 * Evaluate computes without one, so many tests run both and expect the same value. Most start from
 * a two-key curve whose flat slopes make the expected values a simple smooth step. The rest cover
 * wrapping outside the keys, refused input and cache resets after edits.
 */
#include "Runtime/Foundation/Math/AnimationCurve.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

// This is the cubic Hermite curve from 0 to 1 with zero slope at both ends; at 0.25 it gives
// 0.0625 * 2.5 = 0.15625.
float SmoothStep(float s)
{
    return s * s * (3.0f - 2.0f * s);
}

AnimationCurve UnitCurve(int32_t pre, int32_t post)
{
    AnimationCurve c;
    c.InsertKeyframe(Keyframe(0.0f, 0.0f));
    c.InsertKeyframe(Keyframe(1.0f, 1.0f));
    c.SetPreInfinity(pre);
    c.SetPostInfinity(post);
    return c;
}

TEST(AnimationCurve, InsertsInTimeOrderAndRefusesEqualTimes)
{
    // The return value is the index at the moment of insertion: time 0 lands before time 1 and so
    // also returns 0. Equal or NaN times return -1 and leave the three keys as they were.
    AnimationCurve c;
    EXPECT_EQ(c.InsertKeyframe(Keyframe(1.0f, 10.0f)), 0);
    EXPECT_EQ(c.InsertKeyframe(Keyframe(0.0f, 0.0f)), 0);
    EXPECT_EQ(c.InsertKeyframe(Keyframe(2.0f, 20.0f)), 2);
    EXPECT_EQ(c.InsertKeyframe(Keyframe(1.0f, 99.0f)), -1);
    EXPECT_EQ(c.InsertKeyframe(Keyframe(NAN, 1.0f)), -1);
    ASSERT_EQ(c.GetKeyCount(), 3u);
    EXPECT_EQ(c.GetKey(0).time, 0.0f);
    EXPECT_EQ(c.GetKey(1).value, 10.0f);
    EXPECT_EQ(c.GetKey(2).time, 2.0f);
}

TEST(AnimationCurve, DefaultsAndDegenerateKeyCounts)
{
    AnimationCurve c;
    EXPECT_EQ(c.GetPreInfinity(), kCurveWrapClamp);
    EXPECT_EQ(c.GetPostInfinity(), kCurveWrapClamp);
    EXPECT_EQ(c.GetRotationOrder(), 4);
    // An empty curve samples to 0, and a single key gives its value at any time.
    EXPECT_EQ(c.SampleAt(0.5f), 0.0f);
    EXPECT_EQ(c.Evaluate(0.5f), 0.0f);
    c.InsertKeyframe(Keyframe(3.0f, 7.0f));
    EXPECT_EQ(c.SampleAt(-100.0f), 7.0f);
    EXPECT_EQ(c.Evaluate(100.0f), 7.0f);
}

TEST(AnimationCurve, ZeroSlopesGiveASmoothStepAndInfiniteSlopesAStep)
{
    AnimationCurve c = UnitCurve(kCurveWrapClamp, kCurveWrapClamp);
    EXPECT_FLOAT_EQ(c.SampleAt(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(c.SampleAt(0.25f), SmoothStep(0.25f));

    // An infinite outgoing slope turns the segment into a step: the left value holds right up to
    // the next key.
    Keyframe keys[2] = {Keyframe(0.0f, 0.0f, 0.0f, kInf), Keyframe(1.0f, 1.0f)};
    c.AssignKeys(keys, keys + 2);
    for (float t : {0.0f, 0.3f, 0.999f})
    {
        EXPECT_EQ(c.SampleAt(t), 0.0f) << t;
        EXPECT_EQ(c.Evaluate(t), 0.0f) << t;
    }
    EXPECT_EQ(c.SampleAt(1.0f), 1.0f);
}

TEST(AnimationCurve, SpreadsVeryCloseKeysWhenCaching)
{
    AnimationCurve c;
    c.InsertKeyframe(Keyframe(0.0f, 0.0f));
    c.InsertKeyframe(Keyframe(0.00005f, 1.0f));
    // Built as if the keys were 0.0001 apart: the sample at 0.00004 is the smooth step at 0.4, not 0.8.
    EXPECT_NEAR(c.SampleAt(0.00004f), SmoothStep(0.4f), 1e-3f);
}

TEST(AnimationCurve, ClampedEndsHoldAndStayCached)
{
    AnimationCurve c = UnitCurve(kCurveWrapClamp, kCurveWrapClamp);
    AnimationCurveCache& cache = c.GetSecondaryCache();
    EXPECT_EQ(c.SampleAt(&cache, 10.0f), 1.0f);
    EXPECT_EQ(cache.time, 1.0f);
    // Past the last key the clamped value never changes, so one cache entry covers everything up
    // to infinity.
    EXPECT_EQ(cache.timeEnd, kInf);
    EXPECT_TRUE(cache.Covers(1.0e30f));
    EXPECT_EQ(c.SampleAt(&cache, 1.0e30f), 1.0f);

    EXPECT_EQ(c.SampleAt(&cache, -5.0f), 0.0f);
    // Before the first key the entry ends at that key's time, 0, and covers any earlier time.
    EXPECT_EQ(cache.timeEnd, 0.0f);
    EXPECT_TRUE(cache.Covers(-900.0f));
}

TEST(AnimationCurve, RepeatAndPingPongWrapOutsideTheKeys)
{
    const float at25 = SmoothStep(0.25f), at75 = SmoothStep(0.75f);
    struct Case
    {
        int32_t mode;
        float time;
        float expected;
    };
    // With a period of 1, repeat maps both 2.25 and -0.75 to 0.25. Ping-pong reflects every second
    // period, so 1.25 reads 0.75, while 2.25 runs forward again and reads 0.25. Repeat at 5.0
    // lands on the first key, not the last.
    const Case cases[] = {
        {kCurveWrapRepeat, 2.25f, at25},  {kCurveWrapRepeat, -0.75f, at25},  {kCurveWrapRepeat, 5.0f, 0.0f},
        {kCurveWrapPingPong, 1.25f, at75}, {kCurveWrapPingPong, -0.25f, at25}, {kCurveWrapPingPong, 2.25f, at25},
    };
    for (const Case& k : cases)
    {
        AnimationCurve c = UnitCurve(k.mode, k.mode);
        EXPECT_NEAR(c.SampleAt(k.time), k.expected, 1e-5f) << k.mode << " " << k.time;
        EXPECT_NEAR(c.Evaluate(k.time), k.expected, 1e-5f) << k.mode << " " << k.time;
        // A second sample at the same time answers from the cache with the same value.
        EXPECT_NEAR(c.SampleAt(k.time), k.expected, 1e-5f) << k.mode << " " << k.time;
    }
}

TEST(AnimationCurve, CachedSamplingMatchesUncachedAcrossSegments)
{
    // Uneven spacing and non-zero slopes make a wrongly chosen segment visible in the value.
    Keyframe keys[4] = {Keyframe(0.0f, 1.0f, 0.0f, 2.0f), Keyframe(0.5f, -1.0f, -3.0f, 1.0f), Keyframe(2.0f, 4.0f, 0.5f, 0.5f),
                        Keyframe(2.25f, 0.0f, 0.0f, 0.0f)};
    AnimationCurve c;
    c.AssignKeys(keys, keys + 4);
    c.SetPreInfinity(kCurveWrapRepeat);
    c.SetPostInfinity(kCurveWrapRepeat);
    // Forward, backward and jumping sweeps exercise the hinted segment search. (Exactly at the last
    // key the cached repeat already wraps to the first key, the uncached form does not: skip it.)
    for (float t = -3.01f; t <= 5.0f; t += 0.0625f)
        EXPECT_NEAR(c.SampleAt(t), c.Evaluate(t), 2e-4f) << t;
    for (float t = 5.0f; t >= -3.0f; t -= 0.1f)
        EXPECT_NEAR(c.SampleAt(t), c.Evaluate(t), 2e-4f) << t;
    // Jumps between far segments, where the segment remembered from the previous sample is of no
    // help.
    for (float t : {2.1f, 0.1f, 1.9f, 0.4f, 2.2f, 0.0f})
        EXPECT_NEAR(c.SampleAt(t), c.Evaluate(t), 2e-4f) << t;
}

TEST(AnimationCurve, NonFiniteEndTimeSamplesToZero)
{
    Keyframe keys[2] = {Keyframe(0.0f, 3.0f), Keyframe(kInf, 5.0f)};
    AnimationCurve c;
    // Pushing into the key array directly bypasses InsertKeyframe, so the caches have to be reset
    // by hand.
    c.GetKeys().push_back(keys[0]);
    c.GetKeys().push_back(keys[1]);
    c.ResetCaches();
    EXPECT_EQ(c.SampleAt(0.5f), 0.0f);
}

TEST(AnimationCurve, KeyEditsResetTheCaches)
{
    AnimationCurve c = UnitCurve(kCurveWrapClamp, kCurveWrapClamp);
    // Fills the cache on purpose: if the insertion below left it in place, the next sample would
    // still read 0.5 instead of 10.
    EXPECT_FLOAT_EQ(c.SampleAt(0.5f), 0.5f);
    c.InsertKeyframe(Keyframe(0.5f, 10.0f));
    EXPECT_EQ(c.SampleAt(0.5f), 10.0f);
    // The range is half-open, so this removes only the key at index 1.
    c.EraseKeys(1, 2);
    EXPECT_FLOAT_EQ(c.SampleAt(0.5f), 0.5f);
}

TEST(AnimationCurve, EditsKeysInBulk)
{
    Keyframe keys[5] = {Keyframe(0.0f, 0.0f, 1.0f, 2.0f), Keyframe(NAN, 1.0f), Keyframe(1.0f, kInf), Keyframe(2.0f, 2.0f, 4.0f, 8.0f),
                        Keyframe(3.0f, 3.0f)};
    AnimationCurve c;
    // AssignKeys drops the key with NaN time and the one with infinite value, so the key at time 2
    // moves up to index 1.
    c.AssignKeys(keys, keys + 5);
    ASSERT_EQ(c.GetKeyCount(), 3u);
    EXPECT_EQ(c.GetKey(1).time, 2.0f);

    // Stretching time by 2 halves the slopes, because the same rise now takes twice as long: 4
    // becomes 2 and 8 becomes 4.
    EXPECT_TRUE(c.ScaleTimeAxis(2.0f));
    EXPECT_EQ(c.GetKey(1).time, 4.0f);
    EXPECT_EQ(c.GetKey(1).inSlope, 2.0f);
    EXPECT_EQ(c.GetKey(1).outSlope, 4.0f);
    // Zero, negative and non-finite factors are refused without touching the keys.
    for (float bad : {0.0f, -1.0f, NAN, kInf})
        EXPECT_FALSE(c.ScaleTimeAxis(bad));
    EXPECT_EQ(c.GetKey(1).time, 4.0f);

    c.EraseKeys(2, 9);  // outside the keys: nothing happens
    EXPECT_EQ(c.GetKeyCount(), 3u);
    c.EraseKeys(0, 2);
    ASSERT_EQ(c.GetKeyCount(), 1u);
    // The survivor is the key from time 3, which the earlier scaling moved to 6.
    EXPECT_EQ(c.GetKey(0).time, 6.0f);
}
} // namespace
