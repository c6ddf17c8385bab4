// The managed Physics queries, the colliders' settings and the body's pose over the 3D world, through the generated
// bodies and wrappers: the query defaults, unit directions, refused directions, the hit record's collider wrapper,
// the box extents, the attached body, and a destroyed collider's raise.
#include "Runtime/Bindings/Tests/TrackedObjectsTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.gen.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/PhysicsInterface.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/QueuedCollision.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/PhysicsBindings/PhysicsBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const char* const kPhysicsNullReference = "NullReferenceException: Object reference not set to an instance of an object.";

// Gives each test a live physics manager and module, so the generated query and component
// functions run against real colliders. SetUp builds the layers from the bottom up (bindings,
// object model, transform dispatchers, manager, module). TearDown takes them down again, with the
// dispatchers last.
class PhysicsBindingsTest : public TrackedObjectsTest
{
protected:
    void SetUp() override
    {
        // Installing comes before the base SetUp, so the physics bindings are already in place if
        // that call is what starts the runtime. The explicit registration below covers a runtime
        // that was started by an earlier test.
        InstallPhysicsBindings();
        TrackedObjectsTest::SetUp();
        // The runtime may be up already: the bindings' own registrar runs now.
        RegisterInternalCallList();
        // The two dispatchers are process-wide singletons. They are created only when none exists,
        // and the flag makes TearDown destroy only what this fixture created.
        m_OwnDispatch = TransformChangeDispatch::Get() == nullptr;
        if (m_OwnDispatch)
        {
            TransformChangeDispatch::CreateInstance();
            TransformHierarchyChangeDispatch::CreateInstance();
        }
        PhysicsManager::InitializeClass();
        m_Manager = static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        m_Manager->RestoreDefaults();
        // The manager is filled with its defaults and put in its slot before the module starts.
        // Keep this order: TearDown mirrors it by stopping the module before the slot is emptied.
        SetGameManagerInSlot(kPhysicsManagerSlot, m_Manager);
        StartPhysicsModule();
    }
    void TearDown() override
    {
        // The base teardown goes first, while the module and the manager still stand. The slot is
        // cleared before the manager is deleted, so it is never left pointing at a freed object.
        TrackedObjectsTest::TearDown();
        StopPhysicsModule();
        SetGameManagerInSlot(kPhysicsManagerSlot, nullptr);
        DeleteObjectNow(m_Manager);
        PhysicsManager::CleanupClass();
        if (m_OwnDispatch)
        {
            TransformHierarchyChangeDispatch::DestroyInstance();
            TransformChangeDispatch::DestroyInstance();
        }
    }
    // The object is handed to the base fixture's gameObjects list. Its rotation is identity and
    // its scale one, so a collider's local sizes are also its world sizes: a default box at the
    // origin has its top face at y = 0.5.
    GameObject* NewObject(const Vector3f& position, uint32_t layer = 0)
    {
        GameObject* go = CreateGameObject("Physics", "Transform", nullptr);
        gameObjects.push_back(go);
        go->SetLayer(layer);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(position, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        return go;
    }
    // The cast is unchecked and a null result is passed on as it is, so T must be a component type
    // that can be added to this object.
    template<class T>
    static T* Add(GameObject& go)
    {
        return static_cast<T*>(AddComponents(go, T::GetTypeRecordStatic(), nullptr, nullptr));
    }
    static VelmoEngine_Vector3 V(float x, float y, float z) { return VelmoEngine_Vector3{x, y, z}; }
    PhysicsManager* m_Manager = nullptr;
    // True when SetUp created the transform dispatchers, which makes TearDown responsible for
    // destroying them.
    bool m_OwnDispatch = false;
};

// Every ray starts at y = 10 and points down. The first box has its top at 0.5, so it is met at
// distance 9.5; the second lies below it, with its top at -4.5.
TEST_F(PhysicsBindingsTest, QueriesTakeTheirDefaultsAndAUnitDirection)
{
    BoxCollider* box = Add<BoxCollider>(*NewObject(Vector3f(0, 0, 0)));
    Add<BoxCollider>(*NewObject(Vector3f(0, -5, 0), 2));  // "Ignore Raycast": outside the default mask
    EXPECT_TRUE(VelmoEngine_Physics_Raycast_Test0(V(0, 10, 0), V(0, -1, 0), nullptr));
    // A range of 9 ends at y = 1, half a unit short of the box.
    EXPECT_FALSE(VelmoEngine_Physics_Raycast_Test1(V(0, 10, 0), V(0, -1, 0), 9.0f, nullptr));

    // A long direction measures along its unit form.
    VelmoEngine_RaycastHit hit{};
    // The direction has length 2. Were it used without being normalised, the same hit would be
    // measured as 4.75 and not 9.5.
    ASSERT_TRUE(VelmoEngine_Physics_Raycast_Hit0(V(0, 10, 0), V(0, -2, 0), &hit, nullptr));
    EXPECT_NEAR(9.5f, hit.m_Distance, 1e-3f);
    // A box has no mesh triangles to name, so the index is -1 and not 0, which would be a valid
    // triangle.
    EXPECT_EQ(-1, hit.m_TriangleIndex);
    // The record holds the managed wrapper, not the native pointer, and it is the same wrapper
    // object that the box already has. Scripts can therefore compare colliders by reference.
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(hit.m_Collider), ScriptingWrapperForObject(box));

