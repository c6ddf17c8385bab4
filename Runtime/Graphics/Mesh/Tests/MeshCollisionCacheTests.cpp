/*
 * Checks when a mesh's collision cache cooks, reads, keeps and releases its physics meshes. A
 * recording physics module stands in for the real one and notes cooks, reads and releases as text,
 * so most tests compare that list, which fixes the order as well as the number of calls. Some
 * tests use a cache of their own, others the one inside a mesh, where geometry changes and
 * destruction reach it through the mesh. Handles are made-up numbers that are compared but not
 * dereferenced.
 */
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
    // Entries are added before success or failure is decided, so failed cooks and refused reads
    // are listed too.
    std::vector<std::string> calls;
    bool fail = false;
    // Raised by 0x10 before it is handed out, so the first handle is 0x110, no handle is null and
    // a remade mesh gets a different one.
    uintptr_t next = 0x100;
    // A test raises this to act as a physics kit that has been started again.
    uint32_t generation = 1;

    void* CookMesh(Mesh&, bool convex, bool inflate, const Matrix4x4f& transform, uint32_t transformFlags,
                   float skinWidth) override
    {
        // Samples three entries of the matrix instead of comparing it whole. Together with zero
        // flags and zero skin width they keep the entry short; otherwise the suffix is added and
        // the expected lists no longer match.
        const bool identity = transform.Get(0, 0) == 1.0f && transform.Get(1, 1) == 1.0f && transform.Get(0, 3) == 0.0f;
        calls.push_back(std::string(convex ? "cook convex" : "cook triangles") + (inflate ? " inflated" : "") +
                        (identity && transformFlags == 0 && skinWidth == 0.0f ? "" : " with a transform"));
        if (fail)
            return nullptr;
        next += 0x10;
        return reinterpret_cast<void*>(next);
    }
    void* CreateMeshFromBytes(bool convex, const void* bytes, uint32_t length, Mesh* source) override
    {
        calls.push_back(std::string(convex ? "read convex" : "read triangles") + (source != nullptr ? " for the mesh" : ""));
        // Bytes starting with 0 stand for damaged ones.
        if (bytes == nullptr || length == 0 || static_cast<const uint8_t*>(bytes)[0] == 0)
            return nullptr;
        next += 0x10;
        return reinterpret_cast<void*>(next);
    }
    // Adds no entry, so the cache may ask for the generation as often as it likes without changing
    // the expected lists.
    uint32_t GetKitGeneration() override { return generation; }
    // The handle is not looked at; the entry tells which kind was released, and in what order.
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
        // The base goes first, while the recorder is still installed, so that meshes released
        // during its teardown can reach it. The interface is then cleared because physics dies
        // with the fixture.
        MeshTestBase::TearDown();
        SetPhysicsInterface(nullptr);
    }
    RecordingPhysics physics;
};

// The flag says that a cooked mesh is out of date, so marking an empty cache has no effect. Once
// set, it survives Release, although both handles are gone by then. Release gives up the triangle
// mesh before the convex one, whichever was cooked first.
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

// Bit 2 asks for the convex mesh and bit 4 for the triangle mesh; 1 and 8 cook nothing. With 6
// both are made, triangles first.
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
        // The Release at the end of the previous round added entries, which must not count for
        // this one.
        physics.calls.clear();
        cache.CookForUsageFlags(*mesh, c.flags);
        EXPECT_EQ(physics.calls, c.cooked);
        // A second call cooks nothing new.
        cache.CookForUsageFlags(*mesh, c.flags);
        EXPECT_EQ(physics.calls, c.cooked);
        cache.Release();
    }
}

// A null result is not remembered as an answer: the next request cooks again. The null does not
// count as a cooked mesh for MarkChanged either. Once a cook succeeds its handle is kept, so three
// requests make two calls.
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

// Flags of 6 would cook both kinds. With no interface installed, the requests must end in null
// without a crash, and the fixture's recorder stays untouched.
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

// SetVertices marks the cooked mesh as out of date but does not cook again, so the list holds a
// single cook. Destroying the mesh releases the triangle mesh and nothing for convex, which was
// never made.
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

void SetBytes(dynamic_array<uint8_t>& bytes, const std::vector<uint8_t>& values)
{
    bytes.clear();
    for (uint8_t value : values)
        bytes.push_back(value);
}

