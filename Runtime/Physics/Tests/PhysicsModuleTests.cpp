/*
 * Drives physics through the interface that GetPhysicsInterface returns and checks the answers
 * against the components behind it. The fixture sets up the world, then starts the module and
 * keeps its pointer; on the way down it stops the module before the world goes. Each test builds
 * its objects with the fixture's helpers, and larger answers come back in outputs the caller owns:
 * a collider array, a shape or a body state.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/Tests/PhysicsWorldTestSupport.h"

namespace
{
class PhysicsModuleTest : public PhysicsWorldTest
{
protected:
    void SetUp() override
    {
        PhysicsWorldTest::SetUp();
        // The hierarchy walk of the collider lists goes through the Transform's hooks.
        Transform::InitializeClass();
        // Starting the module is what fills the slot, so the pointer can only be fetched after it.
        StartPhysicsModule();
        module = GetPhysicsInterface();
        ASSERT_NE(nullptr, module);
    }
    void TearDown() override
    {
        // The module stops while the world it works on is still there. The Transform's class
        // cleanup comes last, since the world's teardown may still deal with transforms.
        StopPhysicsModule();
        PhysicsWorldTest::TearDown();
        Transform::CleanupClass();
    }
    static std::vector<std::string> Names(const dynamic_array<Collider*>& colliders)
    {
        std::vector<std::string> names;
        for (Collider* collider : colliders)
            names.push_back(collider->GetGameObject()->GetObjectName());
        return names;
    }
    IPhysics* module = nullptr;
};

TEST_F(PhysicsModuleTest, TheSlotIsFilledBetweenStartAndStop)
{
    // SetUp has already started the module; a second start keeps the same instance.
    StartPhysicsModule();
    EXPECT_EQ(module, GetPhysicsInterface());
    // One stop undoes both starts, so starts are not counted. The extra stop further down has
    // nothing to do and must be harmless.
    StopPhysicsModule();
    EXPECT_EQ(nullptr, GetPhysicsInterface());
    StopPhysicsModule();
    // Starts the module again after the stops, which also leaves TearDown a running one to stop.
    StartPhysicsModule();
    EXPECT_NE(nullptr, GetPhysicsInterface());
}

TEST_F(PhysicsModuleTest, CollidersDepthFirstWithoutTheDisabledOrInactiveUnlessAsked)
{
    GameObject* root = NewObject("Root", Vector3f(0, 0, 0));
    Add<BoxCollider>(*root);
    GameObject* second = NewObject("Second", Vector3f(0, 0, 0), &TransformOf(*root));
    // This collider is disabled on an active object, while Fourth below has an enabled collider on
    // an inactive object. The two options can thus be told apart.
    Add<SphereCollider>(*second)->SetEnabled(false);
    GameObject* third = NewObject("Third", Vector3f(0, 0, 0), &TransformOf(*root));
    Add<CapsuleCollider>(*third);
    GameObject* fourth = NewObject("Fourth", Vector3f(0, 0, 0), &TransformOf(*third));
    Add<BoxCollider>(*fourth);
    fourth->SetActive(false);

    // The expected order shows how disabled colliders go: the last entry moves into their place.
    // Root, Second, Third, Fourth without Second becomes Root, Fourth, Third; Root, Second, Third
    // becomes Root, Third.
    const struct
    {
        bool includeInactive;
        bool includeDisabled;
        std::vector<std::string> names;
    } cases[] = {
        {false, false, {"Root", "Third"}},
        {false, true, {"Root", "Second", "Third"}},
        // The disabled second's place goes to the last one found.
        {true, false, {"Root", "Fourth", "Third"}},
        {true, true, {"Root", "Second", "Third", "Fourth"}},
    };
    dynamic_array<Collider*> colliders(kMemTempAlloc);
    for (const auto& c : cases)
    {
        // The same array serves all cases, so the call has to replace its contents and not add to
        // them.
        module->GetColliders(*root, c.includeInactive, c.includeDisabled, colliders);
        EXPECT_EQ(c.names, Names(colliders)) << c.includeInactive << c.includeDisabled;
    }
}

TEST_F(PhysicsModuleTest, ShapesOfEachColliderKind)
{
    // The scale of 2 applies to both size and centre: the size becomes (2, 4, 6), and the centre's
    // y is 2 + 1 * 2 = 4.
    GameObject* boxObject = NewObject("Box", Vector3f(1, 2, 3), nullptr, Vector3f(2, 2, 2));
    BoxCollider* box = Add<BoxCollider>(*boxObject);
    box->SetSize(Vector3f(1, 2, 3));
    box->SetCenter(Vector3f(0, 1, 0));
    // A sphere can't stretch along one axis, so the largest scale, 3, counts for all of them and x
    // and z come out as 3 too.
    SphereCollider* sphere = Add<SphereCollider>(*NewObject("Sphere", Vector3f(0, 0, 0), nullptr, Vector3f(1, 3, 1)));
    GameObject* capsuleObject = NewObject("Capsule", Vector3f(0, 0, 0));
    CapsuleCollider* capsule = Add<CapsuleCollider>(*capsuleObject);
    capsule->SetDirection(0);
    capsule->SetHeight(3.0f);

    PhysicsColliderShape shape;
    ASSERT_TRUE(module->GetColliderShape(box, shape));
    EXPECT_EQ(1, shape.kind);
    EXPECT_EQ(box, shape.collider);
    EXPECT_NEAR(4.0f, shape.position.y, 1e-5f);
    EXPECT_NEAR(2.0f, shape.size.x, 1e-5f);
    EXPECT_NEAR(4.0f, shape.size.y, 1e-5f);
    EXPECT_NEAR(6.0f, shape.size.z, 1e-5f);

    ASSERT_TRUE(module->GetColliderShape(sphere, shape));
    EXPECT_EQ(2, shape.kind);
    EXPECT_NEAR(3.0f, shape.size.x, 1e-5f);
    EXPECT_NEAR(3.0f, shape.size.z, 1e-5f);

    // The shape's long side is its y: an x capsule turns y onto x.
    ASSERT_TRUE(module->GetColliderShape(capsule, shape));
    EXPECT_EQ(3, shape.kind);
    // For a capsule x holds the thickness and y the full height of 3, whichever axis the collider
    // points along.
    EXPECT_NEAR(1.0f, shape.size.x, 1e-5f);
    EXPECT_NEAR(3.0f, shape.size.y, 1e-5f);
    const Vector3f up = RotateVectorByQuat(shape.rotation, Vector3f(0, 1, 0));
    // The sign is left open, as a capsule looks the same with its ends swapped.
    EXPECT_NEAR(1.0f, std::fabs(up.x), 1e-5f);

    // A game object is not a collider and null is no object; both are answered with false.
    EXPECT_FALSE(module->GetColliderShape(boxObject, shape));
    EXPECT_FALSE(module->GetColliderShape(nullptr, shape));
}

TEST_F(PhysicsModuleTest, BodyStateGoesInAndComesBack)
{
    GameObject* go = NewObject("Body", Vector3f(0, 0, 0));
    Add<BoxCollider>(*go);
    Rigidbody* body = Add<Rigidbody>(*go);
    body->SetUseGravity(false);
    // The square root of one half, so that (0, s, 0, s) has length 1: a quarter turn about y.
    const float s = 0.70710677f;
    module->SetBodyState(*body, PhysicsBodyState{Vector3f(1, 2, 3), Quaternionf(0, s, 0, s), Vector3f(0, 4, 0), Vector3f(0, 0, 1)});
    PhysicsBodyState state;
    module->GetBodyState(*body, state);
    EXPECT_NEAR(2.0f, state.position.y, 1e-5f);
    EXPECT_NEAR(s, state.rotation.y, 1e-5f);
    EXPECT_NEAR(4.0f, module->GetBodyVelocity(*body).y, 1e-5f);
    EXPECT_NEAR(1.0f, state.angularVelocity.z, 1e-5f);
    EXPECT_FALSE(module->GetIsKinematic(*body));

    // A bad rotation or position leaves the pose alone; the velocities still go in.
    LogCapture log;
    const float nan = std::nanf("");
    // The position has a NaN and the quaternion has length 1.1, so neither may be used. The pose
    // checked below is still the one from the first call, while the y velocity goes from 4 to 1.
    module->SetBodyState(*body, PhysicsBodyState{Vector3f(nan, 0, 0), Quaternionf(0, 1.1f, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 0)});
    size_t errors = 0;
    for (const CapturedLogEntry& entry : log.Take())
        errors += entry.message.find("Rotation quaternions must be unit length.") != std::string::npos ? 1 : 0;
    EXPECT_EQ(1u, errors);
    module->GetBodyState(*body, state);
    EXPECT_NEAR(1.0f, state.position.x, 1e-5f);
    EXPECT_NEAR(s, state.rotation.y, 1e-5f);
    EXPECT_NEAR(1.0f, state.velocity.y, 1e-5f);
}

TEST_F(PhysicsModuleTest, GravityCapsuleHeightMaterialAndNoCollisionMaker)
{
    m_Manager->SetGravity(Vector3f(0, -3, 0));
    EXPECT_FLOAT_EQ(-3.0f, module->GetGravity().y);
    CapsuleCollider* capsule = Add<CapsuleCollider>(*NewObject("Capsule", Vector3f(0, 0, 0)));
    module->SetCapsuleHeight(*capsule, 4.0f);
    EXPECT_FLOAT_EQ(4.0f, capsule->GetHeight());
    // No material was assigned, which reads as ID 0.
    EXPECT_EQ(0, module->GetColliderMaterialID(*capsule));
    QueuedCollision collision;
    // Nothing has been registered here to make the managed object, so the call gives null.
    EXPECT_EQ(nullptr, module->CreateManagedCollision(collision));
    module->FreeBytes(nullptr);
}
}  // namespace