    // The default mask leaves out layer 2; every layer finds it under the first box.
    ManagedArrayHeader* all = VelmoEngine_Physics_RaycastAll_0(V(0, 10, 0), V(0, -1, 0), nullptr);
    EXPECT_EQ(1, ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(all)));
    // A mask of -1 has every bit set, so layer 2 is included, and the infinite range reaches the
    // lower box behind the first.
    all = VelmoEngine_Physics_RaycastAll_2(V(0, 10, 0), V(0, -1, 0), std::numeric_limits<float>::infinity(), -1, nullptr);
    EXPECT_EQ(2, ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(all)));

    const VelmoEngine_Ray ray{V(0, 10, 0), V(0, -1, 0)};
    EXPECT_TRUE(VelmoEngine_Physics_Raycast_RayTest0(ray, nullptr));
    // The range is ample here; the ray misses because a mask of 0 selects no layer at all.
    EXPECT_FALSE(VelmoEngine_Physics_Raycast_RayTest2(ray, 100.0f, 0, nullptr));
}

// The three directions have zero length, a length of 1e-5, and a NaN component. None gives a
// usable unit vector, so each overload has to answer "no hit" without raising.
TEST_F(PhysicsBindingsTest, ShortDirectionsAskNothingAndClearTheCollider)
{
    Add<BoxCollider>(*NewObject(Vector3f(0, 0, 0)));
    for (const VelmoEngine_Vector3& direction : {V(0, 0, 0), V(0, -1e-5f, 0), V(NAN, -1, 0)})
    {
        VelmoEngine_RaycastHit hit{};
        // The address 0x10 is a non-null marker that is never dereferenced. It shows that a
        // refused query writes null to the collider, while the 7 in the distance shows that the
        // other fields stay as the caller left them.
        hit.m_Collider = reinterpret_cast<VelmoEngine_Collider*>(uintptr_t(0x10));
        hit.m_Distance = 7.0f;
        EXPECT_FALSE(VelmoEngine_Physics_Raycast_Hit0(V(0, 10, 0), direction, &hit, nullptr));
        EXPECT_EQ(nullptr, hit.m_Collider);
        EXPECT_FLOAT_EQ(7.0f, hit.m_Distance);
        EXPECT_FALSE(VelmoEngine_Physics_Raycast_Test0(V(0, 10, 0), direction, nullptr));
        ManagedArrayHeader* all = VelmoEngine_Physics_RaycastAll_0(V(0, 10, 0), direction, nullptr);
        // A refused RaycastAll still returns an array of length 0, so a script can loop over the
        // result without a null check.
        ASSERT_NE(nullptr, all);
        EXPECT_EQ(0, ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(all)));
    }
}

