/*
 * Checks the clipping of convex polygons by a plane, the projected bounds of clipped polygons, and
 * the clipping of a camera frustum by a box. A plane keeps the points where a*x + b*y + c*z + d is
 * positive, and the expected results follow from that sign. The single-plane tests compare exact
 * vertices and their order, while the bounds and frustum tests check limits that the results must
 * stay within.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Foundation/Math/Frustum.h"
#include "Runtime/Foundation/Math/PolygonClipping.h"

namespace
{
const Vector3f kTriangle[3] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0)};
}

TEST(PolygonClipping, TriangleWhollyInFrontOrBehind)
{
    Vector3f out[6];
    // Starts at a value no clip can give, so the 3 below must come from the call.
    int count = -1;
    dynamic_array<Vector3f> cuts(kMemTempAlloc);
    // At z = 0 the plane gives 0 + 1 = 1 for each vertex, so nothing is cut and no cut points are
    // recorded.
    ASSERT_TRUE(ClipPolygonByPlane(kTriangle, 3, Plane(0, 0, 1, 1), out, 6, count, &cuts));
    ASSERT_EQ(3, count);
    // Emitted from the end of each edge, so the first vertex comes last.
    EXPECT_EQ(kTriangle[1], out[0]);
    EXPECT_EQ(kTriangle[2], out[1]);
    EXPECT_EQ(kTriangle[0], out[2]);
    EXPECT_TRUE(cuts.empty());

    // The distance is now -1 throughout. The count must be reset to 0, not left at the earlier 3.
    EXPECT_FALSE(ClipPolygonByPlane(kTriangle, 3, Plane(0, 0, 1, -1), out, 6, count, &cuts));
    EXPECT_EQ(0, count);
    // Two vertices are no polygon, so the call fails although both lie in front of the plane.
    EXPECT_FALSE(ClipPolygonByPlane(kTriangle, 2, Plane(0, 0, 1, 1), out, 6, count, nullptr));
    EXPECT_EQ(0, count);
}

TEST(PolygonClipping, CutsTheTriangleAndRecordsTheCut)
{
    Vector3f out[6];
    int count = 0;
    dynamic_array<Vector3f> cuts(kMemTempAlloc);
    // Keep x <= 1.
    ASSERT_TRUE(ClipPolygonByPlane(kTriangle, 3, Plane(-1, 0, 0, 1), out, 6, count, &cuts));
    // Edge 0-1 leaves at (1, 0, 0) and drops vertex 1; edge 1-2 re-enters at (1, 1, 0) and then
    // emits vertex 2; edge 2-0 emits vertex 0. One vertex lost and two gained makes 4.
    ASSERT_EQ(4, count);
    EXPECT_EQ(Vector3f(1, 0, 0), out[0]);
    EXPECT_EQ(Vector3f(1, 1, 0), out[1]);
    EXPECT_EQ(kTriangle[2], out[2]);
    EXPECT_EQ(kTriangle[0], out[3]);
    ASSERT_EQ(2u, cuts.size());
    EXPECT_EQ(Vector3f(1, 0, 0), cuts[0]);
    EXPECT_EQ(Vector3f(1, 1, 0), cuts[1]);

    // A too-small output buffer is never overrun.
    Vector3f small[2];
    // The full result needs four vertices, so the count stops at the capacity of 2.
    ClipPolygonByPlane(kTriangle, 3, Plane(-1, 0, 0, 1), small, 2, count, nullptr);
    EXPECT_EQ(2, count);
}

TEST(PolygonClipping, ClippedBoundsStayInsideTheClipRectangle)
{
    // Two quads in front of a camera looking down -z, one partly behind the near plane.
    const Vector3f vertices[8] = {
        Vector3f(-0.5f, -0.5f, -5), Vector3f(0.5f, -0.5f, -5), Vector3f(0.5f, 0.5f, -5), Vector3f(-0.5f, 0.5f, -5),
        Vector3f(-50, 0, 5), Vector3f(50, 0, 5), Vector3f(50, 0, -20), Vector3f(-50, 0, -20),
    };
    const int counts[2] = {4, 4};
    Matrix4x4f projection;
    // With a 90 degree field of view and aspect 1, a point projects to x / -z, so the first quad
    // reaches 0.5 / 5 = 0.1.
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    MinMaxBox box;
    // The plane keeps -z - 1 >= 0, that is z <= -1, matching the near distance of 1. The polygon
    // count of 1 leaves the second quad out.
    CalculateClippedPolygonBounds(counts, 1, vertices, Plane(0, 0, -1, -1), projection, box);
    EXPECT_NEAR(-0.1f, box.m_Min.x, 1e-6f);
    EXPECT_NEAR(0.1f, box.m_Max.y, 1e-6f);

    MinMaxBox wide;
    // Cut at z = -1, the second quad would project to x = 50, so its bounds must be clamped to 1.
    CalculateClippedPolygonBounds(counts, 2, vertices, Plane(0, 0, -1, -1), projection, wide);
    EXPECT_EQ(-1.0f, wide.m_Min.x);
    EXPECT_EQ(1.0f, wide.m_Max.x);
    EXPECT_LE(wide.m_Max.y, 1.0f);
    EXPECT_GE(wide.m_Min.y, -1.0f);
}

TEST(PolygonClipping, FrustumClippedByBoxStaysInTheBoxAndExtrudesBack)
{
    Matrix4x4f projection, inverse;
    projection.SetPerspective(60.0f, 1.0f, 1.0f, 20.0f);
    // The corners are derived from the inverse projection, so it has to be computed first.
    InvertMatrix4x4Full(projection, inverse);
    Vector3f corners[8];
    GetFrustumCorners(inverse, corners);

    // In z the box lies inside the frustum's range of -1 to -20, so the two volumes overlap.
    const Vector3f boxMin(-4, -4, -12), boxMax(4, 4, -2);
    const Vector3f direction(0, 0, -1);  // light shining down -z: points are pushed back towards +z
    dynamic_array<Vector3f> points(kMemTempAlloc);
    ClipFrustumByBoxAlongDirection(corners, direction, boxMin, boxMax, points);
    ASSERT_FALSE(points.empty());
    // Pushing towards +z ends at the box face z = -2; one point on that face is enough.
    bool anyOnBackFace = false;
    for (const Vector3f& p : points)
    {
        for (int i = 0; i < 3; ++i)
        {
            // The slack allows for rounding in points computed on a box face.
            EXPECT_GE(p[i], boxMin[i] - 1e-4f);
            EXPECT_LE(p[i], boxMax[i] + 1e-4f);
        }
        anyOnBackFace = anyOnBackFace || std::fabs(p.z - boxMax.z) < 1e-4f;
    }
    EXPECT_TRUE(anyOnBackFace);

    // A box that misses the frustum leaves the output empty.
    dynamic_array<Vector3f> none(kMemTempAlloc);
    ClipFrustumByBoxAlongDirection(corners, direction, Vector3f(100, 100, 100), Vector3f(101, 101, 101), none);
    EXPECT_TRUE(none.empty());
}
