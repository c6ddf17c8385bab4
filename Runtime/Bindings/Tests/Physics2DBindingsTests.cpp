// The managed Physics2D queries, BoxCollider2D size and CircleCollider2D radius over the 2D world, through the
// generated bodies and wrappers: the raycast defaults, the zero record of a miss, the non-allocating form's array, the
// ray intersection's array, the setters' refusal of a destroyed collider, and the managed Collision2D a 2D collision
// message hands a script.
#include "Runtime/Bindings/Tests/TrackedObjectsTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.gen.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Collision2DRecord.h"
#include "Runtime/Physics2D/IPhysics2D.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2DBindings/Physics2DBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
// Raised tests compare against this whole text, so both the exception type and its message have to
// match.
const char* const kNullReference = "NullReferenceException: Object reference not set to an instance of an object.";
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Fixture for the query tests: each test starts with the bindings installed, the 2D module running
// and a new world without colliders. Objects made through NewBox go into gameObjects, so a test
// that destroys one itself must also take it off that list.
class Physics2DBindingsTest : public TrackedObjectsTest
{
protected:
    // The order matters: the manager is fetched and dereferenced only after the module has
    // started, and the world has to exist before a test adds a collider.
    void SetUp() override
    {
        TrackedObjectsTest::SetUp();
        InstallPhysics2DBindings();
        StartPhysics2DModule();
        GetPhysicsManager2D()->CreateWorld(Vector2f(0, 0));
    }
    // The base runs first, while the bindings and the module are still up, so what it cleans up
    // goes before the physics does. Some tests have already uninstalled the bindings by this
    // point, so the uninstall here must tolerate being a repeat.
    void TearDown() override
    {
        TrackedObjectsTest::TearDown();
        UninstallPhysics2DBindings();
        StopPhysics2DModule();
    }
    // Places a box at (x, 0, z) with unit scale. The default size is 1 by 1, so a box at x = 4
    // covers 3.5 to 4.5, and the distances expected below follow from that. The new object is
    // always the last entry of gameObjects, which the destroy tests count on.
    BoxCollider2D* NewBox(float x, float z = 0.0f, uint32_t layer = 0)
    {
        GameObject* go = CreateGameObject("Box", "Transform", nullptr);
        gameObjects.push_back(go);
        // Layer and position are set before the collider is added, so the collider starts life on
        // an object that is already in its final place.
        go->SetLayer(layer);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(Vector3f(x, 0, z), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        return static_cast<BoxCollider2D*>(AddComponents(*go, BoxCollider2D::GetTypeRecordStatic(), nullptr, nullptr));
    }
    // The element size given here must equal the stride HitAt uses, which is why both take sizeof
    // of the same generated struct.
    static ManagedArrayHeader* NewHits(int length)
    {
        return reinterpret_cast<ManagedArrayHeader*>(ScriptingArrayNew(FindEngineClassByName("RaycastHit2D"), sizeof(VelmoEngine_RaycastHit2D), length));
    }
    // Returns a reference into the array's own storage and does no bounds check of its own, so
    // callers first assert the count or the length.
    static const VelmoEngine_RaycastHit2D& HitAt(ManagedArrayHeader* array, size_t i)
    {
        return *static_cast<VelmoEngine_RaycastHit2D*>(
            ScriptingArrayElementAddress(reinterpret_cast<ScriptingArrayPtr>(array), i, sizeof(VelmoEngine_RaycastHit2D)));
    }
};

TEST_F(Physics2DBindingsTest, RaycastDefaultsReachEveryDepthAndSkipIgnoreRaycast)
{
    NewBox(8.0f, 0.0f, 2);  // "Ignore Raycast": outside the default mask
    // The huge z would fall outside any modest depth range, so finding this box shows that the
    // short overload leaves depth unlimited.
    BoxCollider2D* far = NewBox(4.0f, 1e30f);
    const VelmoEngine_RaycastHit2D hit = VelmoEngine_Physics2D_Raycast_2(VelmoEngine_Vector2{0, 0}, VelmoEngine_Vector2{1, 0}, nullptr);
    ASSERT_NE(nullptr, hit.m_Collider);
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(hit.m_Collider), ScriptingWrapperForObject(far));
    // The near face of the box at 4 is half a unit closer than its centre: 4 - 0.5 = 3.5.
    EXPECT_FLOAT_EQ(3.5f, hit.m_Distance);
    // An infinite distance reports the distance as the fraction.
    EXPECT_NEAR(3.5f, hit.m_Fraction, 1e-2f);
    // The ray travels along +x and enters through the left face, whose normal points back at the
    // origin.
    EXPECT_FLOAT_EQ(-1.0f, hit.m_Normal.x);
    // With every layer the "Ignore Raycast" box is met too, further on.
    const VelmoEngine_RaycastHit2D beyond = VelmoEngine_Physics2D_Raycast_6(VelmoEngine_Vector2{6, 0}, VelmoEngine_Vector2{1, 0}, kInfinity, -1,
                                                                            -kInfinity, kInfinity, nullptr);
    // The ray starts at x = 6, past the box at 4 that ends at 4.5. Only the layer 2 box, from 7.5
    // to 8.5, lies ahead, so any collider here must be that one; the mask -1 has every layer bit
    // set.
    EXPECT_NE(nullptr, beyond.m_Collider);
}

