/*
 * Checks ray, segment and line queries against planes and triangles with inputs simple enough to
 * solve by hand. A plane (a, b, c, d) holds the points where ax + by + cz + d = 0, and its normal
 * (a, b, c) points to the front. The queries return whether they hit and write the ray parameter
 * or the hit point to an output argument, which is compared only where a hit is expected.
 */
#include <gtest/gtest.h>
#include "Runtime/Foundation/Math/Intersection.h"

TEST(Intersection, RaysAgainstPlanes)
{
    const Plane floor(0, 1, 0, 0);  // y = 0, facing up
    float t = -1.0f;
    // t counts multiples of the direction vector, not distance: falling 5 units at 2 per step
    // gives 2.5.
    EXPECT_TRUE(RayHitsPlane(Ray(Vector3f(0, 5, 0), Vector3f(0, -2, 0)), floor, t));
    EXPECT_EQ(2.5f, t);
    EXPECT_TRUE(RayHitsPlane(Ray(Vector3f(0, -5, 0), Vector3f(0, 1, 0)), floor, t));         // from behind
    EXPECT_FALSE(RayHitsFacingPlane(Ray(Vector3f(0, -5, 0), Vector3f(0, 1, 0)), floor, t));  // back face
    EXPECT_TRUE(RayHitsFacingPlane(Ray(Vector3f(0, 5, 0), Vector3f(0, -1, 0)), floor, t));
    EXPECT_FALSE(RayHitsPlane(Ray(Vector3f(0, 5, 0), Vector3f(1, 1e-7f, 0)), floor, t));     // parallel
    EXPECT_FALSE(RayHitsPlane(Ray(Vector3f(0, 5, 0), Vector3f(0, 1, 0)), floor, t));         // pointing away

    // The planes are y = 0, y = 3 and y = 10. Going down from y = 5 the first two are hit at t = 5
    // and t = 2, and the third lies behind the origin, so index 1 wins.
    const Plane planes[3] = {Plane(0, 1, 0, 0), Plane(0, 1, 0, -3), Plane(0, -1, 0, 10)};
    int index = 7;
    EXPECT_EQ(2.0f, NearestPlaneHit(Ray(Vector3f(0, 5, 0), Vector3f(0, -1, 0)), planes, 3, index));
    EXPECT_EQ(1, index);
    // A miss returns -1 and also resets index, so the 1 from the call before must not survive.
    EXPECT_EQ(-1.0f, NearestPlaneHit(Ray(Vector3f(0, 5, 0), Vector3f(1, 0, 0)), planes, 3, index));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(-1.0f, NearestPlaneHit(Ray(Vector3f(0, 5, 0), Vector3f(0, -1, 0)), planes, 0, index));
    EXPECT_EQ(-1, index);
}

TEST(Intersection, SegmentsAgainstPlanes)
{
    const Plane wall(1, 0, 0, -2);  // x = 2
    Vector3f hit;
    EXPECT_TRUE(SegmentHitsPlane(Vector3f(0, 1, 0), Vector3f(4, 1, 0), wall, hit));
    EXPECT_EQ(Vector3f(2, 1, 0), hit);
    EXPECT_TRUE(SegmentHitsPlane(Vector3f(0, 0, 0), Vector3f(2, 0, 0), wall, hit));  // ends on the plane
    EXPECT_FALSE(SegmentHitsPlane(Vector3f(0, 0, 0), Vector3f(1, 0, 0), wall, hit));
    // The segment runs parallel to the wall, 2 units behind it, so there is no crossing to divide
    // out.
    EXPECT_FALSE(SegmentHitsPlane(Vector3f(0, 0, 0), Vector3f(0, 5, 0), wall, hit));
}

TEST(Intersection, RaysAgainstTriangles)
{
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    struct Case { Ray ray; bool hit; float t; };
    const Case cases[] = {
        {Ray(Vector3f(0.25f, 0.25f, 2), Vector3f(0, 0, -1)), true, 2.0f},
        {Ray(Vector3f(0.25f, 0.25f, -2), Vector3f(0, 0, 1)), true, 2.0f},   // back face
        {Ray(Vector3f(0, 0.5f, 1), Vector3f(0, 0, -1)), true, 1.0f},        // on edge a-c (u = 0)
        {Ray(Vector3f(0.5f, 0.5f, 1), Vector3f(0, 0, -1)), true, 1.0f},     // on edge b-c (u + v = 1)
        {Ray(Vector3f(0.6f, 0.6f, 1), Vector3f(0, 0, -1)), false, 0.0f},
        {Ray(Vector3f(-0.1f, 0.5f, 1), Vector3f(0, 0, -1)), false, 0.0f},
        {Ray(Vector3f(0.25f, 0.25f, 1), Vector3f(1, 0, 0)), false, 0.0f},   // parallel
        {Ray(Vector3f(0.25f, 0.25f, 1), Vector3f(0, 0, 1)), false, 0.0f},   // triangle behind the ray
    };
    for (const Case& k : cases)
    {
        float t = -1.0f;
        EXPECT_EQ(k.hit, RayHitsTriangle(k.ray, a, b, c, t));
        // The overload without t must reach the same verdict.
        EXPECT_EQ(k.hit, RayHitsTriangle(k.ray, a, b, c));
        if (k.hit)
        {
            EXPECT_FLOAT_EQ(k.t, t);
        }
    }
}

TEST(Intersection, SegmentCrossesLineWithEndTolerance)
{
    // Segment from (0, 0) to (1, 0) against vertical lines x = t.
    struct Case { float lineX; bool crosses; };
    // The ends accept a small overshoot: 5e-6 past either end still crosses, 1e-4 does not.
    const Case cases[] = {{0.5f, true}, {1.000005f, true}, {1.0001f, false}, {-0.000005f, true}, {-0.0001f, false}};
    for (const Case& c : cases)
    {
        Vector2f point(9, 9);
        EXPECT_EQ(c.crosses, SegmentCrossesLine2D(Vector2f(0, 0), Vector2f(1, 0), Vector2f(c.lineX, -1), Vector2f(c.lineX, 1), point))
            << c.lineX;
        if (c.crosses)
        {
            // The reported point is the true crossing, not one clamped to the segment: for
            // 1.000005 a clamped x of 1 would fail here.
            EXPECT_FLOAT_EQ(c.lineX, point.x);
            EXPECT_EQ(0.0f, point.y);
        }
    }
    Vector2f point;
    EXPECT_FALSE(SegmentCrossesLine2D(Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(5, 1), point));  // parallel
}
