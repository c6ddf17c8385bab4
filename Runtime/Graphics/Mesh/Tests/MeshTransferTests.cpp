/*
 * Checks how a mesh is written to a byte stream and read back, either straight from the stream or
 * by field name through a type tree. The tests build a known mesh with Sample or MakeMesh, store
 * it with Write, and compare what is restored with the source or with expected values. Probe and
 * old-layout structs share the type name "Mesh", so they can read part of a stored mesh or produce
 * stored data that Mesh has to convert. Big-endian input is made in two steps, geometry blocks
 * first and the remaining values along the tree second.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/GfxDevice/MeshData/VertexDataTransfer.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/MeshRecordTransfers.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
// Fields of a stored mesh read by name on their own.
struct StoredFieldsProbe
{
    dynamic_array<uint8_t> m_IndexBuffer{kMemTempAlloc};
    dynamic_array<BoneWeights4> m_Skin{kMemTempAlloc};
    VertexData m_VertexData;
    CompressedMesh compressed;
    dynamic_array<uint8_t> m_BakedConvexCollisionMesh{kMemTempAlloc};
    dynamic_array<uint8_t> m_BakedTriangleCollisionMesh{kMemTempAlloc};
    static const char* GetTypeString() { return "Mesh"; }
    // These are only some of the mesh's fields, so a probe must be read by name through a tree;
    // taken straight from the stream, the fields would not line up with the bytes.
    template<class T>
    void Transfer(T& transfer)
    {
        VELMO_TRANSFER(m_IndexBuffer);
        VELMO_TRANSFER(m_Skin);
        VELMO_TRANSFER(m_VertexData);
        TransferField(transfer, "m_CompressedMesh", compressed);
        VELMO_TRANSFER(m_BakedConvexCollisionMesh);
        VELMO_TRANSFER(m_BakedTriangleCollisionMesh);
    }
};

// Version 5 stored its channels as arrays and its submeshes at version 1 with "isTriStrip".
struct OldSubMesh
{
    uint32_t firstByte = 0, indexCount = 0, isTriStrip = 0, firstVertex = 0, vertexCount = 0;
    static const char* GetTypeString() { return "SubMesh"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        VELMO_TRANSFER(firstByte);
        VELMO_TRANSFER(indexCount);
        VELMO_TRANSFER(isTriStrip);
        VELMO_TRANSFER(firstVertex);
        VELMO_TRANSFER(vertexCount);
    }
};
struct OldVector3
{
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "Vector3f"; }
    template<class T>
    void Transfer(T& transfer)
    {
        VELMO_TRANSFER(x);
        VELMO_TRANSFER(y);
        VELMO_TRANSFER(z);
    }
};
struct OldVector2
{
    float x = 0, y = 0;
    static const char* GetTypeString() { return "Vector2f"; }
    template<class T>
    void Transfer(T& transfer)
    {
        VELMO_TRANSFER(x);
        VELMO_TRANSFER(y);
    }
};
// Writes a version 5 root with a separate array per channel. An array left empty is still part of
// the tree and the stream, which lets a test store a mesh without normals.
struct OldMesh
{
    core::string m_Name;
    dynamic_array<OldSubMesh> m_SubMeshes{kMemTempAlloc};
    dynamic_array<uint8_t> m_IndexBuffer{kMemTempAlloc};
    dynamic_array<OldVector3> m_Vertices{kMemTempAlloc};
    dynamic_array<OldVector2> m_UV{kMemTempAlloc};
    dynamic_array<OldVector3> m_Normals{kMemTempAlloc};
    static const char* GetTypeString() { return "Mesh"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(5);
        VELMO_TRANSFER(m_Name);
        VELMO_TRANSFER(m_SubMeshes);
        VELMO_TRANSFER(m_IndexBuffer);
        VELMO_TRANSFER(m_Vertices);
        VELMO_TRANSFER(m_UV);
        VELMO_TRANSFER(m_Normals);
    }
};

// A version 8 root holding just a name and a compression level of 1: it announces compressed
// geometry but brings no compressed record to decode.
struct WithoutRecord
{
    core::string m_Name;
    uint8_t m_MeshCompression = 1;
    static const char* GetTypeString() { return "Mesh"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(8);
        VELMO_TRANSFER(m_Name);
        VELMO_TRANSFER(m_MeshCompression);
    }
};

// Fills the probe's fields where names match the tree, which has to describe the layout that
// produced the bytes.
bool ReadProbe(const TypeTree& tree, const dynamic_array<uint8_t>& bytes, StoredFieldsProbe& probe)
{
    MemoryCacheReader cache(bytes);
    return ReadByName(probe, tree.Root(), cache, 0, bytes.size());
}

class MeshTransferTest : public MeshTestBase
{
protected:
    // The flags choose the form: with 0, a mesh with compression set is stored compressed; with
    // kTransferSkipOwnerBoundFields it stays raw.
    dynamic_array<uint8_t> Write(Mesh& mesh, uint32_t flags = 0)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter cache(bytes);
        EXPECT_GE(WriteObjectToCache(mesh, cache, flags), 0);
        return bytes;
    }
    // Reads without a tree, so the bytes must follow the current Mesh layout. A failed read fails
    // the test; StoredGeometryIsCheckedOnRead calls the reader itself and does not judge its
    // result.
    Mesh* Read(const dynamic_array<uint8_t>& bytes, uint32_t flags = 0)
    {
        Mesh* mesh = NewMesh("");
        MemoryCacheReader cache(bytes);
        EXPECT_TRUE(ReadObjectFromCache(*mesh, cache, 0, bytes.size(), flags, kMemBaseObject));
        return mesh;
    }
    // Passing into reads over a mesh that already has geometry, which shows what a partial stream
    // leaves untouched. The result of the read is not checked here, so callers have to inspect the
    // mesh.
    Mesh* ReadByTree(const TypeTree& tree, const dynamic_array<uint8_t>& bytes, uint32_t flags = 0, Mesh* into = nullptr)
    {
        Mesh* mesh = into != nullptr ? into : NewMesh("");
        MemoryCacheReader cache(bytes);
        ReadObjectByName(*mesh, tree.Root(), cache, 0, bytes.size(), flags, kMemBaseObject);
        return mesh;
    }
    // A mesh with positions, normals, tangents, colours, one UV set and a quad submesh.
    Mesh* Sample()
    {
        Mesh* mesh = MakeMesh(4, {0, 1, 2, 3}, kPrimitiveQuads);
        const Vector3f normals[4] = {Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 0.6f, -0.8f)};
        mesh->SetNormals(normals, 4);
        // The second tangent has w 0, neither 1 nor -1, to exercise what compression does with a
        // missing sign.
        const Vector4f tangents[4] = {Vector4f(1, 0, 0, 1), Vector4f(1, 0, 0, 0), Vector4f(0, 1, 0, -1), Vector4f(0, 0, 1, 1)};
        mesh->SetTangents(tangents, 4);
        const ColorRGBA32 colors[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255),
                                       ColorRGBA32(10, 20, 30, 40)};
        mesh->SetColors32(colors, 4);
        const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 0.5f};
        mesh->SetUv(0, uvs, 2, 4);
        Matrix4x4f pose;
        // Each element holds its own index, so a transposed matrix shows up: row 2, column 0 is
        // element 2 in memory, while a transposed one would give 8 there.
        for (int i = 0; i < 16; ++i)
            pose.m_Data[i] = float(i);
        mesh->GetSharedMeshData().m_BindPose.push_back(pose);
        return mesh;
    }
    // Sizes are compared before each memcmp and && stops at the first mismatch, so neither buffer
    // is read past its end. Submeshes, bounds and names are not compared; tests check those
    // separately.
    static bool SameGeometry(const Mesh& a, const Mesh& b)
    {
        const VertexData& x = a.GetVertexData();
        const VertexData& y = b.GetVertexData();
        return x.GetDataSize() == y.GetDataSize() && x.GetChannelMask() == y.GetChannelMask() &&
               std::memcmp(x.GetDataPtr(), y.GetDataPtr(), x.GetDataSize()) == 0 &&
               a.GetSharedMeshData().m_IndexBuffer.size() == b.GetSharedMeshData().m_IndexBuffer.size() &&
               std::memcmp(a.GetSharedMeshData().m_IndexBuffer.data(), b.GetSharedMeshData().m_IndexBuffer.data(),
                           a.GetSharedMeshData().m_IndexBuffer.size()) == 0;
    }
};

TEST_F(MeshTransferTest, RawRoundTripInBothByteOrdersAndByTree)
{
    Mesh* source = Sample();
    dynamic_array<uint8_t> bytes = Write(*source);
    Mesh* read = Read(bytes);
    EXPECT_TRUE(SameGeometry(*source, *read));
    EXPECT_EQ(kPrimitiveQuads, read->GetSubMesh(0).topology);
    EXPECT_EQ(source->GetLocalAABB(), read->GetLocalAABB());
    EXPECT_EQ(2.0f, read->GetSharedMeshData().m_BindPose[0].Get(2, 0));

    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*source), tree, 0);
    EXPECT_EQ(8, tree.Root().Node().m_Version);
    EXPECT_TRUE(SameGeometry(*source, *ReadByTree(tree, bytes)));

    // The big-endian file of the same mesh: blocks in that order, then every value along the tree.
    Mesh* swappedSource = Sample();
    // A second mesh is swapped so that source stays in native order for the comparisons. The mesh
    // has to swap its own blocks because the pass along the tree leaves byte blocks as they are.
    swappedSource->SwapGeometryBytesForOtherByteOrder();
    dynamic_array<uint8_t> big = Write(*swappedSource);
    ASSERT_TRUE(SwapStreamToOtherByteOrder(tree.Root(), big.data(), big.size()));
    EXPECT_TRUE(SameGeometry(*source, *Read(big, kTransferSwapEndianess)));
    EXPECT_TRUE(SameGeometry(*source, *ReadByTree(tree, big, kTransferSwapEndianess)));
}

TEST_F(MeshTransferTest, MatrixRowsAndEmptyCompressedRecordOfARawMesh)
{
    Mesh* source = Sample();
    dynamic_array<uint8_t> bytes = Write(*source);
    // The stream carries 0, 4, 8, 12, 1, 5 ... for the pose whose memory holds 0 .. 15.
    const float expected[4] = {0, 4, 8, 12};
    bool found = false;
    // The matrix's offset is not known, so every 4-byte position is tried; the bound at + 16 keeps
    // the comparison inside the stream.
    for (size_t at = 0; at + 16 <= bytes.size() && !found; at += 4)
        found = std::memcmp(bytes.data() + at, expected, 16) == 0;
    EXPECT_TRUE(found);

    // The compressed record of a raw mesh is ten empty vectors and "m_UVInfo" 0; baked arrays are empty.
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*source), tree, 0);
    StoredFieldsProbe probe;
    // Preset to nonzero so that the zeros expected below must have been read and cannot be
    // defaults.
    probe.compressed.m_UVInfo = 99;
    probe.compressed.m_Vertices.m_NumItems = 5;
    ASSERT_TRUE(ReadProbe(tree, bytes, probe));
    EXPECT_EQ(0u, probe.compressed.m_UVInfo);
    EXPECT_EQ(0u, probe.compressed.m_Vertices.m_NumItems);
    EXPECT_TRUE(probe.compressed.m_Triangles.m_Data.empty());
    EXPECT_EQ(0, probe.compressed.m_FloatColors.m_BitSize);
    EXPECT_TRUE(probe.m_BakedConvexCollisionMesh.empty());
    EXPECT_TRUE(probe.m_BakedTriangleCollisionMesh.empty());
    EXPECT_EQ(8u, probe.m_IndexBuffer.size());
}

TEST_F(MeshTransferTest, CompressedWritesTemporariesAndClonesStayRaw)
{
    Mesh* source = Sample();
    // With compression on, the same mesh gives two streams: a plain write packs the geometry, a
    // clone write keeps it raw and larger.
    source->SetMeshCompression(1);
    dynamic_array<uint8_t> compressedBytes = Write(*source);
    dynamic_array<uint8_t> clonedBytes = Write(*source, kTransferSkipOwnerBoundFields);
    EXPECT_LT(compressedBytes.size(), clonedBytes.size());

    Mesh* clone = Read(clonedBytes, kTransferSkipOwnerBoundFields);
    EXPECT_TRUE(SameGeometry(*source, *clone));
    EXPECT_EQ(1, clone->GetMeshCompression());

    Mesh* read = Read(compressedBytes);
    ASSERT_EQ(4u, read->GetVertexCount());
    EXPECT_EQ(source->GetChannelMask(), read->GetChannelMask());
    Vector3f p[4];
    read->GetPositions(p);
    // Vertex 3 was made as (3, 6, 0). The tolerance is two parts in 1048575 of each axis' extent,
    // which is 3 in x and 6 in y, because packed positions are not bit-exact.
    EXPECT_NEAR(3.0f, p[3].x, 3.0f / 1048575 * 2);
    EXPECT_NEAR(6.0f, p[3].y, 6.0f / 1048575 * 2);
    dynamic_array<int32_t> triangles(kMemTempAlloc);
    read->GetIndices(triangles, 0);
    EXPECT_EQ(4u, triangles.size());
    ColorRGBA32 colors[4];
    read->GetColors32(colors);
    EXPECT_EQ(40, colors[3].a);
    EXPECT_EQ(kChannelFormatColor, read->GetVertexData().GetChannel(kShaderChannelColor).format);
    TypedChannelIterator<Vector4f> tangents = read->GetVertexData().GetChannelIterator<Vector4f>(kShaderChannelTangent, kChannelFormatFloat, 4);
    EXPECT_EQ(-1.0f, tangents[1].w);   // w 0 comes back as -1
    TypedChannelIterator<Vector3f> normals = read->GetVertexData().GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    // This normal, (0, 0.6, -0.8), is the only one with a negative z, so the sign has to survive
    // as well as the size.
    EXPECT_NEAR(-0.8f, normals[3].z, 0.01f);

    // The compressed stream holds empty raw fields and the filled record.
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*source), tree, 0);
    StoredFieldsProbe probe;
    ASSERT_TRUE(ReadProbe(tree, compressedBytes, probe));
    EXPECT_TRUE(probe.m_IndexBuffer.empty());
    EXPECT_TRUE(probe.m_Skin.empty());
    EXPECT_EQ(0u, probe.m_VertexData.GetVertexCount());
    // 4 vertices times 3 coordinates make 12 items; the quad's 4 indices are counted next.
    EXPECT_EQ(12u, probe.compressed.m_Vertices.m_NumItems);
    EXPECT_EQ(4u, probe.compressed.m_Triangles.m_NumItems);
    EXPECT_EQ(0x5u, probe.compressed.m_UVInfo);   // set 0 present (4), dimension 2 (1)

    // A type-tree read of a compressed mesh whose stored data lack the record leaves the geometry alone.
    WithoutRecord stub;
    dynamic_array<uint8_t> stubBytes(kMemTempAlloc);
    ASSERT_TRUE(WriteToMemory(stub, stubBytes));
    TypeTree stubTree;
    GenerateTypeTree(stub, stubTree);
    // kept already has geometry and is read over; reference is an untouched twin for the
    // comparison.
    Mesh* kept = Sample();
    Mesh* reference = Sample();
    ReadByTree(stubTree, stubBytes, 0, kept);
    EXPECT_EQ(1, kept->GetMeshCompression());
    EXPECT_TRUE(SameGeometry(*reference, *kept));
}

TEST_F(MeshTransferTest, OldStoredVersionsConvert)
{
    OldMesh old;
    old.m_Name = "old";
    // Makes two submeshes: 7 has to become a triangle strip and 0 a triangle list, so the old
    // field works as a flag and not as a topology number.
    for (uint32_t strip : {7u, 0u})
    {
        OldSubMesh sub;
        sub.indexCount = 3;
        sub.isTriStrip = strip;
        // Counted in bytes, not indices: the second submesh starts after the first one's three
        // 16-bit indices, 3 * 2 = 6.
        sub.firstByte = old.m_SubMeshes.empty() ? 0 : 6;
        sub.vertexCount = 3;
        old.m_SubMeshes.push_back(sub);
    }
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 0};
    old.m_IndexBuffer.resize_uninitialized(12);
    std::memcpy(old.m_IndexBuffer.data(), indices, 12);
    for (int i = 0; i < 3; ++i)
        old.m_Vertices.push_back(OldVector3{float(i), 1, 2});
    // One UV for three vertices: vertex 0 gets (0.5, 0.25), and the vertices without a stored
    // value must read as zero.
    old.m_UV.push_back(OldVector2{0.5f, 0.25f});
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteToMemory(old, bytes));
    TypeTree tree;
    GenerateTypeTree(old, tree);
    Mesh* read = ReadByTree(tree, bytes);
    EXPECT_EQ(3u, read->GetVertexCount());
    // Bit 0 is the position channel. An array stored with no elements must not create a channel.
    EXPECT_EQ(uint32_t(1u | (1u << kShaderChannelTexCoord0)), read->GetChannelMask());   // no normals stored
    EXPECT_EQ(kPrimitiveTriangleStrip, read->GetSubMesh(0).topology);
    EXPECT_EQ(kPrimitiveTriangles, read->GetSubMesh(1).topology);
    TypedChannelIterator<Vector2f> uv = read->GetVertexData().GetChannelIterator<Vector2f>(kShaderChannelTexCoord0, kChannelFormatFloat, 2);
    EXPECT_EQ(0.5f, uv[0].x);
    EXPECT_EQ(0.0f, uv[1].x);   // only as many as stored
    Vector3f p[3];
    read->GetPositions(p);
    EXPECT_EQ(Vector3f(2, 1, 2), p[2]);
}

TEST_F(MeshTransferTest, StoredGeometryIsCheckedOnRead)
{
    struct Case
    {
        const char* what;
        void (*spoil)(SharedMeshData&);
    };
    // Each entry breaks one rule of a mesh with 4 vertices and 6 indices: a submesh claiming 50
    // indices, a topology value that is refused, an index 40 beyond the last vertex 3, and vertex
    // data 4 bytes shorter than the layout needs.
    const Case cases[] = {
        {"range", [](SharedMeshData& s) { s.m_SubMeshes[0].indexCount = 50; }},
        {"topology", [](SharedMeshData& s) { s.m_SubMeshes[0].topology = 9; }},
        {"index", [](SharedMeshData& s) { s.GetIndices()[1] = 40; }},
        {"data size", [](SharedMeshData& s) { s.vertexData.ReallocateData(s.vertexData.GetDataSize() - 4); }},
    };
    for (const Case& c : cases)
    {
        Mesh* source = MakeMesh(4, {0, 1, 2, 3, 0, 2});
        source->SetObjectName("Broken");
        // Gives the mesh baked data to lose; without it the last check of the loop would pass for
        // nothing.
        source->GetCollisionCache().GetBakedTriangleBytes().push_back(7);
        c.spoil(source->GetSharedMeshData());
        dynamic_array<uint8_t> bytes = Write(*source);
        // Capture starts after the write, so the one line counted comes from the read.
        LogCapture log;
        Mesh* read = NewMesh("");
        MemoryCacheReader cache(bytes);
        ReadObjectFromCache(*read, cache, 0, bytes.size(), 0, kMemBaseObject);
        ASSERT_EQ(1u, log.Lines().size()) << c.what;
        // The mesh being read started with an empty name, so finding 'Broken' shows that the
        // stored name is in place by the time the report is made.
        EXPECT_NE(std::string::npos, log.Lines()[0].message.find("Mesh 'Broken' is corrupt")) << c.what;
        // A refused mesh ends up like a new one, with no vertices and one empty submesh.
        EXPECT_EQ(0u, read->GetVertexCount()) << c.what;
        EXPECT_EQ(1u, read->CountSubMeshes()) << c.what;
        EXPECT_EQ(0u, read->GetSubMesh(0).indexCount) << c.what;
        EXPECT_TRUE(read->GetSharedMeshData().m_IndexBuffer.empty()) << c.what;
        // Collision data baked from the refused geometry are dropped with it.
        EXPECT_TRUE(read->GetCollisionCache().GetBakedTriangleBytes().empty()) << c.what;
    }
}

// The baked collision data are kept with the mesh and written again as they were read, in either byte order.
TEST_F(MeshTransferTest, BakedCollisionDataAreStoredAndReadBack)
{
    const auto baked = [](Mesh* mesh) {
        // Four unequal bytes reveal a wrong swap: treated as one 32-bit value they would come back
        // as 250, 3, 2, 1.
        for (uint8_t b : {1, 2, 3, 250})
            mesh->GetCollisionCache().GetBakedTriangleBytes().push_back(b);
        mesh->GetCollisionCache().GetBakedConvexBytes().push_back(9);
        return mesh;
    };
    Mesh* source = baked(Sample());
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*source), tree, 0);
    // The big-endian file: geometry blocks in that order, then every value along the tree (byte blocks stay).
    Mesh* swapped = baked(Sample());
    swapped->SwapGeometryBytesForOtherByteOrder();
    dynamic_array<uint8_t> big = Write(*swapped);
    ASSERT_TRUE(SwapStreamToOtherByteOrder(tree.Root(), big.data(), big.size()));
    for (Mesh* read : {Read(Write(*source)), ReadByTree(tree, big, kTransferSwapEndianess)})
    {
        const MeshCollisionCache& cache = read->GetCollisionCache();
        EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 250}), std::vector<uint8_t>(cache.GetBakedTriangleBytes().begin(), cache.GetBakedTriangleBytes().end()));
        EXPECT_EQ(std::vector<uint8_t>{9}, std::vector<uint8_t>(cache.GetBakedConvexBytes().begin(), cache.GetBakedConvexBytes().end()));
        // Writing the restored mesh again must neither lose nor add data; only the sizes are
        // compared.
        EXPECT_EQ(Write(*source).size(), Write(*read).size());
    }
}
}  // namespace
