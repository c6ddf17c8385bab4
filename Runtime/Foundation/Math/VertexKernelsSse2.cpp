// Vertex kernels with SSE2 only; fused multiply-adds are emulated exactly.
#include "Runtime/Foundation/Math/VertexKernels.h"
#include "Runtime/Foundation/Math/FusedMultiplyAdd.h"

#if VELMO_MATH_SSE2
#include <cstring>

namespace
{
// The body is compiled inside this anonymous namespace, so its kernels and table stay private to
// this translation unit and do not clash with the same names built for FMA.
#define VELMO_KERNEL_FMA(a, b, c) FusedMultiplyAddSse2((a), (b), (c))
#include "Runtime/Foundation/Math/VertexKernelsSimdBody.h"
#undef VELMO_KERNEL_FMA
}

namespace math_detail
{
const VertexKernelSet& GetSse2VertexKernels()
{
    static const VertexKernelSet set = {"sse2", kSimdKernelTable,
                                        {&TransformSpriteKernelSimd<0>, &TransformSpriteKernelSimd<1>, &TransformSpriteKernelSimd<2>}};
    return set;
}
}
#endif
