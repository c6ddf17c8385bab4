// 3D colliders and bodies in the object form: their fields set, and the range checks that fail the build naming
// the line.
#include <algorithm>
#include <string>

#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CollisionMesh.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tools/ContentBuilder/BuiltinMeshes.h"
#include "Tools/ContentBuilder/CollisionMeshBaking.h"
#include "Tools/ContentBuilder/Tests/ObjectFormFixture.h"

namespace
{
// Builds small scene texts and checks the collider and Rigidbody fields that result, the collision
// mesh bytes stored on meshes, and the message for each refused field. AddMesh registers a mesh in
// m_Objects under a path, so it has to run before Build for a text to name that path.
// BakeMeshColliderMeshes runs after Build and is given m_Made, the list AddMesh also appends to.
// The scene name passed to the constructor comes back as the prefix of the build's errors.
class PhysicsObjectForm : public ObjectFormFixture
{
protected:
    PhysicsObjectForm() : ObjectFormFixture("Physics.scene", "Tests/Physics") {}
    // A built-in mesh the scene texts can name, deleted with the scene's objects.
    Mesh* AddMesh(const char* path, void (*build)(Mesh&))
    {
        // The static_cast relies on the type record asked for being Mesh's own.
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        build(*mesh);
        // From here the fixture owns the mesh, so callers use the returned pointer but must not
        // delete it.
        m_Made.push_back(mesh);
        m_Objects.Add(path, *mesh);
        return mesh;
    }
};

// Each mesh a mesh collider uses is stored with the kinds of collision mesh its colliders need, cooked as the player
// would cook them; a mesh no collider uses carries none.
TEST_F(PhysicsObjectForm, MeshCollidersMeshesAreStoredWithTheirCookedCollisionMeshes)
{
    Mesh* quad = AddMesh("Meshes/SpriteQuad", &BuildSpriteQuad);
    Mesh* cube = AddMesh("Meshes/Cube", &BuildCube);
    Mesh* unused = AddMesh("Meshes/Sphere", &BuildSphere);
    std::string error;
    // The quad has one collider without convex; the cube has two convex ones and one without;
    // nothing names the sphere. The second hull sets convex after mesh, so the result must not
    // depend on the order of the fields.
    ASSERT_TRUE(Build("object wall \"Wall\"\ncomponent MeshCollider\nmesh = @\"Meshes/SpriteQuad\"\n"
                      "object hull \"Hull\"\ncomponent MeshCollider\nconvex = true\nmesh = @\"Meshes/Cube\"\n"
                      "object hull2 \"Second Hull\"\ncomponent MeshCollider\nmesh = @\"Meshes/Cube\"\nconvex = true\n"
                      "object floor \"Floor\"\ncomponent MeshCollider\nmesh = @\"Meshes/Cube\"\n",
                      error))
        << error;
    ASSERT_TRUE(BakeMeshColliderMeshes(m_Made));
    struct Case
    {
        Mesh* mesh;
        bool triangles, convex;
    };
    // Expected from the scene above: triangles only for the quad, both kinds for the cube, neither
    // for the sphere.
    for (const Case& c : {Case{quad, true, false}, Case{cube, true, true}, Case{unused, false, false}})
    {
        // The checks sit in a lambda shared by the three meshes, so the trace is what tells which
        // mesh failed.
        SCOPED_TRACE(c.mesh->GetName().c_str());
        const MeshCollisionCache& cache = c.mesh->GetCollisionCache();
        // When a kind is not wanted, cooked stays empty and the comparison then demands that the
        // stored bytes are empty too.
        const auto expectBaked = [&](bool convex, bool wanted, const dynamic_array<uint8_t>& stored) {
            dynamic_array<uint8_t> cooked(kMemTempAlloc);
            if (wanted)
            {
                // The expected bytes are cooked here from the same mesh, so the test needs cooking
                // to give identical bytes for identical input. A failed ASSERT leaves only the
                // lambda, not the test.
                ASSERT_TRUE(CookCollisionMeshToBytes(*c.mesh, convex, false, false, cooked));
            }
            // The form of std::equal with both end iterators also compares lengths, so a stored
            // prefix of the cooked bytes does not pass.
            EXPECT_TRUE(std::equal(stored.begin(), stored.end(), cooked.begin(), cooked.end())) << (convex ? "convex" : "triangles");
        };
        expectBaked(false, c.triangles, cache.GetBakedTriangleBytes());
        expectBaked(true, c.convex, cache.GetBakedConvexBytes());
    }
}

// A convex collider on a flat mesh would have no shape in the player: the build says so and fails.
TEST_F(PhysicsObjectForm, AMeshThatDoesNotCookFailsTheBuild)
{
    AddMesh("Meshes/SpriteQuad", &BuildSpriteQuad);
    std::string error;
    // The scene itself must build: the fault belongs to the baking step, which takes no error
    // string and reports on stderr.
    ASSERT_TRUE(Build("object hull \"Hull\"\ncomponent MeshCollider\nconvex = true\nmesh = @\"Meshes/SpriteQuad\"\n", error)) << error;
    testing::internal::CaptureStderr();
    // EXPECT rather than ASSERT, because leaving the test here would skip GetCapturedStderr, which
    // ends the capture.
    EXPECT_FALSE(BakeMeshColliderMeshes(m_Made));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("mesh 'SpriteQuad': its convex collision mesh does not cook, so a MeshCollider using it would have no shape"), std::string::npos)
        << said;
}

