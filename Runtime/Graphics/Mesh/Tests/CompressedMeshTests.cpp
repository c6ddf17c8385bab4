/*
 * Checks how a mesh's channels are packed into bit vectors and unpacked again. Some tests drive
 * PackFloats and PackInts directly. Others fill a record through Compress or by hand and read it
 * back with Decompress into a second mesh. Expected values are worked out from the bit counts, so
 * a change in rounding, in the bit size rule or in the order of stored items shows up here. The
 * refusal test starts from a valid record, spoils one part of it, and requires the target mesh to
 * stay as it was.
 */
#include <gtest/gtest.h>
#include <limits>
#include <cmath>
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"

namespace
{
class CompressedMeshTest : public MeshTestBase
{
protected:
    // A mesh of count vertices; skin given per vertex when not empty.
    Mesh* SkinnedMesh(const std::vector<BoneWeights4>& skin)
    {
        Mesh* mesh = MakeMesh(uint32_t(skin.size()));
        // Cleared before filling, so that the skin ends with exactly one entry per vertex, in the
        // order given.
        mesh->GetSharedMeshData().m_Skin.clear();
        for (const BoneWeights4& w : skin)
            mesh->GetSharedMeshData().m_Skin.push_back(w);
        return mesh;
    }
    static std::vector<uint32_t> Ints(const PackedBitVectorInt& v)
    {
        // UnpackInts writes through a bare pointer, so the buffer must already hold m_NumItems
        // values. A refused unpack is reported here but does not stop the calling test.
        std::vector<uint32_t> out(v.m_NumItems);
        EXPECT_TRUE(v.UnpackInts(out.data()));
        return out;
    }
    static BoneWeights4 Weights(float a, float b, float c, float d)
    {
        BoneWeights4 w;
        w.weight[0] = a;
        w.weight[1] = b;
        w.weight[2] = c;
        w.weight[3] = d;
        // Bones 10 to 13 differ from the slot numbers 0 to 3, so a slot number stored in place of
        // a bone index would be noticed.
        for (int i = 0; i < 4; ++i)
            w.boneIndex[i] = 10 + i;
        return w;
    }
};

// With adjust on, the bit count follows the width of the range: a width of 2 raises 16 bits to 17,
// a width of 0.5 lowers them to 15, and a width of 1000 raises 20 bits no further than 24. Equal
// ends need 0 bits. With adjust off, the 10 bits asked for are kept even though the width is 2.
TEST_F(CompressedMeshTest, BitSizesFollowTheRange)
{
    struct Case
    {
        float low, high;
        int bits;
        bool adjust;
        int expected;
    };
    const Case cases[] = {
        {0.0f, 2.0f, 16, true, 17}, {0.0f, 0.5f, 16, true, 15}, {0.0f, 1000.0f, 20, true, 24}, {3.0f, 3.0f, 16, true, 0},
        {-1.0f, 1.0f, 10, false, 10},
    };
    for (const Case& c : cases)
    {
        const float values[3] = {c.low, (c.low + c.high) / 2, c.high};
        PackedBitVectorFloat packed;
        // One group of three floats, so low, middle and high share a single range.
        packed.PackFloats(values, 3, 12, 1, c.bits, c.adjust);
        EXPECT_EQ(c.expected, packed.m_BitSize) << c.high;
        // Values are packed without padding between them and the total is rounded up to whole
        // bytes: three values of 17 bits are 51 bits, which take 7 bytes.
        EXPECT_EQ((c.expected * 3 + 7) / 8, int(packed.m_Data.size()));
        float out[3];
        ASSERT_TRUE(packed.UnpackFloats(out, 3, 12, 0, 1));
        EXPECT_EQ(c.low, out[0]);
        // The tolerance is one quantisation step, 2 / 131071 for the first row. With 0 bits the
        // divisor would be 0, so that row must match exactly.
        EXPECT_NEAR(c.high, out[2], c.expected == 0 ? 0.0f : (c.high - c.low) / float((1u << c.expected) - 1));
    }
    PackedBitVectorInt ints;
    const uint32_t zeros[3] = {0, 0, 0};
    ints.PackInts(zeros, 3);
    EXPECT_EQ(0, ints.m_BitSize);
    const uint32_t small[6] = {0, 1, 2, 3, 4, 5};
    // The largest value decides the size: 5 needs 3 bits. Packing into the same object again
    // replaces the zeros packed before.
    ints.PackInts(small, 6);
    EXPECT_EQ(3, ints.m_BitSize);
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 4, 5}), Ints(ints));
}