// Extents are half sizes: setting (1, 2, 3) stores a size of (2, 4, 6), so the native y reads 4,
// and the getter halves the stored 6 back to 3.
TEST_F(PhysicsBindingsTest, BoxExtentsAreHalfTheSizeAndADestroyedColliderRaises)
{
    GameObject* go = NewObject(Vector3f(0, 0, 0));
    BoxCollider* box = Add<BoxCollider>(*go);
    auto* managed = reinterpret_cast<VelmoEngine_BoxCollider*>(ScriptingWrapperForObject(box));
    VelmoEngine_BoxCollider_set_extents(managed, V(1, 2, 3), nullptr);
    EXPECT_FLOAT_EQ(4.0f, box->GetSize().y);
    const VelmoEngine_Vector3 extents = VelmoEngine_BoxCollider_get_extents(managed, nullptr);
    EXPECT_FLOAT_EQ(3.0f, extents.z);
    VelmoEngine_BoxCollider_set_center(managed, V(0, 1, 0), nullptr);
    EXPECT_FLOAT_EQ(1.0f, VelmoEngine_BoxCollider_get_center(managed, nullptr).y);
    // Queries see the new box at once.
    VelmoEngine_RaycastHit hit{};
    ASSERT_TRUE(VelmoEngine_Physics_Raycast_Hit0(V(0, 10, 0), V(0, -1, 0), &hit, nullptr));
    // The centre is now at y = 1 and the half height is 2, so the top face is at 3 and the ray
    // from 10 travels 7.
    EXPECT_NEAR(7.0f, hit.m_Distance, 1e-3f);

    auto* collider = reinterpret_cast<VelmoEngine_Collider*>(managed);
    // A collider without a body answers null and raises nothing. Once a Rigidbody is added to the
    // same object, the same call returns that body's wrapper.
    EXPECT_EQ(nullptr, VelmoEngine_Collider_get_attachedRigidbody(collider, nullptr));
    Rigidbody* body = Add<Rigidbody>(*go);
    EXPECT_EQ(reinterpret_cast<VelmoEngine_Rigidbody*>(ScriptingWrapperForObject(body)), VelmoEngine_Collider_get_attachedRigidbody(collider, nullptr));

    // Only the native box goes away; the managed wrapper is still held here. Calls through either
    // the BoxCollider or the Collider view of it must raise instead of reaching the dead object.
    DestroyObjectChecked(box, false);
    EXPECT_EQ(kPhysicsNullReference, Raised([&] { VelmoEngine_BoxCollider_set_size(managed, V(1, 1, 1), nullptr); }));
    EXPECT_EQ(kPhysicsNullReference, Raised([&] { VelmoEngine_Collider_get_isTrigger(collider, nullptr); }));
}

// A wrapper of one class over an object of another is refused, never used as that class.
TEST_F(PhysicsBindingsTest, AWrapperOverAnotherClassRaises)
{
    BoxCollider* box = Add<BoxCollider>(*NewObject(Vector3f(0, 0, 0)));
    ScriptingObjectPtr wrapper = ScriptingWrapperForObject(box);
    // The casts change only the C++ pointer type. The wrapper is still bound to the box, so it is
    // the binding that has to check the native object's class before using it.
    EXPECT_EQ(kPhysicsNullReference, Raised([&] { VelmoEngine_SphereCollider_get_radius(reinterpret_cast<VelmoEngine_SphereCollider*>(wrapper), nullptr); }));
    EXPECT_EQ(kPhysicsNullReference, Raised([&] { VelmoEngine_CapsuleCollider_set_height(reinterpret_cast<VelmoEngine_CapsuleCollider*>(wrapper), 2.0f, nullptr); }));
    EXPECT_EQ(kPhysicsNullReference, Raised([&] { VelmoEngine_Rigidbody_get_position(reinterpret_cast<VelmoEngine_Rigidbody*>(wrapper), nullptr); }));
    ScriptingObjectPtr gameObject = ScriptingWrapperForObject(box->GetGameObject());
    // The same mismatch has two outcomes: the attached body reads as null, while isTrigger raises.
    // Keep both when changing how wrappers are resolved.
    EXPECT_EQ(nullptr, VelmoEngine_Collider_get_attachedRigidbody(reinterpret_cast<VelmoEngine_Collider*>(gameObject), nullptr));
    EXPECT_EQ(kPhysicsNullReference, Raised([&] { VelmoEngine_Collider_get_isTrigger(reinterpret_cast<VelmoEngine_Collider*>(gameObject), nullptr); }));
}

