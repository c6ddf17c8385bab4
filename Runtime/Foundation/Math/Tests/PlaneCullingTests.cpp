/*
 * Checks tests of boxes and spheres against sets of planes whose normals point inwards. A shape is
 * rejected only when it lies wholly behind at least one plane; touching a plane still counts as
 * meeting it. The one-plane-at-a-time form is checked on known cases, then serves as the reference
 * for the packed form, which in turn is the reference for the four-box and eight-box forms.
 * PackPlanes or SpreadPlanes must fill its buffer before the matching tests read it.
 */
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include "Runtime/Foundation/Math/PlaneCulling.h"

namespace
{
// The six faces of the cube -10..10, facing inwards.
const Plane kCube[6] = {
    Plane(1, 0, 0, 10), Plane(-1, 0, 0, 10), Plane(0, 1, 0, 10), Plane(0, -1, 0, 10), Plane(0, 0, 1, 10), Plane(0, 0, -1, 10),
};
}

TEST(PlaneCulling, BoxTestsAgainstPlanes)
{
    struct Case { AABB box; bool expected; };
    const Case cases[] = {
        {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), true},
        {AABB(Vector3f(11, 0, 0), Vector3f(1, 1, 1)), true},     // touches x = 10 from behind: distance exactly 0
        {AABB(Vector3f(11.5f, 0, 0), Vector3f(1, 1, 1)), false},
        {AABB(Vector3f(0, -30, 0), Vector3f(5, 5, 5)), false},
        {AABB(Vector3f(0, 0, 0), Vector3f(50, 50, 50)), true},   // encloses the cube
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, AABBIntersectsPlanes(c.box, kCube, 6));
        EXPECT_EQ(c.expected, AABBIntersectsFrustumPlanes(c.box, kCube));
    }
    // With no planes nothing can reject the box, even one that lies outside the cube.
    EXPECT_TRUE(AABBIntersectsPlanes(cases[2].box, kCube, 0));
    // Only plane 1 (x <= 10) rejects the box beyond x = 10.
    EXPECT_TRUE(AABBIntersectsPlanesMasked(cases[2].box, kCube, 0));
    // 0x3d is binary 111101, each of the six planes except plane 1; 0x02 is plane 1 alone.
    EXPECT_TRUE(AABBIntersectsPlanesMasked(cases[2].box, kCube, 0x3d));
    EXPECT_FALSE(AABBIntersectsPlanesMasked(cases[2].box, kCube, 0x02));
}

TEST(PlaneCulling, PackingPadsWithTheLastPlane)
{
    // Six planes round up to eight, which makes two groups of 16 floats. Each group holds four x,
    // four y and four z components of the normals, then four distances. Padding with a repeated
    // plane cannot change an answer, since testing it again gives the same result.
    float packed[32];
    ASSERT_EQ(8, PackPlanes(kCube, 6, packed));
    EXPECT_EQ(32, PackedPlaneFloatCount(6));
    // Second group: planes 4, 5, then 5 twice.
    const float* g = packed + 16;
    for (int lane = 0; lane < 4; ++lane)
    {
        const Plane& p = kCube[lane == 0 ? 4 : 5];
        EXPECT_EQ(p.normal.x, g[lane]);
        EXPECT_EQ(p.normal.y, g[4 + lane]);
        EXPECT_EQ(p.normal.z, g[8 + lane]);
        EXPECT_EQ(p.distance, g[12 + lane]);
    }
    EXPECT_EQ(kCube[1].normal.x, packed[1]);
    EXPECT_EQ(0, PackPlanes(kCube, 0, packed));
}

