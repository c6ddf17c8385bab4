/*
 * Edits small meshes through their setters and checks the result through the getters, the submesh
 * records, the messages sent to the mesh's users and the captured log. Several tests set a refused
 * edit, which logs one exact message, beside a similar one that is accepted. Where a test uses the
 * fixture's own positions, vertex i sits at (i, 2i, 0), and the expected centres follow from that.
 * Index offsets are in bytes, two for each stored index.
 */
#include <gtest/gtest.h>
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"

namespace
{
class MeshEditingTest : public MeshTestBase
{
protected:
    // Copies the list from the temp-memory array into a std::vector, so that a test can compare it
    // with a braced list in one EXPECT_EQ.
    std::vector<int32_t> Triangles(const Mesh& mesh)
    {
        dynamic_array<int32_t> out(kMemTempAlloc);
        mesh.GetAllTriangles(out);
        return std::vector<int32_t>(out.begin(), out.end());
    }
};

TEST_F(MeshEditingTest, VertexLimitAndShrinkingBelowUsedIndices)
{
    std::vector<Vector3f> positions(65536, Vector3f(1, 2, 3));
    Mesh* mesh = NewMesh();
    {
        LogCapture log;
        // The message speaks of 65000, but the limit held here is 65535: 65536 vertices are
        // refused and the mesh stays at 0, while 65535 are taken.
        mesh->SetVertices(positions.data(), 65536);
        EXPECT_EQ(1u, log.Count("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
        EXPECT_EQ(0u, mesh->GetVertexCount());
    }
    mesh->SetVertices(positions.data(), 65535);
    EXPECT_EQ(65535u, mesh->GetVertexCount());

    // The highest index is 3, so the triangle needs four vertices. Three would leave that index
    // past the end, so the call is refused and the count stays 4.
    Mesh* used = MakeMesh(4, {0, 1, 3});
    LogCapture log;
    used->SetVertices(positions.data(), 3);
    EXPECT_EQ(1u, log.Count("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array."));
    EXPECT_EQ(4u, used->GetVertexCount());
    // Without indices nothing refers to a vertex, so shrinking from 4 to 2 is accepted.
    Mesh* free = MakeMesh(4);
    free->SetVertices(positions.data(), 2);
    EXPECT_EQ(2u, free->GetVertexCount());
}

TEST_F(MeshEditingTest, BoundsOnlyOnACountChangeAndNewColoursAreWhite)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    TestObject* receiver = NewReceiver();
    MeshUserNode node(receiver);
    // Enters the receiver among the mesh's users, which is how the messages checked below reach
    // it.
    mesh->AddObjectUser(node);
    EXPECT_EQ(Vector3f(1, 2, 0), mesh->GetLocalAABB().GetCenter());
    const Vector3f far[3] = {Vector3f(10, 10, 10), Vector3f(20, 20, 20), Vector3f(30, 30, 30)};
    // Three vertices replace three, so the mesh keeps its old bounds and sends no bounds message,
    // although the new points lie far outside them.
    mesh->SetVertices(far, 3);
    EXPECT_EQ(Vector3f(1, 2, 0), mesh->GetLocalAABB().GetCenter());
    EXPECT_EQ((std::vector<std::string>{"OnDidModifyMesh"}), MessageNames());

    const ColorRGBA32 red[3] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255)};
    mesh->SetColors32(red, 3);
    const Vector3f four[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(4, 0, 0)};
    // Drops the messages gathered so far, so that the next check sees only those of the call that
    // goes from 3 to 4 vertices.
    ReceivedMeshMessages().clear();
    mesh->SetVertices(four, 4);
    EXPECT_EQ((std::vector<std::string>{"OnDidModifyMesh", "OnDidModifyMeshBounds"}), MessageNames());
    // The count changed, so the bounds were computed anew: x runs from 0 to 4 and the centre is 2.
    EXPECT_EQ(Vector3f(2, 0, 0), mesh->GetLocalAABB().GetCenter());
    ColorRGBA32 colors[4];
    mesh->GetColors32(colors);
    // Vertex 3 is new and was given no colour. Green tells white from red here: 255 for the new
    // vertex, still 0 for vertex 0, so growing kept the old colours.
    EXPECT_EQ(255, colors[3].r);
    EXPECT_EQ(255, colors[3].g);
    EXPECT_EQ(0, colors[0].g);
}

