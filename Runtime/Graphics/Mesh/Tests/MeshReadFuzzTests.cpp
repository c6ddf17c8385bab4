// Mutated streams of meshes our own writer made (raw, compression levels 1 to 3, both byte orders, a
// version-5 layout read by name) and mutated compressed records: reading never crashes, hangs or reads
// outside the data, and what it leaves behind keeps the mesh's invariants.
#include <gtest/gtest.h>
#include <random>
#include "Runtime/Foundation/Utilities/Tests/DamagedBytes.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
// One way to store and read the sample mesh; byName chooses the reader that matches fields by name
// through the type tree.
struct Sample
{
    int compression;
    bool bigEndian;
    bool byName;
};
// The fields are compression level, byte order and reader: {3, false, true} is level 3 in native
// order, read by name.
const Sample kSamples[] = {{0, false, false}, {0, true, false}, {1, false, false}, {2, true, false}, {3, false, true}, {0, true, true}};

class MeshReadFuzzTest : public MeshTestBase
{
protected:
    // Fills several kinds of data at once, so that damage can land in any of them: two submeshes
    // of different topology, normals, one texture set and skin weights. Compression is only set
    // here; it takes effect when the mesh is written.
    Mesh* SampleMesh(int compression)
    {
        Mesh* mesh = MakeMesh(6, {0, 1, 2, 3, 4, 5}, kPrimitiveTriangles);
        mesh->ResizeSubMeshes(2, false);
        const uint16_t strip[4] = {0, 1, 2, 3};
        mesh->SetIndices(strip, 4, 1, kPrimitiveTriangleStrip, Mesh::kIndices16Bit);
        const Vector3f normals[6] = {Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(1, 0, 0),
                                     Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)};
        mesh->SetNormals(normals, 6);
        const float uv[12] = {0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.5f, 0.25f, 0.75f};
        mesh->SetUv(0, uv, 2, 6);
        // The skin has one entry per vertex, six in all, and the two weights of an entry add up to
        // 0.75 + 0.25 = 1.
        mesh->GetSharedMeshData().m_Skin.resize_initialized(6, BoneWeights4());
        for (BoneWeights4& w : mesh->GetSharedMeshData().m_Skin)
        {
            w.weight[0] = 0.75f;
            w.weight[1] = 0.25f;
            w.boneIndex[1] = 3;
        }
        mesh->SetMeshCompression(uint8_t(compression));
        return mesh;
    }
    // Fills the tree along with the bytes, because the by-name reader and the byte swap both need
    // it. For a big-endian sample the mesh's own geometry is swapped too, so the mesh is fit only
    // for writing afterwards.
    dynamic_array<uint8_t> Write(Mesh& mesh, const Sample& sample, TypeTree& tree)
    {
        GenerateTypeTree(static_cast<Object&>(mesh), tree, 0);
        // The other byte order takes two steps: the geometry is swapped inside the mesh before
        // writing, and the written stream is swapped afterwards by walking the type tree.
        if (sample.bigEndian)
            mesh.SwapGeometryBytesForOtherByteOrder();
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter cache(bytes);
        WriteObjectToCache(mesh, cache, 0);
        if (sample.bigEndian)
        {
            EXPECT_TRUE(SwapStreamToOtherByteOrder(tree.Root(), bytes.data(), bytes.size()));
        }
        return bytes;
    }
    void ReadAndCheck(const Sample& sample, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
    {
        // A new mesh for each input keeps the leftovers of one damaged read from hiding or causing
        // a failure in the next.
        Mesh* mesh = NewMesh("");
        MemoryCacheReader cache(bytes);
        const uint32_t flags = sample.bigEndian ? uint32_t(kTransferSwapEndianess) : 0u;
        if (sample.byName)
            ReadObjectByName(*mesh, tree.Root(), cache, 0, bytes.size(), flags, kMemBaseObject);
        else
            ReadObjectFromCache(*mesh, cache, 0, bytes.size(), flags, kMemBaseObject);
        // The invariants come first, since the calls below index the vertices and would turn a bad
        // index into a read outside the data.
        CheckInvariants(*mesh);
        // What was read can be uploaded, drawn from and edited.
        mesh->UploadGpuBuffers();
        dynamic_array<int32_t> triangles(kMemTempAlloc);
        mesh->GetAllTriangles(triangles);
        mesh->RecalculateBounds();
        // This runs hundreds of times per sample, so the mesh is destroyed at once and not left
        // for the end of the test.
        Destroy(mesh);
    }
    // Returns void because the ASSERT macros leave the function with a plain return. A failure
    // therefore ends only this check, and the caller goes on.
    static void CheckInvariants(const Mesh& mesh)
    {
        const SharedMeshData& shared = mesh.GetSharedMeshData();
        for (const SubMesh& sub : shared.m_SubMeshes)
        {
            // The sum is taken in 64 bits: in 32 bits, firstByte 0xFFFFFFFE plus 2 bytes for one
            // index would wrap to 0 and pass.
            ASSERT_LE(uint64_t(sub.firstByte) + 2ull * sub.indexCount, shared.m_IndexBuffer.size());
            // firstByte counts bytes while the pointer steps over 16-bit indices, hence the
            // division by 2.
            const uint16_t* indices = shared.GetIndices() + sub.firstByte / 2;
            for (uint32_t i = 0; i < sub.indexCount; ++i)
                ASSERT_LT(indices[i], mesh.GetVertexCount());
        }
        const VertexData& data = mesh.GetVertexData();
        // A mesh may end up with no vertex data at all; the size is compared with the layout only
        // when there is some.
        if (data.GetDataPtr() != nullptr)
        {
            ASSERT_EQ(data.GetLayoutDataSize(), data.GetDataSize());
        }
    }
};

