// The managed Physics2D queries and BoxCollider2D size over the 2D world, through the generated bodies and
// wrappers: the raycast defaults, the zero record of a miss, the non-allocating form's array, the ray intersection's
// array and the size setter's refusal of a destroyed collider.
#include "Runtime/Bindings/Tests/TrackedObjectsTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.gen.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2DBindings/Physics2DBindings.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
const char* const kNullReference = "NullReferenceException: Object reference not set to an instance of an object.";
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class Physics2DBindingsTest : public TrackedObjectsTest
{
protected:
    void SetUp() override
    {
        TrackedObjectsTest::SetUp();
        InstallPhysics2DBindings();
        StartPhysics2DModule();
        GetPhysicsManager2D()->CreateWorld(Vector2f(0, 0));
    }
    void TearDown() override
    {
        TrackedObjectsTest::TearDown();
        UninstallPhysics2DBindings();
        StopPhysics2DModule();
    }
    BoxCollider2D* NewBox(float x, float z = 0.0f, uint32_t layer = 0)
    {
        GameObject* go = CreateGameObject("Box", "Transform", nullptr);
        gameObjects.push_back(go);
        go->SetLayer(layer);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(Vector3f(x, 0, z), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        return static_cast<BoxCollider2D*>(AddComponents(*go, BoxCollider2D::GetTypeRecordStatic(), nullptr, nullptr));
    }
    static ManagedArrayHeader* NewHits(int length)
    {
        return reinterpret_cast<ManagedArrayHeader*>(ScriptingArrayNew(FindEngineClassByName("RaycastHit2D"), sizeof(VelmoEngine_RaycastHit2D), length));
    }
    static const VelmoEngine_RaycastHit2D& HitAt(ManagedArrayHeader* array, size_t i)
    {
        return *static_cast<VelmoEngine_RaycastHit2D*>(
            ScriptingArrayElementAddress(reinterpret_cast<ScriptingArrayPtr>(array), i, sizeof(VelmoEngine_RaycastHit2D)));
    }
};

TEST_F(Physics2DBindingsTest, RaycastDefaultsReachEveryDepthAndSkipIgnoreRaycast)
{
    NewBox(8.0f, 0.0f, 2);  // "Ignore Raycast": outside the default mask
    BoxCollider2D* far = NewBox(4.0f, 1e30f);
    const VelmoEngine_RaycastHit2D hit = VelmoEngine_Physics2D_Raycast_2(VelmoEngine_Vector2{0, 0}, VelmoEngine_Vector2{1, 0}, nullptr);
    ASSERT_NE(nullptr, hit.m_Collider);
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(hit.m_Collider), ScriptingWrapperForObject(far));
    EXPECT_FLOAT_EQ(3.5f, hit.m_Distance);
    // An infinite distance reports the distance as the fraction.
    EXPECT_NEAR(3.5f, hit.m_Fraction, 1e-2f);
    EXPECT_FLOAT_EQ(-1.0f, hit.m_Normal.x);
    // With every layer the "Ignore Raycast" box is met too, further on.
    const VelmoEngine_RaycastHit2D beyond = VelmoEngine_Physics2D_Raycast_6(VelmoEngine_Vector2{6, 0}, VelmoEngine_Vector2{1, 0}, kInfinity, -1,
                                                                            -kInfinity, kInfinity, nullptr);
    EXPECT_NE(nullptr, beyond.m_Collider);
}

TEST_F(Physics2DBindingsTest, AMissIsAZeroRecord)
{
    NewBox(4.0f);
    const VelmoEngine_RaycastHit2D hit = VelmoEngine_Physics2D_Raycast_3(VelmoEngine_Vector2{0, 0}, VelmoEngine_Vector2{0, 1}, 10.0f, nullptr);
    const VelmoEngine_RaycastHit2D zero{};
    EXPECT_EQ(0, std::memcmp(&zero, &hit, sizeof(hit)));
}

