/*
 * Checks ray casts, ray intersections through depth and point overlaps against boxes placed at
 * known spots, so that each expected distance can be worked out by hand. Queries fill a plain
 * array or a dynamic_array with hits and return how many they found, nearest or shallowest first.
 * A contact filter narrows single calls, while the settings object acts on queries as a whole. The
 * test class creates that object only when a test first asks for it, so the other tests run with
 * none in the slot.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

namespace
{
class PhysicsQuery2DTest : public Physics2DTest
{
protected:
    void TearDown() override
    {
        if (m_Settings != nullptr)
        {
            // Out of the slot first, then deleted, so that the table does not point at a dead
            // object.
            SetGameManagerInSlot(kPhysics2DSettingsSlot, nullptr);
            DeleteObjectNow(m_Settings);
            m_Settings = nullptr;
        }
        Physics2DTest::TearDown();
    }
    // Creates and publishes the settings on first use and returns the live values, so a change
    // made through the reference counts for the next query. Until the first call, queries run
    // without a settings object.
    Physics2DSettingsValues& Settings()
    {
        if (m_Settings == nullptr)
        {
            m_Settings = static_cast<Physics2DSettings*>(
                Object::Produce(Physics2DSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
            m_Settings->RestoreDefaults();
            SetGameManagerInSlot(kPhysics2DSettingsSlot, m_Settings);
        }
        return m_Settings->GetValuesForWriting();
    }
    // Shortens the ray cast for these tests by fixing the two arguments they do not vary. It
    // returns the number of hits written, which is at most max.
    static int Cast(const Vector2f& origin, const Vector2f& direction, RaycastHit2D* hits, int max, float distance = INFINITY,
                    const ContactFilter2D& filter = ContactFilter2D())
    {
        return PhysicsQuery2D::Raycast(origin, direction, filter, nullptr, false, hits, max, distance);
    }
    Physics2DSettings* m_Settings = nullptr;
};

// Box2D's polygon ray cast leaves out the skin radius: hits lie on the box's own edges.
TEST_F(PhysicsQuery2DTest, ARayStartingInsideReportsItsColliderFirstAtZero)
{
    BoxCollider2D* inside = NewBox(Vector3f(0, 0, 0), Vector2f(2, 2));
    BoxCollider2D* ahead = NewBox(Vector3f(5, 0, 0));
    RaycastHit2D hits[4];
    // The direction has length 2, but distances are in world units: the second box starts at 5 -
    // 0.5 = 4.5, and its fraction is 4.5 / 10 = 0.45.
    ASSERT_EQ(2, Cast(Vector2f(0, 0), Vector2f(2, 0), hits, 4, 10.0f));
    EXPECT_EQ(inside, hits[0].collider);
    EXPECT_EQ(0.0f, hits[0].distance);
    EXPECT_EQ(0.0f, hits[0].fraction);
    // A ray that starts inside has no surface to take a normal from, so the hit gets the reversed
    // ray direction.
    EXPECT_EQ(Vector2f(-1, 0), hits[0].normal);
    EXPECT_EQ(ahead, hits[1].collider);
    EXPECT_NEAR(4.5f, hits[1].distance, 1e-4f);
    EXPECT_NEAR(0.45f, hits[1].fraction, 1e-5f);
    EXPECT_NEAR(-1.0f, hits[1].normal.x, 1e-6f);
    // Without the setting only Box2D's own test counts, which does not report a shape around the start.
    Settings().queriesStartInColliders = false;
    ASSERT_EQ(1, Cast(Vector2f(0, 0), Vector2f(2, 0), hits, 4, 10.0f));
    EXPECT_EQ(ahead, hits[0].collider);
}

// An infinite length has no share to report, so the fraction repeats the distance. The box at y =
// 7 has its lower edge at 6.5.
TEST_F(PhysicsQuery2DTest, InfiniteRaysReportTheDistanceAsTheFraction)
{
    NewBox(Vector3f(0, 7, 0));
    RaycastHit2D hit;
    ASSERT_EQ(1, Cast(Vector2f(0, 0), Vector2f(0, 1), &hit, 1));
    EXPECT_NEAR(6.5f, hit.distance, 1e-3f);
    EXPECT_NEAR(hit.distance, hit.fraction, 1e-2f);
}

// A trigger is hit only if the filter lets triggers in and the settings allow them. Setting
// m_FilterTriggers to true is what lets them in.
TEST_F(PhysicsQuery2DTest, TriggersNeedBothFlags)
{
    BoxCollider2D* trigger = NewBox(Vector3f(3, 0, 0));
    trigger->SetIsTrigger(true);
    ASSERT_TRUE(trigger->GetFixtures()[0]->IsSensor());
    RaycastHit2D hit;
    ContactFilter2D filter;
    EXPECT_EQ(0, Cast(Vector2f(0, 0), Vector2f(1, 0), &hit, 1, 10.0f, filter));
    filter.m_FilterTriggers = true;
    EXPECT_EQ(1, Cast(Vector2f(0, 0), Vector2f(1, 0), &hit, 1, 10.0f, filter));
    // The first two casts ran without a settings object, which allows triggers. Turning the
    // setting off now overrules the filter.
    Settings().queriesHitTriggers = false;
    EXPECT_EQ(0, Cast(Vector2f(0, 0), Vector2f(1, 0), &hit, 1, 10.0f, filter));
}

TEST_F(PhysicsQuery2DTest, ACollidersTwoShapesGiveOneHitTheNearer)
{
    BoxCollider2D* box = NewBox(Vector3f(6, 0, 0));
    b2PolygonShape nearer;
    // The extra shape spans x = 2.5 to 3.5, in front of the box's own fixture at 5.5 to 6.5. Both
    // carry the same collider, so only the hit at 2.5 may remain.
    nearer.SetAsBox(0.5f, 0.5f, b2Vec2(3, 0), 0.0f);
    b2FixtureDef def;
    def.shape = &nearer;
    def.userData.pointer = reinterpret_cast<uintptr_t>(box);
    b2Fixture* second = Manager().GetGroundBody()->CreateFixture(&def);
    RaycastHit2D hits[4];
    ASSERT_EQ(1, Cast(Vector2f(0, 0), Vector2f(1, 0), hits, 4, 20.0f));
    EXPECT_NEAR(2.5f, hits[0].distance, 1e-3f);
    // The test made this fixture, not the box, so it removes it while the collider it points at
    // still exists.
    Manager().GetGroundBody()->DestroyFixture(second);
}

TEST_F(PhysicsQuery2DTest, AShortArrayGetsTheNearestHits)
{
    // Created out of order on purpose: with room for two, the hits must be the boxes at 3 and 6,
    // not the first two made.
    for (float x : {9.0f, 3.0f, 6.0f})
        NewBox(Vector3f(x, 0, 0));
    RaycastHit2D hits[2];
    ASSERT_EQ(2, Cast(Vector2f(0, 0), Vector2f(1, 0), hits, 2, 20.0f));
    EXPECT_NEAR(2.5f, hits[0].distance, 1e-3f);
    EXPECT_NEAR(5.5f, hits[1].distance, 1e-3f);
    // An array of length zero is allowed and gives zero hits.
    EXPECT_EQ(0, Cast(Vector2f(0, 0), Vector2f(1, 0), hits, 0, 20.0f));
}

TEST_F(PhysicsQuery2DTest, NonFiniteRaysFindNothing)
{
    NewBox(Vector3f(0, 0, 0));
    RaycastHit2D hit;
    EXPECT_EQ(0, Cast(Vector2f(NAN, 0), Vector2f(1, 0), &hit, 1));
    EXPECT_EQ(0, Cast(Vector2f(0, 0), Vector2f(INFINITY, 0), &hit, 1));
    // From x = -5 a finite or infinite distance would reach the box at 4.5, so it is the NaN that
    // stops this query. Infinity is valid as a distance but not in an origin or a direction.
    EXPECT_EQ(0, Cast(Vector2f(-5, 0), Vector2f(1, 0), &hit, 1, NAN));
    dynamic_array<RaycastHit2D> results(kMemTempAlloc);
    EXPECT_EQ(0, PhysicsQuery2D::GetRayIntersection(Ray(Vector3f(0, 0, NAN), Vector3f(0, 0, 1)), -1, nullptr, results, INFINITY));
}

TEST_F(PhysicsQuery2DTest, DepthFiltersKeepInsideOrOutside)
{
    // Depth is the z position: the boxes lie at 1 and 5, and the ray itself runs in the plane.
    BoxCollider2D* nearBox = NewBox(Vector3f(3, 0, 1));
    BoxCollider2D* farBox = NewBox(Vector3f(6, 0, 5));
    RaycastHit2D hits[4];
    ContactFilter2D filter;
    filter.m_FilterDepth = true;
    filter.m_MinDepth = 4.0f;
    filter.m_MaxDepth = -INFINITY;  // either infinity as the maximum is the largest float: 4 to 3.4e38
    ASSERT_EQ(1, Cast(Vector2f(0, 0), Vector2f(1, 0), hits, 4, 20.0f, filter));
    EXPECT_EQ(farBox, hits[0].collider);
    // The same range inverted: depth 5 is now rejected and depth 1 kept.
    filter.m_DepthOutside = true;
    ASSERT_EQ(1, Cast(Vector2f(0, 0), Vector2f(1, 0), hits, 4, 20.0f, filter));
    EXPECT_EQ(nearBox, hits[0].collider);
    filter.m_FilterLayers = true;
    // The mask ~1 leaves out layer 0, which the boxes are on, so the near box fails on its layer
    // although its depth passes.
    filter.m_LayerMask = ~1;
    EXPECT_EQ(0, Cast(Vector2f(0, 0), Vector2f(1, 0), hits, 4, 20.0f, filter));
}

TEST_F(PhysicsQuery2DTest, NormalAngleFilter)
{
    NewBox(Vector3f(3, 0, 0));
    RaycastHit2D hit;
    ContactFilter2D filter;
    filter.m_FilterNormalAngle = true;
    filter.m_MinNormalAngle = 170.0f;
    filter.m_MaxNormalAngle = 190.0f;
    // The hit's normal points back along the ray: 180 degrees.
    EXPECT_EQ(1, Cast(Vector2f(0, 0), Vector2f(1, 0), &hit, 1, 10.0f, filter));
    // 180 lies within 170 to 190, so keeping only what is outside the range drops the hit.
    filter.m_NormalAngleOutside = true;
    EXPECT_EQ(0, Cast(Vector2f(0, 0), Vector2f(1, 0), &hit, 1, 10.0f, filter));
}

TEST_F(PhysicsQuery2DTest, RayIntersectionsComeInDepthOrder)
{
    // The deep box is created first, so the order of the results must come from depth and not from
    // creation.
    BoxCollider2D* deep = NewBox(Vector3f(0, 0, 5));
    BoxCollider2D* shallow = NewBox(Vector3f(0, 0, 1));
    dynamic_array<RaycastHit2D> results(kMemTempAlloc);
    const Ray ray(Vector3f(0.1f, 0.1f, -10), Vector3f(0, 0, 1));
    ASSERT_EQ(2, PhysicsQuery2D::GetRayIntersection(ray, -1, nullptr, results, INFINITY));
    EXPECT_EQ(shallow, results[0].collider);
    EXPECT_EQ(deep, results[1].collider);
    // The ray starts at z = -10 and meets the shallow box at z = 1, which makes 11. Without an end
    // the fraction is the same number; with a length of 20 it becomes 11 / 20 = 0.55.
    EXPECT_FLOAT_EQ(11.0f, results[0].distance);
    EXPECT_FLOAT_EQ(11.0f, results[0].fraction);
    EXPECT_EQ(Vector2f(0.1f, 0.1f), results[0].point);
    // Finite: the fraction is the share of the distance asked for.
    ASSERT_EQ(2, PhysicsQuery2D::GetRayIntersection(ray, -1, nullptr, results, 20.0f));
    EXPECT_FLOAT_EQ(11.0f, results[0].distance);
    EXPECT_FLOAT_EQ(0.55f, results[0].fraction);
    // From the far side the deep one comes first; along the plane nothing.
    ASSERT_EQ(2, PhysicsQuery2D::GetRayIntersection(Ray(Vector3f(0, 0, 10), Vector3f(0, 0, -1)), -1, nullptr, results, INFINITY));
    EXPECT_EQ(deep, results[0].collider);
    EXPECT_EQ(0, PhysicsQuery2D::GetRayIntersection(Ray(Vector3f(-5, 0, 1), Vector3f(1, 0, 0)), -1, nullptr, results, INFINITY));
    // A layer mask without the colliders' layer, and the interface's single answer.
    EXPECT_EQ(0, PhysicsQuery2D::GetRayIntersection(ray, ~1, nullptr, results, INFINITY));
    RaycastHit2D hit;
    // The interface gives back just the first hit, the shallow box here.
    EXPECT_TRUE(Manager().GetRayIntersection(ray, -1, hit, INFINITY));
    EXPECT_EQ(shallow, hit.collider);
    EXPECT_EQ(shallow->GetGameObject(), Manager().GetHitGameObject(hit));
}

TEST_F(PhysicsQuery2DTest, RayIntersectionsMissOutsideTheShapeAtItsDepth)
{
    // A slanted ray crosses the box's (x, y) span, but at the box's depth it is beside it.
    NewBox(Vector3f(0, 0, 5));
    // The ray gains one unit of x for each unit of depth. At z = 5 it is at x = -1 + 5 = 4, far
    // outside the box's -0.5 to 0.5.
    dynamic_array<RaycastHit2D> results(kMemTempAlloc);
    EXPECT_EQ(0, PhysicsQuery2D::GetRayIntersection(Ray(Vector3f(-1, 0, 0), Vector3f(1, 0, 1)), -1, nullptr, results, 100.0f));
}

TEST_F(PhysicsQuery2DTest, PointOverlapsSortByDepthAndSkipTheIgnored)
{
    BoxCollider2D* back = NewBox(Vector3f(0, 0, 3), Vector2f(2, 2));
    BoxCollider2D* front = NewBox(Vector3f(0.5f, 0, -2), Vector2f(2, 2));
    dynamic_array<Collider2D*> found(kMemTempAlloc);
    // At x = 0.25 both boxes cover the point: one spans -1 to 1, the other -0.5 to 1.5. The one at
    // depth -2 comes before the one at 3.
    ASSERT_EQ(2, PhysicsQuery2D::OverlapPoint(Vector2f(0.25f, 0), ContactFilter2D(), nullptr, nullptr, found));
    EXPECT_EQ(front, found[0]);
    EXPECT_EQ(back, found[1]);
    ASSERT_EQ(1, PhysicsQuery2D::OverlapPoint(Vector2f(0.25f, 0), ContactFilter2D(), front, nullptr, found));
    EXPECT_EQ(back, found[0]);
    // The colliders' fixtures sit on the ground body, so ignoring that body removes them all.
    EXPECT_EQ(0, PhysicsQuery2D::OverlapPoint(Vector2f(0.25f, 0), ContactFilter2D(), nullptr, Manager().GetGroundBody(), found));
    // The size setter takes effect at once.
    EXPECT_EQ(0, PhysicsQuery2D::OverlapPoint(Vector2f(3, 0), ContactFilter2D(), nullptr, nullptr, found));
    // At size 8 the box reaches x = 4 and covers the point at 3, while the front box still ends at
    // 1.5.
    back->SetSize(Vector2f(8, 8));
    EXPECT_EQ(1, PhysicsQuery2D::OverlapPoint(Vector2f(3, 0), ContactFilter2D(), nullptr, nullptr, found));
}

TEST(ContactFilter2D, NormalizationLimitsRangesAndOrdersThem)
{
    ContactFilter2D f;
    // As a depth limit an infinity of either sign means no limit: the minimum becomes the lowest
    // float, the maximum the largest.
    f.m_MinDepth = INFINITY;
    f.m_MaxDepth = -INFINITY;
    // A NaN angle becomes 0, and 500 is cut to just under a full turn.
    f.m_MinNormalAngle = NAN;
    f.m_MaxNormalAngle = 500.0f;
    f.Normalize();
    EXPECT_EQ(-3.4028235e38f, f.m_MinDepth);
    EXPECT_EQ(3.4028235e38f, f.m_MaxDepth);
    EXPECT_EQ(0.0f, f.m_MinNormalAngle);
    EXPECT_EQ(359.9999f, f.m_MaxNormalAngle);
    f.m_MinNormalAngle = 90.0f;
    // The limits are applied before the ordering: -5 becomes 0, and then 90 and 0 change places.
    f.m_MaxNormalAngle = -5.0f;
    f.Normalize();
    EXPECT_EQ(0.0f, f.m_MinNormalAngle);
    EXPECT_EQ(90.0f, f.m_MaxNormalAngle);
}
}  // namespace
