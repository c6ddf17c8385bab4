// Chooses the vertex kernels for this processor once.
#include "Runtime/Foundation/Math/VertexKernels.h"
#include "Runtime/Foundation/Math/FusedMultiplyAdd.h"

namespace math_detail
{
const VertexKernelSet& GetActiveVertexKernels()
{
#if VELMO_MATH_SSE2
    // A function-local static is initialised once, even when several threads make the first call,
    // so the processor is tested only then. The test has to come before the FMA set is used,
    // because those kernels contain instructions that a processor without FMA cannot execute.
    static const VertexKernelSet& active = CpuHasFma() ? GetFmaVertexKernels() : GetSse2VertexKernels();
#else
    static const VertexKernelSet& active = GetScalarVertexKernels();
#endif
    return active;
}
}

const TransformVerticesKernel* GetVertexTransformKernels()
{
    return math_detail::GetActiveVertexKernels().table;
}

const uint8_t* TransformSpriteVertices(const uint8_t* inBegin, const uint8_t* inEnd, const Matrix4x4f& matrix,
                                              const SpriteVertexConstants& constants, uint8_t* out, uint32_t colour)
{
    // The lookup and the indirect call are paid per call, not per vertex, so long runs of vertices
    // cost less than many short ones.
    return math_detail::GetActiveVertexKernels().sprite[0](inBegin, inEnd, matrix, constants, out, colour);
}

const uint8_t* TransformSpriteVerticesN(const uint8_t* inBegin, const uint8_t* inEnd, const Matrix4x4f& matrix,
                                               const SpriteVertexConstants& constants, uint8_t* out, uint32_t colour)
{
    // The index must match the order of the sprite array in the kernel sets: 0 plain, 1 with
    // normal, 2 with normal and tangent.
    return math_detail::GetActiveVertexKernels().sprite[1](inBegin, inEnd, matrix, constants, out, colour);
}

const uint8_t* TransformSpriteVerticesNT(const uint8_t* inBegin, const uint8_t* inEnd, const Matrix4x4f& matrix,
                                                const SpriteVertexConstants& constants, uint8_t* out, uint32_t colour)
{
    return math_detail::GetActiveVertexKernels().sprite[2](inBegin, inEnd, matrix, constants, out, colour);
}
