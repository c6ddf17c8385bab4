/*
 * Writes the built-in time vectors for chosen times and deltas, then looks each up by name and
 * compares its components with values worked out by hand.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/GfxDevice/BuiltinShaderValues.h"
#include "Runtime/Shaders/ShaderTimeValues.h"

namespace
{
const Vector4f& Builtin(const BuiltinShaderValues& values, const char* name)
{
    int32_t index = -1;
    EXPECT_TRUE(FindBuiltinVectorName(name, index)) << name;
    return values.vectors[index];
}

void ExpectVector(const Vector4f& got, float x, float y, float z, float w, const char* what)
{
    EXPECT_FLOAT_EQ(got.x, x) << what;
    EXPECT_FLOAT_EQ(got.y, y) << what;
    EXPECT_FLOAT_EQ(got.z, z) << what;
    EXPECT_FLOAT_EQ(got.w, w) << what;
}

TEST(ShaderTimeValuesTest, TimeVectorsFollowTheTimeAndDeltasAreClamped)
{
    BuiltinShaderValues values;
    // Cleared first, so the check after the write proves that the write itself sets the flag.
    values.dirty = false;
    WriteShaderTimeValues(values, 8.0f, 0.0f, 1.0f);
    EXPECT_TRUE(values.dirty);
    ExpectVector(Builtin(values, "_Time"), 0.4f, 8.0f, 16.0f, 24.0f, "_Time");
    // The sine takes 1/8, 1/4, 1/2 and all of the time.
    ExpectVector(Builtin(values, "_SinTime"), std::sin(1.0f), std::sin(2.0f), std::sin(4.0f), std::sin(8.0f), "_SinTime");
    ExpectVector(Builtin(values, "_CosTime"), std::cos(1.0f), std::cos(2.0f), std::cos(4.0f), std::cos(8.0f), "_CosTime");
    // 8 less two whole pi is 1.7168; w wraps 32, four times the time, the same way.
    EXPECT_NEAR(Builtin(values, "_PiTime").x, 1.7168f, 1e-4f);
    EXPECT_NEAR(Builtin(values, "_PiTime").w, std::fmod(32.0f, 3.1415927f), 1e-5f);
    // A delta of 0 becomes 0.005 (1 / dt = 200); one of 1 becomes 0.2 (5).
    ExpectVector(Builtin(values, "velmo_DeltaTime"), 0.005f, 200.0f, 0.2f, 5.0f, "velmo_DeltaTime");
    // 0.05 passes unchanged, while 0.004 is raised to 0.005.
    WriteShaderTimeValues(values, 0.0f, 0.05f, 0.004f);
    ExpectVector(Builtin(values, "velmo_DeltaTime"), 0.05f, 20.0f, 0.005f, 200.0f, "in range");
}
}  // namespace
