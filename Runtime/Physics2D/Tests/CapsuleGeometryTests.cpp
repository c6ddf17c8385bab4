/*
 * Checks capsule ray casts, point tests, bounds, mass and the two-vertex polygon against
 * hand-computed numbers, then the same arc geometry through a real query on a box with an edge
 * radius. The geometry tests call the free functions directly and need no world. The box test goes
 * through the Physics2DTest fixture, which builds a manager and world for it.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Physics2D/Box2D/CapsuleGeometry.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

namespace
{
const b2Transform kIdentity(b2Vec2(0, 0), b2Rot(0.0f));
const b2Vec2 kLeft(-1, 0);
const b2Vec2 kRight(1, 0);

b2RayCastInput RayInput(b2Vec2 from, b2Vec2 to)
{
    b2RayCastInput input;
    input.p1 = from;
    input.p2 = to;
    // A maxFraction of 1 ends the cast at p2, so out.fraction is the share of the way from p1 to
    // p2.
    input.maxFraction = 1.0f;
    return input;
}

TEST(CapsuleGeometry, FromInsideThereIsNoHit)
{
    b2RayCastOutput out;
    EXPECT_FALSE(CapsuleRayCast(kLeft, kRight, 0.5f, out, RayInput(b2Vec2(0.5f, 0.1f), b2Vec2(5, 5)), kIdentity));
    // The cap reaches x = 1 + 0.5 = 1.5, so 1.4 is inside and 1.6 outside.
    EXPECT_TRUE(CapsuleTestPoint(kLeft, kRight, 0.5f, kIdentity, b2Vec2(1.4f, 0)));
    EXPECT_FALSE(CapsuleTestPoint(kLeft, kRight, 0.5f, kIdentity, b2Vec2(1.6f, 0)));
}

TEST(CapsuleGeometry, CapAndSideNormals)
{
    b2RayCastOutput out;
    // Along the segment's line: the far cap's arc, its normal from the cap centre to the hit.
    ASSERT_TRUE(CapsuleRayCast(kLeft, kRight, 0.5f, out, RayInput(b2Vec2(5, 0), b2Vec2(-5, 0)), kIdentity));
    // The ray runs 10 units from x = 5 and meets the cap at 1.5: (5 - 1.5) / 10 = 0.35.
    EXPECT_NEAR(0.35f, out.fraction, 1e-5f);
    EXPECT_NEAR(1.0f, out.normal.x, 1e-5f);
    // From the side: the flat side, its normal towards the ray's origin.
    ASSERT_TRUE(CapsuleRayCast(kLeft, kRight, 0.5f, out, RayInput(b2Vec2(0.2f, 5), b2Vec2(0.2f, -5)), kIdentity));
    // The side lies at y = 0.5, so the fraction is (5 - 0.5) / 10.
    EXPECT_NEAR(0.45f, out.fraction, 1e-5f);
    EXPECT_NEAR(0.0f, out.normal.x, 1e-5f);
    EXPECT_NEAR(1.0f, out.normal.y, 1e-5f);
    ASSERT_TRUE(CapsuleRayCast(kLeft, kRight, 0.5f, out, RayInput(b2Vec2(0.2f, -5), b2Vec2(0.2f, 5)), kIdentity));
    EXPECT_NEAR(-1.0f, out.normal.y, 1e-5f);
    EXPECT_FALSE(CapsuleRayCast(kLeft, kRight, 0.5f, out, RayInput(b2Vec2(5, 2), b2Vec2(-5, 2)), kIdentity));
}

TEST(CapsuleGeometry, CoincidentVerticesActAsACircle)
{
    const b2Vec2 c(2, 3);
    // An offset of (0.7, 0.7) is 0.99 from the centre, just inside radius 1; (0.8, 0.8) is 1.13
    // away.
    EXPECT_TRUE(CapsuleTestPoint(c, c, 1.0f, kIdentity, b2Vec2(2.7f, 3.7f)));
    EXPECT_FALSE(CapsuleTestPoint(c, c, 1.0f, kIdentity, b2Vec2(2.8f, 3.8f)));
    b2AABB box;
    CapsuleComputeAABB(c, c, 1.0f, kIdentity, box);
    EXPECT_EQ(b2Vec2(1, 2), box.lowerBound);
    EXPECT_EQ(b2Vec2(3, 4), box.upperBound);
    b2RayCastOutput out;
    ASSERT_TRUE(CapsuleRayCast(c, c, 1.0f, out, RayInput(b2Vec2(2, 13), b2Vec2(2, 3)), kIdentity));
    // The circle's top is at y = 4, 9 units along a ray of length 10 that ends at the centre.
    EXPECT_NEAR(0.9f, out.fraction, 1e-5f);
    EXPECT_NEAR(1.0f, out.normal.y, 1e-5f);
}

TEST(CapsuleGeometry, MassKeepsTheRectangleTermAsStated)
{
    CapsuleMassData mass;
    CapsuleComputeMass(kLeft, kRight, 0.5f, 1.0f, mass);
    const float pi = 3.1415927f;
    // A 2 by 1 rectangle plus two half discs of radius 0.5, which make one full disc.
    EXPECT_NEAR(2.0f + pi * 0.25f, mass.mass.mass, 1e-5f);
    EXPECT_NEAR(2.0f + pi * 0.25f, mass.area, 1e-5f);
    EXPECT_NEAR(2.0f * 4.25f / 12.0f + pi * 0.25f * 1.125f, mass.mass.I, 1e-5f);
    EXPECT_EQ(b2Vec2(0, 0), mass.mass.center);
}

TEST(CapsuleGeometry, SegmentPolygonHasTwoVerticesAndOppositeNormals)
{
    b2PolygonShape polygon;
    SegmentPolygon(polygon, b2Vec2(0, 0), b2Vec2(2, 0));
    EXPECT_EQ(2, polygon.m_count);
    EXPECT_EQ(b2Vec2(1, 0), polygon.m_centroid);
    // The edge (2, 0) turned clockwise is (0, -2), divided by its length 2.
    EXPECT_EQ(b2Vec2(0, -2.0f / 2.0f), polygon.m_normals[0]);
    EXPECT_EQ(b2Vec2(0, 1), polygon.m_normals[1]);
}

class RoundedBoxTest : public Physics2DTest
{
};

TEST_F(RoundedBoxTest, ACornerRayMeetsTheArcNotTheCorner)
{
    BoxCollider2D* box = NewBox(Vector3f(0, 0, 0), Vector2f(2, 2));
    box->SetEdgeRadius(0.5f);
    // Diagonally at the corner (1, 1): the arc of radius 0.5 around it lies 0.5 from the corner.
    RaycastHit2D hit;
    const float start = 5.0f;
    ASSERT_EQ(1, PhysicsQuery2D::Raycast(Vector2f(start, start), Vector2f(-1, -1), ContactFilter2D(), nullptr, false, &hit, 1, 20.0f));
    // About 5.157 world units, although the direction passed in has length sqrt(2): distance is
    // not counted in multiples of it.
    const float expected = (start - 1.0f) * std::sqrt(2.0f) - 0.5f;
    EXPECT_NEAR(expected, hit.distance, 1e-4f);
    EXPECT_NEAR(std::sqrt(0.5f), hit.normal.x, 1e-4f);
    EXPECT_NEAR(std::sqrt(0.5f), hit.normal.y, 1e-4f);
    // A box without the radius keeps Box2D's own cast to the sharp corner.
    box->SetEdgeRadius(0.0f);
    ASSERT_EQ(1, PhysicsQuery2D::Raycast(Vector2f(start, start), Vector2f(-1, -1), ContactFilter2D(), nullptr, false, &hit, 1, 20.0f));
    EXPECT_NEAR((start - 1.0f) * std::sqrt(2.0f), hit.distance, 1e-4f);
}
}  // namespace