TEST_F(Physics2DBindingsTest, AMissIsAZeroRecord)
{
    NewBox(4.0f);
    const VelmoEngine_RaycastHit2D hit = VelmoEngine_Physics2D_Raycast_3(VelmoEngine_Vector2{0, 0}, VelmoEngine_Vector2{0, 1}, 10.0f, nullptr);
    const VelmoEngine_RaycastHit2D zero{};
    // The byte comparison covers the whole record at once, so a miss may not leave a stray point,
    // distance or collider behind.
    EXPECT_EQ(0, std::memcmp(&zero, &hit, sizeof(hit)));
}

TEST_F(Physics2DBindingsTest, NonAllocFillsAtMostTheArray)
{
    // Created out of order on purpose of the check: the results must come back sorted by distance,
    // not by creation.
    for (float x : {9.0f, 3.0f, 6.0f})
        NewBox(x);
    VelmoEngine_ContactFilter2D filter{};
    // A null array is answered with a count of zero rather than an exception.
    EXPECT_EQ(0, VelmoEngine_Physics2D_Raycast_Filter(VelmoEngine_Vector2{0, 0}, VelmoEngine_Vector2{1, 0}, filter, nullptr, nullptr));
    ManagedArrayHeader* two = NewHits(2);
    // Three boxes lie on the ray but the array holds two, so the count stops at two and the
    // nearest hits are kept: 3 - 0.5 = 2.5 and 6 - 0.5 = 5.5. The box at 9 is dropped.
    ASSERT_EQ(2, VelmoEngine_Physics2D_Raycast_Filter(VelmoEngine_Vector2{0, 0}, VelmoEngine_Vector2{1, 0}, filter, two, nullptr));
    EXPECT_FLOAT_EQ(2.5f, HitAt(two, 0).m_Distance);
    EXPECT_FLOAT_EQ(5.5f, HitAt(two, 1).m_Distance);
    ManagedArrayHeader* four = NewHits(4);
    // Here the distance is the limit, not the array: the hits would be at 2.5, 5.5 and 8.5, and
    // only the first is within 4.
    EXPECT_EQ(1, VelmoEngine_Physics2D_Raycast_FilterDistance(VelmoEngine_Vector2{0, 0}, VelmoEngine_Vector2{1, 0}, filter, four, 4.0f, nullptr));
}

TEST_F(Physics2DBindingsTest, RayIntersectionsAreNeverNull)
{
    const VelmoEngine_Ray ray{VelmoEngine_Vector3{0, 0, -10}, VelmoEngine_Vector3{0, 0, 1}};
    // The world has no colliders yet, and the result must still be an array, of length zero, so
    // that scripts can loop over it without a null check.
    ManagedArrayHeader* none = VelmoEngine_Physics2D_GetRayIntersectionAll_1(ray, nullptr);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(none)));
    // The deeper box is made first, so the expected order can only come from depth: from z = -10
    // the ray meets z = 1 after 11 units and z = 5 after 15.
    BoxCollider2D* deep = NewBox(0.0f, 5.0f);
    BoxCollider2D* shallow = NewBox(0.0f, 1.0f);
    ManagedArrayHeader* both = VelmoEngine_Physics2D_GetRayIntersectionAll_1(ray, nullptr);
    ASSERT_EQ(2, ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(both)));
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(HitAt(both, 0).m_Collider), ScriptingWrapperForObject(shallow));
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(HitAt(both, 1).m_Collider), ScriptingWrapperForObject(deep));
    // A mask of 0 selects no layer, so both boxes are passed over and the array is empty again.
    EXPECT_EQ(0, ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(VelmoEngine_Physics2D_GetRayIntersectionAll_3(ray, kInfinity, 0, nullptr))));
}

