/*
 * Casts rays through the engine's raycast interface at box colliders set up afresh for each test.
 * Rays made by Down start at y = 10 and point straight down, so a test picks its target by x
 * alone. The tests follow the interface from its slot, through the object reported for a hit, to
 * the way the list query fills an array owned by the caller.
 */
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/PhysicsRaycastInterface.h"
#include "Runtime/Physics/Tests/PhysicsWorldTestSupport.h"

namespace
{
class PhysicsRaycastTest : public PhysicsWorldTest
{
protected:
    static PhysicsRay Down(float x) { return PhysicsRay{Vector3f(x, 10, 0), Vector3f(0, -1, 0)}; }
};

TEST_F(PhysicsRaycastTest, TheSlotIsFilledOnlyWhileTheKitRuns)
{
    ASSERT_NE(nullptr, GetPhysicsRaycastInterface());
    PhysicsManager::CleanupClass();
    EXPECT_EQ(nullptr, GetPhysicsRaycastInterface());
    // The fixture's tear-down cleans up once more: start again so it meets a running kit.
    PhysicsManager::InitializeClass();
    EXPECT_NE(nullptr, GetPhysicsRaycastInterface());
}

TEST_F(PhysicsRaycastTest, AHitStandsForTheBodyItsColliderIsAttachedTo)
{
    GameObject* body = NewObject("Body", Vector3f(0, 0, 0));
    Add<Rigidbody>(*body)->SetIsKinematic(true);
    Add<BoxCollider>(*NewObject("Child", Vector3f(0, 0, 0), &TransformOf(*body)));
    GameObject* alone = NewObject("Alone", Vector3f(3, 0, 0));
    Add<BoxCollider>(*alone);

    IPhysicsRaycast& raycast = *GetPhysicsRaycastInterface();
    RaycastHit hit;
    ASSERT_TRUE(raycast.Raycast(Down(0), -1, kQueryTriggersUseGlobal, hit, 100.0f));
    // The box sits on Child, but the body is on its parent, and the parent is what the hit must
    // name.
    EXPECT_EQ(body, raycast.GetHitGameObject(hit));
    ASSERT_TRUE(raycast.Raycast(Down(3), -1, kQueryTriggersUseGlobal, hit, 100.0f));
    EXPECT_EQ(alone, raycast.GetHitGameObject(hit));
    EXPECT_FALSE(raycast.Raycast(Down(6), -1, kQueryTriggersUseGlobal, hit, 100.0f));
    // A hit without a collider must answer null instead of being followed.
    hit.collider = nullptr;
    EXPECT_EQ(nullptr, raycast.GetHitGameObject(hit));
}

TEST_F(PhysicsRaycastTest, AllHitsReplaceWhatTheCallersArrayHeld)
{
    Add<BoxCollider>(*NewObject("High", Vector3f(0, 4, 0)));
    Add<BoxCollider>(*NewObject("Low", Vector3f(0, 0, 0)));
    dynamic_array<RaycastHit> hits(kMemTempAlloc);
    // Five empty entries go in first: a query that appended would leave seven, and the loop would
    // meet null colliders.
    hits.resize_initialized(5, RaycastHit{});
    GetPhysicsRaycastInterface()->RaycastAll(Down(0), -1, kQueryTriggersUseGlobal, hits, 100.0f);
    ASSERT_EQ(2u, hits.size());
    for (const RaycastHit& hit : hits)
        EXPECT_NE(nullptr, hit.collider);
    // Mask 0 selects no layer, so the two hits from the call before must be gone.
    GetPhysicsRaycastInterface()->RaycastAll(Down(0), 0, kQueryTriggersUseGlobal, hits, 100.0f);
    EXPECT_EQ(0u, hits.size());
}
}  // namespace
