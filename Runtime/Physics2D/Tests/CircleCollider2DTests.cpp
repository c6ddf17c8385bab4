/*
 * Tests the circle collider from its setters and transform to the Box2D fixture it produces, the
 * queries that find it and the streams it loads from. NewCircle builds a game object with the
 * collider, and the tests then read back either the collider's stored values or the shape of its
 * first fixture. The loading tests write one circle and read the bytes into a second one, so that
 * a match can come only from the stream.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
class CircleCollider2DTest : public Physics2DTest
{
protected:
    CircleCollider2D* NewCircle(const Vector3f& position, float radius, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        GameObject* go = CreateGameObject("Circle", "Transform", nullptr);
        // Listed before the component is added, so TearDown destroys the object even when
        // AddComponents returns null.
        m_GameObjects.push_back(go);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(position, Quaternionf(0, 0, 0, 1), scale);
        auto* circle = static_cast<CircleCollider2D*>(AddComponents(*go, CircleCollider2D::GetTypeRecordStatic(), nullptr, nullptr));
        if (circle != nullptr)
            circle->SetRadius(radius);
        return circle;
    }
    // Reads the first fixture without checking, so the collider must have one and it must be a
    // circle. A collapsed or inactive collider has none.
    static const b2CircleShape& Shape(const Collider2D& collider)
    {
        return *static_cast<const b2CircleShape*>(collider.GetFixtures()[0]->GetShape());
    }
};

TEST_F(CircleCollider2DTest, AnOffsetCircleUnderAScaledTransformIsOneCircleFixture)
{
    // The radius follows the larger scale; the offset moves with the whole pose.
    CircleCollider2D* circle = NewCircle(Vector3f(1, 2, 0), 0.5f, Vector3f(2, 3, 1));
    circle->SetOffset(Vector2f(1, 0));
    ASSERT_EQ(1u, circle->GetFixtures().size());
    const b2Fixture* fixture = circle->GetFixtures()[0];
    EXPECT_EQ(b2Shape::e_circle, fixture->GetType());
    EXPECT_EQ(Manager().GetGroundBody(), fixture->GetBody());
    EXPECT_EQ(circle, ColliderOfFixture(fixture));
    // The offset is scaled before it is moved: x = 1 + 1 * 2 = 3 and y stays 2. The radius is 0.5
    // * 3 = 1.5, which puts the top at y = 3.5, between the two points tested below.
    EXPECT_NEAR(3.0f, Shape(*circle).m_p.x, 1e-5f);
    EXPECT_NEAR(2.0f, Shape(*circle).m_p.y, 1e-5f);
    EXPECT_NEAR(1.5f, Shape(*circle).m_radius, 1e-5f);
    EXPECT_TRUE(circle->OverlapPoint(Vector2f(3, 3.4f)));
    EXPECT_FALSE(circle->OverlapPoint(Vector2f(3, 3.6f)));
}

TEST_F(CircleCollider2DTest, RadiiAreKeptInRangeAndSmallChangesKeepTheFixture)
{
    CircleCollider2D* circle = NewCircle(Vector3f(0, 0, 0), 1.0f);
    const b2Fixture* first = circle->GetFixtures()[0];
    // A change of 5e-6 is dropped altogether: the getter still gives 1, and the fixture pointer
    // shows that nothing was rebuilt.
    circle->SetRadius(1.0f + 5e-6f);
    EXPECT_EQ(first, circle->GetFixtures()[0]);
    EXPECT_FLOAT_EQ(1.0f, circle->GetRadius());
    struct Case
    {
        float set;
        float stored;
    };
    // The setter limits the radius to 1e-4 through 1e6 and sends NaN to the lower end. The last
    // row is in range and passes unchanged.
    for (const Case& c : {Case{0.0f, 1e-4f}, Case{-3.0f, 1e-4f}, Case{NAN, 1e-4f}, Case{5e6f, 1e6f}, Case{0.25f, 0.25f}})
    {
        circle->SetRadius(c.set);
        EXPECT_FLOAT_EQ(c.stored, circle->GetRadius()) << c.set;
    }
    // Loaded values: a non-finite radius is the default, others are limited the same way.
    for (const Case& c : {Case{NAN, 0.5f}, Case{INFINITY, 0.5f}, Case{-1.0f, 1e-4f}, Case{2e7f, 1e6f}})
    {
        // The loading setter takes the raw value and CheckConsistency repairs it. NaN gives 0.5
        // here but 1e-4 through SetRadius, so the two paths must not be merged.
        circle->SetRadiusForLoading(c.set);
        circle->CheckConsistency();
        EXPECT_FLOAT_EQ(c.stored, circle->GetRadius()) << c.set;
    }
}

TEST_F(CircleCollider2DTest, ACollapsedScaleOrAnInactiveObjectHasNoFixture)
{
    // A scale of zero in x and y is enough to drop the fixture, even with z at 1.
    EXPECT_TRUE(NewCircle(Vector3f(0, 0, 0), 0.5f, Vector3f(0, 0, 1))->GetFixtures().empty());
    CircleCollider2D* circle = NewCircle(Vector3f(0, 0, 0), 0.5f);
    circle->GetGameObject()->SetActive(false);
    EXPECT_TRUE(circle->GetFixtures().empty());
}

TEST_F(CircleCollider2DTest, PointAndRayQueriesFindTheCircleNotItsBoundingSquare)
{
    CircleCollider2D* circle = NewCircle(Vector3f(4, 0, 2), 0.5f);
    dynamic_array<Collider2D*> found(kMemTempAlloc);
    // (0.3, 0.3) from the centre is 0.42 away, within the radius of 0.5. The collider's z of 2
    // plays no part in a point query.
    ASSERT_EQ(1, PhysicsQuery2D::OverlapPoint(Vector2f(4.3f, 0.3f), ContactFilter2D(), nullptr, nullptr, found));
    EXPECT_EQ(circle, found[0]);
    // (0.45, 0.45) from the centre lies in the square around the circle, outside the circle.
    EXPECT_EQ(0, PhysicsQuery2D::OverlapPoint(Vector2f(4.45f, 0.45f), ContactFilter2D(), nullptr, nullptr, found));
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    ASSERT_EQ(1, PhysicsQuery2D::GetRayIntersection(Ray(Vector3f(4.2f, -0.2f, -10), Vector3f(0, 0, 1)), -1, nullptr, hits, INFINITY));
    EXPECT_EQ(circle, hits[0].collider);
    // Here depth does count: the ray starts at z = -10 and meets the collider's plane at z = 2, 12
    // units on.
    EXPECT_FLOAT_EQ(12.0f, hits[0].distance);
    EXPECT_EQ(0, PhysicsQuery2D::GetRayIntersection(Ray(Vector3f(4.45f, 0.45f, -10), Vector3f(0, 0, 1)), -1, nullptr, hits, INFINITY));
    RaycastHit2D first[1];
    ASSERT_EQ(1, PhysicsQuery2D::Raycast(Vector2f(0, 0), Vector2f(1, 0), ContactFilter2D(), nullptr, false, first, 1, INFINITY));
    // The nearest point of the circle is x = 4 - 0.5, and its normal faces back along the ray.
    EXPECT_NEAR(3.5f, first[0].point.x, 1e-4f);
    EXPECT_NEAR(-1.0f, first[0].normal.x, 1e-4f);
}

TEST_F(CircleCollider2DTest, VersionOneCenterLoadsAsTheOffset)
{
    CircleCollider2D* circle = NewCircle(Vector3f(0, 0, 0), 0.75f);
    circle->SetOffset(Vector2f(1, 2));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    ASSERT_GE(WriteObjectToCache(*circle, writer, 0), 0);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*circle), tree, 0);
    EXPECT_EQ(2, tree.Root().Node().m_Version);
    // Only the type tree is edited; the bytes keep their layout. Renaming the field and lowering
    // the version makes the tree describe an older stream, which the read by name then has to map
    // onto the offset.
    for (TypeTreeNodeRef child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (std::string(child.FieldName()) == "m_Offset")
            tree.SetFieldName(child, "m_Center");
    tree.GetNode(tree.Root()).m_Version = 1;
    CircleCollider2D* read = NewCircle(Vector3f(0, 0, 0), 0.5f);
    MemoryCacheReader reader(bytes);
    ASSERT_TRUE(ReadObjectByName(*read, tree.Root(), reader, 0, bytes.size(), 0, kMemBaseObject));
    EXPECT_EQ(Vector2f(1, 2), read->GetOffset());
    EXPECT_FLOAT_EQ(0.75f, read->GetRadius());
}

TEST_F(CircleCollider2DTest, FuzzedStreamsGiveAFiniteCircleOrNone)
{
    CircleCollider2D* circle = NewCircle(Vector3f(0, 0, 0), 0.75f);
    circle->SetOffset(Vector2f(0.5f, -0.25f));
    CircleCollider2D* read = NewCircle(Vector3f(0, 0, 0), 0.5f);
    // The fixed seed repeats the same mutations in each run. One target is reused for all the
    // rounds and checked after failed reads too, so whatever a partial read leaves behind must
    // also be within limits after CheckConsistency and PostLoad.
    FuzzColliderReads(*circle, *read, 58, [read] {
        EXPECT_TRUE(std::isfinite(read->GetRadius()) && read->GetRadius() >= 1e-4f && read->GetRadius() <= 1e6f);
        EXPECT_TRUE(std::isfinite(read->GetOffset().x) && std::isfinite(read->GetOffset().y));
        EXPECT_LE(read->GetFixtures().size(), 1u);
    });
}
}  // namespace
