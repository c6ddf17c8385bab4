/*
 * Queries the processor for FMA once and caches the answer.
 */
#include "Runtime/Foundation/Math/FusedMultiplyAdd.h"

#if VELMO_MATH_SSE2
bool CpuHasFma()
{
    static const bool hasFma = __builtin_cpu_supports("fma");
    return hasFma;
}
#endif