TEST(PlaneCulling, PackedTestsAgreeWithOnePlaneAtATime)
{
    std::mt19937 rng(51);
    std::normal_distribution<float> n;
    std::uniform_real_distribution<float> u(-20.0f, 20.0f);
    for (int round = 0; round < 200; ++round)
    {
        Plane planes[7];
        // Counts run from 1 to 7, so the rounds cover full groups as well as one, two and three
        // padded lanes.
        const int count = 1 + round % 7;
        for (int i = 0; i < count; ++i)
        {
            planes[i] = Plane(Normalize(Vector3f(n(rng), n(rng), n(rng))), u(rng));
        }
        float packed[32];
        const int padded = PackPlanes(planes, count, packed);
        for (int k = 0; k < 20; ++k)
        {
            const AABB box(Vector3f(u(rng), u(rng), u(rng)), Vector3f(1, 2, 3) * (0.1f * (k + 1)));
            ASSERT_EQ(AABBIntersectsPlanes(box, planes, count), AABBIntersectsPackedPlanes(box, packed, padded));
            const Sphere sphere(box.m_Center, 0.3f * k);
            bool expected = true;
            // A sphere is outside when its centre is more than one radius behind some plane.
            // Equality still meets the plane, which matters for k = 0, where the radius is 0.
            for (int i = 0; i < count; ++i)
                expected = expected && !(planes[i].GetDistanceToPoint(sphere.m_Center) < -sphere.m_Radius);
            ASSERT_EQ(expected, SphereIntersectsPackedPlanes(sphere, packed, padded));
        }
    }
}

TEST(PlaneCulling, FourAndEightBoxesAtOnceAnswerAsEachBoxAlone)
{
    std::mt19937 rng(77);
    std::normal_distribution<float> n;
    std::uniform_real_distribution<float> u(-20.0f, 20.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int round = 0; round < 200; ++round)
    {
        Plane planes[7];
        const int count = round % 8;   // 0 planes: every box meets them
        for (int i = 0; i < count; ++i)
            planes[i] = Plane(Normalize(Vector3f(n(rng), n(rng), n(rng))), u(rng));
        float packed[32];
        const int padded = PackPlanes(planes, count, packed);
        // The spread form takes kSpreadPlaneFloats floats for each plane and needs no padding, so
        // its tests get count rather than padded.
        alignas(16) float spread[7 * kSpreadPlaneFloats];
        SpreadPlanes(planes, count, spread);
        AABB boxes[8];
        for (int b = 0; b < 8; ++b)
            boxes[b] = AABB(Vector3f(u(rng), u(rng), u(rng)), Vector3f(1, 2, 3) * (0.1f * float(1 + (round + b) % 20)));
        // A box whose farthest corner lies exactly on the first plane, and one with a NaN centre.
        if (count > 0 && round % 3 == 0)
            boxes[1] = AABB(planes[0].normal * -planes[0].distance, Vector3f(0, 0, 0));
        // The index runs over slots 2 to 7, which keeps slot 1 for the touching box and puts the
        // NaN in either half of the eight.
        if (round % 5 == 0)
            boxes[2 + round % 6].m_Center.y = nan;
        unsigned expected = 0;
        // Bit b of the mask is set when box b meets the planes, the layout the batch tests return.
        // The first four boxes are bits 0 to 3; the second call starts at box 4, so its expected
        // mask is shifted down by 4.
        for (int b = 0; b < 8; ++b)
            expected |= AABBIntersectsPackedPlanes(boxes[b], packed, padded) ? 1u << b : 0u;
        ASSERT_EQ(expected & 15u, AABBsIntersectSpreadPlanes4(boxes, spread, count)) << "round " << round;
        ASSERT_EQ(expected >> 4, AABBsIntersectSpreadPlanes4(boxes + 4, spread, count)) << "round " << round;
        ASSERT_EQ(expected, AABBsIntersectSpreadPlanes8(boxes, spread, count)) << "round " << round;
    }
}

TEST(PlaneCulling, DistanceOutsidePlanesIsTheSmallestViolation)
{
    EXPECT_EQ(0.0f, DistanceOutsidePlanes(Vector3f(1, 2, 3), kCube, 6));
    // x = 12 is 2 beyond the face at x = 10 and inside the other five planes.
    EXPECT_EQ(2.0f, DistanceOutsidePlanes(Vector3f(12, 0, 0), kCube, 6));
    // Behind x <= 10 by 5 and behind y <= 10 by 1: the violation closest to 0 wins.
    EXPECT_EQ(1.0f, DistanceOutsidePlanes(Vector3f(15, 11, 0), kCube, 6));
    // The same outside point measures 0 when there are no planes to violate.
    EXPECT_EQ(0.0f, DistanceOutsidePlanes(Vector3f(15, 11, 0), kCube, 0));
}
