/*
 * Checks the routine that transforms a vertex stream and packs it into a new layout, with optional
 * normals, tangents, colour and extra data such as texture coordinates. Common layouts are
 * compared with the kernel table and the sprite path with literal values; a sweep then compares
 * all combinations of the low eight flag bits with the generic routine. Outputs are compared as
 * bytes in many places, so wrong order or padding fails as surely as wrong arithmetic. Several
 * buffers are filled with 0xEE and made too long, which exposes writes past the end.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/FusedMultiplyAdd.h"
#include "Runtime/Foundation/Math/TransformVertices.h"
#include "Runtime/Foundation/Math/VertexKernels.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

namespace
{
// Filled through the callback below, and only while a test has it registered.
std::vector<std::string> g_TransformVerticesMessages;
void CaptureTransformLog(const LogEntry& entry, LogType, bool) { g_TransformVerticesMessages.push_back(entry.message); }

// 2 vertices of 48 bytes: position, normal, 8 bytes of uv, tangent.
struct MeshVertex
{
    float position[3];
    float normal[3];
    float uv[2];
    float tangent[4];
};
// The fields add up to 12 + 12 + 8 + 16 = 48 bytes, so the offsets used below are 12 for the
// normal, 24 for the uv and 32 for the tangent. The two tangents have opposite w signs, so a
// dropped or fixed sign would show.
const MeshVertex kMesh[2] = {
    {{1, 2, 3}, {0, 1, 0}, {0.25f, 0.5f}, {1, 0, 0, -1}},
    {{-4, 5, 0.5f}, {1, 0, 0}, {0.75f, 1.0f}, {0, 0, 1, 1}},
};

// Combines translation, rotation and uneven scale, so that swapped axes or a translation wrongly
// applied to normals change the result.
Matrix4x4f SomeMatrix()
{
    Matrix4x4f m;
    m.SetTranslationRotationScale(Vector3f(10, -20, 30), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(2, 3, 0.5f));
    return m;
}

const uint8_t* Bytes(const void* p) { return static_cast<const uint8_t*>(p); }
}

TEST(TransformVertices, PlainStreamsGoThroughTheKernelTable)
{
    const Matrix4x4f m = SomeMatrix();
    const TransformVerticesKernel* table = GetVertexTransformKernels();
    const uint8_t* in = Bytes(kMesh);
    const uint8_t* uv = Bytes(&kMesh[0].uv);
    struct Case { int normalOffset, tangentOffset, extraBytes, entry; };
    // An offset of -1 means that the stream is absent. The last field is the table entry expected
    // for the layout; adding 8 extra bytes moves it up by two, from 0 to 2 and from 12 to 14.
    const Case cases[] = {{-1, -1, 0, 0}, {-1, -1, 8, 2}, {12, -1, 8, 8}, {12, 32, 8, 14}, {12, 32, 0, 12}};
    for (const Case& c : cases)
    {
        const size_t bytes = 2 * VertexKernelOutputStride(c.entry);
        // Both buffers start with the same fill and end in 16 spare bytes, so comparing them whole
        // also catches one side writing too far.
        std::vector<uint8_t> expected(bytes + 16, 0xEE), actual(bytes + 16, 0xEE);
        // A kernel takes the end of its input instead of a count, and a single stride for the
        // vertex and uv streams alike.
        table[c.entry](in, in + 2 * sizeof(MeshVertex), c.extraBytes ? uv : nullptr, m, expected.data(), sizeof(MeshVertex),
                       c.tangentOffset >= 0 ? in + c.tangentOffset : nullptr);
        TransformVertices(actual.data(), m, 2, in, c.normalOffset, c.tangentOffset, sizeof(MeshVertex), c.extraBytes ? uv : nullptr,
                          sizeof(MeshVertex), c.extraBytes, 0, 0);
        EXPECT_EQ(expected, actual) << "entry " << c.entry;
    }
}

TEST(TransformVertices, OtherLayoutsGoToTheGenericRoutine)
{
    const Matrix4x4f m = SomeMatrix();
    const uint8_t* in = Bytes(kMesh);
    // uv kept in a separate array with its own stride.
    const float uvs[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    std::vector<uint8_t> viaTable(2 * 32), viaSeparate(2 * 32);
    TransformVertices(viaTable.data(), m, 2, in, 12, -1, sizeof(MeshVertex), Bytes(&kMesh[0].uv), sizeof(MeshVertex), 8, 0, 0);
    // Here the uv stride is 8 while the vertex stride is 48. A kernel has just one stride and
    // could not walk both, yet the output must match the interleaved case.
    TransformVertices(viaSeparate.data(), m, 2, in, 12, -1, sizeof(MeshVertex), Bytes(uvs), 8, 8, 0, 0);
    EXPECT_EQ(viaTable, viaSeparate);

    // A normal that does not follow the position: read from its real offset.
    struct Shifted { float position[3]; float pad; float normal[3]; };
    // The 99 sits at offset 12, where a normal would usually follow the position. It would appear
    // in the output if the offset of 16 were ignored.
    const Shifted shifted[1] = {{{1, 2, 3}, 99.0f, {0, 0, 1}}};
    float out[6];
    TransformVertices(reinterpret_cast<uint8_t*>(out), Matrix4x4f::identity, 1, Bytes(shifted), 16, -1, sizeof(Shifted), nullptr, 0, 0, 0, 0);
    EXPECT_EQ(Vector3f(0, 0, 1), Vector3f(out[3], out[4], out[5]));

    // A tangent without normals: position then tangent, w kept.
    float pt[7];
    // The tangent starts directly after the position, at float 3, with no gap left for the absent
    // normal.
    TransformVertices(reinterpret_cast<uint8_t*>(pt), Matrix4x4f::identity, 1, in, -1, 32, sizeof(MeshVertex), nullptr, 0, 0, 0, 0);
    const float expectedPt[7] = {1, 2, 3, 1, 0, 0, -1};
    EXPECT_EQ(0, std::memcmp(expectedPt, pt, sizeof(pt)));

    // Extra bytes that are not whole floats: whole words are copied, nothing beyond them.
    std::vector<uint8_t> odd(2 * 16 + 8, 0xEE);
    // Of 6 extra bytes, one whole 4-byte word is copied. Each output vertex is then 12 + 4 = 16
    // bytes, so the second starts at 16 and the data ends at 32.
    TransformVertices(odd.data(), Matrix4x4f::identity, 2, in, -1, -1, sizeof(MeshVertex), Bytes(&kMesh[0].uv), sizeof(MeshVertex), 6, 0, 0);
    EXPECT_EQ(0, std::memcmp(odd.data() + 12, &kMesh[0].uv, 4));
    EXPECT_EQ(0, std::memcmp(odd.data() + 16, kMesh[1].position, 12));
    EXPECT_EQ(0xEE, odd[32]);
}

TEST(TransformVertices, NothingIsWrittenForAnEmptyStreamOrMissingExtraData)
{
    g_TransformVerticesMessages.clear();
    GetEngineCallbacks().logEntry.Register(&CaptureTransformLog);
    uint8_t out[64];
    std::memset(out, 0xEE, sizeof(out));
    TransformVertices(out, Matrix4x4f::identity, 0, Bytes(kMesh), -1, -1, sizeof(MeshVertex), nullptr, 0, 0, 0, 0);
    // Asks for 8 extra bytes per vertex but passes no source for them.
    TransformVertices(out, Matrix4x4f::identity, 2, Bytes(kMesh), -1, -1, sizeof(MeshVertex), nullptr, 0, 8, 0, 0);
    // Unregistered before the assertions, because a failing ASSERT returns at once and would leave
    // the callback hooked.
    GetEngineCallbacks().logEntry.Unregister(&CaptureTransformLog);
    for (uint8_t b : out)
        ASSERT_EQ(0xEE, b);
    // One message for the two calls together; an empty stream is not an error.
    EXPECT_EQ(1u, g_TransformVerticesMessages.size());
}

TEST(TransformVertices, SpriteFastPathMirrorsAndWritesColour)
{
    // Each sprite vertex is 20 bytes: a position followed by a uv at float 3.
    const float sprite[2][5] = {{1, 2, 0, 0.0f, 1.0f}, {3, 4, 0, 1.0f, 0.0f}};
    const uint32_t colour = 0x11223344u;
    const uint32_t base = kTransformVerticesSprite | kTransformVerticesColor;
    struct Case { uint32_t flags; int stride; Vector3f position; Vector3f tangent; };
    // Position, colour and uv take 12 + 4 + 8 = 24 bytes. A normal adds 12 for 36, and a tangent
    // 16 more for 52. Mirroring negates one position axis, but the tangent direction stays (1, 0,
    // 0).
    const Case cases[] = {
        {base, 24, Vector3f(1, 2, 0), Vector3f()},
        {base | kTransformVerticesNormals, 36, Vector3f(1, 2, 0), Vector3f()},
        {base | kTransformVerticesNormals | kTransformVerticesTangents | kTransformVerticesMirrorX, 52, Vector3f(-1, 2, 0), Vector3f(1, 0, 0)},
        {base | kTransformVerticesNormals | kTransformVerticesTangents | kTransformVerticesMirrorY, 52, Vector3f(1, -2, 0), Vector3f(1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> out(2 * c.stride + 8, 0xEE);
        TransformVertices(out.data(), Matrix4x4f::identity, 2, Bytes(sprite), -1, -1, 20, Bytes(&sprite[0][3]), 20, 8, c.flags, colour);
        float p[3];
        std::memcpy(p, out.data(), 12);
        EXPECT_EQ(c.position, Vector3f(p[0], p[1], p[2])) << c.flags;
        const int colourOffset = c.stride == 24 ? 12 : 24;  // after the position, or the normal
        uint32_t writtenColour;
        std::memcpy(&writtenColour, out.data() + colourOffset, 4);
        EXPECT_EQ(colour, writtenColour);
        EXPECT_EQ(0, std::memcmp(out.data() + colourOffset + 4, &sprite[0][3], 8));
        if (c.stride == 52)
        {
            float t[4];
            // The tangent comes last, after position, normal, colour and uv: 12 + 12 + 4 + 8 = 36.
            std::memcpy(t, out.data() + 36, 16);
            EXPECT_EQ(c.tangent, Vector3f(t[0], t[1], t[2]));
            // Both cases with tangents mirror exactly one axis, which reverses handedness, so w is
            // -1.
            EXPECT_EQ(-1.0f, t[3]);
        }
        EXPECT_EQ(0xEE, out[2 * c.stride]);
    }
}

TEST(TransformVertices, EveryFlagCombinationWritesWhatTheGenericRoutineWrites)
{
    std::mt19937 rng(106);
    std::uniform_real_distribution<float> value(-20.0f, 20.0f);
    Matrix4x4f m;
    // All matrix entries are random, so agreement cannot depend on m being a tidy rotation and
    // scale.
    for (float& f : m.m_Data)
        f = value(rng);
    // 7 vertices of 48 bytes; the sprite layout reads the first 140 bytes as 20-byte vertices.
    std::vector<uint8_t> in(7 * sizeof(MeshVertex));
    // Writes random floats rather than random bytes, so the input holds no NaN or infinity.
    for (size_t i = 0; i + 4 <= in.size(); i += 4)
    {
        const float f = value(rng);
        std::memcpy(&in[i], &f, 4);
    }
    const uint8_t* b = in.data();
    struct Layout { int normalOffset, tangentOffset, stride, extraOffset, extraBytes; };
    // Besides the usual layouts these include an extra size of 11 that is not whole floats, a
    // tangent without a normal, and a normal placed after the extra data.
    const Layout layouts[] = {
        {-1, -1, 20, 12, 8}, {-1, -1, 20, 12, 11}, {-1, -1, 20, 0, 0}, {12, -1, 48, 24, 8},
        {12, 32, 48, 24, 8}, {12, 32, 48, 0, 0}, {-1, 32, 48, 24, 8}, {24, -1, 48, 12, 12},
    };
    const uint32_t colour = 0xA1B2C3D4u;
    for (const Layout& l : layouts)
    {
        const uint8_t* extra = l.extraBytes > 0 ? b + l.extraOffset : nullptr;
        for (uint32_t flags = 0; flags < 256; ++flags)
        {
            // The stride depends on the flags as well as the layout, since flags can add output
            // the input does not have.
            const size_t bytes = 7 * TransformVerticesOutputStride(l.normalOffset, l.tangentOffset, l.extraBytes, flags);
            std::vector<uint8_t> expected(bytes + 16, 0xEE), actual(bytes + 16, 0xEE);
            // The generic result serves as the reference, and the faster paths must match it byte
            // for byte, rounding included.
            TransformVerticesGeneric(expected.data(), m, 7, b, l.normalOffset, l.tangentOffset, l.stride, extra, l.stride,
                                     l.extraBytes, flags, colour);
            TransformVertices(actual.data(), m, 7, b, l.normalOffset, l.tangentOffset, l.stride, extra, l.stride, l.extraBytes,
                              flags, colour);
            ASSERT_EQ(expected, actual) << "stride " << l.stride << " normal " << l.normalOffset << " flags " << flags;
            // Looks at the first spare byte of the reference. The buffers were just found equal,
            // so this covers both routines.
            ASSERT_EQ(0xEE, expected[bytes]) << "output longer than its stride, flags " << flags;
        }
    }
}

TEST(TransformVertices, ConstantNormalsAndTangentsFollowTheFacing)
{
    const float sprite[5] = {1, 2, 3, 0.5f, 0.25f};
    const uint32_t constants = kTransformVerticesNormals | kTransformVerticesTangents;
    struct Case { uint32_t flags; float normalZ, tangentW; };
    // No input normals or tangents are given, so the flags make constant ones. Negated facing
    // flips the normal's z and the tangent's w, and leaves the tangent direction alone.
    const Case cases[] = {{constants, 1.0f, 1.0f}, {constants | kTransformVerticesFacingNegated, -1.0f, -1.0f}};
    for (const Case& c : cases)
    {
        // Twelve floats: position at 0, normal at 3, uv at 6 and tangent at 8.
        float out[3 + 3 + 2 + 4];
        TransformVerticesGeneric(reinterpret_cast<uint8_t*>(out), Matrix4x4f::identity, 1, Bytes(sprite), -1, -1, 20,
                                 Bytes(&sprite[3]), 20, 8, c.flags, 0);
        EXPECT_EQ(Vector3f(0, 0, c.normalZ), Vector3f(out[3], out[4], out[5]));
        EXPECT_EQ(0.5f, out[6]);
        const float tangent[4] = {1, 0, 0, c.tangentW};
        EXPECT_EQ(0, std::memcmp(tangent, out + 8, 16));
    }
}

TEST(TransformVertices, FlagsSixtyTwoMirrorsASpriteAndWritesColourThenTexCoord)
{
    const float sprite[5] = {1.5f, 2, 3, 0.5f, 0.25f};
    uint8_t out[24];
    // Written as a number on purpose of the check: 0x62 is 0x40 + 0x20 + 0x02, so renumbering the
    // flag constants fails here even where tests using the names still pass. The output is 12
    // bytes of position, 4 of colour and 8 of uv.
    TransformVertices(out, Matrix4x4f::identity, 1, Bytes(sprite), -1, -1, 20, Bytes(&sprite[3]), 20, 8, 0x62, 0x01020304u);
    float p[3];
    uint32_t c;
    std::memcpy(p, out, 12);
    std::memcpy(&c, out + 12, 4);
    EXPECT_EQ(Vector3f(-1.5f, 2, 3), Vector3f(p[0], p[1], p[2]));
    EXPECT_EQ(0x01020304u, c);
    EXPECT_EQ(0, std::memcmp(out + 16, &sprite[3], 8));
}

TEST(TransformVertices, FlipsMovePositionsOnlyAndInverseTransposeCarriesNormals)
{
    Matrix4x4f m;
    m.SetTranslationRotationScale(Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f(2, 1, 1));
    struct Vertex { float position[3], normal[3], tangent[4]; };
    const Vertex v = {{1, 1, 1}, {1, 1, 0}, {1, 1, 0, 1}};
    struct Out { float position[3], normal[3], tangent[4]; };
    struct Case { uint32_t flags; Vector3f position, normal; };
    // The scale doubles x, so the normal (1, 1, 0) becomes (2, 1, 0), while the inverse transpose
    // halves it to (0.5, 1, 0). Neither is normalised afterwards. Mirroring is applied to the
    // transformed position, 2 to -2, and does not touch the normal.
    const Case cases[] = {
        {0, Vector3f(2, 1, 1), Vector3f(2, 1, 0)},
        {kTransformVerticesMirrorX | kTransformVerticesMirrorY, Vector3f(-2, -1, 1), Vector3f(2, 1, 0)},
        {kTransformVerticesInverseTransposeNormals, Vector3f(2, 1, 1), Vector3f(0.5f, 1, 0)},
    };
    for (const Case& c : cases)
    {
        Out o;
        TransformVertices(reinterpret_cast<uint8_t*>(&o), m, 1, Bytes(&v), 12, 24, sizeof(Vertex), nullptr, 0, 0, c.flags, 0);
        EXPECT_EQ(c.position, Vector3f(o.position[0], o.position[1], o.position[2])) << c.flags;
        EXPECT_EQ(c.normal, Vector3f(o.normal[0], o.normal[1], o.normal[2])) << c.flags;
        // The tangent goes through the plain matrix in each case, even with the inverse transpose
        // flag, and its w is copied unchanged.
        const float tangent[4] = {2, 1, 0, 1};
        EXPECT_EQ(0, std::memcmp(tangent, o.tangent, 16)) << c.flags;
    }
}

TEST(TransformVertices, ZeroTexCoordFollowsTheExtraBlock)
{
    const float vertex[5] = {1, 2, 3, 0.5f, 0.25f};
    uint8_t out[12 + 8 + 8 + 4];
    // The fill is not zero, so the zeros checked below must really have been written.
    std::memset(out, 0xEE, sizeof(out));
    TransformVertices(out, Matrix4x4f::identity, 1, Bytes(vertex), -1, -1, 20, Bytes(&vertex[3]), 20, 8, kTransformVerticesZeroTexCoord, 0);
    EXPECT_EQ(0, std::memcmp(out + 12, &vertex[3], 8));
    const uint8_t zeros[8] = {};
    // The zeros start at 12 + 8 = 20, after the copied uv rather than in its place, and end at 28.
    EXPECT_EQ(0, std::memcmp(out + 20, zeros, 8));
    EXPECT_EQ(0xEE, out[28]);
}
