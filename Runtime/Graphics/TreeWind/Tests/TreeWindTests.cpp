/*
 * Steps TreeWind through chosen times and compares phases, gusts and shader vectors with values
 * worked out by hand, then runs it under a TreeWindManager with wind zones. Swaying makes this
 * possible: its flat speed curves take the strength out of the oscillators, and its equal minimum
 * and maximum take the random draws out of gust strength and duration.
 */
#include <gtest/gtest.h>
#include "Runtime/Graphics/TreeWind/TreeWindManager.h"
#include "Runtime/Graphics/TreeWind/TreeWindRandom.h"

namespace
{
// Oscillators that all run at speed 2 whatever the strength, gusts as often as they can be.
TreeWindParameters Swaying()
{
    TreeWindParameters p;
    for (auto& curve : p.oscillatorSpeeds)
        for (float& sample : curve)
            sample = 2.0f;
    // TreeWind starts a gust when dt * (1 - r) is below frequency * dt * 0.01. At 100 nearly every
    // draw passes once dt is above 0.
    p.gustFrequency = 100.0f;
    p.gustStrengthMin = p.gustStrengthMax = 0.9f;
    p.gustDurationMin = p.gustDurationMax = 1.0f;
    return p;
}
}  // namespace

TEST(TreeWindTest, TheGeneratorStartsFromTheSeedZeroWords)
{
    TreeWindRandom random;
    EXPECT_EQ(random.x, 0u);
    EXPECT_EQ(random.y, 1u);
    EXPECT_EQ(random.z, 0x6C078966u);
    EXPECT_EQ(random.w, 0x714ACB3Fu);
    // xorshift128 with t = 0: w ^ (w >> 19) = 0x714AC516, whose low 23 bits make the float.
    EXPECT_FLOAT_EQ(random.Next(), float(0x714AC516u & 0x7FFFFFu) * 1.192093e-7f);
    // A draw moves the words down by one: x now holds the old y, and w the new word.
    EXPECT_EQ(random.x, 1u);
    EXPECT_EQ(random.w, 0x714AC516u);
}

TEST(TreeWindTest, TheFirstAdvanceHasAStepOfZeroAndTheNextMovesTheOscillators)
{
    TreeWind wind(Swaying());
    wind.SetDirectionAndStrength(Vector3f(0, 0, 1), 0.05f, 5.0f);
    wind.Advance(true, 5.0f);
    for (int i = 0; i < kTreeWindOscillatorCount; ++i)
        EXPECT_EQ(wind.GetOscillatorPhase(i), 0.0f);
    // No gust starts on a step of 0, even at a frequency of 100.
    EXPECT_EQ(wind.GetGust(), 0.0f);
    EXPECT_EQ(wind.GetGustTarget(), 0.0f);
    wind.Advance(true, 5.25f);
    // A step of 0.25 at speed 2 gives 0.5. The x of the global vector is the phase of oscillator
    // 0.
    EXPECT_FLOAT_EQ(wind.GetOscillatorStep(3), 0.5f);
    EXPECT_FLOAT_EQ(wind.GetOscillatorPhase(3), 0.5f);
    EXPECT_FLOAT_EQ(wind.GetVector(kWindGlobal).x, 0.5f);
}

TEST(TreeWindTest, GustsAreLimitedSoStrengthAndGustStayWithinOne)
{
    TreeWind wind(Swaying());
    // Lets the strength arrive at once, and makes the rise and fall of the gusts empty as well.
    wind.GetParameters().strengthTransitionTime = 0.0f;
    wind.SetDirectionAndStrength(Vector3f(1, 0, 0), 0.6f, 0.0f);
    // A gust is limited by the strength left by the step before, so this step has to bring it to
    // 0.6 first.
    wind.Advance(true, 0.0f);
    EXPECT_FLOAT_EQ(wind.GetStrength(), 0.6f);
    wind.Advance(true, 0.1f);
    // A gust of 0.9 asked for; only 0.4 is left above the strength.
    EXPECT_FLOAT_EQ(wind.GetGustTarget(), 0.4f);
    for (float t = 0.2f; t < 10.0f; t += 0.1f)
    {
        wind.Advance(true, t);
        // The small margin allows for rounding in the sum.
        EXPECT_LE(wind.GetGust() + wind.GetStrength(), 1.0f + 1e-6f);
        EXPECT_GE(wind.GetGust(), 0.0f);
    }
}

