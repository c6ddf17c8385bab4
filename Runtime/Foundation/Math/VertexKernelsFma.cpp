// Vertex kernels with the hardware fused multiply-add; chosen at run time when the processor
// has it. Only the kernels below are compiled for that target: every header comes first.
#include "Runtime/Foundation/Math/VertexKernels.h"
#include "Runtime/Foundation/Math/FusedMultiplyAdd.h"

#if VELMO_MATH_SSE2
#include <cstring>

#pragma GCC push_options
#pragma GCC target("fma")
namespace
{
#define VELMO_KERNEL_FMA(a, b, c) _mm_fmadd_ps((a), (b), (c))
#include "Runtime/Foundation/Math/VertexKernelsSimdBody.h"
#undef VELMO_KERNEL_FMA
}
#pragma GCC pop_options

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
