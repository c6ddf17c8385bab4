/*
 * Checks the accessors of the managed collision, contact, controller hit and 2D filter types on
 * records filled in by hand, with no physics simulation behind them. The fixture makes wrappers of
 * collider and body classes and binds them to MeshFilter components, so a record can refer to
 * something that can live and be destroyed. Each game object made goes into a shared list that
 * TearDown destroys. A test that destroys one early must set its entry to null, or it would be
 * destroyed twice. Compile-time checks also pin the field offsets of the two raycast hit records.
 */
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"

#include "VelmoEngine.gen.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

// The hit records keep the layout the physics bindings write: the collider word last.
static_assert(offsetof(VelmoEngine_RaycastHit, m_TriangleIndex) == 24 && offsetof(VelmoEngine_RaycastHit, m_Collider) == 40);
// In the 2D record the collider directly follows the four bytes at offset 28. If the generated
// struct changes, the build stops here, before any code can read the fields at the wrong offsets.
static_assert(offsetof(VelmoEngine_RaycastHit2D, m_Fraction) == 28 && offsetof(VelmoEngine_RaycastHit2D, m_Collider) == 32);

namespace
{
// Owns the manager and the game objects made by a test. The records themselves are plain managed
// objects whose fields the tests write directly.
class PhysicsRecordsTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        // StandIn adds this component by name, so its type has to be registered before any test
        // body runs.
        ASSERT_NE(MeshFilter::GetTypeRecordStatic(), nullptr);
        manager = MakeManager();
    }
    void TearDown() override
    {
        // Entries are null where a test has already destroyed the object. The check is needed
        // because the destroy function takes a reference. The manager goes last, after every
        // object made under it.
        for (GameObject* made : madeObjects)
            if (made != nullptr)
                DestroyGameObjectHierarchy(*made);
        DeleteObjectNow(manager);
    }

    // No engine class stands for colliders or bodies here: a managed wrapper of the class asked for, bound to a
    // fresh component of its own game object, stands in for one.
    template<class T>
    T* StandIn(const char* managedClass, GameObject** owner = nullptr)
    {
        GameObject* gameObject = CreateGameObjectFromScript(managedClass);
        madeObjects.push_back(gameObject);
        if (owner != nullptr)
            *owner = gameObject;
        Velmo::Component* component = AddComponentByName(*gameObject, "MeshFilter", nullptr);
        // The managed class comes from the name and the C++ type from T. Nothing checks that they
        // agree, so the caller has to pass a matching pair.
        return reinterpret_cast<T*>(ScriptingObjectNewBound(FindEngineClassByName(managedClass), component));
    }

    template<class T>
    static T* New(const char* managedClass)
    {
        return reinterpret_cast<T*>(ScriptingObjectNew(FindEngineClassByName(managedClass)));
    }

    // The tests compare its result by pointer, which works because an object keeps one wrapper for
    // as long as it lives.
    static VelmoEngine_GameObject* ManagedGameObject(GameObject* gameObject)
    {
        return reinterpret_cast<VelmoEngine_GameObject*>(ScriptingWrapperForObject(gameObject));
    }

    MonoManager* manager = nullptr;
    std::vector<GameObject*> madeObjects;
};