TEST_F(Physics2DBindingsTest, SizeReachesQueriesAtOnceAndADestroyedColliderRaises)
{
    BoxCollider2D* box = NewBox(0.0f);
    auto* managed = Managed<VelmoEngine_BoxCollider2D>(box);
    const VelmoEngine_Vector2 from{3, 5};
    const VelmoEngine_Vector2 down{0, -1};
    // The ray goes down at x = 3 while the box covers only -0.5 to 0.5, so it misses.
    EXPECT_EQ(nullptr, VelmoEngine_Physics2D_Raycast_3(from, down, 10.0f, nullptr).m_Collider);
    // At 8 by 2 the box covers x from -4 to 4, which takes in the ray at x = 3. No simulation step
    // runs between the setter and the next query, so the new shape must be in the world when the
    // setter returns.
    VelmoEngine_BoxCollider2D_set_size(managed, VelmoEngine_Vector2{8, 2}, nullptr);
    EXPECT_EQ(8.0f, VelmoEngine_BoxCollider2D_get_size(managed, nullptr).x);
    EXPECT_NE(nullptr, VelmoEngine_Physics2D_Raycast_3(from, down, 10.0f, nullptr).m_Collider);

    // NewBox put this object last in the list. It is removed after the destroy so that the list
    // holds no dangling pointer at teardown.
    DestroyGameObjectHierarchy(*gameObjects.back());
    gameObjects.pop_back();
    // The managed wrapper outlives its native collider, and using it must raise the same exception
    // as a null reference does on the next line.
    EXPECT_EQ(kNullReference, Raised([&] { VelmoEngine_BoxCollider2D_set_size(managed, VelmoEngine_Vector2{1, 1}, nullptr); }));
    EXPECT_EQ(kNullReference, Raised([&] { VelmoEngine_BoxCollider2D_set_size(nullptr, VelmoEngine_Vector2{1, 1}, nullptr); }));
}
}  // namespace

namespace
{
TEST_F(Physics2DBindingsTest, WithoutTheModulesAnswersTheWorldIsEmpty)
{
    NewBox(3.0f);
    UninstallPhysics2DBindings();
    // The box at x = 3 still exists and lies on this ray, so the null collider comes from the
    // uninstalled bindings and not from an empty scene.
    EXPECT_EQ(nullptr, VelmoEngine_Physics2D_Raycast_2(VelmoEngine_Vector2{0, 0}, VelmoEngine_Vector2{1, 0}, nullptr).m_Collider);
    const VelmoEngine_Ray ray{VelmoEngine_Vector3{3, 0, -10}, VelmoEngine_Vector3{0, 0, 1}};
    ManagedArrayHeader* none = VelmoEngine_Physics2D_GetRayIntersectionAll_1(ray, nullptr);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(none)));
    // Without the bindings this property reads as true, not as a zeroed value.
    EXPECT_TRUE(VelmoEngine_Physics2D_get_queriesHitTriggers(nullptr));
}
}  // namespace

