/*
 * Checks the path of a mesh from its text form or a built-in shape, through a written asset file,
 * to a loaded and uploaded mesh. The text tests read straight into a fresh mesh and look at its
 * contents or at the logged problem. The file tests write meshes, resolve them by file name and
 * local identifier through the persistent manager, and compare them with their sources. They all
 * share a fixture that installs a recording graphics device and the mesh id generator, which
 * loading a mesh relies on.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <random>
#include "Tools/metagen/Tests/TestPaths.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Serialize/Tests/PersistenceTestSupport.h"
#include "Tools/ContentBuilder/BuiltinMeshes.h"
#include "Tools/ContentBuilder/MeshSetWriter.h"
#include "Tools/ContentBuilder/MeshText.h"

namespace
{
// The id generator and the device are set up after the base fixture and outlast its teardown.
class MeshContentTest : public PersistenceTest
{
protected:
    void SetUp() override
    {
        PersistenceTest::SetUp();
        CreateMeshIDGenerator();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // The base goes first, while the device and the id generator still exist, so that anything
        // it releases can still use them.
        PersistenceTest::TearDown();
        SetGfxDevice(nullptr);
        DestroyMeshIDGenerator();
    }
    Mesh* NewMesh() { return Keep(static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register))); }
    // Gives null both when nothing resolves and when the object found is not a mesh, so callers
    // assert on the result before using it.
    Mesh* Load(const std::string& file, int64_t localIdentifier)
    {
        return dynamic_cast<Mesh*>(PPtrBase::Resolve(manager->InstanceIdForFileObject(core::string(file.c_str()), localIdentifier)));
    }
    // Installed by address, so it has to live as long as the fixture.
    RecordingGfxDevice device;
};

// A unit square that exercises comments, a name with a space, three- and four-number rows and two
// topologies. The damage test below also starts from this text.
const char* kSample = R"(# a sample
name  Sample Tile   # trailing comment
compression 1
vertices
  0 0 0
  1 0 0
  1 0 1
  0 0 1
end
colors
  1 0 0 1
  0 1 0 1
  0 0 1 1
  1 1 1 0.5
end
uv1
  0 0 0
  1 0 0
  1 1 0
  0 1 1
end
submesh quads
  0 1 2 3
end
submesh lines
  0 2
end
)";

TEST_F(MeshContentTest, TextFormatFillsTheMesh)
{
    Mesh* mesh = NewMesh();
    ASSERT_TRUE(ReadMeshText("sample.mesh", kSample, *mesh));
    EXPECT_STREQ("Sample Tile", mesh->GetObjectName());
    EXPECT_EQ(1, mesh->GetMeshCompression());
    EXPECT_EQ(4u, mesh->GetVertexCount());
    // The uv1 rows hold three numbers each, and the channel takes its dimension from that.
    EXPECT_EQ(3, mesh->GetVertexData().GetChannel(kShaderChannelTexCoord1).dimension);
    ASSERT_EQ(2u, mesh->CountSubMeshes());
    EXPECT_EQ(kPrimitiveQuads, mesh->GetSubMesh(0).topology);
    // The quad's four indices come first at two bytes each, so the lines begin at byte 4 * 2 = 8.
    EXPECT_EQ(8u, mesh->GetSubMesh(1).firstByte);
    // The corners span (0, 0, 0) to (1, 0, 1), which puts the centre halfway along x and z.
    EXPECT_EQ(Vector3f(0.5f, 0, 0.5f), mesh->GetLocalAABB().GetCenter());
}

TEST_F(MeshContentTest, ProblemsNameTheFileAndLine)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"vertices\n0 0 0\n0 0\nend\n", "bad.mesh:3: 'vertices' rows take 3 numbers, this one has 2"},
        {"vertices\n0 0 x\nend\n", "bad.mesh:2: 'x' is not a number"},
        {"vertices\n0 0 0\nend\nshape\n", "bad.mesh:4: unknown keyword 'shape'"},
        {"vertices\n0 0 0\nend\nsubmesh fans\n0\nend\n", "bad.mesh:4: unknown topology 'fans' (triangles, strip, quads, lines, linestrip, points)"},
        {"vertices\n0 0 0\n1 0 0\nend\nsubmesh triangles\n0 1\nend\n", "bad.mesh:5: a triangles submesh needs a multiple of 3 indices, it has 2"},
        {"vertices\n0 0 0\nend\nsubmesh points\n0\n1\nend\n", "bad.mesh:6: index 1.000000 is not a vertex of the mesh (1 vertices)"},
        {"vertices\n0 0 0\nend\nsubmesh points\n1e28\nend\n",
         "bad.mesh:5: index 9999999999999999583119736832.000000 is not a vertex of the mesh (1 vertices)"},
        {"vertices\n0 0 0\nend\nnormals\n0 1 0\n0 1 0\nend\n", "bad.mesh:4: 'normals' has 2 rows for 1 vertices"},
        {"compression 4\nvertices\n0 0 0\nend\n", "bad.mesh:1: 'compression' takes a whole number from 0 to 3"},
        {"vertices\n0 0 0\n", "bad.mesh:1: the 'vertices' block has no 'end'"},
        {"name x\n", "bad.mesh:1: the mesh has no 'vertices' block"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the count of exactly one message from seeing earlier
        // cases.
        LogCapture log;
        Mesh* mesh = NewMesh();
        EXPECT_FALSE(ReadMeshText("bad.mesh", c.text, *mesh)) << c.message;
        EXPECT_EQ(1u, log.Count(c.message)) << c.message << " / " << (log.Lines().empty() ? "" : log.Lines()[0].message);
    }
}

TEST_F(MeshContentTest, WrittenMeshesLoadThroughThePersistentManager)
{
    struct Case
    {
        int compression;
        bool bigEndian;
    };
    // Covers both byte orders with and without compression; the trace number joins the two, so 31
    // is level 3 in big-endian.
    for (const Case& c : {Case{0, false}, Case{0, true}, Case{1, false}, Case{3, true}})
    {
        SCOPED_TRACE(c.compression * 10 + c.bigEndian);
        Mesh* prism = NewMesh();
        BuildHexPrism(*prism);
        prism->SetMeshCompression(uint8_t(c.compression));
        Mesh* plane = NewMesh();
        BuildQuadPlane(*plane);
        const std::string name = "meshes" + std::to_string(c.compression) + (c.bigEndian ? "b" : "l") + ".assets";
        folder.Reserve(name);
        ASSERT_TRUE(WriteMeshFile(folder.Path(), name, {prism, plane}, c.bigEndian));
        // Local identifiers follow the order of the list given to the writer: the prism is 1 and
        // the plane 2.
        Mesh* loadedPrism = Load(name, 1);
        Mesh* loadedPlane = Load(name, 2);
        ASSERT_NE(nullptr, loadedPrism);
        ASSERT_NE(nullptr, loadedPlane);
        EXPECT_STREQ("HexPrism", loadedPrism->GetObjectName());
        EXPECT_EQ(prism->GetVertexCount(), loadedPrism->GetVertexCount());
        EXPECT_EQ(prism->GetSharedMeshData().m_IndexBuffer.size(), loadedPrism->GetSharedMeshData().m_IndexBuffer.size());
        // The bytes are compared with the source mesh in memory, so a big-endian file must have
        // its indices swapped back on loading, and compression must not alter them.
        EXPECT_EQ(0, std::memcmp(prism->GetSharedMeshData().m_IndexBuffer.data(), loadedPrism->GetSharedMeshData().m_IndexBuffer.data(),
                                 prism->GetSharedMeshData().m_IndexBuffer.size()));
        std::vector<Vector3f> expected(prism->GetVertexCount()), read(prism->GetVertexCount());
        prism->GetPositions(expected.data());
        loadedPrism->GetPositions(read.data());
        // Level 3 quantises positions to 10 bits over the range (2 in x): within one step.
        const float tolerance = c.compression == 0 ? 0.0f : 2.0f / 1023.0f;
        for (size_t v = 0; v < expected.size(); ++v)
        {
            EXPECT_NEAR(expected[v].x, read[v].x, tolerance);
            EXPECT_NEAR(expected[v].y, read[v].y, tolerance);
        }
        EXPECT_EQ(kPrimitiveQuads, loadedPlane->GetSubMesh(0).topology);
        // The loader's post-load uploaded the meshes and gave them ids.
        EXPECT_NE(0u, loadedPrism->GetMeshID());
        EXPECT_NE(nullptr, loadedPrism->GetMeshBuffers().streams[0].buffer);
        DeleteLoaded();
    }
}

// Damaged mesh text: every truncation and random byte changes of the sample read as a mesh or fail with the file's
// name and a line; never a fault.
TEST_F(MeshContentTest, DamagedTextReadsOrFailsNamingTheFile)
{
    const std::string good = kSample;
    // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 random(3);
    const char replacements[] = {'0', '9', '-', '.', 'e', ' ', '\n', '#', 'x', '\0'};
    // The first rounds cut the text to every length from 0 up to one short of the whole; the 600
    // after them change bytes in a full copy.
    for (size_t round = 0; round < good.size() + 600; ++round)
    {
        std::string damaged = good;
        if (round < good.size())
            damaged.resize(round);
        else
            for (int changes = 0; changes < 1 + int(round % 4); ++changes)
            {
                // Odd rounds put in characters that matter to the parser, even rounds flip one
                // bit. With round % 4 at 3 there are four replacements, with 2 there are three
                // flips.
                const size_t at = random() % damaged.size();
                damaged[at] = round % 2 ? replacements[random() % sizeof(replacements)] : char(damaged[at] ^ (1u << (random() % 8)));
            }
        LogCapture log;
        Mesh* mesh = NewMesh();
        if (!ReadMeshText("bad.mesh", damaged, *mesh))
        {
            // Asserted rather than expected, because the next line reads the first entry.
            ASSERT_FALSE(log.Lines().empty()) << damaged;
            EXPECT_EQ(log.Lines()[0].message.rfind("bad.mesh:", 0), 0u) << log.Lines()[0].message;
        }
        else
        {
            // Damage may still leave a readable mesh, but then the vertex range of each submesh
            // has to stay inside the vertex array.
            for (uint32_t s = 0; s < mesh->CountSubMeshes(); ++s)
                EXPECT_LE(mesh->GetSubMesh(s).firstVertex + mesh->GetSubMesh(s).vertexCount, mesh->GetVertexCount());
        }
    }
}

// The meshes in the content folder must read without a fault, so a change to the text format that
// breaks them fails here.
TEST_F(MeshContentTest, ContentFolderMeshesRead)
{
    for (const char* name : {"Tile.mesh", "Marker.mesh"})
    {
        Mesh* mesh = NewMesh();
        EXPECT_TRUE(ReadMeshFile(std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_MESHES_DIR")) + "/" + name, *mesh)) << name;
    }
}
}  // namespace

namespace
{
TEST_F(MeshContentTest, LevelObjectDrawsTheMeshAfterLoading)
{
    Mesh* prism = NewMesh();
    BuildHexPrism(*prism);
    std::vector<Object*> objects;
    // Collects the game object and its parts in the list, which is then written to the file after
    // the mesh.
    GameObject* tile = MakeMeshObject("HexTile", *prism, objects);
    folder.Reserve("level.assets");
    ASSERT_TRUE(WriteMeshFile(folder.Path(), "level.assets", {prism}, false, true, objects));
    // The source object is removed first, so the one found next comes from the file. The prism
    // takes identifier 1, which leaves 2 for the first object in the list.
    DestroyGameObjectHierarchy(*tile);
    GameObject* loaded = dynamic_cast<GameObject*>(PPtrBase::Resolve(manager->InstanceIdForFileObject(core::string("level.assets"), 2)));
    ASSERT_NE(nullptr, loaded);
    MeshRenderer* renderer = loaded->FindComponent<MeshRenderer>();
    ASSERT_NE(nullptr, renderer);
    // The renderer's reference to the mesh has to survive the file: both the mesh and the bounds
    // are reached through the loaded renderer.
    Mesh* mesh = renderer->GetCachedMesh();
    ASSERT_NE(nullptr, mesh);
    EXPECT_STREQ("HexPrism", mesh->GetObjectName());
    EXPECT_EQ(mesh->GetLocalAABB(), renderer->GetLocalAABB());
}
}  // namespace
