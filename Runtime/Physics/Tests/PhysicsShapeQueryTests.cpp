#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/PhysicsInterface.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsQuery.h"
#include "Runtime/Physics/Tests/PhysicsWorldTestSupport.h"

namespace
{
struct NameCollector final : PhysicsOverlapCollector
{
    void OnOverlap(Collider& collider) override { names.push_back(collider.GetGameObject()->GetObjectName()); }
    std::vector<std::string> Sorted()
    {
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> names;
};

class PhysicsShapeQueryTest : public PhysicsWorldTest
{
protected:
    template<class T>
    T* Shape(const char* name, const Vector3f& position, uint32_t layer = 0, bool trigger = false)
    {
        GameObject* go = NewObject(name, position);
        go->SetLayer(layer);
        T* collider = Add<T>(*go);
        collider->SetIsTrigger(trigger);
        return collider;
    }
    static std::vector<std::string> Overlaps(const Vector3f& center, const Vector3f& half, int32_t mask, int32_t triggers)
    {
        NameCollector collector;
        OverlapBox(center, half, Quaternionf(0, 0, 0, 1), mask, triggers, collector);
        return collector.Sorted();
    }
};

// The module's box overlap applies its layer mask and its trigger choice, and names each collider once.
TEST_F(PhysicsShapeQueryTest, ABoxOverlapKeepsTheMaskAndTheTriggerChoice)
{
    Shape<BoxCollider>("Box", Vector3f(0, 0, 0));
    Shape<SphereCollider>("Sphere", Vector3f(1.2f, 0, 0), 9);
    Shape<BoxCollider>("Trigger", Vector3f(-1.2f, 0, 0), 0, true);
    Shape<BoxCollider>("Away", Vector3f(10, 0, 0));
    const Vector3f half(1.5f, 0.5f, 0.5f);
    const struct
    {
        int32_t mask;
        int32_t triggers;
        bool managerHitsTriggers;
        std::vector<std::string> found;
    } cases[] = {
        {-1, kQueryTriggersUseGlobal, true, {"Box", "Sphere", "Trigger"}},
        {-1, kQueryTriggersUseGlobal, false, {"Box", "Sphere"}},
        {-1, kQueryTriggersIgnore, true, {"Box", "Sphere"}},
        {-1, kQueryTriggersCollide, false, {"Box", "Sphere", "Trigger"}},
        {1 << 9, kQueryTriggersCollide, true, {"Sphere"}},
        {~(1 << 9), kQueryTriggersIgnore, true, {"Box"}},
        {0, kQueryTriggersCollide, true, {}},
    };
    for (const auto& c : cases)
    {
        m_Manager->SetQueriesHitTriggers(c.managerHitsTriggers);
        EXPECT_EQ(Overlaps(Vector3f(0, 0, 0), half, c.mask, c.triggers), c.found) << c.mask << " " << c.triggers << " " << c.managerHitsTriggers;
    }
    // Through the module interface, as other modules ask.
    PhysicsModule module;
    NameCollector collector;
    module.OverlapBoxCallback(Vector3f(0, 0, 0), half, Quaternionf(0, 0, 0, 1), 1 << 9, kQueryTriggersIgnore, collector);
    EXPECT_EQ(collector.Sorted(), std::vector<std::string>{"Sphere"});
    // A box turned a quarter about z reaches as far up as it was wide; one of no size or a broken rotation nothing.
    NameCollector turned;
    OverlapBox(Vector3f(0, 2.4f, 0), Vector3f(0.5f, 1.5f, 0.5f), Quaternionf(0, 0, 0.70710678f, 0.70710678f), -1, kQueryTriggersIgnore, turned);
    EXPECT_TRUE(turned.names.empty());
    NameCollector upright;
    OverlapBox(Vector3f(0, 2.4f, 0), Vector3f(0.5f, 2.0f, 0.5f), Quaternionf(0, 0, 0, 1), -1, kQueryTriggersIgnore, upright);
    EXPECT_EQ(upright.Sorted(), std::vector<std::string>{"Box"});
    EXPECT_TRUE(Overlaps(Vector3f(0, 0, 0), Vector3f(0, 1, 1), -1, kQueryTriggersCollide).empty());
    NameCollector broken;
    OverlapBox(Vector3f(0, 0, 0), half, Quaternionf(0, 0, 0, 2), -1, kQueryTriggersCollide, broken);
    EXPECT_TRUE(broken.names.empty());
}

TEST_F(PhysicsShapeQueryTest, ClosestPointsOnBoxSphereAndCapsule)
{
    BoxCollider* box = Shape<BoxCollider>("Box", Vector3f(0, 0, 0));
    box->SetSize(Vector3f(2, 2, 2));
    box->SetCenter(Vector3f(0, 1, 0));
    SphereCollider* sphere = Shape<SphereCollider>("Sphere", Vector3f(10, 0, 0));
    CapsuleCollider* capsule = Shape<CapsuleCollider>("Capsule", Vector3f(-10, 0, 0));
    capsule->SetHeight(2.0f);  // radius 0.5, along y: a cylinder from y -0.5 to 0.5 between the caps
    const Quaternionf identity(0, 0, 0, 1);
    const struct
    {
        const Collider* collider;
        Vector3f at;
        Vector3f point;
        Vector3f closest;
    } cases[] = {
        {box, Vector3f(0, 0, 0), Vector3f(5, 5, 0), Vector3f(1, 2, 0)},        // the corner of the raised box
        {box, Vector3f(0, 0, 0), Vector3f(0.5f, 1, 0), Vector3f(0.5f, 1, 0)},  // inside: the point itself
        {box, Vector3f(0, 3, 0), Vector3f(0, 0, 0), Vector3f(0, 3, 0)},        // placed elsewhere than its Transform
        {sphere, Vector3f(10, 0, 0), Vector3f(10, 4, 0), Vector3f(10, 0.5f, 0)},
        {sphere, Vector3f(10, 0, 0), Vector3f(10.1f, 0, 0), Vector3f(10.1f, 0, 0)},
        {capsule, Vector3f(-10, 0, 0), Vector3f(-10, 5, 0), Vector3f(-10, 1, 0)},  // the end cap
        {capsule, Vector3f(-10, 0, 0), Vector3f(-7, 0.2f, 0), Vector3f(-9.5f, 0.2f, 0)},
    };
    for (const auto& c : cases)
    {
        const Vector3f found = ClosestPointOnCollider(*c.collider, c.at, identity, c.point);
        EXPECT_NEAR(found.x, c.closest.x, 1e-4f) << c.collider->GetGameObject()->GetObjectName();
        EXPECT_NEAR(found.y, c.closest.y, 1e-4f) << c.collider->GetGameObject()->GetObjectName();
        EXPECT_NEAR(found.z, c.closest.z, 1e-4f) << c.collider->GetGameObject()->GetObjectName();
    }
    float squared = 0.0f;
    const Vector3f onBounds = ClosestPointOnBounds(*box, Vector3f(4, 1, 0), squared);
    EXPECT_NEAR(onBounds.x, 1.0f, 1e-4f);
    EXPECT_NEAR(squared, 9.0f, 1e-3f);
    // Without a shape (disabled) the point comes back as asked.
    box->SetEnabled(false);
    const Vector3f unchanged = ClosestPointOnCollider(*box, Vector3f(0, 0, 0), identity, Vector3f(5, 5, 0));
    EXPECT_EQ(unchanged.x, 5.0f);
}

// A concave mesh collider has no closest point: it is refused with the warning and the point comes back; a convex one
// is asked of the kit (here without a mesh, so without a shape: the point too, and no warning).
TEST_F(PhysicsShapeQueryTest, AClosestPointOnAConcaveMeshIsRefusedWithItsWarning)
{
    MeshCollider* mesh = Shape<MeshCollider>("Mesh", Vector3f(0, 0, 0));
    const Quaternionf identity(0, 0, 0, 1);
    for (bool convex : {false, true})
    {
        mesh->SetConvex(convex);
        LogCapture log;
        const Vector3f found = ClosestPointOnCollider(*mesh, Vector3f(0, 0, 0), identity, Vector3f(3, 4, 5));
        EXPECT_EQ(found.y, 4.0f);
        const std::vector<CapturedLogEntry> entries = log.Take();
        const auto warned = std::count_if(entries.begin(), entries.end(), [](const CapturedLogEntry& e) {
            return e.message == "Physics.ClosestPoint can only be used with a BoxCollider, SphereCollider, CapsuleCollider and a convex MeshCollider.";
        });
        EXPECT_EQ(warned, convex ? 0 : 1) << convex;
    }
}

TEST_F(PhysicsShapeQueryTest, ARayAgainstOneColliderSeesOnlyIt)
{
    BoxCollider* near = Shape<BoxCollider>("Near", Vector3f(0, 2, 0));
    BoxCollider* far = Shape<BoxCollider>("Far", Vector3f(0, 0, 0), 31, true);
    const PhysicsRay down{Vector3f(0, 10, 0), Vector3f(0, -1, 0)};
    RaycastHit hit;
    // Past the nearer one, and on a layer and as a trigger no scene query would see.
    ASSERT_TRUE(RaycastCollider(*far, down, 100.0f, hit));
    EXPECT_EQ(hit.collider, far);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_FALSE(RaycastCollider(*far, down, 9.0f, hit));
    ASSERT_TRUE(RaycastCollider(*near, down, 100.0f, hit));
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    // From inside it: no hit.
    EXPECT_FALSE(RaycastCollider(*near, PhysicsRay{Vector3f(0, 2, 0), Vector3f(0, -1, 0)}, 100.0f, hit));
    EXPECT_FALSE(RaycastCollider(*near, PhysicsRay{Vector3f(5, 10, 0), Vector3f(0, -1, 0)}, 100.0f, hit));
}
}  // namespace