// A collision names its rigid body while that lives, else its collider; with neither, transform raises.
TEST_F(PhysicsRecordsTest, ACollisionNamesItsBodyWhileItLivesElseItsCollider)
{
    GameObject* bodyOwner = nullptr;
    GameObject* colliderOwner = nullptr;
    auto* body = StandIn<VelmoEngine_Rigidbody>("Rigidbody", &bodyOwner);
    auto* collider = StandIn<VelmoEngine_Collider>("Collider", &colliderOwner);
    auto* collision = New<VelmoEngine_Collision>("Collision");
    // With both references set and alive, the body must win, which the different owners make
    // visible.
    collision->m_Rigidbody = body;
    collision->m_Collider = collider;

    EXPECT_EQ(VelmoEngine_Collision_get_gameObject(collision, nullptr), ManagedGameObject(bodyOwner));
    EXPECT_EQ(reinterpret_cast<void*>(VelmoEngine_Collision_get_body(collision, nullptr)), body);
    // The record still holds a non-null reference to the body's wrapper. The accessors must
    // therefore test whether the native object lives, not just compare the reference with null,
    // before they fall back to the collider.
    DestroyGameObjectHierarchy(*bodyOwner);
    madeObjects[0] = nullptr;
    EXPECT_EQ(VelmoEngine_Collision_get_gameObject(collision, nullptr), ManagedGameObject(colliderOwner));
    EXPECT_EQ(reinterpret_cast<void*>(VelmoEngine_Collision_get_body(collision, nullptr)), collider);
    EXPECT_EQ(VelmoEngine_Collision_get_transform(collision, nullptr),
              reinterpret_cast<VelmoEngine_Transform*>(ScriptingWrapperForObject(colliderOwner->GetTransformComponent())));
    const VelmoEngine_Vector3 legacy = VelmoEngine_Collision_get_impactForceSum(collision, nullptr);
    EXPECT_TRUE(legacy.x == 0.0f && legacy.y == 0.0f && legacy.z == 0.0f);

    // The body is dead and the collider is now null, so nothing is left to take a transform from.
    collision->m_Collider = nullptr;
    EXPECT_EQ(Raised([&] { VelmoEngine_Collision_get_transform(collision, nullptr); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(PhysicsRecordsTest, ACollisionEnumeratesItsContactsBoxed)
{
    auto* collision = New<VelmoEngine_Collision>("Collision");
    EXPECT_NE(Raised([&] { VelmoEngine_Collision_GetEnumerator(collision, nullptr); }), "");  // no contacts array

    ScriptingClassPtr contactClass = FindEngineClassByName("ContactPoint");
    // The array holds two contact structs inline, with separations 0.5 and 1.5, so the walk below
    // can tell the elements and their order apart.
    ScriptingArrayPtr contacts = ScriptingArrayNew(contactClass, sizeof(VelmoEngine_ContactPoint), 2);
    for (int i = 0; i < 2; ++i)
        static_cast<VelmoEngine_ContactPoint*>(ScriptingArrayElementAddress(contacts, i, sizeof(VelmoEngine_ContactPoint)))->m_Separation =
            0.5f + i;
    collision->m_Contacts = contacts;
    CorvanObject* walker = VelmoEngine_Collision_GetEnumerator(collision, nullptr);
    auto* enumerator = reinterpret_cast<VelmoEngine_Collision_ContactEnumerator*>(walker);
    // The second round repeats every check after Reset, which must put the enumerator back before
    // the first element, where reading Current raises again.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_NE(Raised([&] { VelmoEngine_Collision_ContactEnumerator_get_Current(enumerator, nullptr); }), "");  // not started
        for (float separation : {0.5f, 1.5f})
        {
            ASSERT_TRUE(VelmoEngine_Collision_ContactEnumerator_MoveNext(enumerator, nullptr));
            CorvanObject* boxed = VelmoEngine_Collision_ContactEnumerator_get_Current(enumerator, nullptr);
            ASSERT_EQ(ScriptingObjectGetClass(boxed), contactClass);
            // Adding 1 to the object pointer skips the object header and lands on the boxed
            // struct, which is what the accessor expects as its receiver.
            EXPECT_EQ(VelmoEngine_ContactPoint_get_separation(reinterpret_cast<VelmoEngine_ContactPoint*>(boxed + 1), nullptr), separation);
        }
        EXPECT_FALSE(VelmoEngine_Collision_ContactEnumerator_MoveNext(enumerator, nullptr));
        EXPECT_FALSE(VelmoEngine_Collision_ContactEnumerator_MoveNext(enumerator, nullptr));  // stays past the end
        VelmoEngine_Collision_ContactEnumerator_Reset(enumerator, nullptr);
    }
}

// 2D bodies are read from their instance ids at every read; an id of something else, a destroyed object, 0 or an
// unknown id reads as none.
TEST_F(PhysicsRecordsTest, A2DCollisionResolvesItsIdsAtEveryRead)
{
    GameObject* colliderOwner = nullptr;
    auto* collider = StandIn<VelmoEngine_Collider2D>("Collider2D", &colliderOwner);
    // A live object that is no collider: its id resolves, but to the wrong class, so otherCollider
    // below must read null.
    GameObject* plain = CreateGameObjectFromScript("Plain");
    madeObjects.push_back(plain);
    const int32_t colliderId = ScriptingObjectInstanceID(reinterpret_cast<ScriptingObjectPtr>(collider));
    ASSERT_NE(colliderId, 0);

    auto* collision = New<VelmoEngine_Collision2D>("Collision2D");
    collision->m_Collider = colliderId;
    collision->m_OtherCollider = plain->GetInstanceID();
    collision->m_Rigidbody = 0;
    collision->m_OtherRigidbody = 0x7ffffff0;
    collision->m_Enabled = 1;
    EXPECT_EQ(VelmoEngine_Collision2D_get_collider(collision, nullptr), collider);
    EXPECT_EQ(VelmoEngine_Collision2D_get_otherCollider(collision, nullptr), nullptr);
    EXPECT_EQ(VelmoEngine_Collision2D_get_rigidbody(collision, nullptr), nullptr);
    EXPECT_EQ(VelmoEngine_Collision2D_get_otherRigidbody(collision, nullptr), nullptr);
    // The rigidbody id is 0, so the game object is taken from the collider.
    EXPECT_EQ(VelmoEngine_Collision2D_get_gameObject(collision, nullptr), ManagedGameObject(colliderOwner));
    EXPECT_TRUE(VelmoEngine_Collision2D_get_enabled(collision, nullptr));
    // Only 1 was seen to read as true, and 2 reads as false, so this flag is not a plain non-zero
    // test.
    collision->m_Enabled = 2;
    EXPECT_FALSE(VelmoEngine_Collision2D_get_enabled(collision, nullptr));

    // The id in the record is unchanged, yet the collider now reads as null. A wrapper cached by
    // the earlier read would fail here.
    DestroyGameObjectHierarchy(*colliderOwner);
    madeObjects[0] = nullptr;
    EXPECT_EQ(VelmoEngine_Collision2D_get_collider(collision, nullptr), nullptr);
    EXPECT_EQ(Raised([&] { VelmoEngine_Collision2D_get_transform(collision, nullptr); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(PhysicsRecordsTest, AControllerHitReadsItsColliderAndKeepsItsPushFlag)
{
    GameObject* colliderOwner = nullptr;
    auto* collider = StandIn<VelmoEngine_Collider>("Collider", &colliderOwner);
    auto* hit = New<VelmoEngine_ControllerColliderHit>("ControllerColliderHit");
    VelmoEngine_ControllerColliderHit_ctor(hit, nullptr);
    const std::string noCollider = "NullReferenceException: Object reference not set to an instance of an object.";
    // The collider is still null after the constructor, so both accessors raise instead of
    // returning null.
    EXPECT_EQ(Raised([&] { VelmoEngine_ControllerColliderHit_get_rigidbody(hit, nullptr); }), noCollider);
    EXPECT_EQ(Raised([&] { VelmoEngine_ControllerColliderHit_get_gameObject(hit, nullptr); }), noCollider);

    hit->m_Collider = collider;
    EXPECT_EQ(VelmoEngine_ControllerColliderHit_get_rigidbody(hit, nullptr), nullptr);  // no physics world, no body
    EXPECT_EQ(VelmoEngine_ControllerColliderHit_get_gameObject(hit, nullptr), ManagedGameObject(colliderOwner));
    EXPECT_FALSE(VelmoEngine_ControllerColliderHit_get_push(hit, nullptr));
    VelmoEngine_ControllerColliderHit_set_push(hit, true, nullptr);
    EXPECT_EQ(hit->m_Push, 1);
    // Unlike the 2D collision's enabled flag, any non-zero value counts here, so -7 reads as true,
    // although the setter stores exactly 1.
    hit->m_Push = -7;
    EXPECT_TRUE(VelmoEngine_ControllerColliderHit_get_push(hit, nullptr));
    EXPECT_EQ(Raised([&] { VelmoEngine_ControllerColliderHit_set_push(nullptr, true, nullptr); }), noCollider);
}

TEST_F(PhysicsRecordsTest, TheLegacyFilterUsesLayerMaskAndDepthAndTheTriggerSetting)
{
    // A NaN depth would fail every comparison and filter everything out. The filter replaces the
    // NaN maximum with the largest float, which leaves that end open, and keeps the given minimum
    // of 3.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const VelmoEngine_ContactFilter2D filter = VelmoEngine_ContactFilter2D_CreateLegacyFilter(-5, 3.0f, nan, nullptr);
    EXPECT_EQ(filter.useTriggers, VelmoEngine_Physics2D_get_queriesHitTriggers(nullptr));
    EXPECT_TRUE(filter.useTriggers);  // the 2D settings' default
    EXPECT_TRUE(filter.useLayerMask);
    EXPECT_TRUE(filter.useDepth);
    EXPECT_FALSE(filter.useOutsideDepth || filter.useNormalAngle || filter.useOutsideNormalAngle);
    EXPECT_EQ(filter.layerMask.m_Mask, -5);
    EXPECT_EQ(filter.minDepth, 3.0f);
    EXPECT_EQ(filter.maxDepth, std::numeric_limits<float>::max());
    EXPECT_EQ(filter.minNormalAngle, 0.0f);
    EXPECT_EQ(filter.maxNormalAngle, 0.0f);
}
} // namespace
