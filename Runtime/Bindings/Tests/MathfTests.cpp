// Mathf's scalar functions, bit for bit in single precision, called as managed code calls them.
#include "VelmoEngine.gen.h"

#include "Runtime/Bindings/Tests/FloatBitsTesting.h"
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The tolerant comparison reads Mathf's static smallest positive value, which its static constructor sets from the
// float limits: the runtime must be up even when a case runs alone.
class MathfTest : public ScriptingRuntimeTest
{
};

TEST_F(MathfTest, RoundingGoesToEvenAndIntegerConversionsSaturate)
{
    struct Case
    {
        float value;
        float rounded;
    };
    const Case cases[] = {{0.5f, 0.0f}, {1.5f, 2.0f}, {2.5f, 2.0f}, {-0.5f, -0.0f}, {-1.5f, -2.0f},
                          {-2.5f, -2.0f}, {2.4f, 2.0f}, {-2.6f, -3.0f}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(VelmoEngine_Mathf_RoundFloat(c.value, nullptr), c.rounded) << c.value;
        EXPECT_EQ(VelmoEngine_Mathf_RoundInt(c.value, nullptr), static_cast<int32_t>(c.rounded)) << c.value;
    }
    EXPECT_EQ(VelmoEngine_Mathf_RoundInt(3e9f, nullptr), INT32_MAX);
    EXPECT_EQ(VelmoEngine_Mathf_FloorInt(-3e9f, nullptr), INT32_MIN);
    EXPECT_EQ(VelmoEngine_Mathf_CeilInt(std::numeric_limits<float>::quiet_NaN(), nullptr), 0);
    EXPECT_EQ(VelmoEngine_Mathf_CeilInt(1.2f, nullptr), 2);
}

TEST_F(MathfTest, ToleranceClampsSignAndLogarithm)
{
    EXPECT_TRUE(VelmoEngine_Mathf_NearlyEqual(0.0f, 1e-40f, nullptr));
    EXPECT_FALSE(VelmoEngine_Mathf_NearlyEqual(0.0f, 1e-37f, nullptr));
    EXPECT_TRUE(VelmoEngine_Mathf_NearlyEqual(1000000.0f, 1000000.5f, nullptr));
    EXPECT_FALSE(VelmoEngine_Mathf_NearlyEqual(std::numeric_limits<float>::quiet_NaN(), 0.0f, nullptr));

    EXPECT_EQ(VelmoEngine_Mathf_SignFloat(-0.0f, nullptr), 1.0f);
    EXPECT_EQ(VelmoEngine_Mathf_SignFloat(std::numeric_limits<float>::quiet_NaN(), nullptr), -1.0f);
    EXPECT_EQ(VelmoEngine_Mathf_ClampInt(5, 0, 3, nullptr), 3);
    EXPECT_EQ(VelmoEngine_Mathf_ClampInt(-5, 0, 3, nullptr), 0);
    EXPECT_EQ(VelmoEngine_Mathf_UnlerpClamped(2.0f, 2.0f, 7.0f, nullptr), 0.0f);
    EXPECT_EQ(VelmoEngine_Mathf_LerpClamped(1.0f, 3.0f, 2.0f, nullptr), 3.0f);
    EXPECT_EQ(VelmoEngine_Mathf_WrapFloat(-1.0f, 4.0f, nullptr), 3.0f);
    // log(1) / log(p) is -0 for p below 1: given as +0.
    EXPECT_EQ(Bits(VelmoEngine_Mathf_LogBaseFloat(1.0f, 0.5f, nullptr)), 0u);
    EXPECT_EQ(VelmoEngine_Mathf_LogBaseFloat(8.0f, 2.0f, nullptr), 3.0f);
}

TEST_F(MathfTest, SpringStepsTowardsTheTargetAndStopsOnOvershoot)
{
    float velocity = 0.0f;
    const float step = VelmoEngine_Mathf_SpringTowards(0.0f, 10.0f, &velocity, 0.3f, 1000.0f, 1.0f / 30.0f, nullptr);
    EXPECT_GT(step, 0.0f);
    EXPECT_LT(step, 10.0f);
    EXPECT_GT(velocity, 0.0f);
    // A step that would pass the target lands on it and leaves no velocity.
    velocity = 1000.0f;
    EXPECT_EQ(VelmoEngine_Mathf_SpringTowards(9.99f, 10.0f, &velocity, 0.3f, 1000.0f, 1.0f, nullptr), 10.0f);
    EXPECT_EQ(velocity, 0.0f);
}
} // namespace
