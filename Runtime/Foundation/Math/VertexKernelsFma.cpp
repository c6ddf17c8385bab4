// Vertex kernels with the hardware fused multiply-add; chosen at run time when the processor
// has it. Only the kernels below are compiled for that target: every header comes first.
#include "Runtime/Foundation/Math/VertexKernels.h"
#include "Runtime/Foundation/Math/FusedMultiplyAdd.h"

#if VELMO_MATH_SSE2
#include <cstring>

// GCC takes the target from its option pragma, clang from an attribute applied to every function of the region.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("fma")
#endif
namespace
{
#define VELMO_KERNEL_FMA(a, b, c) _mm_fmadd_ps((a), (b), (c))
#include "Runtime/Foundation/Math/VertexKernelsSimdBody.h"
#undef VELMO_KERNEL_FMA
}
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace math_detail
{
const VertexKernelSet& GetFmaVertexKernels()
{
    static const VertexKernelSet set = {"fma", kSimdKernelTable,
                                        {&TransformSpriteKernelSimd<0>, &TransformSpriteKernelSimd<1>, &TransformSpriteKernelSimd<2>}};
    return set;
}
}
#endif
