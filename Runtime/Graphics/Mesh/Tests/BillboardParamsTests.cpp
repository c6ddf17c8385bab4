/*
 * Checks the shader values and the keyword that billboard rendering sets from a camera's view
 * matrix and position. One test runs SetupBillboardParams over a table of camera orientations, the
 * other follows a BillboardStateSaver through its scope. Both look keywords up by name, so each
 * initializes the keyword names first and cleans them up last.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/GfxDevice/BuiltinShaderValues.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/Graphics/Mesh/BillboardParams.h"

namespace
{
Vector4f Builtin(BuiltinShaderValues& values, const char* name)
{
    int32_t index = -1;
    EXPECT_TRUE(FindBuiltinVectorName(name, index)) << name;
    return values.GetVector(index);
}

// A view whose rotation rows are right, up and forward.
Matrix4x4f ViewWithRows(const Vector3f& right, const Vector3f& up, const Vector3f& forward)
{
    Matrix4x4f m;
    m.SetIdentity();
    const Vector3f rows[3] = {right, up, forward};
    for (int r = 0; r < 3; ++r)
    {
        // Elements of one row lie four apart in m_Data, so each axis is spread over three columns.
        // The translation stays that of the identity; the camera position is passed separately.
        m.m_Data[r] = rows[r].x;
        m.m_Data[4 + r] = rows[r].y;
        m.m_Data[8 + r] = rows[r].z;
    }
    return m;
}
}  // namespace

TEST(BillboardParams, TangentNormalAndHeadingFaceTheCamera)
{
    ShaderKeywordNames::Initialize();
    const int32_t keyword = ShaderKeywordNames::IndexForName("BILLBOARD_FACE_CAMERA_POS");
    struct Case
    {
        Vector3f right, up, forward;
        Vector3f tangent, normal;
        float angle;
    };
    const float pi = 3.14159265f;
    // In the first two rows the tangent is forward x (0, 1, 0): forward (0, 0, 1) gives (-1, 0,
    // 0). That product vanishes for the vertical views of the last two rows, hence the right axis
    // there. The angle is atan2(normal.z, normal.x) in all four, for example pi / 2 for normal (0,
    // 0, 1).
    const Case cases[] = {
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(-1, 0, 0), Vector3f(0, 0, 1), pi / 2},
        {Vector3f(0, 0, -1), Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0), 0.0f},
        // Straight down the up axis: the camera's right axis is the tangent.
        {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0), 0.0f},
        {Vector3f(-1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1), pi / 2},
    };
    for (const Case& c : cases)
    {
        BuiltinShaderValues values;
        ShaderKeywordSet keywords;
        SetupBillboardParams(keywords, values, true, ViewWithRows(c.right, c.up, c.forward), Vector3f(1, 2, 3));
        const Vector4f t = Builtin(values, "velmo_BillboardTangent"), n = Builtin(values, "velmo_BillboardNormal");
        const Vector4f p = Builtin(values, "velmo_BillboardCameraParams");
        EXPECT_NEAR(t.x, c.tangent.x, 1e-6f);
        EXPECT_NEAR(t.z, c.tangent.z, 1e-6f);
        EXPECT_NEAR(n.x, c.normal.x, 1e-6f);
        EXPECT_NEAR(n.z, c.normal.z, 1e-6f);
        EXPECT_NEAR(p.w, c.angle, 1e-6f);
        EXPECT_EQ(p.x, 1.0f);
        EXPECT_TRUE(keywords.IsEnabled(keyword));
    }
    ShaderKeywordNames::Cleanup();
}

TEST(BillboardParams, TheSaverRestoresOnlyWhatItApplied)
{
    ShaderKeywordNames::Initialize();
    BuiltinShaderValues values;
    ShaderKeywordSet keywords;
    int32_t index;
    ASSERT_TRUE(FindBuiltinVectorName("velmo_BillboardCameraParams", index));
    // The 9s differ from the camera position applied below, so a read of 5 shows that Apply wrote
    // and a later 9 that the old value came back.
    values.GetVector(index) = Vector4f(9, 9, 9, 9);
    {
        // The inner scope ends the saver's life at once, so its destructor runs without an Apply
        // before it.
        BillboardStateSaver untouched(keywords, values);
    }
    EXPECT_EQ(values.GetVector(index).x, 9.0f);
    {
        BillboardStateSaver saver(keywords, values);
        saver.Apply(true, ViewWithRows(Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)), Vector3f(5, 5, 5));
        EXPECT_EQ(values.GetVector(index).x, 5.0f);
    }
    EXPECT_EQ(values.GetVector(index).x, 9.0f);
    // The keyword was off before Apply, so restoring has to leave it off again.
    EXPECT_FALSE(keywords.IsEnabled(ShaderKeywordNames::IndexForName("BILLBOARD_FACE_CAMERA_POS")));
    ShaderKeywordNames::Cleanup();
}
