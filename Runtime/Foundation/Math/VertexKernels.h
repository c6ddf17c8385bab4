// Kernels that write transformed copies of interleaved vertex streams into a vertex buffer,
// one 4x4 matrix per call.
//
// Table kernels read, per vertex, a position (3 floats) at the input pointer, a normal
// (3 floats) in the 12 bytes after it, a tangent (4 floats) at the tangent pointer and 0 to 20
// extra bytes at the extra pointer; all three advance by the input stride. They write, packed:
// position, normal, extra bytes, tangent. Entry group * 6 + extra / 4 of the table:
//   group 0 (TransformP):   position, extra
//   group 1 (TransformPN):  position, normal, extra
//   group 2 (TransformPNT): position, normal, extra, tangent
// Each transforms at least one vertex (end = begin + stride * count) and returns the input
// pointer after the last one. Nothing is written past out + count * output stride.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"

typedef const uint8_t* (*TransformVerticesKernel)(const uint8_t* inBegin, const uint8_t* inEnd, const uint8_t* extra,
                                                 const Matrix4x4f& matrix, uint8_t* out, int stride, const uint8_t* tangent);

enum
{
    kVertexKernelExtraSizes = 6,  // 0, 4, 8, 12, 16, 20 extra bytes
    kVertexKernelCount = 18,
    kVertexKernelMaxExtraBytes = 20,
};

// The 18 kernels for this processor.
const TransformVerticesKernel* GetVertexTransformKernels();

// Output bytes per vertex of table entry `index`.
inline int VertexKernelOutputStride(int index)
{
    const int group = index / kVertexKernelExtraSizes;
    const int extra = (index % kVertexKernelExtraSizes) * 4;
    return 12 + (group >= 1 ? 12 : 0) + extra + (group == 2 ? 16 : 0);
}

// Sprite kernels over 20-byte vertices {x, y, z, u, v}; they write a constant colour and the
// constant normal and tangent of `constants` (the caller derives them from its matrix, so that
// flips of the position matrix leave them alone):
//   TransformSpriteVertices:   position, colour, uv                     (24 bytes)
//   TransformSpriteVerticesN:  position, normal, colour, uv             (36 bytes)
//   TransformSpriteVerticesNT: position, normal, colour, uv, tangent    (52 bytes)
// At least one vertex; they return the input pointer after the last one.
struct SpriteVertexConstants
{
    float normal[4];  // xyz written; the fourth float pads the wide store
    float tangent[4];
};

// The constants of sprites facing negated: minus the matrix's third column, and its first
// column with w = -1.
inline SpriteVertexConstants SpriteVertexConstantsFacingNegated(const Matrix4x4f& m)
{
    const float* d = m.GetPtr();
    return SpriteVertexConstants{{-d[8], -d[9], -d[10], 0.0f}, {d[0], d[1], d[2], -1.0f}};
}

typedef const uint8_t* (*TransformSpriteKernel)(const uint8_t* inBegin, const uint8_t* inEnd, const Matrix4x4f& matrix,
                                                const SpriteVertexConstants& constants, uint8_t* out, uint32_t colour);

const uint8_t* TransformSpriteVertices(const uint8_t* inBegin, const uint8_t* inEnd, const Matrix4x4f& matrix,
                                       const SpriteVertexConstants& constants, uint8_t* out, uint32_t colour);
const uint8_t* TransformSpriteVerticesN(const uint8_t* inBegin, const uint8_t* inEnd, const Matrix4x4f& matrix,
                                        const SpriteVertexConstants& constants, uint8_t* out, uint32_t colour);
const uint8_t* TransformSpriteVerticesNT(const uint8_t* inBegin, const uint8_t* inEnd, const Matrix4x4f& matrix,
                                         const SpriteVertexConstants& constants, uint8_t* out, uint32_t colour);

// Every implementation, for tests and benchmarks that compare them bit for bit.
namespace math_detail
{
struct VertexKernelSet
{
    const char* name;
    const TransformVerticesKernel* table;  // kVertexKernelCount entries
    TransformSpriteKernel sprite[3];       // plain, N, NT
};
const VertexKernelSet& GetScalarVertexKernels();
#if defined(__SSE2__) || defined(_M_X64)
const VertexKernelSet& GetSse2VertexKernels();
const VertexKernelSet& GetFmaVertexKernels();  // call only when CpuHasFma()
#endif
const VertexKernelSet& GetActiveVertexKernels();
}