namespace
{
class CircleCollider2DBindingsTest : public Physics2DBindingsTest
{
protected:
    void SetUp() override
    {
        Physics2DBindingsTest::SetUp();
        // The runtime is already up: the bindings' own registrar runs now.
        RegisterInternalCallList();
    }
    // Counterpart of NewBox for circles, at y = 0 and z = 0, with the same rule that the newest
    // object is last in gameObjects.
    CircleCollider2D* NewCircle(float x)
    {
        GameObject* go = CreateGameObject("Circle", "Transform", nullptr);
        gameObjects.push_back(go);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(Vector3f(x, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        return static_cast<CircleCollider2D*>(AddComponents(*go, CircleCollider2D::GetTypeRecordStatic(), nullptr, nullptr));
    }
};

TEST_F(CircleCollider2DBindingsTest, TheWrapperIsACircleAndItsRadiusReachesQueriesAtOnce)
{
    CircleCollider2D* circle = NewCircle(0.0f);
    ScriptingObjectPtr wrapper = ScriptingWrapperForObject(circle);
    // The exact class is checked first because the cast below is unchecked and reads the wrapper
    // through the generated layout.
    EXPECT_EQ(FindEngineClassByName("CircleCollider2D"), ScriptingObjectGetClass(wrapper));
    auto* managed = reinterpret_cast<VelmoEngine_CircleCollider2D*>(wrapper);
    EXPECT_FLOAT_EQ(0.5f, VelmoEngine_CircleCollider2D_get_radius(managed, nullptr));

    const VelmoEngine_Vector2 from{0, 5};
    const VelmoEngine_Vector2 down{0, -1};
    // From y = 5 down to the top of a circle of radius 0.5 is 4.5; with radius 2 the same ray
    // stops after 3.
    EXPECT_FLOAT_EQ(4.5f, VelmoEngine_Physics2D_Raycast_3(from, down, 10.0f, nullptr).m_Distance);
    VelmoEngine_CircleCollider2D_set_radius(managed, 2.0f, nullptr);
    EXPECT_FLOAT_EQ(2.0f, circle->GetRadius());
    EXPECT_NEAR(3.0f, VelmoEngine_Physics2D_Raycast_3(from, down, 10.0f, nullptr).m_Distance, 1e-4f);
}

TEST_F(CircleCollider2DBindingsTest, RadiiOutOfRangeAreHeldAndADestroyedCircleRaises)
{
    auto* managed = Managed<VelmoEngine_CircleCollider2D>(NewCircle(0.0f));
    // Radii are held between 1e-4 and 1e6. Zero and negative values rise to the lower bound,
    // infinity and 5e6 drop to the upper one, and 0.25 passes unchanged. NaN compares false with
    // everything, so it needs its own row: it must end at the lower bound.
    const struct
    {
        float asked;
        float kept;
    } cases[] = {{-3.0f, 1e-4f}, {0.0f, 1e-4f}, {std::nanf(""), 1e-4f}, {kInfinity, 1e6f}, {5e6f, 1e6f}, {0.25f, 0.25f}};
    for (const auto& c : cases)
    {
        VelmoEngine_CircleCollider2D_set_radius(managed, c.asked, nullptr);
        EXPECT_FLOAT_EQ(c.kept, VelmoEngine_CircleCollider2D_get_radius(managed, nullptr)) << c.asked;
    }
    DestroyGameObjectHierarchy(*gameObjects.back());
    gameObjects.pop_back();
    EXPECT_EQ(kNullReference, Raised([&] { VelmoEngine_CircleCollider2D_set_radius(managed, 1.0f, nullptr); }));
    EXPECT_EQ(kNullReference, Raised([&] { VelmoEngine_CircleCollider2D_get_radius(nullptr, nullptr); }));
}

// The index runs over the points of all contacts in one flat array: for PairRecord, 0 and 1 are
// the points of the first contact and 2 is the single point of the second.
const VelmoEngine_ContactPoint2D& ContactAt(const VelmoEngine_Collision2D& collision, size_t i)
{
    return *static_cast<VelmoEngine_ContactPoint2D*>(
        ScriptingArrayElementAddress(reinterpret_cast<ScriptingArrayPtr>(collision.m_Contacts), i, sizeof(VelmoEngine_ContactPoint2D)));
}

// A pair with two contacts of two and one points; the receiver chooses the side the record is seen from.
Collision2DRecord PairRecord(CircleCollider2D* low, CircleCollider2D* high)
{
    Collision2DRecord record;
    record.lowCollider = low;
    record.highCollider = high;
    record.enabled = true;
    ContactRecord2D first;
    first.pointCount = 2;
    first.normal = Vector2f(1, 0);
    first.points[0] = Vector2f(0.5f, 0.1f);
    first.points[1] = Vector2f(0.5f, -0.1f);
    first.relativeVelocities[0] = Vector2f(-2, 0);
    first.relativeVelocities[1] = Vector2f(-3, 0);
    // Separation and normal impulse are given to the first point only and the tangent impulse to
    // the second only, so values copied to the wrong point would show.
    first.separations[0] = -0.01f;
    first.normalImpulses[0] = 4.0f;
    first.tangentImpulses[1] = 0.5f;
    ContactRecord2D second;
    second.pointCount = 1;
    second.normal = Vector2f(0, 1);
    second.points[0] = Vector2f(0, 0.5f);
    record.contacts.push_back(first);
    record.contacts.push_back(second);
    return record;
}

TEST_F(CircleCollider2DBindingsTest, TheManagedCollisionIsSeenFromItsReceiver)
{
    CircleCollider2D* low = NewCircle(0.0f);
    CircleCollider2D* high = NewCircle(1.0f);
    Collision2DRecord record = PairRecord(low, high);
    IPhysics2D* physics = GetPhysics2DInterface();
    ASSERT_NE(nullptr, physics);
    EXPECT_EQ(nullptr, physics->CreateManagedCollision(record));  // no receiver set

    // The sign is the factor expected on normals and velocities: 1 for the low collider's view, -1
    // for the high collider's.
    const struct
    {
        CircleCollider2D* receiver;
        CircleCollider2D* other;
        float sign;
    } sides[] = {{low, high, 1.0f}, {high, low, -1.0f}};
    for (const auto& side : sides)
    {
        SCOPED_TRACE(side.sign);
        record.receiver = side.receiver;
        ScriptingObjectPtr made = physics->CreateManagedCollision(record);
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(FindEngineClassByName("Collision2D"), ScriptingObjectGetClass(made));
        const auto& collision = *reinterpret_cast<const VelmoEngine_Collision2D*>(made);
        // Colliders are held as instance IDs, with the receiver's own in m_Collider and the
        // opposite one in m_OtherCollider.
        EXPECT_EQ(side.receiver->GetInstanceID(), collision.m_Collider);
        EXPECT_EQ(side.other->GetInstanceID(), collision.m_OtherCollider);
        // The circles have no rigidbody, which reads as ID 0.
        EXPECT_EQ(0, collision.m_Rigidbody);
        EXPECT_EQ(0, collision.m_OtherRigidbody);
        EXPECT_EQ(1, collision.m_Enabled);
        // The collision takes the velocity of its first point, -2, and not the average of -2 and
        // -3; the high receiver sees it as 2.
        EXPECT_FLOAT_EQ(-2.0f * side.sign, collision.m_RelativeVelocity.x);
        // One element for each point, not for each contact: 2 + 1 = 3.
        ASSERT_EQ(3, ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(collision.m_Contacts)));
        // Points keep their places and values; normals and velocities turn round for the high receiver.
        EXPECT_FLOAT_EQ(-0.1f, ContactAt(collision, 1).m_Point.y);
        EXPECT_FLOAT_EQ(side.sign, ContactAt(collision, 0).m_Normal.x);
        EXPECT_FLOAT_EQ(-3.0f * side.sign, ContactAt(collision, 1).m_RelativeVelocity.x);
        EXPECT_FLOAT_EQ(side.sign, ContactAt(collision, 2).m_Normal.y);
        EXPECT_FLOAT_EQ(-0.01f, ContactAt(collision, 0).m_Separation);
        EXPECT_FLOAT_EQ(4.0f, ContactAt(collision, 0).m_NormalImpulse);
        EXPECT_FLOAT_EQ(0.5f, ContactAt(collision, 1).m_TangentImpulse);
        EXPECT_EQ(side.receiver->GetInstanceID(), ContactAt(collision, 2).m_Collider);
        EXPECT_EQ(side.other->GetInstanceID(), ContactAt(collision, 2).m_OtherCollider);
        EXPECT_EQ(1, ContactAt(collision, 2).m_Enabled);
    }
}

TEST_F(CircleCollider2DBindingsTest, APairWithoutContactsHasNoPointsAndNoVelocity)
{
    CircleCollider2D* low = NewCircle(0.0f);
    Collision2DRecord record;
    // The high collider stays unset, so the other side of the collision must come out as ID 0.
    record.lowCollider = low;
    record.receiver = low;
    record.enabled = false;
    ContactRecord2D empty;  // a removed contact with no points left
    empty.removed = true;
    record.contacts.push_back(empty);
    ScriptingObjectPtr made = GetPhysics2DInterface()->CreateManagedCollision(record);
    ASSERT_NE(nullptr, made);
    const auto& collision = *reinterpret_cast<const VelmoEngine_Collision2D*>(made);
    EXPECT_EQ(0, ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(collision.m_Contacts)));
    EXPECT_EQ(0, collision.m_OtherCollider);
    EXPECT_EQ(0, collision.m_Enabled);
    EXPECT_FLOAT_EQ(0.0f, collision.m_RelativeVelocity.x);

    UninstallPhysics2DBindings();
    // The same record produced an object a moment ago; with the bindings uninstalled the call
    // returns null instead.
    EXPECT_EQ(nullptr, GetPhysics2DInterface()->CreateManagedCollision(record));
}
}  // namespace