TEST_F(MeshEditingTest, ChannelSettersNameTheChannelWhenTheCountDiffers)
{
    Mesh* mesh = MakeMesh(3);
    const Vector3f normals[2] = {};
    const ColorRGBAf colors[2] = {};
    const float uvs[4] = {};
    LogCapture log;
    mesh->SetNormals(normals, 2);
    mesh->SetColors(colors, 2);
    // The arguments are the set, the data, the floats per vertex and the vertex count. Sets count
    // from 0 but the message counts from 1, so set 2 is reported as uv3.
    mesh->SetUv(2, uvs, 2, 2);
    EXPECT_EQ(1u, log.Count("Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."));
    EXPECT_EQ(1u, log.Count("Mesh.colors is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."));
    EXPECT_EQ(1u, log.Count("Mesh.uv3 is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."));
    // Bit 0 is the position channel: none of the three refused calls added a channel.
    EXPECT_EQ(0x01u, mesh->GetChannelMask());

    const float uv3[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    mesh->SetUv(1, uv3, 3, 3);
    // Texture set 1 lives in channel 4 and keeps the three floats per vertex it was given.
    EXPECT_EQ(3, mesh->GetVertexData().GetChannel(4).dimension);
    // Null data with a count of 0 removes the channel instead of failing the count check.
    mesh->SetUv(1, nullptr, 3, 0);
    EXPECT_EQ(0x01u, mesh->GetChannelMask());
    mesh->SetUv(4, uv3, 3, 3);   // no such set: nothing
    EXPECT_EQ(0x01u, mesh->GetChannelMask());
}

TEST_F(MeshEditingTest, SetIndicesChecksAndMovesLaterSubMeshes)
{
    Mesh* mesh = MakeMesh(4);
    mesh->ResizeSubMeshes(2, false);
    const uint16_t seven[7] = {0, 1, 2, 3, 0, 1, 2};
    {
        LogCapture log;
        // Each refused call breaks one rule: 7 is no multiple of 3, submesh 2 does not exist among
        // two, null comes with a count of 3, and index 4 lies past the last of four vertices.
        EXPECT_FALSE(mesh->SetIndices(seven, 7, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
        EXPECT_EQ(1u, log.Count("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."));
        EXPECT_FALSE(mesh->SetIndices(seven, 6, 2, kPrimitiveTriangles, Mesh::kIndices16Bit));
        EXPECT_EQ(1u, log.Count("Failed setting triangles. Submesh index is out of bounds."));
        EXPECT_FALSE(mesh->SetIndices(nullptr, 3, 0, kPrimitiveTriangles, 0));
        EXPECT_EQ(1u, log.Count("failed setting triangles. triangles is NULL"));
        // Without the 16-bit flag the source indices are read as 32-bit values.
        const uint32_t out[3] = {0, 1, 4};
        EXPECT_FALSE(mesh->SetIndices(out, 3, 0, kPrimitiveTriangles, 0));
        EXPECT_EQ(1u, log.Count("Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 4"));
    }
    // The multiple-of-3 rule is for triangles; as lines, the same seven indices are stored.
    EXPECT_TRUE(mesh->SetIndices(seven, 7, 1, kPrimitiveLines, Mesh::kIndices16Bit));
    const uint32_t triangle[3] = {2, 1, 3};
    // Submesh 0 grows from 0 to 3 indices, so the data of submesh 1 moves to byte 6. The indices 1
    // to 3 give firstVertex 1 and vertexCount 3.
    EXPECT_TRUE(mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles, 0));
    EXPECT_EQ(6u, mesh->GetSubMesh(1).firstByte);
    EXPECT_EQ(1u, mesh->GetSubMesh(0).firstVertex);
    EXPECT_EQ(3u, mesh->GetSubMesh(0).vertexCount);
    dynamic_array<int32_t> indices(kMemTempAlloc);
    mesh->GetIndices(indices, 1);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 0, 1, 2}), std::vector<int32_t>(indices.begin(), indices.end()));
    const uint16_t six[6] = {0, 1, 2, 0, 2, 3};
    // Growing submesh 0 again, from 6 to 12 bytes, must push submesh 1 along without changing its
    // seven indices.
    EXPECT_TRUE(mesh->SetIndices(six, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    EXPECT_EQ(12u, mesh->GetSubMesh(1).firstByte);
    mesh->GetIndices(indices, 1);
    EXPECT_EQ(7u, indices.size());
    EXPECT_EQ(3, indices[3]);
    // Seven line indices make 7 / 2 = 3 whole lines; the odd index is not counted.
    EXPECT_EQ(2u + 3u, mesh->GetPrimitiveCount());   // 2 triangles + 3 lines
}

// Run under the sanitizer build, this is the case that once moved memory from the null start of an empty index list.
TEST_F(MeshEditingTest, NoIndicesOnAnEmptyIndexListSucceedAndTouchNoMemory)
{
    Mesh* mesh = NewMesh();
    ASSERT_EQ(mesh->GetSharedMeshData().m_IndexBuffer.size(), 0u);
    LogCapture log;
    // Null is accepted because the count is 0; with a count of 3 it is refused. Both index widths
    // are tried, and neither may log or grow the list.
    EXPECT_TRUE(mesh->SetIndices(nullptr, 0, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    EXPECT_TRUE(mesh->SetIndices(nullptr, 0, 0, kPrimitiveTriangles, 0));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(mesh->GetSharedMeshData().m_IndexBuffer.size(), 0u);
    EXPECT_EQ(mesh->GetSharedMeshData().m_SubMeshes[0].indexCount, 0u);
    EXPECT_EQ(mesh->GetSharedMeshData().m_SubMeshes[0].vertexCount, 0u);
}

TEST_F(MeshEditingTest, AllTrianglesOfQuadsStripsAndLines)
{
    Mesh* quad = MakeMesh(4, {0, 1, 2, 3}, kPrimitiveQuads);
    // A quad a, b, c, d splits into a, b, c and a, c, d.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 0, 2, 3}), Triangles(*quad));
    Mesh* strip = MakeMesh(4, {0, 1, 2, 3}, kPrimitiveTriangleStrip);
    // The second strip triangle swaps its first two indices, so 1, 2, 3 comes out as 2, 1, 3 and
    // faces the same way as the first.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 2, 1, 3}), Triangles(*strip));
    Mesh* degenerate = MakeMesh(4, {0, 1, 2, 2, 3}, kPrimitiveTriangleStrip);
    // The windows 1, 2, 2 and 2, 2, 3 repeat an index and have no area, so only the first triangle
    // is left.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), Triangles(*degenerate));
    Mesh* lines = MakeMesh(4, {0, 1, 2, 3}, kPrimitiveLines);
    LogCapture log;
    EXPECT_TRUE(Triangles(*lines).empty());
    EXPECT_EQ(1u, log.Count("Failed getting triangles. Submesh topology is lines or points."));
    dynamic_array<int32_t> indices(kMemTempAlloc);
    lines->GetIndices(indices, 3);
    EXPECT_EQ(1u, log.Count("Failed getting indices. Submesh index is out of bounds."));
}

TEST_F(MeshEditingTest, SubMeshResizeAndClearBothWays)
{
    Mesh* mesh = MakeMesh(3, {0, 1, 2});
    mesh->ResizeSubMeshes(3, false);
    // New submeshes start at the end of the index data: three 16-bit indices end at byte 6.
    EXPECT_EQ(6u, mesh->GetSubMesh(2).firstByte);
    mesh->ResizeSubMeshes(0, false);
    EXPECT_EQ(0u, mesh->CountSubMeshes());
    EXPECT_TRUE(mesh->GetSharedMeshData().m_IndexBuffer.empty());

    Mesh* keep = MakeMesh(3, {0, 1, 2});
    keep->AddChannel(kShaderChannelNormal);
    // Clear(true) keeps the channel layout, position and normal as mask 0x03, with zero vertices;
    // Clear(false) drops the layout too. Both leave one submesh.
    keep->Clear(true);
    EXPECT_EQ(0x03u, keep->GetChannelMask());
    EXPECT_EQ(0u, keep->GetVertexCount());
    EXPECT_EQ(1u, keep->CountSubMeshes());
    Mesh* drop = MakeMesh(3, {0, 1, 2});
    drop->Clear(false);
    EXPECT_EQ(0u, drop->GetChannelMask());
    EXPECT_EQ(1u, drop->CountSubMeshes());
    EXPECT_EQ(0u, drop->GetSubMesh(0).indexCount);
}

TEST_F(MeshEditingTest, NormalsAndTransformedCopies)
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0)};
    mesh->SetVertices(positions, 3);
    const uint16_t triangle[3] = {0, 1, 2};
    mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh->RecalculateNormals();
    TypedChannelIterator<Vector3f> n = mesh->GetVertexData().GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    // The edges (0, 1, 0) and (1, 0, 0) have the cross product (0, 0, -1), which is the normal
    // this winding gives.
    EXPECT_EQ(Vector3f(0, 0, -1), n[1]);

    Mesh* copy = NewMesh();
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 2));
    copy->CopyTransformed(*mesh, scale);
    Vector3f p[3];
    copy->GetPositions(p);
    EXPECT_EQ(Vector3f(0, 2, 0), p[1]);
    n = copy->GetVertexData().GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    // The positions double, but the normal keeps its length of 1 under the scale.
    EXPECT_FLOAT_EQ(-1.0f, n[2].z);
    EXPECT_EQ(3u, copy->GetSubMesh(0).indexCount);
}
}  // namespace

namespace
{
class MeshIndexRangeTest : public MeshTestBase
{
};

TEST_F(MeshIndexRangeTest, VertexRangeAndBoundsCheckOverLongIndexRuns)
{
    Mesh* mesh = MakeMesh(40001);
    // Eighteen indices fill two runs of eight and leave two over, so a loop that takes eight at a
    // time also has a remainder to handle.
    std::vector<uint16_t> indices(18, 500);
    indices[9] = 40000;    // above 0x8000, inside the eight-wide run
    indices[15] = 3;
    EXPECT_TRUE(mesh->SetIndices(indices.data(), 18, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    EXPECT_EQ(3u, mesh->GetSubMesh(0).firstVertex);
    // The range is 3 to 40000, so the count is 40000 - 3 + 1 = 39998. Compared as signed 16-bit
    // values, 40000 would be negative and pass for the smallest index.
    EXPECT_EQ(39998u, mesh->GetSubMesh(0).vertexCount);
    // With 40001 vertices the last valid index is 40000, so this one is just past the end and must
    // fail the call.
    indices[2] = 40001;
    LogCapture log;
    EXPECT_FALSE(mesh->SetIndices(indices.data(), 18, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    EXPECT_EQ(1u, log.Lines().size());
}
}  // namespace
