#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/PhysicsInterface.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"

namespace
{
// A physics module that hands out numbered handles (or none while failing) and records every call.
class RecordingPhysics : public IPhysics
{
public:
    std::vector<std::string> calls;
    bool fail = false;
    uintptr_t next = 0x100;

    void* CookMesh(Mesh&, bool convex, bool inflate, const Matrix4x4f& transform, uint32_t transformFlags,
                   float skinWidth) override
    {
        const bool identity = transform.Get(0, 0) == 1.0f && transform.Get(1, 1) == 1.0f && transform.Get(0, 3) == 0.0f;
        calls.push_back(std::string(convex ? "cook convex" : "cook triangles") + (inflate ? " inflated" : "") +
                        (identity && transformFlags == 0 && skinWidth == 0.0f ? "" : " with a transform"));
        if (fail)
            return nullptr;
        next += 0x10;
        return reinterpret_cast<void*>(next);
    }
    void ReleaseTriangleMesh(void*) override { calls.push_back("release triangles"); }
    void ReleaseConvexMesh(void*) override { calls.push_back("release convex"); }
    // The rest of the module is not the mesh code's business.
    bool GetColliderShape(Object*, PhysicsColliderShape&) override { return false; }
    void OverlapBoxCallback(const Vector3f&, const Vector3f&, const Quaternionf&, int32_t, int32_t, PhysicsOverlapCollector&) override {}
    void GetColliders(GameObject&, bool, bool, dynamic_array<Collider*>&) override {}
    void SetBodyState(Rigidbody&, const PhysicsBodyState&) override {}
    void GetBodyState(Rigidbody&, PhysicsBodyState&) override {}
    Vector3f GetBodyVelocity(Rigidbody&) override { return Vector3f(0, 0, 0); }
    Vector3f GetGravity() override { return Vector3f(0, 0, 0); }
    bool GetIsKinematic(Rigidbody&) override { return false; }
    void SetCapsuleHeight(CapsuleCollider&, float) override {}
    CorvanObject* CreateManagedCollision(const QueuedCollision&) override { return nullptr; }
    int32_t GetColliderMaterialID(Collider&) override { return 0; }
    void FreeBytes(void*) override {}
};

class MeshCollisionCacheTest : public MeshTestBase
{
protected:
    void SetUp() override
    {
        MeshTestBase::SetUp();
        SetPhysicsInterface(&physics);
    }
    void TearDown() override
    {
        MeshTestBase::TearDown();
        SetPhysicsInterface(nullptr);
    }
    RecordingPhysics physics;
};

TEST_F(MeshCollisionCacheTest, ChangedFlagNeedsACookedMeshAndOutlivesRelease)
{
    Mesh* mesh = NewMesh();
    MeshCollisionCache cache;
    cache.MarkChanged();
    EXPECT_FALSE(cache.HasChanged());

    EXPECT_NE(cache.GetConvexMesh(*mesh), nullptr);
    cache.MarkChanged();
    EXPECT_TRUE(cache.HasChanged());

    cache.GetTriangleMesh(*mesh);
    cache.Release();
    EXPECT_TRUE(cache.HasChanged());
    EXPECT_EQ(cache.PeekConvexMesh(), nullptr);
    EXPECT_EQ(cache.PeekTriangleMesh(), nullptr);
    const std::vector<std::string> expected = {"cook convex", "cook triangles", "release triangles", "release convex"};
    EXPECT_EQ(physics.calls, expected);
}

TEST_F(MeshCollisionCacheTest, UsageFlagsCookWhatIsMissingTrianglesFirst)
{
    struct Case
    {
        int32_t flags;
        std::vector<std::string> cooked;
    };
    const Case cases[] = {
        {6, {"cook triangles", "cook convex"}},
        {0, {}},
        {2, {"cook convex"}},
        {4, {"cook triangles"}},
        {1 | 8, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        Mesh* mesh = NewMesh();
        MeshCollisionCache cache;
        physics.calls.clear();
        cache.CookForUsageFlags(*mesh, c.flags);
        EXPECT_EQ(physics.calls, c.cooked);
        // A second call cooks nothing new.
        cache.CookForUsageFlags(*mesh, c.flags);
        EXPECT_EQ(physics.calls, c.cooked);
        cache.Release();
    }
}

TEST_F(MeshCollisionCacheTest, AFailedCookingStaysNullAndIsTriedAgain)
{
    Mesh* mesh = NewMesh();
    MeshCollisionCache cache;
    physics.fail = true;
    EXPECT_EQ(cache.GetTriangleMesh(*mesh), nullptr);
    cache.MarkChanged();
    EXPECT_FALSE(cache.HasChanged());
    physics.fail = false;
    void* cooked = cache.GetTriangleMesh(*mesh);
    EXPECT_NE(cooked, nullptr);
    EXPECT_EQ(cache.GetTriangleMesh(*mesh), cooked);
    EXPECT_EQ(physics.calls.size(), 2u);
}

TEST_F(MeshCollisionCacheTest, WithoutPhysicsNothingIsCooked)
{
    SetPhysicsInterface(nullptr);
    Mesh* mesh = NewMesh();
    mesh->SetMeshUsageFlags(6);
    mesh->CookCollisionForUsageFlags();
    EXPECT_EQ(mesh->GetSharedConvexCollisionMesh(), nullptr);
    EXPECT_EQ(mesh->GetCollisionCache().PeekTriangleMesh(), nullptr);
    EXPECT_TRUE(physics.calls.empty());
}

TEST_F(MeshCollisionCacheTest, MeshGeometryChangesMarkItAndDestructionReleases)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2}, kPrimitiveTriangles);
    mesh->SetMeshUsageFlags(kMeshUsageCookTriangles);
    mesh->CookCollisionForUsageFlags();
    EXPECT_FALSE(mesh->GetCollisionCache().HasChanged());

    const Vector3f moved[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    mesh->SetVertices(moved, 3);
    EXPECT_TRUE(mesh->GetCollisionCache().HasChanged());

    Destroy(mesh);
    const std::vector<std::string> expected = {"cook triangles", "release triangles"};
    EXPECT_EQ(physics.calls, expected);
}
} // namespace