TEST_F(Physics2DBindingsTest, NonAllocFillsAtMostTheArray)
{
    for (float x : {9.0f, 3.0f, 6.0f})
        NewBox(x);
    VelmoEngine_ContactFilter2D filter{};
    EXPECT_EQ(0, VelmoEngine_Physics2D_Raycast_Filter(VelmoEngine_Vector2{0, 0}, VelmoEngine_Vector2{1, 0}, filter, nullptr, nullptr));
    ManagedArrayHeader* two = NewHits(2);
    ASSERT_EQ(2, VelmoEngine_Physics2D_Raycast_Filter(VelmoEngine_Vector2{0, 0}, VelmoEngine_Vector2{1, 0}, filter, two, nullptr));
    EXPECT_FLOAT_EQ(2.5f, HitAt(two, 0).m_Distance);
    EXPECT_FLOAT_EQ(5.5f, HitAt(two, 1).m_Distance);
    ManagedArrayHeader* four = NewHits(4);
    EXPECT_EQ(1, VelmoEngine_Physics2D_Raycast_FilterDistance(VelmoEngine_Vector2{0, 0}, VelmoEngine_Vector2{1, 0}, filter, four, 4.0f, nullptr));
}

TEST_F(Physics2DBindingsTest, RayIntersectionsAreNeverNull)
{
    const VelmoEngine_Ray ray{VelmoEngine_Vector3{0, 0, -10}, VelmoEngine_Vector3{0, 0, 1}};
    ManagedArrayHeader* none = VelmoEngine_Physics2D_GetRayIntersectionAll_1(ray, nullptr);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(none)));
    BoxCollider2D* deep = NewBox(0.0f, 5.0f);
    BoxCollider2D* shallow = NewBox(0.0f, 1.0f);
    ManagedArrayHeader* both = VelmoEngine_Physics2D_GetRayIntersectionAll_1(ray, nullptr);
    ASSERT_EQ(2, ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(both)));
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(HitAt(both, 0).m_Collider), ScriptingWrapperForObject(shallow));
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(HitAt(both, 1).m_Collider), ScriptingWrapperForObject(deep));
    EXPECT_EQ(0, ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(VelmoEngine_Physics2D_GetRayIntersectionAll_3(ray, kInfinity, 0, nullptr))));
}

TEST_F(Physics2DBindingsTest, SizeReachesQueriesAtOnceAndADestroyedColliderRaises)
{
    BoxCollider2D* box = NewBox(0.0f);
    auto* managed = Managed<VelmoEngine_BoxCollider2D>(box);
    const VelmoEngine_Vector2 from{3, 5};
    const VelmoEngine_Vector2 down{0, -1};
    EXPECT_EQ(nullptr, VelmoEngine_Physics2D_Raycast_3(from, down, 10.0f, nullptr).m_Collider);
    VelmoEngine_BoxCollider2D_set_size(managed, VelmoEngine_Vector2{8, 2}, nullptr);
    EXPECT_EQ(8.0f, VelmoEngine_BoxCollider2D_get_size(managed, nullptr).x);
    EXPECT_NE(nullptr, VelmoEngine_Physics2D_Raycast_3(from, down, 10.0f, nullptr).m_Collider);

    DestroyGameObjectHierarchy(*gameObjects.back());
    gameObjects.pop_back();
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
    EXPECT_EQ(nullptr, VelmoEngine_Physics2D_Raycast_2(VelmoEngine_Vector2{0, 0}, VelmoEngine_Vector2{1, 0}, nullptr).m_Collider);
    const VelmoEngine_Ray ray{VelmoEngine_Vector3{3, 0, -10}, VelmoEngine_Vector3{0, 0, 1}};
    ManagedArrayHeader* none = VelmoEngine_Physics2D_GetRayIntersectionAll_1(ray, nullptr);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(none)));
    EXPECT_TRUE(VelmoEngine_Physics2D_get_queriesHitTriggers(nullptr));
}
}  // namespace
