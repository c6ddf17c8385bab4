/*
 * Casts rays into a world of unit boxes and checks which colliders are reported and how range,
 * layer mask and trigger settings narrow the answer. The rays come from Down and run along
 * negative y, so a box centred at height h is hit at h + 0.5 and distances follow by subtraction.
 * The all-hits query returns a reference to storage it uses again, so a result must be read before
 * the next such query.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Physics/PhysicsQuery.h"
#include "Runtime/Physics/Tests/PhysicsWorldTestSupport.h"

namespace
{
class PhysicsQueryTest : public PhysicsWorldTest
{
protected:
    BoxCollider* Box(const char* name, const Vector3f& position, uint32_t layer = 0, bool trigger = false)
    {
        GameObject* go = NewObject(name, position);
        // The layer is set before the collider is added, so the collider finds it already in
        // place.
        go->SetLayer(layer);
        BoxCollider* box = Add<BoxCollider>(*go);
        box->SetIsTrigger(trigger);
        return box;
    }
    static PhysicsRay Down(float x, float y = 10.0f) { return PhysicsRay{Vector3f(x, y, 0), Vector3f(0, -1, 0)}; }
};

TEST_F(PhysicsQueryTest, TheClosestHitItsPointNormalAndFaceIndex)
{
    BoxCollider* near = Box("Near", Vector3f(0, 2, 0));
    Box("Far", Vector3f(0, 0, 0));
    RaycastHit hit;
    ASSERT_TRUE(RaycastClosest(Down(0), hit, -1, kQueryTriggersUseGlobal, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(near, hit.collider);
    // The ray starts at 10 and the near box's top is at 2.5, hence 7.5. A range of 7 below
    // therefore falls short of it.
    EXPECT_NEAR(7.5f, hit.distance, 1e-3f);
    EXPECT_NEAR(2.5f, hit.point.y, 1e-3f);
    EXPECT_NEAR(1.0f, hit.normal.y, 1e-3f);
    EXPECT_EQ(-1, hit.faceIndex);
    EXPECT_FALSE(RaycastClosest(Down(0), hit, -1, kQueryTriggersUseGlobal, 7.0f));
    EXPECT_EQ(2u, RaycastAllHits(Down(0), -1, kQueryTriggersUseGlobal, 100.0f).size());
}

TEST_F(PhysicsQueryTest, ARayFromInsideDoesNotHitThatCollider)
{
    // The box spans 9.5 to 10.5, so the ray's start at 10 lies inside it.
    Box("Around", Vector3f(0, 10, 0));
    BoxCollider* below = Box("Below", Vector3f(0, 0, 0));
    RaycastHit hit;
    ASSERT_TRUE(RaycastClosest(Down(0), hit, -1, kQueryTriggersUseGlobal, 100.0f));
    EXPECT_EQ(below, hit.collider);
}

TEST_F(PhysicsQueryTest, LayerMasksAndTriggerInteraction)
{
    Box("Layer31", Vector3f(0, 0, 0), 31);
    RaycastHit hit;
    EXPECT_FALSE(RaycastAny(Down(0), 0, kQueryTriggersUseGlobal, 100.0f));
    // All bits but 31 are set, so layer 31 is missed; the next mask has only that bit. It is
    // negative as a signed number, so masks must be treated as plain bits.
    EXPECT_FALSE(RaycastAny(Down(0), int32_t(0x7FFFFFFF), kQueryTriggersUseGlobal, 100.0f));
    EXPECT_TRUE(RaycastAny(Down(0), int32_t(0x80000000u), kQueryTriggersUseGlobal, 100.0f));
    // Nothing stands at x = 3 yet, so this ray misses whatever the mask.
    EXPECT_FALSE(RaycastAny(Down(3), kDefaultRaycastLayers, kQueryTriggersUseGlobal, 100.0f));

    Box("Trigger", Vector3f(3, 0, 0), 0, true);
    struct Case
    {
        bool queriesHitTriggers;
        int32_t interaction;
        bool hits;
    };
    // The manager's setting decides only the UseGlobal rows; Ignore and Collide override it both
    // ways.
    const Case cases[] = {{true, kQueryTriggersUseGlobal, true},  {true, kQueryTriggersIgnore, false},   {true, kQueryTriggersCollide, true},
                          {false, kQueryTriggersUseGlobal, false}, {false, kQueryTriggersIgnore, false}, {false, kQueryTriggersCollide, true}};
    for (const Case& c : cases)
    {
        m_Manager->SetQueriesHitTriggers(c.queriesHitTriggers);
        EXPECT_EQ(c.hits, RaycastAny(Down(3), -1, c.interaction, 100.0f)) << c.queriesHitTriggers << " " << c.interaction;
        EXPECT_EQ(c.hits ? 1u : 0u, RaycastAllHits(Down(3), -1, c.interaction, 100.0f).size());
    }
}

TEST_F(PhysicsQueryTest, ShortDirectionsAskNothing)
{
    Vector3f unit;
    // A length of 1e-5 is too short to give a direction, and NaN gives none.
    EXPECT_FALSE(NormalizeQueryDirection(Vector3f(0, 1e-5f, 0), unit));
    EXPECT_FALSE(NormalizeQueryDirection(Vector3f(NAN, 1, 0), unit));
    ASSERT_TRUE(NormalizeQueryDirection(Vector3f(0, -3, 0), unit));
    EXPECT_EQ(Vector3f(0, -1, 0), unit);
}

TEST_F(PhysicsQueryTest, AllHitsReuseTheirScratchWithoutGrowing)
{
    for (int i = 0; i < 20; ++i)
        Box("Stacked", Vector3f(0, float(i) * 2.0f, 0));
    // The boxes stand at heights 0 to 38, all within the 200 units below the start at 100.
    const dynamic_array<RaycastHit>& first = RaycastAllHits(Down(0, 100.0f), -1, kQueryTriggersUseGlobal, 200.0f);
    EXPECT_EQ(20u, first.size());
    // The pointer is taken now because the second query fills the same storage again.
    const RaycastHit* storage = first.data();
    const dynamic_array<RaycastHit>& second = RaycastAllHits(Down(0, 100.0f), -1, kQueryTriggersUseGlobal, 200.0f);
    EXPECT_EQ(storage, second.data());
    EXPECT_EQ(20u, second.size());
    // The reservation outlives the query that emptied the array, so no query allocates again.
    EXPECT_EQ(128u, second.capacity());
}
}  // namespace