TEST_F(PhysicsObjectForm, CollidersAndABodyWithTheirFields)
{
    std::string error;
    ASSERT_TRUE(Build("object cube \"Cube\"\ncomponent BoxCollider\nsize = (1, 2, 3)\ncenter = (0, 0.5, 0)\n"
                      "component Rigidbody\nmass = 2\ndrag = 0\nuseGravity = false\nisKinematic = true\n"
                      "object ball \"Ball\"\ncomponent SphereCollider\nradius = 0.25\nisTrigger = true\n"
                      "object pill \"Pill\"\ncomponent CapsuleCollider\nradius = 0.1\nheight = 3\ndirection = 2\n",
                      error))
        << error;
    // Each component type looked up here occurs once in the text, so Find cannot pick the wrong
    // one.
    BoxCollider* box = Find<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetSize(), Vector3f(1, 2, 3));
    EXPECT_EQ(box->GetCenter(), Vector3f(0, 0.5f, 0));
    // The text does not set isTrigger on the box, so this checks the default; the ball below
    // covers a written true.
    EXPECT_FALSE(box->GetIsTrigger());
    Rigidbody* body = Find<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetMass(), 2.0f);
    EXPECT_FALSE(body->GetUseGravity());
    EXPECT_TRUE(body->GetIsKinematic());
    SphereCollider* sphere = Find<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    // 0.25 is exact in binary, so no tolerance is needed.
    EXPECT_EQ(sphere->GetRadius(), 0.25f);
    EXPECT_TRUE(sphere->GetIsTrigger());
    CapsuleCollider* capsule = Find<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->GetHeight(), 3.0f);
    // Direction 2 is the z axis, and the highest value accepted: the table in the next test has 3
    // refused.
    EXPECT_EQ(capsule->GetDirection(), 2);
}

TEST_F(PhysicsObjectForm, OutOfRangeFieldsFailNamingTheLine)
{
    // The rows mix values past a limit, tuples of the wrong length, values of the wrong kind and
    // fields the component lacks. Zero is refused where the message says "above 0", as for mass,
    // while drag accepts it, as the test above shows with drag = 0.
    const struct
    {
        const char* component;
        const char* field;
        const char* error;
    } cases[] = {
        {"BoxCollider", "size = (1, 0, 1)", "size needs three numbers above 0 and at most 1000000"},
        {"BoxCollider", "size = (1, 2)", "size needs a tuple of 3 numbers"},
        {"BoxCollider", "center = (0, 2000000, 0)", "center needs three numbers at most 1000000 from 0"},
        {"BoxCollider", "isTrigger = 1", "isTrigger needs true or false"},
        {"BoxCollider", "radius = 1", "a BoxCollider has no field 'radius'"},
        {"SphereCollider", "radius = -1", "radius needs a number above 0 and at most 1000000"},
        {"CapsuleCollider", "direction = 3", "direction needs 0 (x), 1 (y) or 2 (z)"},
        {"CapsuleCollider", "height = 0", "height needs a number above 0 and at most 1000000"},
        {"Rigidbody", "mass = 0", "mass needs a number above 0 and at most 1000000"},
        {"Rigidbody", "drag = -0.5", "drag needs a number from 0 to 1000000"},
        {"Rigidbody", "isTrigger = true", "a Rigidbody has no field 'isTrigger'"},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Build(std::string("object thing \"Thing\"\ncomponent ") + c.component + "\n" + c.field + "\n", error)) << c.field;
        EXPECT_EQ(error, std::string("Physics.scene:3: ") + c.error) << c.field;
        // All rows share one fixture, so it is cleared before the next scene is built.
        Clear();
    }
}
}  // namespace
