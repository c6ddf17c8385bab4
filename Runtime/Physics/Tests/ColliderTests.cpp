/*
 * Checks colliders through the kit objects they produce: each test builds GameObjects, adds
 * components as at run time, and reads back the shape, its actor, its geometry or its filter data.
 * Warnings take two routes. Some are logged at once, others wait in the physics manager until
 * Step, so tests look at the pending count, the captured log or both. The last test feeds damaged
 * streams to the box, sphere and capsule and checks that the geometry stays valid.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "Platform/PhysicsKit/PhysicsKitActor.h"
#include "Platform/PhysicsKit/PhysicsKitPhysics.h"
#include "Platform/PhysicsKit/PhysicsKitScene.h"
#include "Platform/PhysicsKit/PhysicsKitShape.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Physics/PhysicsPairFilter.h"
#include "Runtime/Physics/Tests/PhysicsWorldTestSupport.h"

namespace
{
// Adds nothing to the shared physics world fixture; it only gives these tests a suite name of
// their own.
class ColliderTest : public PhysicsWorldTest
{
};

TEST_F(ColliderTest, AStaticColliderHasAStaticActorOfItsOwnWithItsFilterRecords)
{
    GameObject* go = NewObject("Ground", Vector3f(0, 2, 0));
    // The layer is set before the collider is added, so the filter record is expected to carry it
    // from the start.
    go->SetLayer(5);
    BoxCollider* box = Add<BoxCollider>(*go);
    ASSERT_NE(nullptr, box->GetShape());
    physx::PxRigidActor* actor = box->GetShape()->getActor();
    EXPECT_EQ(physx::PxActorKind::eRIGID_STATIC, actor->getKind());
    // The collider's own static actor has no component behind it, hence the null userData and the
    // null Rigidbody below.
    EXPECT_EQ(nullptr, actor->userData);
    EXPECT_EQ(nullptr, box->GetRigidbody());
    EXPECT_EQ(physx::PxVec3(0, 2, 0), actor->getGlobalPose().p);
    const physx::PxFilterData simulation = box->GetShape()->getSimulationFilterData();
    // The low byte of word0 is the layer; the bits above it are the contact reports, which this
    // test leaves alone.
    EXPECT_EQ(5u, simulation.word0 & 0xFF);
    EXPECT_EQ(uint32_t(kFilterActorStatic), simulation.word2);
    // Either filter record must lead back to the collider, as the pair filter and queries receive
    // records and not components.
    EXPECT_EQ(box, ColliderOfFilterData(simulation));
    EXPECT_EQ(box, ColliderOfFilterData(box->GetShape()->getQueryFilterData()));
    // The actor kind is written to the simulation record only; the query record keeps 0 in this
    // word.
    EXPECT_EQ(0u, box->GetShape()->getQueryFilterData().word2);
    // Moving the Transform moves the static actor.
    TransformOf(*go).SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    // The actor is fetched again instead of reusing the pointer from above, so the check holds
    // even if a move were to replace it.
    EXPECT_EQ(physx::PxVec3(1, 2, 3), box->GetShape()->getActor()->getGlobalPose().p);
}

TEST_F(ColliderTest, AChildOfABodyIsAShapeOfItsActorPosedRelativeToIt)
{
    GameObject* bodyObject = NewObject("Body", Vector3f(0, 5, 0));
    Rigidbody* body = Add<Rigidbody>(*bodyObject);
    // The position is local to the body: the child stands at (1, 5, 0) in the world, yet its
    // shape's local pose must be (1, 0, 0).
    GameObject* child = NewObject("Child", Vector3f(1, 0, 0), &TransformOf(*bodyObject));
    SphereCollider* sphere = Add<SphereCollider>(*child);
    BoxCollider* own = Add<BoxCollider>(*bodyObject);
    ASSERT_NE(nullptr, sphere->GetShape());
    EXPECT_EQ(body, sphere->GetRigidbody());
    EXPECT_EQ(body, own->GetRigidbody());
    EXPECT_EQ(body->GetActor(), sphere->GetShape()->getActor());
    // The child's sphere and the body's own box share the one actor.
    EXPECT_EQ(2u, body->GetActor()->getNbShapes());
    EXPECT_EQ(physx::PxVec3(1, 0, 0), sphere->GetShape()->getLocalPose().p);
    // The mask keeps the two low bits, which tell the actor kind, so other bits in the word cannot
    // fail the test.
    EXPECT_EQ(uint32_t(kFilterActorDynamic), sphere->GetShape()->getSimulationFilterData().word2 & 3u);
    // Removing the body leaves the colliders on static actors of their own.
    DestroyObjectChecked(body, false);
    // Asserted, not expected, because the next line dereferences the shape.
    ASSERT_NE(nullptr, sphere->GetShape());
    EXPECT_EQ(physx::PxActorKind::eRIGID_STATIC, sphere->GetShape()->getActor()->getKind());
    EXPECT_EQ(nullptr, sphere->GetRigidbody());
}

TEST_F(ColliderTest, TheShapeLimitIsLoggedAndLeavesNoShape)
{
    physx::PxPhysics* physics = GetKitPhysics();
    // Brings the kit's count to one below kPxMaxShapes whatever it was before, so exactly one more
    // collider fits. Both sides are cast to int32_t first, as the difference may be negative.
    physics->adjustShapeCountForTests(int32_t(physx::kPxMaxShapes - 1) - int32_t(physics->getNbShapes()));
    GameObject* first = NewObject("Last", Vector3f(0, 0, 0));
    EXPECT_NE(nullptr, Add<BoxCollider>(*first)->GetShape());
    LogCapture log;
    GameObject* second = NewObject("OneTooMany", Vector3f(0, 0, 0));
    BoxCollider* refused = Add<BoxCollider>(*second);
    EXPECT_EQ(nullptr, refused->GetShape());
    // At least one message is wanted; a second creation attempt may log it again.
    EXPECT_LE(1u, Count(log.Take(), "You cannot have more than 262143 Colliders enabled in total"));
    // If the kit held no shapes at the start, taking off the same amount leaves a count of 1, the
    // box that did fit.
    physics->adjustShapeCountForTests(-int32_t(physx::kPxMaxShapes - 1));
}

TEST_F(ColliderTest, NegativeScaleQueuesOneWarningLoggedBeforeTheStep)
{
    GameObject* go = NewObject("Flipped", Vector3f(0, 0, 0), nullptr, Vector3f(1, -1, 1));
    BoxCollider* box = Add<BoxCollider>(*go);
    box->SetSize(Vector3f(2, 2, 2));
    ASSERT_NE(nullptr, box->GetShape());
    // The sign is dropped for the kit: size 2 times scale -1 gives half-extent 1, and the negative
    // value shows only in the warning.
    EXPECT_EQ(physx::PxVec3(1, 1, 1), box->GetShape()->getGeometry().halfExtents);
    // Two more changes under the same negative scale must not queue further warnings; the box
    // keeps one pending.
    box->SetSize(Vector3f(2, 2, 2.5f));
    box->SetSize(Vector3f(2, 2, 2));
    EXPECT_EQ(1u, m_Manager->GetPendingMessageCount());
    GameObject* faller = NewObject("Faller", Vector3f(0, 10, 0));
    Add<Rigidbody>(*faller);
    LogCapture log;
    Step();
    EXPECT_EQ(1u, Count(log.Take(), "BoxColliders does not support negative scale or size."));
    // The step takes the message out of the queue, so it is not reported again by the next one.
    EXPECT_EQ(0u, m_Manager->GetPendingMessageCount());
}

// The warning is about the box as the kit has it: a size made positive again before the step withdraws it, and the
// shape's going (Cleanup, the collider's destruction) drops its records, so the step reports nothing and reads no
// collider that went.
TEST_F(ColliderTest, TheNegativeSizeWarningGoesWhenTheSizeIsPositiveOrTheShapeGoes)
{
    GameObject* faller = NewObject("Faller", Vector3f(0, 10, 0));
    Add<Rigidbody>(*faller);
    GameObject* go = NewObject("Box", Vector3f(0, 0, 0));
    BoxCollider* box = Add<BoxCollider>(*go);
    box->SetSize(Vector3f(2, -2, 2));
    EXPECT_EQ(1u, m_Manager->GetPendingMessageCount());
    box->SetSize(Vector3f(2, 2, 2));
    EXPECT_EQ(0u, m_Manager->GetPendingMessageCount()) << "positive again";
    box->SetSize(Vector3f(-2, 2, 2));
    EXPECT_EQ(1u, m_Manager->GetPendingMessageCount());
    box->Cleanup();
    EXPECT_EQ(0u, m_Manager->GetPendingMessageCount()) << "the shape went";
    // The size is still (-2, 2, 2), so making the shape again must bring the warning back. That
    // leaves a pending record for the destruction below to remove.
    box->ReCreate();
    box->CreateIfNeeded();
    ASSERT_NE(nullptr, box->GetShape());
    EXPECT_EQ(1u, m_Manager->GetPendingMessageCount());
    DestroyObjectChecked(box, false);
    EXPECT_EQ(0u, m_Manager->GetPendingMessageCount()) << "the collider went";
    LogCapture log;
    Step();
    EXPECT_EQ(0u, Count(log.Take(), "BoxColliders does not support negative scale or size."));
}

// Added at run time, the primitive colliders fit the renderer's local bounds (centre (0, 1, 0), extents (0.5, 1,
// 0.5)); without a renderer they keep their defaults. A box on a renderer of a statically combined mesh says it
// may not fit.
TEST_F(ColliderTest, CollidersAddedAtRunTimeFitTheirRenderersBounds)
{
    for (bool withRenderer : {true, false})
    {
        SCOPED_TRACE(withRenderer ? "with a renderer" : "without one");
        GameObject* go = NewObject("Fitted", Vector3f(0, 0, 0));
        // The bounds are set before any collider is added, because the fit happens once, at the
        // moment of adding.
        if (withRenderer)
            Add<MeshRenderer>(*go)->SetLocalAABB(AABB(Vector3f(0, 1, 0), Vector3f(0.5f, 1, 0.5f)));
        const Vector3f centre = withRenderer ? Vector3f(0, 1, 0) : Vector3f(0, 0, 0);
        BoxCollider* box = Add<BoxCollider>(*go);
        // A size is twice the extents: (0.5, 1, 0.5) becomes (1, 2, 1).
        EXPECT_EQ(box->GetSize(), withRenderer ? Vector3f(1, 2, 1) : Vector3f(1, 1, 1));
        EXPECT_EQ(box->GetCenter(), centre);
        ASSERT_NE(nullptr, box->GetShape());
        EXPECT_EQ(box->GetShape()->getGeometry().halfExtents, withRenderer ? physx::PxVec3(0.5f, 1, 0.5f) : physx::PxVec3(0.5f, 0.5f, 0.5f));
        SphereCollider* sphere = Add<SphereCollider>(*go);
        // A sphere takes the largest half-extent, here the 1 along y.
        EXPECT_EQ(sphere->GetRadius(), withRenderer ? 1.0f : 0.5f);
        EXPECT_EQ(sphere->GetCenter(), centre);
        CapsuleCollider* capsule = Add<CapsuleCollider>(*go);
        EXPECT_EQ(capsule->GetRadius(), 0.5f);
        // The height is the full y size of the bounds, 2 * 1, while the radius comes out at 0.5 in
        // both passes.
        EXPECT_EQ(capsule->GetHeight(), withRenderer ? 2.0f : 1.0f);
        EXPECT_EQ(capsule->GetDirection(), 1);
        EXPECT_EQ(capsule->GetCenter(), centre);
        // Neither pass involves a combined mesh or a negative size, so nothing may be queued.
        EXPECT_EQ(0u, m_Manager->GetPendingMessageCount());
    }
    GameObject* combined = NewObject("Combined", Vector3f(0, 0, 0));
    MeshRenderer* renderer = Add<MeshRenderer>(*combined);
    renderer->SetLocalAABB(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    // Marks the renderer as part of a combined mesh; this alone separates the case from the fitted
    // ones above.
    renderer->SetStaticBatchInfo(0, 1);
    Add<BoxCollider>(*combined);
    EXPECT_EQ(1u, m_Manager->GetPendingMessageCount());
    GameObject* faller = NewObject("Faller", Vector3f(0, 10, 0));
    Add<Rigidbody>(*faller);
    LogCapture log;
    Step();
    EXPECT_EQ(1u, Count(log.Take(), "BoxColliders created at Runtime does not work well with Statically Combined meshes.\nStatically Combined meshes "
                                    "cannot be expected to have the same size as the original Mesh.\nPlease either add the BoxColliders in the Editor "
                                    "or avoid setting the GameObject to Static."));
}

// A direction that names no axis is refused with its reason; the capsule keeps the one it had.
TEST_F(ColliderTest, ACapsuleDirectionOutsideTheAxesIsRefused)
{
    GameObject* go = NewObject("Capsule", Vector3f(0, 0, 0));
    CapsuleCollider* capsule = Add<CapsuleCollider>(*go);
    // Starts from 2 and not from the default 1, so a refused value that reset the direction would
    // be noticed.
    capsule->SetDirection(2);
    // One just past the last axis, one below the first and one far out.
    for (int32_t bad : {3, -1, 100})
    {
        // A new capture in each pass keeps the count to the message of this value.
        LogCapture log;
        capsule->SetDirection(bad);
        EXPECT_EQ(1u, Count(log.Take(), "CapsuleCollider.direction must be 0 (x), 1 (y) or 2 (z), not " + std::to_string(bad) + "; it stays 2."));
        EXPECT_EQ(capsule->GetDirection(), 2);
    }
}

TEST_F(ColliderTest, PrimitiveGeometriesUnderScale)
{
    GameObject* tall = NewObject("Tall", Vector3f(0, 0, 0), nullptr, Vector3f(1, 3, 1));
    SphereCollider* sphere = Add<SphereCollider>(*tall);
    // No renderer here, so the default radius 0.5 times the largest scale 3.
    EXPECT_FLOAT_EQ(1.5f, sphere->GetShape()->getGeometry().radius);
    Vector3f centre;
    Vector3f extents;
    sphere->GetBounds(centre, extents);
    EXPECT_EQ(Vector3f(1.5f, 1.5f, 1.5f), extents);

    // The inputs as set on the capsule, then what the kit must hold. The kit's half height covers
    // the straight part only, without the round caps.
    struct Case
    {
        float radius;
        float height;
        int32_t direction;
        float kitRadius;
        float kitHalfHeight;
    };
    // Half height is height / 2 - radius: 2 / 2 - 0.5 = 0.5 and 3 / 2 - 0.25 = 1.25. In the middle
    // case 0.5 / 2 - 0.5 is negative, so a tiny positive 5e-6 stands in for it.
    const Case cases[] = {{0.5f, 2.0f, 1, 0.5f, 0.5f}, {0.5f, 0.5f, 1, 0.5f, 5e-6f}, {0.25f, 3.0f, 0, 0.25f, 1.25f}};
    for (const Case& c : cases)
    {
        GameObject* go = NewObject("Capsule", Vector3f(0, 0, 0));
        CapsuleCollider* capsule = Add<CapsuleCollider>(*go);
        capsule->SetDirection(c.direction);
        capsule->SetRadius(c.radius);
        capsule->SetHeight(c.height);
        ASSERT_NE(nullptr, capsule->GetShape());
        EXPECT_FLOAT_EQ(c.kitRadius, capsule->GetShape()->getGeometry().radius) << c.height;
        // The tolerance is far below 5e-6, so a half height of zero would fail the middle case.
        EXPECT_NEAR(c.kitHalfHeight, capsule->GetShape()->getGeometry().halfHeight, 1e-9f) << c.height;
    }
    // A capsule along y is the kit's x capsule turned -90 degrees about z.
    GameObject* upright = NewObject("Upright", Vector3f(0, 0, 0));
    // The turn is in the pose of the collider's own static actor. Half of -90 degrees is -45, so z
    // is sin(-45) and w is cos(-45).
    const physx::PxQuat q = Add<CapsuleCollider>(*upright)->GetShape()->getActor()->getGlobalPose().q;
    EXPECT_NEAR(-0.70710677f, q.z, 1e-6f);
    EXPECT_NEAR(0.70710677f, q.w, 1e-6f);
}

TEST_F(ColliderTest, ReportBitsFollowTheMessagesTheGameObjectHandles)
{
    struct Case
    {
        const char* what;
        uint32_t bits;
    };
    GameObject* boxObject = NewObject("Listens to all", Vector3f(0, 0, 0));
    GameObject* sphereObject = NewObject("Listens to exit", Vector3f(3, 0, 0));
    GameObject* capsuleObject = NewObject("Listens to none", Vector3f(6, 0, 0));
    const uint32_t all = uint32_t(physx::eNOTIFY_TOUCH_FOUND | physx::eNOTIFY_TOUCH_PERSISTS | physx::eNOTIFY_TOUCH_LOST | physx::eNOTIFY_CONTACT_POINTS);
    const uint32_t noPersists = uint32_t(physx::eNOTIFY_TOUCH_FOUND | physx::eNOTIFY_TOUCH_LOST | physx::eNOTIFY_CONTACT_POINTS);
    const std::pair<Collider*, uint32_t> cases[] = {{Add<BoxCollider>(*boxObject), all},
                                                    {Add<SphereCollider>(*sphereObject), noPersists},
                                                    {Add<CapsuleCollider>(*capsuleObject), 0u}};
    // The shift drops the layer byte, so the report bits are compared as a whole and a surplus bit
    // fails too.
    for (const auto& [collider, bits] : cases)
        EXPECT_EQ(bits, collider->GetShape()->getSimulationFilterData().word0 >> 8) << collider->GetGameObject()->GetObjectName();
}

TEST_F(ColliderTest, EnablingAndContactOffset)
{
    GameObject* go = NewObject("Box", Vector3f(0, 0, 0));
    BoxCollider* box = Add<BoxCollider>(*go);
    physx::PxShape* shape = box->GetShape();
    // Enabling an enabled collider must change nothing: the very same shape is expected, not an
    // equal new one.
    box->SetEnabled(true);
    EXPECT_EQ(shape, box->GetShape());
    box->SetEnabled(false);
    EXPECT_EQ(nullptr, box->GetShape());
    // Without a shape the new offset is not taken: the getter still answers 0.01, and so does the
    // shape made on enabling.
    box->SetContactOffset(0.5f);
    EXPECT_FLOAT_EQ(0.01f, box->GetContactOffset());
    box->SetEnabled(true);
    ASSERT_NE(nullptr, box->GetShape());
    LogCapture log;
    // Zero is already refused; the error is logged and the shape keeps its offset.
    box->SetContactOffset(0.0f);
    EXPECT_EQ(1u, Count(log.Take(), "Contact offset must be greater than zero"));
    EXPECT_FLOAT_EQ(0.01f, box->GetShape()->getContactOffset());
    // Deactivating the GameObject removes the shape just as disabling does, though the collider
    // itself stays enabled.
    go->SetActive(false);
    EXPECT_EQ(nullptr, box->GetShape());
    go->SetActive(true);
    EXPECT_NE(nullptr, box->GetShape());
}

TEST_F(ColliderTest, IgnoredCollidersAreSuppressedByThePairFilter)
{
    GameObject* a = NewObject("A", Vector3f(0, 0, 0));
    GameObject* b = NewObject("B", Vector3f(0, 0, 0));
    BoxCollider* boxA = Add<BoxCollider>(*a);
    BoxCollider* boxB = Add<BoxCollider>(*b);
    physx::PxPairFlags flags = 0;
    // These are copies taken before the pair is ignored. The second filter call gets the same
    // records, so its different answer must come from the ignore list and not from changed filter
    // data.
    const physx::PxFilterData da = boxA->GetShape()->getSimulationFilterData();
    const physx::PxFilterData db = boxB->GetShape()->getSimulationFilterData();
    EXPECT_EQ(physx::eDEFAULT, PhysicsPairFilter(0, da, 0, db, flags, nullptr, 0));
    boxA->SetIgnoreCollision(*boxB, true);
    EXPECT_TRUE(boxA->IsIgnoringCollision(*boxB));
    EXPECT_EQ(physx::eSUPPRESS, PhysicsPairFilter(0, da, 0, db, flags, nullptr, 0));
    DestroyGameObjectHierarchy(*b);
    // The object is gone, so its pointer must leave the fixture's list too. The find has to
    // succeed, as erasing end() is undefined.
    m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), b));
    EXPECT_FALSE(boxA->IsIgnoringCollision(*boxB));
}

TEST_F(ColliderTest, FuzzedStreamsNeverCrash)
{
    GameObject* go = NewObject("Source", Vector3f(0, 0, 0));
    Collider* sources[] = {Add<BoxCollider>(*go), Add<SphereCollider>(*go), Add<CapsuleCollider>(*go)};
    // A fixed seed repeats the same mutations on each run, so a failing round can be reproduced.
    std::mt19937 random(65);
    for (Collider* source : sources)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        {
            MemoryCacheWriter writer(bytes);
            // Writing, the type tree and both ways of reading use the same transfer flags, so they
            // agree on which fields the stream holds.
            ASSERT_GE(WriteObjectToCache(static_cast<Object&>(*source), writer, kTransferSkipOwnerBoundFields), 0);
        }
        TypeTree tree;
        GenerateTypeTree(static_cast<Object&>(*source), tree, kTransferSkipOwnerBoundFields);
        for (int round = 0; round < 200; ++round)
        {
            // Each round damages a fresh copy of the good bytes. The collider is not reset,
            // though, so it carries what earlier rounds read into it.
            dynamic_array<uint8_t> mutated = bytes;
            Mutate(mutated, random, round);
            MemoryCacheReader reader(mutated);
            // Rounds 0 and 1 of every four read the stream directly, rounds 2 and 3 match fields
            // by name through the tree: 100 rounds each per collider.
            if (round % 4 < 2)
                ReadObjectFromCache(static_cast<Object&>(*source), reader, 0, mutated.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
            else
                ReadObjectByName(static_cast<Object&>(*source), tree.Root(), reader, 0, mutated.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
            // Reading only fills the fields; this call brings them to the shape, which is where
            // bad values would do harm.
            source->PostLoad(0);
            // Ending up without a shape is an accepted outcome; only a shape that exists is
            // checked.
            if (physx::PxShape* shape = source->GetShape())
            {
                // For the sphere this rests on two steps: non-finite fields are reset on reading,
                // and the scaled radius is kept finite and positive.
                EXPECT_TRUE(shape->getGeometry().isValid());
            }
        }
    }
}
}  // namespace