// Such a range is stored with 0 bits and a width of 0, so that unpacking yields the start for
// every value. The start is the smallest value, or 0 when that is itself infinite: -inf, 1, 2
// reads back as 0, 0, 0, while 1, 2, inf reads back as 1, 1, 1.
TEST_F(CompressedMeshTest, RangesThatCannotBeQuantisedPackAsAConstant)
{
    const float big = std::numeric_limits<float>::max(), inf = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min();
    struct Case
    {
        float values[3];
        bool adjust;
        float start;
    };
    // A range whose reciprocal overflows, an overflowing range, infinite ends: each once multiplied 0 by infinity or
    // converted infinity to an integer.
    const Case cases[] = {
        {{0.0f, tiny, tiny}, true, 0.0f}, {{0.0f, tiny, 0.0f}, false, 0.0f}, {{-big, 0.0f, big}, true, -big},
        {{-big, 0.0f, big}, false, -big}, {{-inf, 1.0f, 2.0f}, true, 0.0f}, {{1.0f, 2.0f, inf}, false, 1.0f},
    };
    for (const Case& c : cases)
    {
        PackedBitVectorFloat packed;
        packed.PackFloats(c.values, 3, 12, 1, 16, c.adjust);
        EXPECT_EQ(0, packed.m_BitSize) << c.values[0] << " " << c.values[2];
        EXPECT_EQ(0.0f, packed.m_Range);
        float out[3];
        ASSERT_TRUE(packed.UnpackFloats(out, 3, 12, 0, 1));
        for (float v : out)
            EXPECT_EQ(c.start, v);
    }
    // A NaN among finite values packs as the start of their range.
    const float withNaN[3] = {1.0f, std::numeric_limits<float>::quiet_NaN(), 3.0f};
    PackedBitVectorFloat packed;
    // The NaN has no part in finding the range, which runs from 1 to 3. Both ends survive the 8
    // bits exactly, and the NaN shares the code of the 1.
    packed.PackFloats(withNaN, 3, 12, 1, 8, false);
    EXPECT_EQ(8, packed.m_BitSize);
    float out[3];
    ASSERT_TRUE(packed.UnpackFloats(out, 3, 12, 0, 1));
    EXPECT_EQ(1.0f, out[0]);
    EXPECT_EQ(1.0f, out[1]);
    EXPECT_EQ(3.0f, out[2]);
}

// Weights are stored in 31sts, and a vertex's list ends once its sum reaches 31 or three weights
// are written. Halves become 15 and 16. Quarters become 7, 7, 7, and the fourth is not stored,
// because it is the rest: 31 - 21 = 10.
TEST_F(CompressedMeshTest, SkinWeightsKeepFiveBitsAndTheRemainder)
{
    Mesh* mesh = SkinnedMesh({Weights(0.5f, 0.5f, 0, 0), Weights(0.25f, 0.25f, 0.25f, 0.25f), Weights(0, 0, 0, 0)});
    CompressedMesh compressed;
    compressed.Compress(*mesh, GetMeshCompressionBits(1));
    EXPECT_EQ((std::vector<uint32_t>{15, 16, 7, 7, 7, 31}), Ints(compressed.m_Weights));
    // Bone indices cover the unstored fourth weight too: two for the first vertex, four for the
    // second and one for the third, seven against six stored weights.
    EXPECT_EQ((std::vector<uint32_t>{10, 11, 10, 11, 12, 13, 10}), Ints(compressed.m_BoneIndices));

    Mesh* read = NewMesh();
    ASSERT_TRUE(compressed.Decompress(*read));
    const dynamic_array<BoneWeights4>& skin = read->GetSharedMeshData().m_Skin;
    ASSERT_EQ(3u, skin.size());
    EXPECT_FLOAT_EQ(15.0f / 31, skin[0].weight[0]);
    EXPECT_FLOAT_EQ(16.0f / 31, skin[0].weight[1]);
    EXPECT_EQ(0.0f, skin[0].weight[2]);
    EXPECT_FLOAT_EQ(10.0f / 31, skin[1].weight[3]);
    EXPECT_EQ(13, skin[1].boneIndex[3]);
    // A vertex without any weight was stored as a full 31 on its first bone, so it comes back
    // bound to bone 10 instead of weightless.
    EXPECT_EQ(1.0f, skin[2].weight[0]);
    EXPECT_EQ(10, skin[2].boneIndex[0]);
    // Skinned meshes are laid out in the two fixed streams.
    EXPECT_EQ(0x01u, read->GetVertexData().GetStream(0).channelMask);
}

