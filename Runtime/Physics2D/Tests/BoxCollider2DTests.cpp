/*
 * Checks the box collider mostly through what it leaves in the world: its fixtures, their vertices
 * and whether a point overlaps it. A typical test changes a property or the Transform and looks at
 * the fixtures at once, with no simulation step between. An unchanged fixture pointer stands for
 * "not rebuilt". Values given through the ForLoading setters are repaired by CheckConsistency,
 * which those tests call themselves. One test covers IsValidPolygon alone, and the last reads
 * damaged streams.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include "Runtime/BaseClasses/Transform/TransformChangeBits.h"
#include "Runtime/Physics2D/PolygonValidation.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
class BoxCollider2DTest : public Physics2DTest
{
};

void ExpectVertex(const b2Vec2& v, float x, float y)
{
    EXPECT_NEAR(x, v.x, 1e-5f);
    EXPECT_NEAR(y, v.y, 1e-5f);
}

TEST_F(BoxCollider2DTest, AnOffsetBoxIsOneQuadrilateralOnTheGroundBody)
{
    BoxCollider2D* box = NewBox();
    box->SetSize(Vector2f(2, 1));
    box->SetOffset(Vector2f(1, 0));
    ASSERT_EQ(1u, box->GetFixtures().size());
    const b2Fixture* fixture = box->GetFixtures()[0];
    EXPECT_EQ(Manager().GetGroundBody(), fixture->GetBody());
    EXPECT_EQ(box, ColliderOfFixture(fixture));
    EXPECT_FLOAT_EQ(0.4f, fixture->GetFriction());
    EXPECT_FLOAT_EQ(0.0f, fixture->GetRestitution());
    EXPECT_FLOAT_EQ(1.0f, fixture->GetDensity());
    // Size (2, 1) around offset (1, 0) spans x from 0 to 2 and y from -0.5 to 0.5.
    const std::vector<b2Vec2> v = Vertices(*box);
    ASSERT_EQ(4u, v.size());
    // Box2D keeps the hull counter-clockwise from the rightmost lowest point.
    ExpectVertex(v[0], 2.0f, -0.5f);
    ExpectVertex(v[1], 2.0f, 0.5f);
    ExpectVertex(v[2], 0.0f, 0.5f);
    ExpectVertex(v[3], 0.0f, -0.5f);
    EXPECT_FLOAT_EQ(0.01f, fixture->GetShape()->m_radius);
}

// Following a tiled renderer (a 3 x 3 sprite with borders of 1 drawn at 5 x 4): a box in the centre is one fixture per
// tile of the centre; sliced it is one fixture stretched with the centre; tiling off gives the plain box back.
TEST_F(BoxCollider2DTest, ATiledBoxIsOneFixturePerTileOfItsSection)
{
    BoxCollider2D* box = NewBox();
    box->SetSize(Vector2f(0.6f, 0.6f));
    SpriteTilingProperty property;
    property.border = Vector4f(1, 1, 1, 1);
    property.pivot = Vector2f(0.5f, 0.5f);
    property.oldSize = Vector2f(3, 3);
    property.newSize = Vector2f(5, 4);
    property.drawMode = kSpriteTilingTiled;
    // The flag goes first, so the SetTilingProperty call after it works with tiling on.
    box->SetAutoTilingForLoading(true);
    box->SetTilingProperty(property);
    // Borders of 1 leave a centre of 3 x 2 in the 5 x 4 layout; the sprite's own centre is 1 x 1,
    // so 3 * 2 = 6 tiles.
    EXPECT_EQ(6u, box->GetFixtures().size());
    property.drawMode = kSpriteTilingSliced;
    box->SetTilingProperty(property);
    ASSERT_EQ(1u, box->GetFixtures().size());
    const std::vector<b2Vec2> v = Vertices(*box);
    ASSERT_EQ(4u, v.size());
    // The 1 x 1 centre is stretched to 3 x 2, so the half size of 0.3 becomes 0.9 by 0.6. Vertices
    // 0 and 2 are opposite corners and fix the whole box.
    ExpectVertex(v[0], 0.9f, -0.6f);
    ExpectVertex(v[2], -0.9f, 0.6f);
    box->SetAutoTilingForLoading(false);
    box->SetTilingProperty(SpriteTilingProperty{});
    ASSERT_EQ(1u, box->GetFixtures().size());
    ExpectVertex(Vertices(*box)[0], 0.3f, -0.3f);
}

TEST_F(BoxCollider2DTest, SmallChangesKeepTheFixtureLargerOnesRebuild)
{
    BoxCollider2D* box = NewBox();
    const b2Fixture* first = box->GetFixtures()[0];
    // A change of 5e-6 is dropped rather than stored: the offset still reads (0, 0) below, and the
    // fixture stays.
    box->SetOffset(Vector2f(5e-6f, 0));
    box->SetSize(Vector2f(1.0f + 5e-6f, 1.0f));
    EXPECT_EQ(first, box->GetFixtures()[0]);
    EXPECT_EQ(Vector2f(0, 0), box->GetOffset());
    box->SetOffset(Vector2f(0.5f, 0));
    ASSERT_EQ(1u, box->GetFixtures().size());
    // The box now spans x from 0 to 1. Both answers would be the other way round had the old
    // fixture, from -0.5 to 0.5, stayed.
    EXPECT_TRUE(box->OverlapPoint(Vector2f(0.9f, 0)));
    EXPECT_FALSE(box->OverlapPoint(Vector2f(-0.1f, 0)));
}

TEST_F(BoxCollider2DTest, SizesAtOrBelowTheMinimumAreStoredAsIt)
{
    BoxCollider2D* box = NewBox();
    box->SetSize(Vector2f(0, 2));
    EXPECT_EQ(Vector2f(1e-4f, 2), box->GetSize());
    // NaN and a negative size both end at the minimum, each axis on its own.
    box->SetSize(Vector2f(NAN, -3));
    EXPECT_EQ(Vector2f(1e-4f, 1e-4f), box->GetSize());
    // A box of 1e-4 welds into a point: no fixture.
    EXPECT_TRUE(box->GetFixtures().empty());
}

TEST_F(BoxCollider2DTest, DisabledOrInactiveCollidersHaveNoFixtures)
{
    BoxCollider2D* box = NewBox();
    box->SetEnabled(false);
    EXPECT_TRUE(box->GetFixtures().empty());
    box->SetEnabled(true);
    EXPECT_EQ(1u, box->GetFixtures().size());
    box->GetGameObject()->SetActive(false);
    EXPECT_TRUE(box->GetFixtures().empty());
    // A size set while inactive builds nothing but must be remembered. After activation the box
    // reaches 1.5, so (1.4, 1.4) lies inside, which the earlier size would not allow.
    box->SetSize(Vector2f(3, 3));
    EXPECT_TRUE(box->GetFixtures().empty());
    box->GetGameObject()->SetActive(true);
    ASSERT_EQ(1u, box->GetFixtures().size());
    EXPECT_TRUE(box->OverlapPoint(Vector2f(1.4f, 1.4f)));
}

TEST_F(BoxCollider2DTest, OnlyPositionRotationAndScaleBitsRebuild)
{
    BoxCollider2D* box = NewBox();
    Transform& transform = TransformOf(*box);
    // Moved silently, then told with other bits: the fixture stays where it was.
    transform.WriteLocalPositionSilently(Vector3f(10, 0, 0));
    const b2Fixture* before = box->GetFixtures()[0];
    box->TransformChanged(kTransformChangedByAncestor | kTransformChangedParent);
    EXPECT_EQ(before, box->GetFixtures()[0]);
    EXPECT_TRUE(box->OverlapPoint(Vector2f(0, 0)));
    for (uint32_t bit : {uint32_t(kTransformChangedPosition), uint32_t(kTransformChangedRotation), uint32_t(kTransformChangedScale)})
    {
        // The write is silent, so the TransformChanged call below has to carry the new position to
        // the fixture.
        transform.WriteLocalPositionSilently(Vector3f(bit == 1 ? 10.0f : -10.0f, 0, 0));
        box->TransformChanged(bit);
        ASSERT_EQ(1u, box->GetFixtures().size());
        EXPECT_TRUE(box->OverlapPoint(Vector2f(bit == 1 ? 10.0f : -10.0f, 0))) << bit;
    }
    // The message path: a scale write reaches the collider, (2, 3) scales the box, (0, 1) makes none.
    transform.SetLocalTRS(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(2, 3, 1));
    ASSERT_EQ(1u, box->GetFixtures().size());
    // Half sizes become 1 and 1.5 under the scale (2, 3), so the point is just inside on both
    // axes.
    EXPECT_TRUE(box->OverlapPoint(Vector2f(0.9f, 1.4f)));
    // A zero x scale flattens the box to a line, which has no area to make a polygon from.
    transform.SetLocalTRS(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(0, 1, 1));
    EXPECT_TRUE(box->GetFixtures().empty());
}

TEST_F(BoxCollider2DTest, EdgeRadiusAddsToTheSkin)
{
    BoxCollider2D* box = NewBox();
    box->SetEdgeRadius(0.5f);
    // The skin of 0.01 and the edge radius of 0.5 add up to 0.51.
    EXPECT_FLOAT_EQ(0.51f, box->GetFixtures()[0]->GetShape()->m_radius);
    box->SetEdgeRadiusForLoading(-2.0f);
    box->CheckConsistency();
    EXPECT_EQ(0.0f, box->GetEdgeRadius());
}

TEST_F(BoxCollider2DTest, ConsistencyRepairsLoadedValues)
{
    BoxCollider2D* box = NewBox();
    box->SetOffsetForLoading(Vector2f(NAN, 1));
    box->SetDensityForLoading(-3.0f);
    box->SetSizeForLoading(Vector2f(INFINITY, 2));
    box->CheckConsistency();
    // One non-finite coordinate resets the whole vector: (NAN, 1) becomes (0, 0), not (0, 1). The
    // size does the same and falls back to (1, 1).
    EXPECT_EQ(Vector2f(0, 0), box->GetOffset());
    EXPECT_EQ(0.0f, box->GetDensity());
    EXPECT_EQ(Vector2f(1, 1), box->GetSize());
    box->SetDensityForLoading(5e6f);
    box->SetSizeForLoading(Vector2f(0, 0.5f));
    box->CheckConsistency();
    // Density is held between 0 and 1e6: -3 became 0 above, and 5e6 comes down to the upper bound.
    EXPECT_EQ(1e6f, box->GetDensity());
    // A finite size that is too small is raised on that axis alone; 0.5 stays.
    EXPECT_EQ(Vector2f(1e-4f, 0.5f), box->GetSize());
}

TEST_F(BoxCollider2DTest, VersionOneCenterLoadsAsTheOffset)
{
    BoxCollider2D* box = NewBox();
    box->SetOffset(Vector2f(1, 2));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    // The bytes are written in the current layout. Only the type tree is altered below, its field
    // name and version, so the read has to match m_Center to the offset by name.
    ASSERT_GE(WriteObjectToCache(*box, writer, 0), 0);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*box), tree, 0);
    EXPECT_EQ(2, tree.Root().Node().m_Version);
    for (TypeTreeNodeRef child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (std::string(child.FieldName()) == "m_Offset")
            tree.SetFieldName(child, "m_Center");
    tree.GetNode(tree.Root()).m_Version = 1;
    BoxCollider2D* read = NewBox(Vector3f(0, 0, 0));
    // Neither the default nor the expected value, so the check passes only if the read really set
    // the offset.
    read->SetOffset(Vector2f(7, 7));
    MemoryCacheReader reader(bytes);
    ASSERT_TRUE(ReadObjectByName(*read, tree.Root(), reader, 0, bytes.size(), 0, kMemBaseObject));
    EXPECT_EQ(Vector2f(1, 2), read->GetOffset());
}

TEST_F(BoxCollider2DTest, LayerChangesRefilterWithoutRebuilding)
{
    BoxCollider2D* box = NewBox();
    const b2Fixture* before = box->GetFixtures()[0];
    box->GetGameObject()->SetLayer(5);
    EXPECT_EQ(before, box->GetFixtures()[0]);
}

TEST_F(BoxCollider2DTest, NoFixtureIsStoredWhileTheWorldIsLocked)
{
    // A rebuild asked for from inside a step (the world is locked) stores no fixture Box2D did not make.
    BoxCollider2D* box = NewBox();
    b2World* world = Manager().GetWorld();
    // Box2D locks the world only inside Step; a dynamic body inside the box is filtered there.
    b2BodyDef def;
    // Box2D makes contacts only when at least one body is dynamic, and the box sits on the ground
    // body.
    def.type = b2_dynamicBody;
    def.position.Set(0.0f, 0.0f);
    b2Body* body = world->CreateBody(&def);
    b2CircleShape circle;
    // A circle of radius 0.25 at the origin lies within the box, so the contact begins in the very
    // first step.
    circle.m_radius = 0.25f;
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &circle;
    body->CreateFixture(&fixtureDef);
    // The contact begins inside the step, where the world is locked; the rebuild asked for there
    // destroys and creates nothing.
    struct Rebuilder : b2ContactListener
    {
        BoxCollider2D* box = nullptr;
        bool sawLock = false;
        void BeginContact(b2Contact* contact) override
        {
            sawLock = contact->GetFixtureA()->GetBody()->GetWorld()->IsLocked();
            box->SetSize(Vector2f(4, 4));
        }
    } rebuilder;
    // Static because the world still holds this pointer after the test function returns.
    static b2ContactFilter acceptAll;
    rebuilder.box = box;
    world->SetContactFilter(&acceptAll);
    world->SetContactListener(&rebuilder);
    world->Step(0.01f, 1, 1);
    // The listener is a local object, so it is replaced before it goes out of scope, and before
    // DestroyBody ends the contact and reports that to the listener.
    world->SetContactListener(&Manager());
    EXPECT_TRUE(rebuilder.sawLock);
    // The fixture from before the step is still there, not null and still tied to the box.
    ASSERT_EQ(1u, box->GetFixtures().size());
    EXPECT_NE(nullptr, box->GetFixtures()[0]);
    EXPECT_EQ(box, ColliderOfFixture(box->GetFixtures()[0]));
    world->DestroyBody(body);
    // With the step over the world is unlocked, and a rebuild works again.
    box->SetSize(Vector2f(2, 2));
    EXPECT_EQ(1u, box->GetFixtures().size());
}

TEST(PolygonValidation, AcceptsWhatBox2DAccepts)
{
    const Vector2f square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(IsValidPolygon(square, 4, kPolygonWeldDistanceSquared));
    // Points on one line give a hull of only the two end points, below the three needed.
    const Vector2f line[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_FALSE(IsValidPolygon(line, 4, kPolygonWeldDistanceSquared));
    // The first three points lie within 0.0025 of the first and weld into one, leaving two.
    const Vector2f welded[] = {{0, 0}, {0.001f, 0}, {0, 0.001f}, {1, 1}};
    EXPECT_FALSE(IsValidPolygon(welded, 4, kPolygonWeldDistanceSquared));
    const Vector2f withNaN[] = {{0, 0}, {1, 0}, {NAN, 1}, {0, 1}};
    EXPECT_FALSE(IsValidPolygon(withNaN, 4, kPolygonWeldDistanceSquared));
    EXPECT_FALSE(IsValidPolygon(square, 2, kPolygonWeldDistanceSquared));
    Vector2f nine[9];
    // Steps of 0.698 radians, about 40 degrees, spread nine points around the unit circle. Nine
    // are refused by count alone; the first eight form a hull of exactly the allowed size.
    for (int i = 0; i < 9; ++i)
        nine[i] = Vector2f(std::cos(i * 0.698f), std::sin(i * 0.698f));
    EXPECT_FALSE(IsValidPolygon(nine, 9, kPolygonWeldDistanceSquared));
    EXPECT_TRUE(IsValidPolygon(nine, 8, kPolygonWeldDistanceSquared));
}

TEST_F(BoxCollider2DTest, FuzzedStreamsGiveAFiniteBoxOrNone)
{
    BoxCollider2D* box = NewBox();
    box->SetOffset(Vector2f(0.5f, -0.25f));
    BoxCollider2D* read = NewBox(Vector3f(0, 0, 0));
    // Damaged bytes may give any size or offset, so no exact value is expected: both must be
    // finite after the read, with one fixture at most.
    FuzzColliderReads(*box, *read, 61, [read] {
        EXPECT_TRUE(IsFinite(read->GetSize()) && IsFinite(read->GetOffset()));
        EXPECT_LE(read->GetFixtures().size(), 1u);
    });
}
}  // namespace
