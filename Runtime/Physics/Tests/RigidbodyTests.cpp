/*
 * Runs the Rigidbody component in a small simulated world and compares it with hand-worked
 * physics. Tests build bodies with the fixture's helpers, advance time with Step, and then read
 * the recorded messages, the captured log or the kit actor behind the body. Several tests depend
 * on when the actor exists: it goes away on deactivation and on kit shutdown, and the component
 * has to answer without it. Later tests feed the component damaged streams and root motion sent as
 * a message.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKitActor.h"
#include "Platform/PhysicsKit/PhysicsKitScene.h"
#include "Platform/PhysicsKit/PhysicsKitShape.h"
#include "Runtime/BaseClasses/RootMotionData.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Physics/Tests/PhysicsWorldTestSupport.h"

namespace
{
class RigidbodyTest : public PhysicsWorldTest
{
protected:
    GameObject* Ground()
    {
        // The box is 1 high and centred at -0.5, so its top face lies at y = 0 and a resting unit
        // cube has its centre at 0.5.
        GameObject* ground = NewObject("Ground", Vector3f(0, -0.5f, 0));
        Add<BoxCollider>(*ground)->SetSize(Vector3f(20, 1, 20));
        return ground;
    }
    Rigidbody* Cube(const char* name, const Vector3f& position, float mass = 1.0f)
    {
        GameObject* go = NewObject(name, position);
        // The collider is added before the body, so the body finds a shape when it is created.
        Add<BoxCollider>(*go);
        Rigidbody* body = Add<Rigidbody>(*go);
        body->SetMass(mass);
        return body;
    }
};

TEST_F(RigidbodyTest, AFallingCubeLandsWhenFreeFallSaysAndBothSidesHearIt)
{
    Ground();
    Rigidbody* cube = Cube("Cube", Vector3f(0, 5, 0));
    Step(100);
    const std::vector<const PhysicsMessage*> groundEnters = Messages("OnCollisionEnter", "Ground");
    const std::vector<const PhysicsMessage*> cubeEnters = Messages("OnCollisionEnter", "Cube");
    ASSERT_EQ(1u, groundEnters.size());
    ASSERT_EQ(1u, cubeEnters.size());
    // The bottom face falls 4.5 m: n steps of 0.02 s cover g dt^2 n(n+1)/2.
    const double n = std::ceil((-1.0 + std::sqrt(1.0 + 8.0 * 4.5 / (9.81 * 0.02 * 0.02))) / 2.0);
    // With these numbers the root gives 47.39, so n is 48, and a contact reported on step 47 to 49
    // passes. Step(100) leaves about fifty more steps for the cube to settle and send its stay
    // messages.
    EXPECT_NEAR(n, double(cubeEnters[0]->step), 1.0);
    EXPECT_EQ("Ground", cubeEnters[0]->other);
    // Each side sees the normal pointing towards itself and the other's velocity relative to its own.
    EXPECT_NEAR(1.0f, cubeEnters[0]->normal.y, 1e-3f);
    EXPECT_NEAR(-1.0f, groundEnters[0]->normal.y, 1e-3f);
    // The cube falls at roughly 9 m/s, so from its side the ground comes up (positive y), and from
    // the ground's side the cube comes down.
    EXPECT_GT(cubeEnters[0]->relativeVelocity.y, 1.0f);
    EXPECT_LT(groundEnters[0]->relativeVelocity.y, -1.0f);
    EXPECT_FALSE(Messages("OnCollisionStay", "Cube").empty());
    // The resting pose reached the Transform.
    EXPECT_NEAR(0.5f, TransformOf(*cube->GetGameObject()).ComputeWorldPosition().y, 0.03f);

    // At 10 m/s upwards, five steps lift the cube about 0.94 m, well clear of the ground, so the
    // contact ends once.
    cube->AddForce(Vector3f(0, 10, 0), kForceModeVelocityChange);
    Step(5);
    // The lists are fetched again here because Step may have moved the recorded entries that
    // earlier pointers led to.
    ASSERT_EQ(1u, Messages("OnCollisionExit", "Cube").size());
    EXPECT_LT(Messages("OnCollisionEnter", "Cube")[0]->step, Messages("OnCollisionExit", "Cube")[0]->step);
}

TEST_F(RigidbodyTest, TriggersReachBothObjectsAndSeparatedLayersNothing)
{
    GameObject* zone = NewObject("Zone", Vector3f(0, 0, 0));
    BoxCollider* trigger = Add<BoxCollider>(*zone);
    trigger->SetIsTrigger(true);
    trigger->SetSize(Vector3f(2, 2, 2));
    // There is no ground: the cube falls through the zone, which spans y from -1 to 1. A hundred
    // steps cover about 19.8 m, enough to enter and leave it.
    Cube("Cube", Vector3f(0, 3, 0));
    // Zone and Cube stay on layer 0 and the sphere goes to layer 9, so this one pair separates it
    // from both.
    m_Manager->IgnoreLayerCollision(0, 9, true);
    GameObject* sphereObject = NewObject("Sphere", Vector3f(0, 4, 0));
    sphereObject->SetLayer(9);
    Add<SphereCollider>(*sphereObject);
    Add<Rigidbody>(*sphereObject);
    Step(100);
    ASSERT_EQ(1u, Messages("OnTriggerEnter", "Zone").size());
    ASSERT_EQ(1u, Messages("OnTriggerEnter", "Cube").size());
    EXPECT_EQ("Cube", Messages("OnTriggerEnter", "Zone")[0]->other);
    ASSERT_EQ(1u, Messages("OnTriggerExit", "Cube").size());
    EXPECT_LT(Messages("OnTriggerEnter", "Cube")[0]->step, Messages("OnTriggerExit", "Cube")[0]->step);
    // Spheres have a handler for the collision exit alone, so the check on the other side matters:
    // a box touched by the sphere would record it there.
    for (const PhysicsMessage& m : PhysicsMessages())
        EXPECT_TRUE(m.receiver != "Sphere" && m.other != "Sphere") << m.name;
}

TEST_F(RigidbodyTest, NoDynamicBodyNoStepAndTheStepWarnings)
{
    Ground();
    const uint64_t before = m_Manager->GetStepCount();
    // The ground has a collider but no body, so nothing can move and the count stands still.
    Step(3);
    EXPECT_EQ(before, m_Manager->GetStepCount());
    LogCapture log;
    // Zero is refused like a negative time, with the same text, hence two entries.
    m_Manager->Simulate(0.0f);
    m_Manager->Simulate(-1.0f);
    EXPECT_EQ(2u, Count(log.Take(), "Physics.Simulate(...) was called with a negative time."));
    Cube("Cube", Vector3f(0, 5, 0));
    Step(1);
    // Exactly one more: neither the idle steps nor the two refused calls were counted.
    EXPECT_EQ(before + 1, m_Manager->GetStepCount());
}

TEST_F(RigidbodyTest, ForceModes)
{
    struct Case
    {
        int32_t mode;
        Vector3f force;
        float velocityY;
    };
    // On mass 2: a velocity change of 1 is an impulse of 2; an impulse of 2 a velocity change of 1.
    const Case cases[] = {{kForceModeVelocityChange, Vector3f(0, 1, 0), 1.0f}, {kForceModeImpulse, Vector3f(0, 2, 0), 1.0f}};
    for (const Case& c : cases)
    {
        Rigidbody* body = Cube("Pushed", Vector3f(0, 10, 0), 2.0f);
        body->SetUseGravity(false);
        // These two modes change the velocity at once, so it is read back without a Step: 1
        // directly, or 2 / 2 = 1 for the impulse on mass 2.
        body->AddForce(c.force, c.mode);
        EXPECT_NEAR(c.velocityY, body->GetVelocity().y, 1e-5f) << c.mode;
    }
    Rigidbody* body = Cube("Accelerated", Vector3f(0, 10, 0), 2.0f);
    body->SetUseGravity(false);
    body->AddForce(Vector3f(0, 1, 0), kForceModeAcceleration);
    // An acceleration acts over time and needs a step: 1 * 0.02 = 0.02. Mass plays no part;
    // dividing by it would give 0.01.
    Step(1);
    EXPECT_NEAR(0.02f, body->GetVelocity().y, 1e-5f);
    LogCapture log;
    body->AddForce(Vector3f(NAN, 0, 0), kForceModeForce);
    EXPECT_EQ(1u, Count(log.Take(), "force is not finite"));
}

TEST_F(RigidbodyTest, MoveRotationTakesNearUnitQuaternionsOnly)
{
    Rigidbody* body = Cube("Turned", Vector3f(0, 0, 0));
    LogCapture log;
    // The factor is the quaternion's length. At 1.005 it is accepted and normalized, so y reads
    // back as 0.70710677 and not as 0.7106; at 1.02 it is refused.
    const float s = 1.005f * 0.70710677f;
    body->MoveRotation(Quaternionf(0, s, 0, s));
    EXPECT_EQ(0u, Count(log.Take(), "Rotation quaternions must be unit length."));
    Vector3f position;
    Quaternionf rotation;
    body->GetPose(position, rotation);
    EXPECT_NEAR(0.70710677f, rotation.y, 1e-5f);
    const float t = 1.02f * 0.70710677f;
    body->MoveRotation(Quaternionf(t, 0, 0, t));
    EXPECT_EQ(1u, Count(log.Take(), "Rotation quaternions must be unit length."));
    body->GetPose(position, rotation);
    // The refused turn was about x. An x of zero shows that the earlier turn about y is still in
    // place.
    EXPECT_NEAR(0.0f, rotation.x, 1e-5f);
}

// A tensor set by hand is the actor's and outlives a change of mass; one with a component at or below the smallest
// float step is refused with its error, the tensor kept, and the automatic tensor is off either way.
TEST_F(RigidbodyTest, AnInertiaTensorSetByHandStaysAndOneNotAboveZeroIsRefused)
{
    Rigidbody* body = Cube("Spun", Vector3f(0, 0, 0));
    EXPECT_TRUE(body->GetInertiaTensorAutomatic());
    LogCapture log;
    body->SetInertiaTensor(Vector3f(2, 3, 4));
    EXPECT_FALSE(body->GetInertiaTensorAutomatic());
    // With the automatic tensor a new mass would bring a new tensor; the value set by hand must
    // stay.
    body->SetMass(5.0f);
    EXPECT_EQ(body->GetInertiaTensor().y, 3.0f);
    // NaN fails every comparison, so a test for "at or below the limit" would let it through; the
    // check must demand a value above it.
    for (const Vector3f& bad : {Vector3f(1, 0, 1), Vector3f(1, 1, 1.1920929e-7f), Vector3f(-1, 1, 1), Vector3f(NAN, 1, 1)})
    {
        body->SetInertiaTensor(bad);
        // One error is expected per round, which relies on Take also emptying the capture.
        const std::vector<CapturedLogEntry> entries = log.Take();
        ASSERT_EQ(1u, Count(entries, "Inertia tensor must be larger then zero in all coordinates.")) << bad.x << " " << bad.y << " " << bad.z;
        // No refused vector has a z of 4, so a tensor written in spite of the error would show
        // here.
        EXPECT_EQ(body->GetInertiaTensor().z, 4.0f);
    }
    EXPECT_FALSE(body->GetInertiaTensorAutomatic());
}

TEST_F(RigidbodyTest, OnlyTriggersGiveTheMassAloneAndConstraintsLockAxes)
{
    GameObject* go = NewObject("Ghostly", Vector3f(0, 0, 0));
    BoxCollider* box = Add<BoxCollider>(*go);
    // Triggers add no mass. With no solid shape, the actor keeps the set mass, a centre at its
    // origin although the box is centred at x = 3, and a unit tensor.
    box->SetIsTrigger(true);
    box->SetCenter(Vector3f(3, 0, 0));
    Rigidbody* body = Add<Rigidbody>(*go);
    body->SetMass(4.0f);
    physx::PxRigidDynamic* actor = body->GetActor();
    ASSERT_NE(nullptr, actor);
    EXPECT_FLOAT_EQ(4.0f, actor->getMass());
    EXPECT_EQ(physx::PxVec3(0, 0, 0), actor->getCMassLocalPose().p);
    EXPECT_EQ(physx::PxVec3(1, 1, 1), actor->getMassSpaceInertiaTensor());
    // A solid box off centre moves the centre of mass onto it.
    box->SetIsTrigger(false);
    // Read through the pointer taken earlier: switching the trigger flag must recompute the mass
    // on the same actor, not replace it.
    EXPECT_NEAR(3.0f, actor->getCMassLocalPose().p.x, 1e-5f);
    body->SetConstraints(kFreezeRotation | kFreezePositionX);
    // Freezing rotation sets three angular locks and the position flag adds one linear lock.
    // Comparing for equality also rules out extra locks.
    EXPECT_EQ(uint32_t(physx::eLOCK_LINEAR_X | physx::eLOCK_ANGULAR_X | physx::eLOCK_ANGULAR_Y | physx::eLOCK_ANGULAR_Z), actor->getLockFlags());
}

TEST_F(RigidbodyTest, ReactivationKeepsVelocities)
{
    Rigidbody* body = Cube("Thrown", Vector3f(0, 10, 0));
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(1, 2, 3));
    body->SetAngularVelocity(Vector3f(0, 1, 0));
    // Deactivation destroys the actor that holds the velocities, so the component has to carry
    // them over to the next one.
    body->GetGameObject()->SetActive(false);
    EXPECT_EQ(nullptr, body->GetActor());
    body->GetGameObject()->SetActive(true);
    ASSERT_NE(nullptr, body->GetActor());
    EXPECT_EQ(Vector3f(1, 2, 3), body->GetVelocity());
    EXPECT_EQ(Vector3f(0, 1, 0), body->GetAngularVelocity());
    // One shape: the collider is attached to the new actor again, and not twice.
    EXPECT_EQ(1u, body->GetActor()->getNbShapes());
}

TEST_F(RigidbodyTest, ABodyWithoutActorAnswersItsTransformsPose)
{
    GameObject* go = NewObject("Inactive", Vector3f(4, 5, 6));
    Rigidbody* body = Add<Rigidbody>(*go);
    // The body is deactivated after it was added, so the pose must come from the Transform once
    // the actor is gone.
    go->SetActive(false);
    ASSERT_EQ(nullptr, body->GetActor());
    Vector3f position;
    Quaternionf rotation;
    body->GetPose(position, rotation);
    EXPECT_EQ(Vector3f(4, 5, 6), position);
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), rotation);
}

TEST_F(RigidbodyTest, ComponentsAndMaterialsLetGoOfTheKitWhenPhysicsShutsDown)
{
    Rigidbody* body = Cube("Survivor", Vector3f(0, 1, 0));
    BoxCollider* box = static_cast<BoxCollider*>(body->GetGameObject()->FindComponentByType(BoxCollider::GetTypeRecordStatic()));
    GameObject* ground = Ground();
    Collider* groundBox = static_cast<Collider*>(ground->FindComponentByType(BoxCollider::GetTypeRecordStatic()));
    PhysicMaterial* material = New<PhysicMaterial>();
    // The kit material is expected after PostLoad, which stands in for loading the asset.
    material->PostLoad(0);
    ASSERT_NE(nullptr, material->GetKitMaterial());
    // The kit stops while components and material are still alive. They must drop their pointers
    // now, or their later destruction would reach freed kit objects.
    PhysicsManager::CleanupClass();
    EXPECT_EQ(nullptr, body->GetActor());
    EXPECT_EQ(nullptr, box->GetShape());
    EXPECT_EQ(nullptr, groundBox->GetShape());
    EXPECT_EQ(nullptr, material->GetKitMaterial());
    // A new start finds them without kit objects; destroying them later frees nothing twice.
    PhysicsManager::InitializeClass();
    body->SetVelocity(Vector3f(1, 0, 0));
    // The restart gives the body no new actor, so the velocity just set is not held and reads as
    // zero.
    EXPECT_EQ(Vector3f(0, 0, 0), body->GetVelocity());
}

TEST_F(RigidbodyTest, FuzzedStreamsNeverCrash)
{
    Rigidbody* source = Cube("Source", Vector3f(0, 0, 0));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter writer(bytes);
        // The same transfer flags are used for writing, for the type tree and for both ways of
        // reading, so that the layouts agree.
        ASSERT_GE(WriteObjectToCache(static_cast<Object&>(*source), writer, kTransferSkipOwnerBoundFields), 0);
    }
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*source), tree, kTransferSkipOwnerBoundFields);
    // A fixed seed repeats the same damage on each run, so a failing round can be found again.
    std::mt19937 random(54);
    for (int round = 0; round < 200; ++round)
    {
        // A fresh copy per round keeps damage to the bytes from piling up. The object is reused,
        // though, so values read in one round are its starting state in the next.
        dynamic_array<uint8_t> mutated = bytes;
        Mutate(mutated, random, round);
        MemoryCacheReader reader(mutated);
        // Mutate goes by odd and even, so a cycle of four gives both readers both kinds of damage:
        // 0 cut and 1 flipped are read directly, 2 cut and 3 flipped by name.
        if (round % 4 < 2)
            ReadObjectFromCache(static_cast<Object&>(*source), reader, 0, mutated.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
        else
            ReadObjectByName(static_cast<Object&>(*source), tree.Root(), reader, 0, mutated.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
        source->PostLoad(0);
        // Whatever mass the stream held, it must be positive and finite once PostLoad has run.
        EXPECT_TRUE(source->GetMass() > 0.0f && std::isfinite(source->GetMass()));
    }
    Step(2);
    Vector3f position;
    Quaternionf rotation;
    source->GetPose(position, rotation);
    // The sum is not finite if any coordinate is infinite or NaN, so one check covers all three.
    EXPECT_TRUE(std::isfinite(position.x + position.y + position.z));
}
}  // namespace

namespace
{
// The animator's root motion reaches a body through "OnAnimatorMoveBuiltin" as a hand-made record.
TEST_F(RigidbodyTest, RootMotionPlacesAKinematicBodyAndDrivesADynamicOne)
{
    // A quarter turn about y: sine and cosine of 45 degrees are both 0.70710678.
    const Quaternionf turned(0.0f, 0.70710678f, 0.0f, 0.70710678f);
    Rigidbody* kinematic = Cube("Kinematic", Vector3f(0, 5, 0));
    kinematic->SetIsKinematic(true);
    RootMotionData motion{Vector3f(1, 0, 2), turned, 1.0f, false};
    MessageData data;
    data.type = RootMotionDataValueType();
    // The record is passed by address, so the handler can write didApply back into it. It has to
    // outlive the send.
    data.pointerValue = &motion;
    kinematic->GetGameObject()->SendMessageAny(kOnAnimatorMoveBuiltin, data);
    EXPECT_TRUE(motion.didApply);
    Vector3f position;
    Quaternionf rotation;
    kinematic->GetPose(position, rotation);
    EXPECT_NEAR(position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(position.z, 2.0f, 1e-5f);
    EXPECT_NEAR(rotation.y, turned.y, 1e-5f);
    // Applied already: a second component hearing the same record moves nothing.
    kinematic->GetGameObject()->SendMessageAny(kOnAnimatorMoveBuiltin, data);
    kinematic->GetPose(position, rotation);
    EXPECT_NEAR(position.x, 1.0f, 1e-5f);

    // A dynamic body falling at 3 m/s: without a time manager the motion asks for no speed of its own, so a gravity
    // weight of 1 keeps the fall and 0 takes the motion's vertical speed (none) instead.
    for (const float weight : {1.0f, 0.0f})
    {
        // Both bodies are made at the same place, which is harmless because no Step follows: they
        // do not collide, and gravity does not alter the -3.
        Rigidbody* dynamic = Cube(weight == 1.0f ? "Heavy" : "Light", Vector3f(5, 5, 0));
        dynamic->SetVelocity(Vector3f(2, -3, 0));
        RootMotionData walk{Vector3f(0.5f, 0, 0), turned, weight, false};
        MessageData walkData;
        walkData.type = RootMotionDataValueType();
        walkData.pointerValue = &walk;
        dynamic->GetGameObject()->SendMessageAny(kOnAnimatorMoveBuiltin, walkData);
        EXPECT_TRUE(walk.didApply);
        EXPECT_NEAR(dynamic->GetVelocity().x, 0.0f, 1e-4f) << "the sideways speed is the motion's";
        // The weight scales how much of the fall is kept: -3 * 1 = -3, and -3 * 0 = 0.
        EXPECT_NEAR(dynamic->GetVelocity().y, weight == 1.0f ? -3.0f : 0.0f, 1e-4f);
    }
}
}  // namespace
