#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Foundation/Math/Frustum.h"

namespace
{
// View looking down -z from the origin; the inverse projection gives view-space corners.
Matrix4x4f InversePerspective(float zNear, float zFar)
{
    Matrix4x4f projection, inverse;
    projection.SetPerspective(90.0f, 1.0f, zNear, zFar);
    InvertMatrix4x4Full(projection, inverse);
    return inverse;
}

void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

void ExpectSphereContains(const Vector3f& center, float radius, const Vector3f* points, int count)
{
    for (int i = 0; i < count; ++i)
        EXPECT_LE(Magnitude(points[i] - center), radius * (1.0f + 1e-5f)) << i;
}
}

TEST(Frustum, CornersComeBackThroughTheInverseProjection)
{
    Vector3f corners[8];
    GetFrustumCorners(InversePerspective(1.0f, 10.0f), corners);
    // 90 degrees: half width = depth.
    ExpectNear(Vector3f(-1, -1, -1), corners[0], 1e-5f);
    ExpectNear(Vector3f(1, -1, -1), corners[1], 1e-5f);
    ExpectNear(Vector3f(1, 1, -1), corners[2], 1e-5f);
    ExpectNear(Vector3f(-1, 1, -1), corners[3], 1e-5f);
    ExpectNear(Vector3f(-10, -10, -10), corners[4], 1e-3f);
    ExpectNear(Vector3f(-10, 10, -10), corners[7], 1e-3f);

    // A matrix whose w row is zero gives (0, 0, 0) corners.
    Matrix4x4f degenerate;
    degenerate.m_Data[15] = 0.0f;
    GetFrustumCorners(degenerate, corners);
    for (const Vector3f& c : corners)
        EXPECT_EQ(Vector3f::zero, c);
}

TEST(Frustum, SliceInterpolatesBetweenNearAndFar)
{
    Vector3f corners[8], slice[8];
    GetFrustumCorners(InversePerspective(1.0f, 11.0f), corners);
    GetFrustumSlice(corners, slice, 0.1f, 0.5f);
    for (int i = 0; i < 4; ++i)
    {
        ExpectNear(corners[i] + (corners[i + 4] - corners[i]) * 0.1f, slice[i], 1e-5f);
        ExpectNear(corners[i] + (corners[i + 4] - corners[i]) * 0.5f, slice[i + 4], 1e-5f);
    }
}

TEST(Frustum, SliceBoundingSphereContainsTheSlice)
{
    Vector3f corners[8];
    GetFrustumCorners(InversePerspective(1.0f, 100.0f), corners);
    struct Case { float a, b; };
    // Thin near slices take the four-point sphere, long ones the far diagonal.
    const Case cases[] = {{0.0f, 0.01f}, {0.0f, 0.2f}, {0.1f, 1.0f}, {0.5f, 0.6f}};
    for (const Case& c : cases)
    {
        Vector3f slice[8];
        GetFrustumSlice(corners, slice, c.a, c.b);
        Vector3f center;
        float radius = -1.0f;
        GetFrustumSliceBoundingSphere(slice, center, radius);
        ASSERT_TRUE(std::isfinite(radius));
        const Vector3f used[4] = {slice[0], slice[3], slice[5], slice[7]};
        ExpectSphereContains(center, radius, used, 4);
    }

    // Far diagonal case: the sphere on c5-c7 when c0 and c3 fall inside it.
    Vector3f slice[8];
    GetFrustumSlice(corners, slice, 0.1f, 1.0f);
    Vector3f center;
    float radius;
    GetFrustumSliceBoundingSphere(slice, center, radius);
    ExpectNear((slice[5] + slice[7]) * 0.5f, center, 1e-4f);
    EXPECT_NEAR(Magnitude(slice[5] - slice[7]) * 0.5f, radius, 1e-3f);
}

TEST(Frustum, SliceBoundingSphereThroughFourPoints)
{
    // A thin slab where neither diagonal sphere holds the other pair: the sphere through the four.
    Vector3f corners[8];
    corners[0] = Vector3f(-1, -1, 0);
    corners[3] = Vector3f(-1, 1, 0);
    corners[5] = Vector3f(1, -1, -0.5f);
    corners[7] = Vector3f(1, 1, -0.5f);
    // An orthographic slice: the four points are coplanar, no sphere passes through them.
    Vector3f ortho[8];
    ortho[0] = Vector3f(-1, -1, 0);
    ortho[3] = Vector3f(-1, 1, 0);
    ortho[5] = Vector3f(1, -1, -4);
    ortho[7] = Vector3f(1, 1, -4);
    for (const Vector3f* c : {corners, ortho})
    {
        Vector3f center;
        float radius = -1.0f;
        GetFrustumSliceBoundingSphere(c, center, radius);
        ASSERT_TRUE(std::isfinite(radius) && IsFinite(center));
        const Vector3f used[4] = {c[0], c[3], c[5], c[7]};
        ExpectSphereContains(center, radius, used, 4);
    }
    Vector3f center;
    float radius;
    GetFrustumSliceBoundingSphere(corners, center, radius);
    for (int i : {0, 3, 5, 7})
        EXPECT_NEAR(radius, Magnitude(corners[i] - center), 1e-5f);  // on the sphere, not just inside
}

TEST(Frustum, ConeBaseCorners)
{
    Matrix4x4f m;
    m.SetTranslation(Vector3f(1, 2, 3));
    Vector3f points[5];
    GetConeBaseCorners(m, 4.0f, 2.0f, points);
    EXPECT_EQ(Vector3f(1, 2, 3), points[0]);
    EXPECT_EQ(Vector3f(-1, 0, 7), points[1]);
    EXPECT_EQ(Vector3f(3, 0, 7), points[2]);
    EXPECT_EQ(Vector3f(3, 4, 7), points[3]);
    EXPECT_EQ(Vector3f(-1, 4, 7), points[4]);
}