// A loaded mesh's baked bytes are read at once, each kind for the mesh; refused bytes are cooked instead. Without
// bytes nothing happens at load.
TEST_F(MeshCollisionCacheTest, ALoadedMeshReadsItsBakedBytesAndCooksOnlyRefusedOnes)
{
    struct Case
    {
        std::vector<uint8_t> triangles, convex;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {{1, 2}, {3}, {"read triangles for the mesh", "read convex for the mesh"}},
        {{1, 2}, {0, 9}, {"read triangles for the mesh", "read convex for the mesh", "cook convex"}},
        {{0}, {}, {"read triangles for the mesh", "cook triangles"}},
        {{}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.calls.size());
        Mesh* mesh = MakeMesh(3, {0, 1, 2}, kPrimitiveTriangles);
        MeshCollisionCache& cache = mesh->GetCollisionCache();
        SetBytes(cache.GetBakedTriangleBytes(), c.triangles);
        SetBytes(cache.GetBakedConvexBytes(), c.convex);
        // Making the mesh and setting its bytes may already have led to calls; the list should
        // hold just those of the load.
        physics.calls.clear();
        cache.AfterMeshLoad(*mesh);
        EXPECT_EQ(physics.calls, c.calls);
        // A kind with bytes has a mesh after loading even if the bytes were refused, because
        // cooking takes over. A kind without bytes stays null until asked for.
        EXPECT_EQ(cache.PeekTriangleMesh() != nullptr, !c.triangles.empty());
        EXPECT_EQ(cache.PeekConvexMesh() != nullptr, !c.convex.empty());
        // Made once: asking again reads and cooks nothing.
        cache.GetTriangleMesh(*mesh);
        cache.GetConvexMesh(*mesh);
        // The calls at load plus one cook for each kind that had no bytes. The third row has
        // refused triangle bytes and no convex ones: 2 + 0 + 1 = 3.
        const size_t made = c.calls.size() + (c.triangles.empty() ? 1 : 0) + (c.convex.empty() ? 1 : 0);
        EXPECT_EQ(physics.calls.size(), made);
        cache.Release();
    }
}

// Bytes baked from the old geometry no longer describe the mesh.
TEST_F(MeshCollisionCacheTest, AGeometryChangeDropsTheBakedBytes)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2}, kPrimitiveTriangles);
    SetBytes(mesh->GetCollisionCache().GetBakedTriangleBytes(), {1, 2, 3});
    SetBytes(mesh->GetCollisionCache().GetBakedConvexBytes(), {4});
    const Vector3f moved[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    // The bytes must go together with the geometry they were baked from; if they stayed, the next
    // request would read the old shape instead of cooking the new one.
    mesh->SetVertices(moved, 3);
    EXPECT_TRUE(mesh->GetCollisionCache().GetBakedTriangleBytes().empty());
    EXPECT_TRUE(mesh->GetCollisionCache().GetBakedConvexBytes().empty());
    // With the bytes dropped, the request cooks, and no read comes before it.
    mesh->GetSharedTriangleCollisionMesh();
    EXPECT_EQ(physics.calls, std::vector<std::string>{"cook triangles"});
}

// Meshes made under a kit that has been started again are released and made anew, from the bytes when there are some.
TEST_F(MeshCollisionCacheTest, MeshesOfAnEarlierKitAreMadeAgain)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2}, kPrimitiveTriangles);
    SetBytes(mesh->GetCollisionCache().GetBakedConvexBytes(), {4});
    void* triangles = mesh->GetSharedTriangleCollisionMesh();
    void* convex = mesh->GetSharedConvexCollisionMesh();
    // The generation has not changed, so the kept handle is returned and no call is added.
    EXPECT_EQ(mesh->GetSharedTriangleCollisionMesh(), triangles);
    physics.generation = 2;
    // The first request under the new generation releases both old meshes, though it asks for
    // triangles. It remakes the triangles alone; the convex mesh waits for its own request.
    void* newTriangles = mesh->GetSharedTriangleCollisionMesh();
    // Read from the baked bytes a second time: a new kit drops the handles but keeps the bytes,
    // since the geometry is the same.
    void* newConvex = mesh->GetSharedConvexCollisionMesh();
    EXPECT_NE(newTriangles, triangles);
    EXPECT_NE(newConvex, convex);
    EXPECT_NE(newConvex, nullptr);
    const std::vector<std::string> expected = {"cook triangles", "read convex for the mesh", "release triangles", "release convex", "cook triangles",
                                               "read convex for the mesh"};
    EXPECT_EQ(physics.calls, expected);
}
} // namespace