// Each side hears of the other: its body and collider, the velocity and normals turned towards the receiver.
TEST_F(PhysicsBindingsTest, AManagedCollisionIsSeenFromItsReceiver)
{
    GameObject* lower = NewObject(Vector3f(0, 0, 0));
    BoxCollider* ground = Add<BoxCollider>(*lower);
    GameObject* upper = NewObject(Vector3f(0, 1, 0));
    BoxCollider* cube = Add<BoxCollider>(*upper);
    Rigidbody* body = Add<Rigidbody>(*upper);
    // One record serves both receivers. Index 0 is the cube with its body and index 1 is the
    // ground, whose body slot is left unset.
    QueuedCollision record;
    record.colliders[0] = cube;
    record.colliders[1] = ground;
    record.bodies[0] = body;
    record.impulse = Vector3f(0, 2, 0);
    record.relativeVelocity = Vector3f(0, -3, 0);
    QueuedContactPoint contact;
    contact.position = Vector3f(0, 0.5f, 0);
    contact.normal = Vector3f(0, 1, 0);
    contact.separation = -0.01f;
    record.contacts.push_back(contact);

    // In each row, collider and body are the other party that the receiver should be told about,
    // and self is the receiver. Side 0 is the cube, which hears of the ground and of no body; side
    // 1 is the ground, which hears of the cube and its body.
    const struct
    {
        int side;
        Object* collider;
        Object* body;
        float velocity;
        float normal;
        Object* self;
    } cases[] = {
        {0, ground, nullptr, 3.0f, 1.0f, cube},
        {1, cube, body, -3.0f, -1.0f, ground},
    };
    for (const auto& c : cases)
    {
        record.side = c.side;
        auto* collision = reinterpret_cast<VelmoEngine_Collision*>(GetPhysicsInterface()->CreateManagedCollision(record));
        ASSERT_NE(nullptr, collision);
        EXPECT_EQ(reinterpret_cast<VelmoEngine_Collider*>(ScriptingWrapperForObject(c.collider)), collision->m_Collider);
        EXPECT_EQ(c.body != nullptr ? reinterpret_cast<VelmoEngine_Rigidbody*>(ScriptingWrapperForObject(c.body)) : nullptr, collision->m_Rigidbody);
        // The impulse is the same for both sides. The velocity of -3 is negated for side 0 only,
        // and the normal of 1 for side 1 only, so the two must not be flipped together.
        EXPECT_FLOAT_EQ(2.0f, collision->m_Impulse.y);
        EXPECT_FLOAT_EQ(c.velocity, collision->m_RelativeVelocity.y);
        ASSERT_EQ(1, ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(collision->m_Contacts)));
        // The contact points are structs stored inline in the managed array, not references, so
        // the element is addressed with the struct's own size as the stride.
        const auto& point = *static_cast<const VelmoEngine_ContactPoint*>(
            ScriptingArrayElementAddress(reinterpret_cast<ScriptingArrayPtr>(collision->m_Contacts), 0, sizeof(VelmoEngine_ContactPoint)));
        EXPECT_FLOAT_EQ(c.normal, point.m_Normal.y);
        EXPECT_FLOAT_EQ(0.5f, point.m_Point.y);
        EXPECT_FLOAT_EQ(-0.01f, point.m_Separation);
        // A contact names its colliders by instance id and not by wrapper, and the two ids swap
        // places with the receiver.
        EXPECT_EQ(c.self->GetInstanceID(), point.m_ThisColliderInstanceID);
        EXPECT_EQ(c.collider->GetInstanceID(), point.m_OtherColliderInstanceID);
    }
}

TEST_F(PhysicsBindingsTest, ABodysPoseAndItsRefusedRotation)
{
    GameObject* go = NewObject(Vector3f(0, 3, 0));
    Add<SphereCollider>(*go);
    Rigidbody* body = Add<Rigidbody>(*go);
    auto* managed = reinterpret_cast<VelmoEngine_Rigidbody*>(ScriptingWrapperForObject(body));
    EXPECT_FLOAT_EQ(3.0f, VelmoEngine_Rigidbody_get_position(managed, nullptr).y);
    // This is the sine and cosine of 45 degrees, so (0, s, 0, s) is a unit quaternion for a
    // quarter turn about y.
    const float s = 0.70710677f;
    VelmoEngine_Rigidbody_set_rotation(managed, VelmoEngine_Quaternion{0, s, 0, s}, nullptr);
    EXPECT_NEAR(s, VelmoEngine_Rigidbody_get_rotation(managed, nullptr).y, 1e-5f);
    // This quaternion has length 2, so it is not a rotation. The setter leaves the previous pose
    // in place; had it normalised the value, y would read 1 instead of s.
    VelmoEngine_Rigidbody_set_rotation(managed, VelmoEngine_Quaternion{0, 2, 0, 0}, nullptr);
    EXPECT_NEAR(s, VelmoEngine_Rigidbody_get_rotation(managed, nullptr).y, 1e-5f);
}
}  // namespace

