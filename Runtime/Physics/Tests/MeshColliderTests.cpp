/*
 * Tests the path from a mesh to collision geometry in the physics kit: triangles are extracted,
 * cooked or read back from baked bytes, kept as shared meshes in the mesh's collision cache, and
 * turned into shapes by mesh colliders. The fixture makes the meshes and destroys them after the
 * world has been torn down. Tests tell reuse from new work by reading the cook counter before and
 * after a step, and tell a refusal by the text caught in a log capture. Captures and counter
 * readings therefore have to start after the setup they should leave out.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <random>
#include "Platform/PhysicsKit/PhysicsKitActor.h"
#include "Platform/PhysicsKit/PhysicsKitMesh.h"
#include "Platform/PhysicsKit/PhysicsKitShape.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Physics/CollisionMesh.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/PhysicsQuery.h"
#include "Runtime/Foundation/Utilities/Tests/DamagedBytes.h"
#include "Runtime/Physics/Tests/PhysicsWorldTestSupport.h"

namespace
{
// Corner i + 4 is corner i moved from z = -0.5 to z = 0.5. The cube is centred on the origin, so
// it reaches 0.5 in each direction, a number the bounds and ray tests rely on.
const Vector3f kCubeCorners[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                                  {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
// Two triangles a face, wound so that the right-hand normal points outwards: (0, 2, 1) gives -z at
// the face z = -0.5. Some tests take just the start of the table: 18 indices are the faces at z =
// -0.5, z = 0.5 and y = -0.5.
const uint16_t kCubeTriangles[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};

// Tracks meshes apart from the base fixture's own objects, because they have to outlive the
// colliders and, across RestartKit, the kit as well.
class MeshColliderTest : public PhysicsWorldTest
{
protected:
    // Meshes cook their shared collision meshes through the module interface.
    void SetUp() override
    {
        PhysicsWorldTest::SetUp();
        StartPhysicsModule();
    }
    void TearDown() override
    {
        // The world goes first, then the meshes, then the module. The meshes are thus destroyed
        // while the module interface they cook through is still running.
        PhysicsWorldTest::TearDown();
        for (Mesh* mesh : m_Meshes)
            DestroyObjectChecked(mesh, false);
        m_Meshes.clear();
        StopPhysicsModule();
    }
    // Builds a registered mesh with a single submesh that holds all the indices. indexCount counts
    // indices, not triangles: the cube passes 36 for its 12 triangles. The fixture destroys the
    // mesh in TearDown, so a test that destroys it earlier has to take it out of m_Meshes.
    Mesh* NewMesh(const char* name, const Vector3f* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                  int topology = kPrimitiveTriangles)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        mesh->SetObjectName(name);
        mesh->SetVertices(vertices, vertexCount);
        // SetIndices below writes submesh 0, which has to exist by then.
        mesh->ResizeSubMeshes(1, false);
        EXPECT_TRUE(mesh->SetIndices(indices, indexCount, 0, topology, Mesh::kIndices16Bit));
        m_Meshes.push_back(mesh);
        return mesh;
    }
    Mesh* Cube() { return NewMesh("Cube", kCubeCorners, 8, kCubeTriangles, 36); }
    // A 20 m square of two triangles at y = 0.
    Mesh* Floor()
    {
        static const Vector3f corners[4] = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
        // Both triangles have their right-hand normal along +y, facing the bodies and rays that
        // come from above.
        static const uint16_t triangles[6] = {0, 2, 1, 0, 3, 2};
        return NewMesh("Floor", corners, 4, triangles, 6);
    }
    // The returned collider can be without a shape: a non-convex one under a non-kinematic body
    // gets none.
    MeshCollider* AddMeshCollider(GameObject& go, Mesh& mesh, bool convex)
    {
        MeshCollider* collider = Add<MeshCollider>(go);
        // Set before the mesh, so that the first shape built from the mesh is already of the
        // wanted kind and no cook is spent on the other one.
        collider->SetConvex(convex);
        collider->SetSharedMesh(mesh.GetInstanceID());
        return collider;
    }
    // The cube with its collision meshes baked into its stored form, as the content builder stores it.
    Mesh* BakedCube()
    {
        Mesh* mesh = Cube();
        // The bytes go straight into the mesh's own baked slots; the second argument chooses
        // triangles (false) or a convex hull (true). Tests that count cooks read their starting
        // count after this has run.
        EXPECT_TRUE(CookCollisionMeshToBytes(*mesh, false, false, false, mesh->GetCollisionCache().GetBakedTriangleBytes()));
        EXPECT_TRUE(CookCollisionMeshToBytes(*mesh, true, false, false, mesh->GetCollisionCache().GetBakedConvexBytes()));
        return mesh;
    }
    // The mesh written and read into a new one, then post-loaded as a loaded file's objects are.
    Mesh* Reloaded(Mesh& source)
    {
        const dynamic_array<uint8_t> bytes = Write(source);
        Mesh* read = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        // Listed before the read, so that a mesh whose read fails is still destroyed in TearDown.
        m_Meshes.push_back(read);
        MemoryCacheReader reader(bytes);
        EXPECT_TRUE(ReadObjectFromCache(*read, reader, 0, bytes.size(), 0, kMemBaseObject));
        read->PostLoad(0);
        return read;
    }
    // A ray straight down onto the point hits a collider.
    static bool HitFromAbove(const Vector3f& point)
    {
        RaycastHit hit{};
        // The ray starts 5 m above the point and is 100 m long, so it reports whatever collider
        // stands in that column, not just one at the point's own height.
        return RaycastClosest(PhysicsRay{point + Vector3f(0, 5, 0), Vector3f(0, -1, 0)}, hit, -1, 0, 100.0f);
    }
    // The kit stopped and started again, as a restarted runtime's is; the meshes stay.
    void RestartKit()
    {
        // The calls name the base class, so this fixture's overrides do not run: m_Meshes keeps
        // its meshes and the physics module stays started. Shapes and kit pointers taken before
        // the call must not be used after it.
        PhysicsWorldTest::TearDown();
        PhysicsWorldTest::SetUp();
    }
    // Plain pointers that TearDown destroys, so every entry must still be alive at that time.
    std::vector<Mesh*> m_Meshes;
};

TEST_F(MeshColliderTest, ExtractionRefusesWhatCannotBeTriangles)
{
    const uint16_t quad[4] = {0, 1, 2, 3};
    Mesh* quads = NewMesh("Quads", kCubeCorners, 8, quad, 4, kPrimitiveQuads);
    Vector3f broken[8];
    std::copy(kCubeCorners, kCubeCorners + 8, broken);
    // One bad coordinate is enough to refuse the whole mesh, and the message has to name this very
    // index, 5.
    broken[5].y = std::numeric_limits<float>::quiet_NaN();
    Mesh* nan = NewMesh("Broken", broken, 8, kCubeTriangles, 36);
    Mesh* hidden = Cube();
    hidden->SetIsReadable(false);
    struct Case
    {
        Mesh* mesh;
        const char* text;
    };
    for (const Case& c : {Case{quads, "uses unsupported primitive type \"kPrimitiveQuads\". Please use either \"TriangleStrip\" or \"Triangles\". Please make sure "
                                      "you have unchecked \"Keep Quads\" on your model's Import Settings. Mesh asset path \"\" Mesh name \"Quads\""},
                          Case{nan, "vertex at index 5 contains a non-finite value"},
                          Case{hidden, "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible."}})
    {
        // A capture of its own for each case keeps the count below free of the other cases'
        // messages.
        LogCapture log;
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        dynamic_array<uint16_t> indices(kMemTempAlloc), remap(kMemTempAlloc);
        EXPECT_FALSE(ExtractCollisionMesh(*c.mesh, positions, indices, remap)) << c.text;
        // The log is taken before the cook below, so the one entry counted comes from the
        // extraction alone.
        EXPECT_EQ(1u, Count(log.Take(), c.text)) << c.text;
        // The cook has to pass the refusal on as null rather than build something from half-filled
        // arrays.
        EXPECT_EQ(nullptr, CookCollisionMesh(*c.mesh, false, false, Matrix4x4f(), 0, 0.0f));
    }
}

TEST_F(MeshColliderTest, AStripBecomesTrianglesOfItsWindingWithoutTheDegenerateOnes)
{
    // Six indices give four windows: (0, 1, 2), (1, 2, 3), (2, 3, 3) and (3, 3, 4). The last two
    // repeat a vertex and are dropped.
    const uint16_t strip[6] = {0, 1, 2, 3, 3, 4};
    Mesh* mesh = NewMesh("Strip", kCubeCorners, 8, strip, 6, kPrimitiveTriangleStrip);
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc), remap(kMemTempAlloc);
    ASSERT_TRUE(ExtractCollisionMesh(*mesh, positions, indices, remap));
    ASSERT_EQ(6u, indices.size());
    // The second window is an odd one, so its first two indices change places, (1, 2, 3) to (2, 1,
    // 3), to keep the winding of the strip.
    const uint16_t expected[6] = {0, 1, 2, 2, 1, 3};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], indices[i]) << i;
}

TEST_F(MeshColliderTest, ANonConvexColliderRidesOnlyAKinematicBody)
{
    Mesh* mesh = Cube();
    GameObject* bodyObject = NewObject("Body", Vector3f(0, 5, 0));
    Rigidbody* body = Add<Rigidbody>(*bodyObject);
    GameObject* child = NewObject("Hull", Vector3f(0, 0, 0), &TransformOf(*bodyObject));
    MeshCollider* collider = AddMeshCollider(*child, *mesh, false);
    // The refusal leaves no shape and queues a message instead of logging at once. The body still
    // lists the collider, which is how a later change of its kinematic state can reach it.
    EXPECT_EQ(nullptr, collider->GetShape());
    EXPECT_EQ(1u, m_Manager->GetPendingMessageCount());
    EXPECT_EQ(1u, body->GetMeshColliderEntryCount());

    // The shape is made within this call, with no step in between, and the queued message is
    // withdrawn because its reason is gone.
    body->SetIsKinematic(true);
    EXPECT_EQ(0u, m_Manager->GetPendingMessageCount()) << "the refusal no longer stands";
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_EQ(physx::PxGeometryType::eTRIANGLEMESH, collider->GetShape()->getGeometry().type);
    EXPECT_EQ(body->GetActor(), collider->GetShape()->getActor());

    // Turning dynamic again takes the shape away and queues the message anew.
    body->SetIsKinematic(false);
    EXPECT_EQ(nullptr, collider->GetShape());
    EXPECT_EQ(1u, m_Manager->GetPendingMessageCount());
    LogCapture log;
    // Queued messages are written out by the step. The message of the first refusal was withdrawn,
    // so just one appears.
    Step();
    EXPECT_EQ(1u, Count(log.Take(), "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported"));

    // Convex, it is a hull of the dynamic body.
    collider->SetConvex(true);
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_EQ(physx::PxGeometryType::eCONVEXMESH, collider->GetShape()->getGeometry().type);
    // The body must drop its entry with the collider, or its next kinematic change would reach a
    // destroyed object.
    DestroyObjectChecked(collider, false);
    EXPECT_EQ(0u, body->GetMeshColliderEntryCount());
}

TEST_F(MeshColliderTest, ConcaveTriggersAreRefusedAtOnce)
{
    Mesh* mesh = Cube();
    GameObject* go = NewObject("Static", Vector3f(0, 0, 0));
    MeshCollider* collider = AddMeshCollider(*go, *mesh, false);
    ASSERT_NE(nullptr, collider->GetShape());
    LogCapture log;
    // Refused within the setter: the flag stays false and the error is logged without waiting for
    // a step.
    collider->SetIsTrigger(true);
    EXPECT_FALSE(collider->GetIsTrigger());
    collider->SetConvex(true);
    collider->SetIsTrigger(true);
    // The same rule from the other side: a convex trigger may not turn concave, so the convex flag
    // stays. This call and the first SetIsTrigger are the two refusals counted below; the
    // SetIsTrigger between them succeeds.
    collider->SetConvex(false);
    EXPECT_TRUE(collider->GetConvex());
    EXPECT_EQ(2u, Count(log.Take(), "Triggers on concave MeshColliders are not supported"));
}

TEST_F(MeshColliderTest, UniformScalesShareTheMeshWhileARotatedNonUniformScaleBakesAPrivateOne)
{
    Mesh* mesh = Cube();
    GameObject* small = NewObject("Small", Vector3f(0, 0, 0));
    GameObject* large = NewObject("Large", Vector3f(5, 0, 0), nullptr, Vector3f(3, 3, 3));
    MeshCollider* a = AddMeshCollider(*small, *mesh, true);
    MeshCollider* b = AddMeshCollider(*large, *mesh, true);
    ASSERT_NE(nullptr, a->GetShape());
    ASSERT_NE(nullptr, b->GetShape());
    EXPECT_TRUE(a->IsShared());
    // Both shapes point at one kit mesh, the one in the mesh's cache. The size of the larger
    // object is carried by the shape's mesh scale, so a uniform scale costs no second cook.
    EXPECT_EQ(a->GetShape()->getGeometry().convexMesh, b->GetShape()->getGeometry().convexMesh);
    EXPECT_EQ(a->GetShape()->getGeometry().convexMesh, mesh->GetCollisionCache().PeekConvexMesh());
    EXPECT_EQ(physx::PxVec3(3, 3, 3), b->GetShape()->getGeometry().meshScale);

    // A parent stretched along y holds a child turned by 45 degrees: the child's world scale is sheared.
    GameObject* parent = NewObject("Stretched", Vector3f(0, 0, 0), nullptr, Vector3f(1, 4, 1));
    GameObject* skewed = NewObject("Skewed", Vector3f(0, 0, 0), &TransformOf(*parent));
    // A quaternion takes the sine and cosine of half the angle: 0.3926991 is pi / 8, which makes
    // the turn pi / 4 about z.
    TransformOf(*skewed).SetLocalTRS(Vector3f(0, 0, 0), Quaternionf(0.0f, 0.0f, std::sin(0.3926991f), std::cos(0.3926991f)), Vector3f(1, 1, 1));
    MeshCollider* c = AddMeshCollider(*skewed, *mesh, true);
    ASSERT_NE(nullptr, c->GetShape());
    EXPECT_FALSE(c->IsShared());
    EXPECT_NE(mesh->GetCollisionCache().PeekConvexMesh(), c->GetShape()->getGeometry().convexMesh);
    // The shear is already in the private mesh's points, so the shape must not scale them a second
    // time.
    EXPECT_EQ(physx::PxVec3(1, 1, 1), c->GetShape()->getGeometry().meshScale);
    // The private mesh's only reference is its shape's.
    EXPECT_EQ(1u, c->GetShape()->getGeometry().convexMesh->getReferenceCount());
}

TEST_F(MeshColliderTest, ASkinWidthWithoutInflationIsStoredWithoutARebuild)
{
    Mesh* mesh = Cube();
    GameObject* go = NewObject("Hull", Vector3f(0, 0, 0));
    MeshCollider* collider = AddMeshCollider(*go, *mesh, true);
    physx::PxShape* shape = collider->GetShape();
    ASSERT_NE(nullptr, shape);
    collider->SetSkinWidth(0.2f);
    EXPECT_EQ(0.2f, collider->GetSkinWidth());
    // The same pointer as before shows that the shape was kept and not made again with equal
    // values.
    EXPECT_EQ(shape, collider->GetShape());
    collider->SetSkinWidth(-1.0f);
    // A negative width is raised to a tiny positive number, not to zero, and the getter returns
    // the raised value.
    EXPECT_EQ(1.00000005e-20f, collider->GetSkinWidth());
}

TEST_F(MeshColliderTest, ACubeLandsOnAMeshFloor)
{
    GameObject* floor = NewObject("Floor", Vector3f(0, 0, 0));
    // A non-convex collider is allowed here because the floor has no Rigidbody.
    MeshCollider* ground = AddMeshCollider(*floor, *Floor(), false);
    ASSERT_NE(nullptr, ground->GetShape());
    GameObject* cube = NewObject("Cube", Vector3f(0, 3, 0));
    Add<BoxCollider>(*cube);
    Rigidbody* body = Add<Rigidbody>(*cube);
    Step(150);
    // The box is 1 m high, so at rest on y = 0 its centre is at 0.5. The tolerance leaves room for
    // the solver's contact offset and settling.
    EXPECT_NEAR(0.5f, TransformOf(*cube).ComputeWorldPosition().y, 0.05f);
    EXPECT_FALSE(Messages("OnCollisionEnter", "Cube").empty());
    (void)body;
}

// A ray's face index is the mesh's own triangle; a convex hull names none.
TEST_F(MeshColliderTest, ARayNamesTheTriangleItHits)
{
    Mesh* floorMesh = Floor();
    GameObject* floor = NewObject("Floor", Vector3f(0, 0, 0));
    AddMeshCollider(*floor, *floorMesh, false);
    // The floor ends at x = 10, so the ray at x = 30 can meet the hull alone.
    GameObject* hull = NewObject("Hull", Vector3f(30, 0, 0));
    AddMeshCollider(*hull, *Cube(), true);
    struct Case
    {
        Vector3f origin;
        int32_t face;
    };
    // Triangle 0 is (0, 2, 1): the half of the square where x > z.
    for (const Case& c : {Case{Vector3f(5, 3, -5), 0}, Case{Vector3f(-5, 3, 5), 1}, Case{Vector3f(30, 3, 0), -1}})
    {
        RaycastHit hit{};
        ASSERT_TRUE(RaycastClosest(PhysicsRay{c.origin, Vector3f(0, -1, 0)}, hit, -1, 0, 100.0f)) << c.face;
        EXPECT_EQ(c.face, hit.faceIndex);
    }
}

TEST_F(MeshColliderTest, ADeletedMeshTakesTheShapeAway)
{
    Mesh* mesh = Cube();
    GameObject* go = NewObject("Static", Vector3f(0, 0, 0));
    MeshCollider* collider = AddMeshCollider(*go, *mesh, false);
    ASSERT_NE(nullptr, collider->GetShape());
    // Taken off the list first, or TearDown would destroy the mesh a second time.
    m_Meshes.clear();
    DestroyObjectChecked(mesh, false);
    // The collider itself lives on; it must let go of a shape whose source mesh is gone.
    EXPECT_EQ(nullptr, collider->GetShape());
}

// A mesh file's cooked bytes, cut and flipped: a mesh or a logged refusal, never a crash.
TEST_F(MeshColliderTest, FuzzedCookedBytesGiveAMeshOrNone)
{
    Mesh* mesh = Cube();
    dynamic_array<uint8_t> triangles(kMemTempAlloc), hull(kMemTempAlloc);
    ASSERT_TRUE(CookCollisionMeshToBytes(*mesh, false, false, false, triangles));
    ASSERT_TRUE(CookCollisionMeshToBytes(*mesh, true, false, true, hull));
    physx::PxTriangleMesh* whole = CreateTriangleMeshFromBytes(triangles.data(), uint32_t(triangles.size()));
    ASSERT_NE(nullptr, whole);
    // The undamaged bytes have to work first, or the rounds below would prove nothing about
    // damage.
    EXPECT_EQ(12u, whole->getNbTriangles());
    whole->release();
    // The fixed seed gives the same damage in each run, so a failing round can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round)
    {
        // The round number modulo 4 picks the case: 0 cuts a hull, 1 cuts triangles, 2 flips bits
        // in a hull, 3 flips bits in triangles. Over 300 rounds each case gets 75.
        const bool convex = round % 2 == 0;
        dynamic_array<uint8_t> bytes = convex ? hull : triangles;
        // The remainder is below the old size, so a cut always removes something and can leave no
        // bytes at all.
        if (round % 4 < 2)
            bytes.resize_uninitialized(random() % bytes.size());
        else
            for (int flip = 0; flip < 3; ++flip)
                bytes[random() % bytes.size()] ^= uint8_t(1u << (random() % 8));
        if (convex)
        {
            // Null and a mesh are both accepted outcomes. A mesh comes with a reference that has
            // to be released here.
            if (physx::PxConvexMesh* read = CreateConvexMeshFromBytes(bytes.data(), uint32_t(bytes.size())))
                read->release();
        }
        else if (physx::PxTriangleMesh* read = CreateTriangleMeshFromBytes(bytes.data(), uint32_t(bytes.size())))
            read->release();
    }
    // Undamaged bytes of the wrong kind are refused too, so a hull is never taken for a triangle
    // mesh.
    EXPECT_EQ(nullptr, CreateTriangleMeshFromBytes(hull.data(), uint32_t(hull.size())));
}

// A stored mesh with baked collision data gets its shared meshes from them at load, and its colliders use them: no
// cook at all. A mesh stored without them (every file written before they were baked) loads as before and cooks on
// its colliders' first use.
TEST_F(MeshColliderTest, BakedMeshesAreReadAtLoadAndNeverCooked)
{
    struct Case
    {
        bool baked;
        uint64_t cooksAtLoad, cooksForColliders;
    };
    // Without baked bytes the load itself still cooks nothing; the two cooks come later, one for
    // the triangle collider and one for the hull.
    for (const Case& c : {Case{true, 0, 0}, Case{false, 0, 2}})
    {
        SCOPED_TRACE(c.baked);
        Mesh* stored = c.baked ? BakedCube() : Cube();
        LogCapture log;
        // The counter is not reset between tests or cases, so differences from this reading are
        // compared.
        const uint64_t before = GetCollisionMeshCookCount();
        Mesh* read = Reloaded(*stored);
        EXPECT_EQ(c.cooksAtLoad, GetCollisionMeshCookCount() - before);
        // Peeking does not cook: on the mesh without baked bytes it returns null and the count
        // stays where it was.
        EXPECT_EQ(c.baked, read->GetCollisionCache().PeekTriangleMesh() != nullptr);
        EXPECT_EQ(c.baked, read->GetCollisionCache().PeekConvexMesh() != nullptr);
        // The first case's colliders are still in the scene, so the second case is set up 10 m
        // away, where the rays cannot hit the old ones.
        const float x = c.baked ? 0.0f : 10.0f;
        GameObject* triangles = NewObject("Triangles", Vector3f(x, 0, 0));
        // The uniform scale of 2 uses the shared hull, so it adds no cook of its own.
        GameObject* hull = NewObject("Hull", Vector3f(x + 3, 0, 0), nullptr, Vector3f(2, 2, 2));
        ASSERT_NE(nullptr, AddMeshCollider(*triangles, *read, false)->GetShape());
        ASSERT_NE(nullptr, AddMeshCollider(*hull, *read, true)->GetShape());
        EXPECT_EQ(c.cooksAtLoad + c.cooksForColliders, GetCollisionMeshCookCount() - before);
        EXPECT_TRUE(HitFromAbove(Vector3f(x, 0, 0)));
        // Scaled by 2, the hull reaches x + 4; unscaled it would end at x + 3.5. A hit at x + 3.9
        // thus proves that the scale is applied to a hull read from baked bytes.
        EXPECT_TRUE(HitFromAbove(Vector3f(x + 3.9f, 0, 0)));
        EXPECT_TRUE(log.Take().empty());
        // Stored again, the mesh keeps what it was loaded with.
        EXPECT_EQ(stored->GetCollisionCache().GetBakedTriangleBytes().size(), read->GetCollisionCache().GetBakedTriangleBytes().size());
    }
}

// Baked bytes that are damaged or were baked from another mesh are refused with an error naming the mesh, and the
// mesh is cooked at load instead.
TEST_F(MeshColliderTest, BakedBytesThatDoNotFitTheMeshAreRefusedAndCooked)
{
    static const Vector3f bigCorners[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    Mesh* cube = Cube();
    // Its corners are at 1 instead of 0.5, so its baked points fall outside the unit cube's
    // bounds.
    Mesh* big = NewMesh("Big", bigCorners, 8, kCubeTriangles, 36);
    dynamic_array<uint8_t> cubeTriangles(kMemTempAlloc), cubeHull(kMemTempAlloc), bigTriangles(kMemTempAlloc), bigHull(kMemTempAlloc);
    ASSERT_TRUE(CookCollisionMeshToBytes(*cube, false, false, false, cubeTriangles));
    ASSERT_TRUE(CookCollisionMeshToBytes(*cube, true, false, false, cubeHull));
    ASSERT_TRUE(CookCollisionMeshToBytes(*big, false, false, false, bigTriangles));
    ASSERT_TRUE(CookCollisionMeshToBytes(*big, true, false, false, bigHull));
    // Six degenerate triangles before six of the cube's: the cooked mesh keeps six, standing for source triangles 6..11.
    uint16_t laterTriangles[36] = {};
    // The first 18 indices stay zero, which gives triangles whose three corners are one vertex.
    std::copy(kCubeTriangles, kCubeTriangles + 18, laterTriangles + 18);
    dynamic_array<uint8_t> remappedTriangles(kMemTempAlloc);
    ASSERT_TRUE(CookCollisionMeshToBytes(*NewMesh("Later", kCubeCorners, 8, laterTriangles, 36), false, false, false, remappedTriangles));
    dynamic_array<uint8_t> halfTriangles(kMemTempAlloc);
    halfTriangles.resize_uninitialized(cubeTriangles.size() / 2);
    std::copy(cubeTriangles.begin(), cubeTriangles.begin() + halfTriangles.size(), halfTriangles.begin());
    struct Case
    {
        Mesh* mesh;
        bool convex;
        const dynamic_array<uint8_t>* bytes;
        const char* problem;  // null: the bytes are taken
    };
    // The big hull takes the small cube's bytes, because fitting means that points and counts stay
    // within the mesh's limits, not that the shapes are equal. The floor has 4 vertices against 8
    // points, and the half cube 6 triangles against 12. The last mesh has 8 triangles, so six
    // cooked ones pass the count, but they stand for triangles 6 to 11 and those from 8 on do not
    // exist.
    const Case cases[] = {
        {Cube(), false, &cubeTriangles, nullptr},
        {NewMesh("Big Hull", bigCorners, 8, kCubeTriangles, 36), true, &cubeHull, nullptr},
        {Cube(), false, &halfTriangles, "they are damaged"},
        {Cube(), false, &cubeHull, "they are damaged"},
        {Cube(), false, &bigTriangles, "a point lies outside the mesh's bounds"},
        {Cube(), true, &bigHull, "a point lies outside the mesh's bounds"},
        {Floor(), false, &cubeTriangles, "more points than the mesh has vertices"},
        {NewMesh("Half Cube", kCubeCorners, 8, kCubeTriangles, 18), false, &cubeTriangles, "more triangles than the mesh's submeshes give"},
        {NewMesh("Eight Triangles", kCubeCorners, 8, kCubeTriangles, 24), false, &remappedTriangles, "a triangle stands for one the mesh does not have"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.problem != nullptr ? c.problem : "fits");
        MeshCollisionCache& cache = c.mesh->GetCollisionCache();
        dynamic_array<uint8_t>& slot = c.convex ? cache.GetBakedConvexBytes() : cache.GetBakedTriangleBytes();
        slot.resize_uninitialized(c.bytes->size());
        std::copy(c.bytes->begin(), c.bytes->end(), slot.begin());
        LogCapture log;
        const uint64_t before = GetCollisionMeshCookCount();
        // Called directly in place of a full load, since the bytes were put into the slot by hand.
        cache.AfterMeshLoad(*c.mesh);
        const std::vector<CapturedLogEntry> entries = log.Take();
        // Taken or refused, a shared mesh of the wanted kind is there right after loading.
        EXPECT_NE(nullptr, c.convex ? cache.PeekConvexMesh() : cache.PeekTriangleMesh());
        if (c.problem == nullptr)
        {
            EXPECT_EQ(0u, GetCollisionMeshCookCount() - before);
            EXPECT_TRUE(entries.empty());
            continue;
        }
        // The whole sentence is compared, so the mesh's name, the kind of data and the reason all
        // have to be right.
        const std::string text = std::string("Mesh '") + c.mesh->GetName().c_str() + "': its baked " + (c.convex ? "convex" : "triangle") +
                                 " collision data are refused (" + c.problem + "); the mesh is cooked afresh.";
        EXPECT_EQ(1u, Count(entries, text)) << text;
        // One cook, not two: the other slot is empty, and a mesh without baked bytes of a kind
        // waits for its first use.
        EXPECT_EQ(1u, GetCollisionMeshCookCount() - before);
    }
}

// Cut and flipped baked bytes in a stored mesh: its colliders always get a mesh, from the bytes or cooked after a
// logged refusal; never a crash or a read past the bytes.
TEST_F(MeshColliderTest, DamagedBakedBytesGiveAMeshFromThemOrACookedOne)
{
    // Two meshes, because the whole bytes are used by reference from the source's cache while the
    // damaged copies overwrite the slots of the other.
    Mesh* source = BakedCube();
    Mesh* mesh = Cube();
    MeshCollisionCache& cache = mesh->GetCollisionCache();
    std::mt19937 random(27);
    for (const bool convex : {false, true})
    {
        const dynamic_array<uint8_t>& whole = convex ? source->GetCollisionCache().GetBakedConvexBytes() : source->GetCollisionCache().GetBakedTriangleBytes();
        // A failed ASSERT in a lambda leaves just the lambda, so the remaining damaged copies are
        // still tried.
        const auto read = [&](const dynamic_array<uint8_t>& damaged) {
            // Drops the shared meshes of the round before, so that the mesh asked for below comes
            // from this round's bytes.
            cache.Release();
            dynamic_array<uint8_t>& slot = convex ? cache.GetBakedConvexBytes() : cache.GetBakedTriangleBytes();
            slot.resize_uninitialized(damaged.size());
            std::copy(damaged.begin(), damaged.end(), slot.begin());
            LogCapture log;
            const uint64_t before = GetCollisionMeshCookCount();
            cache.AfterMeshLoad(*mesh);
            // No bytes at all is a mesh stored without them, cooked on first use.
            ASSERT_NE(nullptr, convex ? cache.GetConvexMesh(*mesh) : cache.GetTriangleMesh(*mesh));
            // Each logged refusal must match one cook. Bytes that are taken give 0 = 0, refused
            // ones 1 = 1, and an empty slot cooks once without a message, hence the added 1.
            EXPECT_EQ(GetCollisionMeshCookCount() - before, Count(log.Take(), "collision data are refused") + (damaged.empty() ? 1 : 0));
        };
        ForEachTruncation(whole, 5, read);
        ForEachBitFlip(whole, random, 200, read);
    }
}

// A mesh kept across a kit restart has shared meshes of the kit that went: its next collider gets meshes of the new
// kit (read from the baked bytes again when there are some, else cooked) instead of being refused.
TEST_F(MeshColliderTest, AMeshKeptAcrossAKitRestartServesTheNextKit)
{
    for (const bool baked : {true, false})
    {
        SCOPED_TRACE(baked);
        Mesh* mesh = baked ? BakedCube() : Cube();
        GameObject* first = NewObject("First", Vector3f(0, 0, 0));
        ASSERT_NE(nullptr, AddMeshCollider(*first, *mesh, false)->GetShape());
        // Both kinds are made before the restart, so that both cached meshes belong to the kit
        // that goes.
        ASSERT_NE(nullptr, AddMeshCollider(*NewObject("First Hull", Vector3f(5, 0, 0)), *mesh, true)->GetShape());
        RestartKit();
        LogCapture log;
        // Read after the restart, so the cooks for the first two colliders are left out.
        const uint64_t before = GetCollisionMeshCookCount();
        GameObject* second = NewObject("Second", Vector3f(0, 0, 0));
        ASSERT_NE(nullptr, AddMeshCollider(*second, *mesh, false)->GetShape());
        ASSERT_NE(nullptr, AddMeshCollider(*NewObject("Second Hull", Vector3f(5, 0, 0)), *mesh, true)->GetShape());
        // A hit shows that the shape stands in the new kit's scene, which a non-null pointer alone
        // would not.
        EXPECT_TRUE(HitFromAbove(Vector3f(0, 0, 0)));
        EXPECT_TRUE(HitFromAbove(Vector3f(5, 0, 0)));
        EXPECT_EQ(baked ? 0u : 2u, GetCollisionMeshCookCount() - before);
        EXPECT_TRUE(log.Take().empty());
    }
}
}  // namespace