// The record is filled by hand here, which allows inputs such as an overlong normal. Normals and
// tangents store x and y per vertex, and the sign items supply what is needed to rebuild the rest.
TEST_F(CompressedMeshTest, NormalsTangentsColoursAndTwoUvSets)
{
    const uint32_t vc = 2;
    CompressedMesh compressed;
    const float positions[6] = {0, 0, 0, 1, 1, 1};
    compressed.m_Vertices.PackFloats(positions, 3, 12, int(vc), 20, false);
    // x² + y² > 1 for the second normal.
    const float normals[4] = {0.6f, 0.0f, 0.9f, 0.9f};
    compressed.m_Normals.PackFloats(normals, 2, 8, int(vc), 10, false);
    const uint32_t normalSigns[2] = {1, 0};
    compressed.m_NormalSigns.PackInts(normalSigns, 2);
    const float tangents[4] = {1, 0, 0, 1};
    compressed.m_Tangents.PackFloats(tangents, 2, 8, int(vc), 10, false);
    // Two signs per vertex, first for z and then for w. The first vertex has 0, 0, hence a w of -1
    // and a z that is not positive.
    const uint32_t tangentSigns[4] = {0, 0, 1, 1};
    compressed.m_TangentSigns.PackInts(tangentSigns, 4);
    const float colors[8] = {1.5f, 0, 0, 1, 0, 0, 0, 1};
    compressed.m_FloatColors.PackFloats(colors, 4, 16, int(vc), 8, false);
    const float uvs[8] = {0, 0, 1, 1, 0.5f, 0.5f, 0.25f, 0.75f};
    // Packed as one flat run of eight floats: four for the first set, then four for the second.
    // The second set therefore starts at 0.5, 0.5 and ends at 0.25, 0.75.
    compressed.m_UV.PackFloats(uvs, 8, 0, 1, 16, true);
    Mesh* mesh = NewMesh();
    ASSERT_TRUE(compressed.Decompress(*mesh));
    ASSERT_EQ(2u, mesh->GetVertexCount());
    const VertexData& data = mesh->GetVertexData();
    TypedChannelIterator<Vector3f> n = data.GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    // z is rebuilt from the unit length: sqrt(1 - 0.6 * 0.6) = 0.8, positive because its sign item
    // is 1.
    EXPECT_NEAR(0.8f, n[0].z, 0.01f);
    // With 0.81 + 0.81 there is nothing left for z, so z becomes 0 and x and y are scaled back to
    // unit length, about 0.707 each.
    EXPECT_NEAR(std::sqrt(0.5f), n[1].x, 0.01f);
    // The sign item is 0, so z may come back as negative zero; fabs keeps the check independent of
    // that.
    EXPECT_EQ(0.0f, std::fabs(n[1].z));
    TypedChannelIterator<Vector4f> t = data.GetChannelIterator<Vector4f>(kShaderChannelTangent, kChannelFormatFloat, 4);
    EXPECT_EQ(-1.0f, t[0].w);
    EXPECT_LE(t[0].z, 0.0f);
    EXPECT_EQ(kChannelFormatFloat, data.GetChannel(kShaderChannelColor).format);   // outside 0..1
    TypedChannelIterator<Vector2f> uv1 = data.GetChannelIterator<Vector2f>(kShaderChannelTexCoord1, kChannelFormatFloat, 2);
    ASSERT_NE(nullptr, uv1.pointer);
    EXPECT_NEAR(0.5f, uv1[0].x, 0.001f);
    EXPECT_NEAR(0.75f, uv1[1].y, 0.001f);
}

