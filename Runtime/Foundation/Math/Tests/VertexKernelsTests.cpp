/*
 * Checks that the vertex transform kernels write, byte for byte, what a plain scalar reference
 * computes for the same vertices and matrix. Seeded random vertices are placed at odd addresses,
 * run through each implementation usable on this CPU and through the generic routine, and compared
 * with memcmp, so a difference in rounding or in the sign of a zero fails. Outputs sit between
 * guard bytes that reveal writes outside the expected range. Smaller cases with hand-computed
 * values pin down the treatment of translation, scale, tangent w and the sprite normal.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>
#include "Runtime/Foundation/Math/EulerAngles.h"
#include "Runtime/Foundation/Math/FusedMultiplyAdd.h"
#include "Runtime/Foundation/Math/TransformVertices.h"
#include "Runtime/Foundation/Math/VertexKernels.h"

namespace
{
// Input vertex used by every case: position at 0, normal at 12, tangent at 24, extra at 40.
const int kNormalOffset = 12;
const int kTangentOffset = 24;
// The extra block has 24 bytes, from 40 up to the stride of 64, so the largest tested extra size
// of 20 bytes stays inside the vertex.
const int kExtraOffset = 40;
const int kInputStride = 64;
// Guard bytes on each side of an output buffer.
const int kGuard = 32;
const uint8_t kGuardByte = 0xA5;

// Copies the bytes because the test vertices are unaligned, where dereferencing a float pointer
// would be undefined.
float ReadFloat(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

// Appends the raw bytes of n floats, which keeps the bit patterns for the later memcmp.
void WriteFloats(std::vector<uint8_t>& out, const float* v, int n)
{
    const uint8_t* b = reinterpret_cast<const uint8_t*>(v);
    out.insert(out.end(), b, b + 4 * n);
}

// Straightforward per-vertex form of the kernels' arithmetic.
std::vector<uint8_t> ReferenceOutput(const Matrix4x4f& m, const uint8_t* in, int count, int group, int extraBytes)
{
    // Grows by one packed vertex per iteration, so its final size also gives the expected output
    // size.
    std::vector<uint8_t> out;
    // The matrix is read by columns: c[r], c[4 + r] and c[8 + r] multiply x, y and z, and c[12 +
    // r] is the translation.
    const float* c = m.GetPtr();
    for (int i = 0; i < count; ++i, in += kInputStride)
    {
        float p[3], n[3], t[4];
        for (int r = 0; r < 3; ++r)
        {
            const float x = ReadFloat(in), y = ReadFloat(in + 4), z = ReadFloat(in + 8);
            // Group 0 rounds the y and z products before adding them, while the other groups fuse
            // all three. The two forms can differ in the last bit, so the reference has to follow
            // the same split as the kernels.
            if (group == 0)
                p[r] = (std::fmaf(c[r], x, c[12 + r]) + c[4 + r] * y) + c[8 + r] * z;
            else
                p[r] = std::fmaf(c[8 + r], z, std::fmaf(c[4 + r], y, std::fmaf(c[r], x, c[12 + r])));
            const uint8_t* nv = in + kNormalOffset;
            // Directions take no translation, so the x product has nothing to fuse with and is
            // rounded by itself; y and z are then fused in that order.
            n[r] = std::fmaf(c[8 + r], ReadFloat(nv + 8), std::fmaf(c[4 + r], ReadFloat(nv + 4), c[r] * ReadFloat(nv)));
            const uint8_t* tv = in + kTangentOffset;
            t[r] = std::fmaf(c[8 + r], ReadFloat(tv + 8), std::fmaf(c[4 + r], ReadFloat(tv + 4), c[r] * ReadFloat(tv)));
        }
        // Tangent w bypasses the matrix and is copied bit for bit.
        std::memcpy(&t[3], in + kTangentOffset + 12, 4);
        WriteFloats(out, p, 3);
        if (group >= 1)
            WriteFloats(out, n, 3);
        // The extra bytes go between the normal and the tangent, although the input holds them
        // after the tangent.
        out.insert(out.end(), in + kExtraOffset, in + kExtraOffset + extraBytes);
        if (group == 2)
            WriteFloats(out, t, 4);
    }
    return out;
}

std::vector<uint8_t> RandomInput(std::mt19937& rng, int count)
{
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    std::uniform_int_distribution<int> byte(0, 255);
    // The additional byte makes room for starting the first vertex at offset 1.
    std::vector<uint8_t> in(static_cast<size_t>(count) * kInputStride + 1);
    for (int i = 0; i < count; ++i)
    {
        uint8_t* v = in.data() + 1 + i * kInputStride;  // odd address: nothing is aligned
        // Ten floats fill bytes 0 to 39: three for the position, three for the normal and four for
        // the tangent.
        for (int k = 0; k < 10; ++k)
        {
            const float f = value(rng);
            std::memcpy(v + 4 * k, &f, 4);
        }
        // Arbitrary bytes can form NaN patterns when seen as floats, so the extra block must be
        // moved as raw data to compare equal.
        for (int k = kExtraOffset; k < kInputStride; ++k)
            v[k] = static_cast<uint8_t>(byte(rng));
    }
    return in;
}

Matrix4x4f RandomMatrix(std::mt19937& rng)
{
    std::uniform_real_distribution<float> d(-3.0f, 3.0f);
    Matrix4x4f m;
    // All sixteen elements are random, including the bottom row, which the reference never reads;
    // a kernel that let it into its result would not match.
    for (float& f : m.m_Data)
        f = d(rng);
    return m;
}

std::vector<const math_detail::VertexKernelSet*> AllImplementations()
{
    // The active set may be the same as another entry, in which case it is simply tested twice.
    std::vector<const math_detail::VertexKernelSet*> sets = {&math_detail::GetScalarVertexKernels(), &math_detail::GetActiveVertexKernels()};
#if VELMO_MATH_SSE2
    sets.push_back(&math_detail::GetSse2VertexKernels());
    // The FMA set joins the list only when the CPU reports support, since calling unsupported
    // instructions would stop the test run.
    if (CpuHasFma())
        sets.push_back(&math_detail::GetFmaVertexKernels());
#endif
    return sets;
}

// Output buffer with guard bytes on both sides.
struct GuardedOutput
{
    std::vector<uint8_t> storage;
    size_t size;
    // For 12 bytes the storage holds 76: the front guard at 0 to 31, the payload at 32 to 43 and
    // the back guard at 44 to 75.
    explicit GuardedOutput(size_t bytes) : storage(bytes + 2 * kGuard, kGuardByte), size(bytes) {}
    uint8_t* data() { return storage.data() + kGuard; }
    // Call after the kernel has run; one changed byte in either guard makes it false.
    bool GuardsIntact() const
    {
        for (int i = 0; i < kGuard; ++i)
            if (storage[i] != kGuardByte || storage[kGuard + size + i] != kGuardByte)
                return false;
        return true;
    }
};
}

// The stride is the group's base of 12, 24 or 40 bytes plus 4 bytes for each extra word. The
// indices are the first and last of each group of six: entry 11, for example, gives 24 + 5 * 4 =
// 44.
TEST(VertexKernels, OutputStridesOfTheTable)
{
    EXPECT_EQ(12, VertexKernelOutputStride(0));
    EXPECT_EQ(32, VertexKernelOutputStride(5));
    EXPECT_EQ(24, VertexKernelOutputStride(6));
    EXPECT_EQ(44, VertexKernelOutputStride(11));
    EXPECT_EQ(40, VertexKernelOutputStride(12));
    EXPECT_EQ(60, VertexKernelOutputStride(17));
}

TEST(VertexKernels, EveryTableKernelAndTheGenericRoutineMatchTheReference)
{
    std::mt19937 rng(61);
    for (const math_detail::VertexKernelSet* set : AllImplementations())
    {
        for (int index = 0; index < kVertexKernelCount; ++index)
        {
            // The index encodes the layout: group 0 has positions only, 1 adds normals and 2 adds
            // tangents, while the remainder counts the extra words. Index 14 thus means group 2
            // with 8 extra bytes.
            const int group = index / 6;
            const int extra = (index % 6) * 4;
            // The mix of single, odd and longer counts makes a kernel that works in batches also
            // deal with leftover vertices.
            for (int count : {1, 2, 3, 7, 64})
            {
                const std::vector<uint8_t> in = RandomInput(rng, count);
                const uint8_t* begin = in.data() + 1;
                const Matrix4x4f m = RandomMatrix(rng);
                const std::vector<uint8_t> expected = ReferenceOutput(m, begin, count, group, extra);
                GuardedOutput out(expected.size());
                // This must be fatal and come before the call: the buffer is sized from the
                // reference, so a differing stride would make the kernel miss its bounds.
                ASSERT_EQ(expected.size(), static_cast<size_t>(count * VertexKernelOutputStride(index)));

                const uint8_t* end = begin + kInputStride * count;
                const uint8_t* extraPtr = group == 0 && extra == 0 ? nullptr : begin + kExtraOffset;
                const uint8_t* tangentPtr = group == 2 ? begin + kTangentOffset : nullptr;
                // The kernel gets an extra pointer only when there are extra bytes, and a tangent
                // pointer only in group 2.
                const uint8_t* returned = set->table[index](begin, end, extra ? extraPtr : nullptr, m, out.data(), kInputStride, tangentPtr);

                // A kernel returns the input position it stopped at, which must be exactly one
                // past the last vertex.
                EXPECT_EQ(end, returned) << set->name << " entry " << index;
                EXPECT_EQ(0, std::memcmp(expected.data(), out.data(), expected.size()))
                    << set->name << " entry " << index << " count " << count;
                EXPECT_TRUE(out.GuardsIntact()) << set->name << " entry " << index << " count " << count;

                // The generic routine writes the same bytes for the same layout.
                GuardedOutput generic(expected.size());
                TransformVerticesGeneric(generic.data(), m, count, begin, group >= 1 ? kNormalOffset : -1,
                                         group == 2 ? kTangentOffset : -1, kInputStride, extra ? begin + kExtraOffset : nullptr,
                                         kInputStride, extra, 0, 0);
                EXPECT_EQ(0, std::memcmp(expected.data(), generic.data(), expected.size())) << "generic, entry " << index;
                EXPECT_TRUE(generic.GuardsIntact()) << "generic, entry " << index;
                // Ends the whole test at the first failing combination, so one broken kernel does
                // not flood the log.
                if (HasFailure())
                    return;
            }
        }
    }
}

TEST(VertexKernels, ActiveTableIsOneOfTheImplementations)
{
    // Compares addresses, not contents: the table used by TransformVertices must be the very one
    // that the other tests reach through the active set.
    const TransformVerticesKernel* table = GetVertexTransformKernels();
    EXPECT_EQ(math_detail::GetActiveVertexKernels().table, table);
}

TEST(VertexKernels, NormalsAreNotRenormalisedOrTranslatedAndTangentWIsKept)
{
    struct Input { float position[3], normal[3]; float tangent[4]; };
    // With scale 2 and translation (10, 20, 30), the position becomes (12, 24, 36). The normal
    // becomes (0, 2, 0), keeping its length of 2 and gaining no translation, and the tangent
    // becomes (2, 0, 0) with w still -1.
    const Input in = {{1, 2, 3}, {0, 1, 0}, {1, 0, 0, -1}};
    Matrix4x4f m;
    m.SetTranslationRotationScale(Vector3f(10, 20, 30), Quaternionf::identity(), Vector3f(2, 2, 2));
    for (const math_detail::VertexKernelSet* set : AllImplementations())
    {
        float out[10];
        const uint8_t* begin = reinterpret_cast<const uint8_t*>(&in);
        // Entry 12 is the first of group 2, so it takes normals and tangents but no extra words.
        set->table[12](begin, begin + sizeof(Input), nullptr, m, reinterpret_cast<uint8_t*>(out), sizeof(Input),
                       reinterpret_cast<const uint8_t*>(in.tangent));
        const float expected[10] = {12, 24, 36, 0, 2, 0, 2, 0, 0, -1};
        EXPECT_EQ(0, std::memcmp(expected, out, sizeof(expected))) << set->name;
    }
}

TEST(VertexKernels, IdentityWithoutExtraWritesExactlyTwelveBytes)
{
    const float position[3] = {1.5f, -2.5f, 3.5f};
    for (const math_detail::VertexKernelSet* set : AllImplementations())
    {
        // With room for just 12 bytes, a kernel storing four floats for the last vertex would run
        // 4 bytes into the back guard.
        GuardedOutput out(12);
        const uint8_t* begin = reinterpret_cast<const uint8_t*>(position);
        set->table[0](begin, begin + 12, nullptr, Matrix4x4f::identity, out.data(), 12, nullptr);
        EXPECT_EQ(0, std::memcmp(position, out.data(), 12)) << set->name;
        EXPECT_TRUE(out.GuardsIntact()) << set->name;
    }
}

namespace
{
// Input vertices are 20 bytes: a position and 8 bytes of texture coordinate. Variant 0 writes
// position, colour and texture coordinate, 1 inserts a normal after the position, and 2 also
// appends a tangent.
std::vector<uint8_t> ReferenceSprites(const Matrix4x4f& m, const uint8_t* in, int count, int variant, uint32_t colour)
{
    std::vector<uint8_t> out;
    const float* c = m.GetPtr();
    for (int i = 0; i < count; ++i, in += 20)
    {
        float p[3];
        for (int r = 0; r < 3; ++r)
            p[r] = (std::fmaf(c[r], ReadFloat(in), c[12 + r]) + c[4 + r] * ReadFloat(in + 4)) + c[8 + r] * ReadFloat(in + 8);
        WriteFloats(out, p, 3);
        if (variant >= 1)
        {
            // The normal is the matrix's negated third column, unnormalised and the same for every
            // vertex.
            const float n[3] = {-c[8], -c[9], -c[10]};
            WriteFloats(out, n, 3);
        }
        const uint8_t* cb = reinterpret_cast<const uint8_t*>(&colour);
        out.insert(out.end(), cb, cb + 4);
        out.insert(out.end(), in + 12, in + 20);
        if (variant == 2)
        {
            // The tangent is the first column, with w fixed at -1.
            const float t[4] = {c[0], c[1], c[2], -1.0f};
            WriteFloats(out, t, 4);
        }
    }
    return out;
}
}

TEST(VertexKernels, SpriteKernelsAndTheGenericRoutineMatchTheReference)
{
    std::mt19937 rng(62);
    std::uniform_real_distribution<float> value(-50.0f, 50.0f);
    // 12 + 4 + 8 bytes make 24; the normal adds 12 and the tangent another 16.
    const int strides[3] = {24, 36, 52};
    for (const math_detail::VertexKernelSet* set : AllImplementations())
    {
        for (int variant = 0; variant < 3; ++variant)
        {
            for (int count : {1, 2, 5, 33})
            {
                // Three spare bytes let the vertices start at an unaligned address.
                std::vector<uint8_t> in(20 * count + 3);
                uint8_t* begin = in.data() + 3;
                for (int k = 0; k < 5 * count; ++k)
                {
                    const float f = value(rng);
                    std::memcpy(begin + 4 * k, &f, 4);
                }
                const Matrix4x4f m = RandomMatrix(rng);
                const uint32_t colour = 0x80FF4020u;
                const std::vector<uint8_t> expected = ReferenceSprites(m, begin, count, variant, colour);
                ASSERT_EQ(expected.size(), static_cast<size_t>(strides[variant] * count));
                GuardedOutput out(expected.size());
                const uint8_t* returned =
                    set->sprite[variant](begin, begin + 20 * count, m, SpriteVertexConstantsFacingNegated(m), out.data(), colour);
                EXPECT_EQ(begin + 20 * count, returned);
                EXPECT_EQ(0, std::memcmp(expected.data(), out.data(), expected.size())) << set->name << " variant " << variant;
                EXPECT_TRUE(out.GuardsIntact()) << set->name << " variant " << variant;

                // Facing negated and colour are set for every variant, as the sprite kernels write
                // both without being asked; normals and tangents follow the variant.
                const uint32_t flags = kTransformVerticesFacingNegated | kTransformVerticesColor |
                                       (variant >= 1 ? kTransformVerticesNormals : 0u) | (variant == 2 ? kTransformVerticesTangents : 0u);
                GuardedOutput generic(expected.size());
                // The texture coordinate is passed as an 8-byte extra block starting at byte 12 of
                // the same stream.
                TransformVerticesGeneric(generic.data(), m, count, begin, -1, -1, 20, begin + 12, 20, 8, flags, colour);
                EXPECT_EQ(0, std::memcmp(expected.data(), generic.data(), expected.size())) << "generic, variant " << variant;
                EXPECT_TRUE(generic.GuardsIntact()) << "generic, variant " << variant;
            }
        }
    }
}

TEST(VertexKernels, SpriteNormalFacesTheViewer)
{
    const float vertex[5] = {1, 2, 3, 0.25f, 0.75f};
    // Nine floats match the 36-byte stride: position, normal, one colour word and two texture
    // coordinates.
    float out[9];
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(vertex);
    TransformSpriteVerticesN(begin, begin + 20, Matrix4x4f::identity, SpriteVertexConstantsFacingNegated(Matrix4x4f::identity),
                             reinterpret_cast<uint8_t*>(out), 0xFFFFFFFFu);
    EXPECT_EQ(Vector3f(1, 2, 3), Vector3f(out[0], out[1], out[2]));
    // Float comparison accepts the negative zeros that come from negating the identity's third
    // column. The colour in out[6] is not read as a float.
    EXPECT_EQ(Vector3f(0, 0, -1), Vector3f(out[3], out[4], out[5]));
    EXPECT_EQ(0.25f, out[7]);
    EXPECT_EQ(0.75f, out[8]);
}
