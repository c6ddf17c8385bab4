// Portable vertex kernels for processors without SSE; same arithmetic as the vector forms.
#include <cstring>
#include "Runtime/Foundation/Math/FusedMultiplyAdd.h"
#include "Runtime/Foundation/Math/VertexKernels.h"

namespace
{
// Indexed as c[column][row], in the order of the matrix's 16 floats; c[3] holds the translation.
struct ScalarColumns
{
    float c[4][4];
};

// Copies bytes because a vertex stream need not be aligned for float access.
inline float LoadFloat(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void StoreFloats(uint8_t* dst, const float* v, int count)
{
    std::memcpy(dst, v, count * sizeof(float));
}

// Only the x product is fused; the y and z products are rounded before they are added. This mix
// and order match the vector kernels, and changing either can alter the last bits of the result.
inline void PositionPartlyFused(const ScalarColumns& m, const uint8_t* p, float* out)
{
    const float x = LoadFloat(p), y = LoadFloat(p + 4), z = LoadFloat(p + 8);
    // Three rows suffice: the fourth is ignored and there is no division by w, so the matrix is
    // taken as affine.
    for (int r = 0; r < 3; ++r)
    {
        // With scale 2, translation 10 and x = 3 this starts at 2 * 3 + 10 = 16; the y and z terms
        // are then added.
        float v = FusedMultiplyAdd(m.c[0][r], x, m.c[3][r]);
        v = v + m.c[1][r] * y;
        v = v + m.c[2][r] * z;
        out[r] = v;
    }
}

// Fuses all three products, so its result can differ in the last bits from PositionPartlyFused for
// the same input.
inline void PositionFused(const ScalarColumns& m, const uint8_t* p, float* out)
{
    const float x = LoadFloat(p), y = LoadFloat(p + 4), z = LoadFloat(p + 8);
    for (int r = 0; r < 3; ++r)
    {
        float v = FusedMultiplyAdd(m.c[0][r], x, m.c[3][r]);
        v = FusedMultiplyAdd(m.c[1][r], y, v);
        v = FusedMultiplyAdd(m.c[2][r], z, v);
        out[r] = v;
    }
}

// Leaves out c[3], so translation has no effect. The result is not normalised: a matrix that
// scales by 2 turns (0, 1, 0) into (0, 2, 0).
inline void Direction(const ScalarColumns& m, const uint8_t* p, float* out)
{
    const float x = LoadFloat(p), y = LoadFloat(p + 4), z = LoadFloat(p + 8);
    for (int r = 0; r < 3; ++r)
    {
        float v = m.c[0][r] * x;
        v = FusedMultiplyAdd(m.c[1][r], y, v);
        v = FusedMultiplyAdd(m.c[2][r], z, v);
        out[r] = v;
    }
}

// Takes a local copy, so the compiler need not reload the matrix after each write through the
// output pointer.
inline ScalarColumns LoadColumns(const Matrix4x4f& matrix)
{
    ScalarColumns m;
    std::memcpy(m.c, matrix.GetPtr(), sizeof(m.c));
    return m;
}

// Group and Extra are compile-time constants, so each table entry is a loop without layout
// branches. Group 2 with Extra 8 writes 12 + 12 + 8 + 16 = 48 bytes per vertex.
template<int Group, int Extra>
const uint8_t* TransformVerticesKernelScalar(const uint8_t* in, const uint8_t* end, const uint8_t* extra,
                                             const Matrix4x4f& matrix, uint8_t* out, int stride, const uint8_t* tangent)
{
    const ScalarColumns m = LoadColumns(matrix);
    // The end is tested after the first vertex is written, so an empty range would still read and
    // write one.
    do
    {
        float v[3];
        if (Group == 0)
            PositionPartlyFused(m, in, v);
        else
            PositionFused(m, in, v);
        StoreFloats(out, v, 3);
        uint8_t* o = out + 12;
        if constexpr (Group >= 1)
        {
            Direction(m, in + 12, v);
            StoreFloats(o, v, 3);
            o += 12;
        }
        if constexpr (Extra > 0)
            std::memcpy(o, extra, Extra);
        o += Extra;
        if constexpr (Group == 2)
        {
            Direction(m, tangent, v);
            StoreFloats(o, v, 3);
            // The tangent's fourth float is copied unchanged; the matrix applies to its xyz only.
            std::memcpy(o + 12, tangent + 12, 4);
            o += 16;
        }
        out = o;
        in += stride;
        // Unused streams may be null: only the ones read are advanced.
        if constexpr (Extra > 0)
            extra += stride;
        if constexpr (Group == 2)
            tangent += stride;
    } while (in < end);
    // This is the first stride step at or past end.
    return in;
}

template<int Variant>
const uint8_t* TransformSpriteKernelScalar(const uint8_t* in, const uint8_t* end, const Matrix4x4f& matrix,
                                           const SpriteVertexConstants& constants, uint8_t* out, uint32_t colour)
{
    const ScalarColumns m = LoadColumns(matrix);
    const float* normal = constants.normal;
    const float* tangent = constants.tangent;
    do
    {
        float v[3];
        // Partly fused in all three variants, unlike the table kernels, which switch to the fully
        // fused form once a normal is present.
        PositionPartlyFused(m, in, v);
        StoreFloats(out, v, 3);
        uint8_t* o = out + 12;
        if constexpr (Variant >= 1)
        {
            // The normal and tangent are copied as given and never multiplied by the matrix here.
            StoreFloats(o, normal, 3);
            o += 12;
        }
        std::memcpy(o, &colour, 4);
        // The uv pair sits after the 12 position bytes of the 20-byte input vertex; colour and uv
        // together advance the output by 12.
        std::memcpy(o + 4, in + 12, 8);
        o += 12;
        if constexpr (Variant == 2)
        {
            StoreFloats(o, tangent, 4);
            o += 16;
        }
        out = o;
        in += 20;
    } while (in < end);
    return in;
}

// Expands to the six extra sizes in ascending order, which the index formula depends on: group 1
// with 8 extra bytes is entry 1 * 6 + 8 / 4 = 8.
#define VELMO_KERNEL_ROW(group) \
    &TransformVerticesKernelScalar<group, 0>, &TransformVerticesKernelScalar<group, 4>, &TransformVerticesKernelScalar<group, 8>, \
    &TransformVerticesKernelScalar<group, 12>, &TransformVerticesKernelScalar<group, 16>, &TransformVerticesKernelScalar<group, 20>

const TransformVerticesKernel kScalarKernelTable[kVertexKernelCount] = {VELMO_KERNEL_ROW(0), VELMO_KERNEL_ROW(1), VELMO_KERNEL_ROW(2)};

#undef VELMO_KERNEL_ROW
}

namespace math_detail
{
const VertexKernelSet& GetScalarVertexKernels()
{
    static const VertexKernelSet set = {"scalar", kScalarKernelTable,
                                        {&TransformSpriteKernelScalar<0>, &TransformSpriteKernelScalar<1>, &TransformSpriteKernelScalar<2>}};
    return set;
}
}