TEST(TreeWindTest, AWindTooWeakKeepsItsDirectionAndDropsItsStrength)
{
    TreeWindManager::Create();
    TreeWindManager& manager = TreeWindManager::Instance();
    TreeWindParameters p;
    // With both transition times 0, a single Update reaches the zone's wind, so the results can be
    // checked straight after it.
    p.directionTransitionTime = 0.0f;
    p.strengthTransitionTime = 0.0f;
    TreeWind wind(p);
    wind.EnableGusts(false);
    manager.AddTreeWind(&wind);
    WindZoneState zone;
    zone.forward = Vector3f(0, 0, 1);
    zone.strength = 0.5f;
    manager.GetZones().push_back(zone);

    manager.RequestUpdate(&wind);
    manager.Update(1.0f);
    EXPECT_EQ(wind.GetTargetDirection(), Vector3f(0, 0, 1));
    EXPECT_FLOAT_EQ(wind.GetStrength(), 0.5f);
    // With gusts off, the effective strength in w is the strength alone.
    EXPECT_EQ(wind.GetVector(kWindVector).w, 0.5f);

    manager.GetZones()[0].strength = 1e-7f;
    manager.RequestUpdate(&wind);
    manager.Update(2.0f);
    EXPECT_EQ(wind.GetTargetDirection(), Vector3f(0, 0, 1));
    EXPECT_EQ(wind.GetTargetStrength(), 0.0f);
    EXPECT_EQ(wind.GetStrength(), 0.0f);

    // A spherical zone reaches a local record within its radius only.
    LocalTreeWind local;
    local.position = Vector3f(3, 0, 0);
    WindZoneState sphere;
    sphere.mode = 1;
    sphere.radius = 5.0f;
    sphere.strength = 2.0f;
    manager.GetZones().push_back(sphere);
    // At x = 3 the point is inside the radius of 5 and gets the full strength of 2, pointing away
    // from the sphere; at x = 6 it gets nothing.
    const Vector3f near = manager.GetLocalWind(3.0f, local.position, 0.0f);
    EXPECT_NEAR(near.x, 2.0f, 1e-5f);
    const Vector3f far = manager.GetLocalWind(3.0f, Vector3f(6, 0, 0), 0.0f);
    EXPECT_NEAR(far.x, 0.0f, 1e-5f);
    // The wind is a local whose address the manager was given, so it is taken out before the
    // manager goes.
    manager.RemoveTreeWind(&wind);
    TreeWindManager::Destroy();
}

TEST(TreeWindTest, ADisabledStateHandsTheShadersTheDefaults)
{
    TreeWind wind(Swaying());
    wind.SetDirectionAndStrength(Vector3f(0, 1, 0), 0.7f, 0.0f);
    // These two enabled steps fill the vectors with other values first; otherwise the defaults set
    // by the constructor would pass the check.
    wind.Advance(true, 0.0f);
    wind.Advance(true, 1.0f);
    wind.Advance(false, 2.0f);
    for (int i = 0; i < kTreeWindVectorCount; ++i)
    {
        Vector4f expected(0, 0, 0, 0);
        if (i == kWindVector)
            expected = Vector4f(1, 0, 0, 0);
        else if (i == kWindGlobal)
            expected = Vector4f(0, 0, 1, 1);
        else if (i == kWindLeaf1Ripple || i == kWindLeaf2Ripple)
            expected = Vector4f(0, 0, 1, 0);
        else if (i == kWindFrondRipple)
            expected = Vector4f(0, 0, 0, 1);
        const Vector4f& v = wind.GetVector(i);
        EXPECT_TRUE(v.x == expected.x && v.y == expected.y && v.z == expected.z && v.w == expected.w) << kTreeWindVectorNames[i];
    }
}
