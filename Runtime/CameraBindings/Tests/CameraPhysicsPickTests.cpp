/*
 * Checks PickPhysicsObject against a fake raycast interface that records its queries. The fixture
 * installs the fake before each test and removes it afterwards, so that no pointer to it outlives
 * the test. One test reads back what reached physics; the other gives unusable rays and takes the
 * empty query list as proof that physics was not asked.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/PhysicsRaycastInterface.h"
#include "Runtime/CameraBindings/CameraPhysicsPick.h"
#include "Runtime/Foundation/Math/Ray.h"

namespace
{
// Answers every ray with one hit and remembers what it was asked.
class RecordingRaycast final : public IPhysicsRaycast
{
public:
    struct Query
    {
        PhysicsRay ray;
        int32_t layerMask;
        int32_t triggerInteraction;
        float maxDistance;
    };
    bool Raycast(const PhysicsRay& ray, int32_t layerMask, int32_t triggerInteraction, RaycastHit& hit, float maxDistance) override
    {
        queries.push_back({ray, layerMask, triggerInteraction, maxDistance});
        // The hit stays blank, since GetHitGameObject answers the target whatever hit it gets.
        hit = RaycastHit{};
        return hits;
    }
    void RaycastAll(const PhysicsRay&, int32_t, int32_t, dynamic_array<RaycastHit>& found, float) override { found.clear_elements(); }
    GameObject* GetHitGameObject(const RaycastHit&) override { return target; }

    std::vector<Query> queries;
    bool hits = true;
    // A made-up address that is only compared, never dereferenced, so no real object is needed.
    GameObject* target = reinterpret_cast<GameObject*>(uintptr_t(0x100));
};

class CameraPhysicsPickTest : public ::testing::Test
{
protected:
    void SetUp() override { SetPhysicsRaycastInterface(&physics); }
    void TearDown() override { SetPhysicsRaycastInterface(nullptr); }
    RecordingRaycast physics;
};

TEST_F(CameraPhysicsPickTest, TheCamerasLayersWithoutLayerTwoAndAUnitDirection)
{
    // Length 4, so normalizing shows as z = 1 while the origin must arrive unscaled.
    const Ray ray(Vector3f(1, 2, 3), Vector3f(0, 0, 4));
    EXPECT_EQ(physics.target, PickPhysicsObject(ray, 50.0f, 0xFFFFFFFFu));
    // An infinite distance is allowed, and bits 2 and 3 must arrive as bit 3 alone.
    EXPECT_EQ(physics.target, PickPhysicsObject(ray, std::numeric_limits<float>::infinity(), 0x0000000Cu));
    ASSERT_EQ(2u, physics.queries.size());
    EXPECT_EQ(int32_t(0xFFFFFFFBu), physics.queries[0].layerMask);
    EXPECT_EQ(0x8, physics.queries[1].layerMask);
    EXPECT_FLOAT_EQ(1.0f, physics.queries[0].ray.direction.z);
    EXPECT_FLOAT_EQ(3.0f, physics.queries[0].ray.origin.z);
    EXPECT_FLOAT_EQ(50.0f, physics.queries[0].maxDistance);
    EXPECT_EQ(kQueryTriggersUseGlobal, physics.queries[0].triggerInteraction);
    // The target stays set, so null now proves that a miss ends the pick.
    physics.hits = false;
    EXPECT_EQ(nullptr, PickPhysicsObject(ray, 50.0f, 0xFFFFFFFFu));
}

TEST_F(CameraPhysicsPickTest, RaysThatAskNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        // In order: zero, tiny and NaN distances, a zero direction, one shorter than 1e-5, then
        // NaN in direction and origin.
        Ray ray;
        float distance;
    } cases[] = {
        {Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), 0.0f},
        {Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), 1e-8f},
        {Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), nan},
        {Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), 10.0f},
        {Ray(Vector3f(0, 0, 0), Vector3f(0, 5e-6f, 0)), 10.0f},
        {Ray(Vector3f(0, 0, 0), Vector3f(nan, 0, 1)), 10.0f},
        {Ray(Vector3f(nan, 0, 0), Vector3f(0, 0, 1)), 10.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nullptr, PickPhysicsObject(c.ray, c.distance, 0xFFFFFFFFu));
    EXPECT_TRUE(physics.queries.empty());
    SetPhysicsRaycastInterface(nullptr);
    EXPECT_EQ(nullptr, PickPhysicsObject(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), 10.0f, 0xFFFFFFFFu));
}
}  // namespace