namespace
{
// A collider's own ray and nearest points, a body's force and a pair of layers taken out of each other's collisions.
TEST_F(PhysicsBindingsTest, AColliderAnswersItsOwnRayAndNearestPoints)
{
    // This box spans y from 1.5 to 2.5, so it stands between the ray's start and the collider
    // under test. A query over the whole scene would stop at it after 7.5.
    GameObject* near = NewObject(Vector3f(0, 2, 0));
    Add<BoxCollider>(*near);
    GameObject* far = NewObject(Vector3f(0, 0, 0), 31);
    BoxCollider* box = Add<BoxCollider>(*far);
    auto* collider = reinterpret_cast<VelmoEngine_Collider*>(ScriptingWrapperForObject(box));
    VelmoEngine_RaycastHit hit{};
    hit.m_Collider = reinterpret_cast<VelmoEngine_Collider*>(uintptr_t(0x10));
    // Past the nearer box: the ray meets this collider only; a direction of no length none, with the collider cleared.
    ASSERT_TRUE(VelmoEngine_Collider_Raycast(collider, VelmoEngine_Ray{V(0, 10, 0), V(0, -2, 0)}, &hit, 100.0f, nullptr));
    EXPECT_EQ(collider, hit.m_Collider);
    EXPECT_NEAR(9.5f, hit.m_Distance, 1e-3f);
    hit.m_Collider = reinterpret_cast<VelmoEngine_Collider*>(uintptr_t(0x10));
    EXPECT_FALSE(VelmoEngine_Collider_Raycast(collider, VelmoEngine_Ray{V(0, 10, 0), V(0, 0, 0)}, &hit, 100.0f, nullptr));
    EXPECT_EQ(nullptr, hit.m_Collider);
    // The top face is 9.5 away, so a range of 9 misses this collider although the ray points
    // straight at it.
    EXPECT_FALSE(VelmoEngine_Collider_Raycast(collider, VelmoEngine_Ray{V(0, 10, 0), V(0, -1, 0)}, &hit, 9.0f, nullptr));

    // A point above the box is projected onto the top face at 0.5. The point on the bounds below
    // is clamped on each axis, taking (3, 3, 0) to (0.5, 0.5, 0).
    EXPECT_FLOAT_EQ(0.5f, VelmoEngine_Collider_ClosestPoint(collider, V(0, 7, 0), nullptr).y);
    EXPECT_FLOAT_EQ(0.25f, VelmoEngine_Collider_ClosestPoint(collider, V(0, 0.25f, 0), nullptr).y) << "inside: the point itself";
    const VelmoEngine_Vector3 onBounds = VelmoEngine_Collider_ClosestPointOnBounds(collider, V(3, 3, 0), nullptr);
    EXPECT_FLOAT_EQ(0.5f, onBounds.x);
    EXPECT_FLOAT_EQ(0.5f, onBounds.y);
    DestroyObjectChecked(box, false);
    EXPECT_EQ(kPhysicsNullReference, Raised([&] { VelmoEngine_Collider_ClosestPoint(collider, V(0, 7, 0), nullptr); }));
}

TEST_F(PhysicsBindingsTest, AForceMovesTheBodyAndSeparatedLayersStopColliding)
{
    GameObject* go = NewObject(Vector3f(0, 0, 0), 8);
    Add<SphereCollider>(*go);
    Rigidbody* body = Add<Rigidbody>(*go);
    body->SetMass(2.0f);
    body->SetUseGravity(false);
    auto* managed = reinterpret_cast<VelmoEngine_Rigidbody*>(ScriptingWrapperForObject(body));
    // No simulation step runs in this test, so the velocity must change within the call. The first
    // mode adds 3 outright; the second adds 2 / 2 = 1, which brings the total to 4.
    VelmoEngine_Rigidbody_AddForce_Mode(managed, V(0, 3, 0), VelmoEngine_ForceMode(2), nullptr);
    EXPECT_FLOAT_EQ(3.0f, body->GetVelocity().y) << "a velocity change whatever the mass";
    VelmoEngine_Rigidbody_AddForce_Mode(managed, V(0, 2, 0), VelmoEngine_ForceMode(1), nullptr);
    EXPECT_FLOAT_EQ(4.0f, body->GetVelocity().y) << "an impulse over mass 2";

    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(8, 9));
    // The pair is given in reverse order on purpose. The setting belongs to the pair, so both (8,
    // 9) and (9, 8) must read as ignored, and clearing it in one order clears it in the other.
    VelmoEngine_Physics_IgnoreLayerCollision_Ignore(9, 8, nullptr);
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(9, 8));
    VelmoEngine_Physics_IgnoreLayerCollision(8, 9, false, nullptr);
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(9, 8));
}
}  // namespace