TEST_F(MeshReadFuzzTest, MutatedMeshStreamsReadWithinBounds)
{
    LogCapture log;
    // The fixed seed gives the same damage on every run, so a failure can be repeated.
    std::mt19937 random(4321);
    for (const Sample& sample : kSamples)
    {
        // The trace packs the sample into one number: level 2, big-endian, not by name shows as
        // 210.
        SCOPED_TRACE(sample.compression * 100 + sample.bigEndian * 10 + sample.byName);
        TypeTree tree;
        Mesh* source = SampleMesh(sample.compression);
        dynamic_array<uint8_t> original = Write(*source, sample, tree);
        // The undamaged stream goes first, which shows that a later failure comes from the damage
        // and not from the sample.
        ReadAndCheck(sample, tree, original);
        ForEachTruncation(original, 7, [&](const dynamic_array<uint8_t>& cut) { ReadAndCheck(sample, tree, cut); });
        for (int round = 0; round < 400; ++round)
        {
            // Each round starts from the original bytes, so damage does not pile up; one round
            // makes 1 to 4 changes.
            dynamic_array<uint8_t> bytes(original);
            const int changes = 1 + int(random() % 4);
            for (int i = 0; i < changes; ++i)
            {
                const size_t at = random() % bytes.size();
                // Half the changes flip one bit, a small step from a valid value, and the rest
                // write a random byte.
                if (random() % 2 == 0)
                    bytes[at] ^= uint8_t(1u << (random() % 8));
                else
                    bytes[at] = uint8_t(random());
            }
            ReadAndCheck(sample, tree, bytes);
        }
    }
}

TEST_F(MeshReadFuzzTest, MutatedCompressedRecordsDecompressWithinBounds)
{
    LogCapture log;
    std::mt19937 random(99);
    Mesh* source = SampleMesh(2);
    CompressedMesh original;
    original.Compress(*source, GetMeshCompressionBits(2));
    for (int round = 0; round < 3000; ++round)
    {
        // The record is copied field by field from the intact one, so each round damages a fresh
        // copy.
        CompressedMesh c;
        c.m_Vertices = original.m_Vertices;
        c.m_UV = original.m_UV;
        c.m_Normals = original.m_Normals;
        c.m_NormalSigns = original.m_NormalSigns;
        c.m_Tangents = original.m_Tangents;
        c.m_TangentSigns = original.m_TangentSigns;
        c.m_FloatColors = original.m_FloatColors;
        c.m_Weights = original.m_Weights;
        c.m_BoneIndices = original.m_BoneIndices;
        c.m_Triangles = original.m_Triangles;
        c.m_UVInfo = original.m_UVInfo;
        // The packed vectors are grouped by type, so one random number can choose the victim
        // within a group.
        PackedBitVectorInt* intTargets[] = {&c.m_NormalSigns, &c.m_TangentSigns, &c.m_Weights, &c.m_BoneIndices, &c.m_Triangles};
        PackedBitVectorFloat* floatTargets[] = {&c.m_Vertices, &c.m_UV, &c.m_Normals, &c.m_Tangents, &c.m_FloatColors};
        const int changes = 1 + int(random() % 3);
        for (int i = 0; i < changes; ++i)
        {
            // Picks 0 to 2 damage an integer vector, 3 to 5 a float vector, 6 the texture set
            // info, and 7 gives the triangle count any 32-bit value.
            const uint32_t pick = random() % 8;
            if (pick < 3)
            {
                PackedBitVectorInt& v = *intTargets[random() % 5];
                // The item count and the bit size change without the data, so the three no longer
                // agree. Bit sizes reach 39, more than a 32-bit value holds. The data is changed
                // only when there is some, since a remainder by zero is undefined.
                if (pick == 0)
                    v.m_NumItems = random() % 64;
                else if (pick == 1)
                    v.m_BitSize = uint8_t(random() % 40);
                else if (!v.m_Data.empty())
                    v.m_Data[random() % v.m_Data.size()] = uint8_t(random());
            }
            else if (pick < 6)
            {
                PackedBitVectorFloat& v = *floatTargets[random() % 5];
                // For floats the data is resized to 0 to 15 bytes, which can leave far less than
                // the item count asks for.
                if (pick == 3)
                    v.m_NumItems = random() % 64;
                else if (pick == 4)
                    v.m_BitSize = uint8_t(random() % 30);
                else
                    v.m_Data.resize_initialized(random() % 16, 0);
            }
            else if (pick == 6)
                c.m_UVInfo = random() & 0xFFFF;
            else
                c.m_Triangles.m_NumItems = random();
        }
        Mesh* target = NewMesh("");
        c.Decompress(*target);
        CheckInvariants(*target);
        const dynamic_array<BoneWeights4>& skin = target->GetSharedMeshData().m_Skin;
        // The skin must be absent or have one entry per vertex, whatever count the damaged record
        // gave.
        EXPECT_TRUE(skin.empty() || skin.size() == target->GetVertexCount());
        Destroy(target);
    }
}
}  // namespace