// Decompress has to find the fault before it touches the target, and report it once. The spoilers
// are lambdas without captures, so they convert to the plain function pointer in Case.
TEST_F(CompressedMeshTest, RecordsThatDoNotHoldTogetherAreRefused)
{
    struct Case
    {
        const char* what;
        void (*spoil)(CompressedMesh&);
    };
    const Case cases[] = {
        {"seven position items", [](CompressedMesh& c) { c.m_Vertices.m_NumItems = 7; }},
        {"normal signs", [](CompressedMesh& c) { c.m_NormalSigns.m_NumItems = 1; }},
        {"short data", [](CompressedMesh& c) { c.m_Vertices.m_Data.resize_uninitialized(2); }},
        {"bit size above 24", [](CompressedMesh& c) { c.m_Vertices.m_BitSize = 25; }},
        {"int bit size above 32", [](CompressedMesh& c) { c.m_Triangles.m_BitSize = 33; }},
        {"index beyond the vertices", [](CompressedMesh& c) {
             const uint32_t indices[3] = {0, 1, 9};
             c.m_Triangles.PackInts(indices, 3);
         }},
        {"short uv", [](CompressedMesh& c) { c.m_UVInfo = 0x7; }},
        {"bones run out", [](CompressedMesh& c) {
             // Two vertices of full weight need a bone index each, and one is stored.
             const uint32_t weights[2] = {31, 31};
             c.m_Weights.PackInts(weights, 2);
             const uint32_t bones[1] = {1};
             c.m_BoneIndices.PackInts(bones, 1);
         }},
        {"weights beyond the vertices", [](CompressedMesh& c) {
             // Four full weights describe four vertices while the mesh has three. Four bone
             // indices are supplied, so the count of bones is not what fails.
             const uint32_t weights[4] = {31, 31, 31, 31};
             c.m_Weights.PackInts(weights, 4);
             c.m_BoneIndices.PackInts(weights, 4);
         }},
    };
    for (const Case& c : cases)
    {
        Mesh* source = MakeMesh(3, {0, 1, 2});
        const Vector3f normals[3] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
        source->SetNormals(normals, 3);
        const float uv[6] = {0, 0, 1, 1, 0, 1};
        source->SetUv(0, uv, 2, 3);
        CompressedMesh compressed;
        compressed.Compress(*source, GetMeshCompressionBits(2));
        c.spoil(compressed);
        // The target differs from the source in its vertex count, 5 against 3, so a partly applied
        // record would show in the checks below.
        Mesh* target = MakeMesh(5, {0, 1, 4});
        LogCapture log;
        EXPECT_FALSE(compressed.Decompress(*target)) << c.what;
        EXPECT_EQ(1u, log.Count("Corrupt compressed mesh")) << c.what;
        EXPECT_EQ(5u, target->GetVertexCount()) << c.what;
        EXPECT_EQ(3u, target->GetSharedMeshData().GetIndexCount()) << c.what;
    }
}

// A level past the end of the table reads its last row instead of running beyond it. Level 0 gives
// -1 for colours, a value that is no bit count.
TEST_F(CompressedMeshTest, LevelsAboveThreeUseRowThree)
{
    EXPECT_EQ(10, GetMeshCompressionBits(7).positions);
    EXPECT_EQ(20, GetMeshCompressionBits(1).positions);
    EXPECT_EQ(-1, GetMeshCompressionBits(0).colors);
}
}  // namespace
