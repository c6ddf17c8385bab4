// Fused multiply-add (a · b + c rounded once) in scalar and four-lane forms. The results are
// the same on every machine: the hardware instruction when the processor has it, otherwise an
// exact SSE2 emulation. Nothing here depends on the compiler contracting expressions.
#pragma once
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#define VELMO_MATH_SSE2 1
#include <emmintrin.h>
#include <immintrin.h>
#else
#define VELMO_MATH_SSE2 0
#endif

inline float FusedMultiplyAdd(float a, float b, float c)
{
    return std::fmaf(a, b, c);
}

#if VELMO_MATH_SSE2

// True when the processor (and the operating system) support the FMA instructions.
bool CpuHasFma();

namespace math_detail
{
// Round-to-odd double sum of the exact double product a · b and c, for the two lanes.
// Rounding that to float afterwards is a single correct rounding: double has more than
// 2 · 24 + 2 bits, so the intermediate rounding cannot create a false tie.
inline __m128d FmaRoundToOdd2(__m128d a, __m128d b, __m128d c)
{
    const __m128d p = _mm_mul_pd(a, b);  // exact: 24 + 24 significant bits
    const __m128d s = _mm_add_pd(p, c);
    // Two-sum error term of s = p + c.
    const __m128d bv = _mm_sub_pd(s, p);
    const __m128d av = _mm_sub_pd(s, bv);
    const __m128d err = _mm_add_pd(_mm_sub_pd(p, av), _mm_sub_pd(c, bv));

    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d inf = _mm_set1_pd(INFINITY);
    const __m128d finite = _mm_cmplt_pd(_mm_and_pd(s, absMask), inf);
    const __m128d inexact = _mm_and_pd(_mm_cmpneq_pd(err, _mm_setzero_pd()), finite);

    const __m128i bits = _mm_castpd_si128(s);
    // Lanes whose last bit is 0 move one step towards the exact value, making them odd.
    const __m128i lsbZero32 = _mm_cmpeq_epi32(_mm_and_si128(bits, _mm_set_epi32(0, 1, 0, 1)), _mm_setzero_si128());
    const __m128i lsbZero = _mm_shuffle_epi32(lsbZero32, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128i signDiffer32 = _mm_srai_epi32(_mm_castpd_si128(_mm_xor_pd(s, err)), 31);
    const __m128i signDiffer = _mm_shuffle_epi32(signDiffer32, _MM_SHUFFLE(3, 3, 1, 1));
    const __m128i step = _mm_or_si128(signDiffer, _mm_set1_epi64x(1));  // +1 same sign, -1 otherwise
    const __m128i apply = _mm_and_si128(_mm_castpd_si128(inexact), lsbZero);
    return _mm_castsi128_pd(_mm_add_epi64(bits, _mm_and_si128(step, apply)));
}

// Lanes (bit 0 and bit 1) whose double sum may round to float differently from the exact
// value: those that sit exactly on a float rounding midpoint (the 29 bits below float precision
// are 1000...0) and the nonzero ones in float's subnormal range, where that pattern moves.
// Elsewhere the double sum and the exact value lie between the same two midpoints.
inline int MayRoundTwice(__m128d s)
{
    const __m128i bits = _mm_castpd_si128(s);
    const __m128i low29 = _mm_and_si128(bits, _mm_set_epi32(0, 0x1fffffff, 0, 0x1fffffff));
    const __m128i tie = _mm_cmpeq_epi32(low29, _mm_set_epi32(0, 0x10000000, 0, 0x10000000));
    const int tieMask = _mm_movemask_ps(_mm_castsi128_ps(tie));
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d tiny = _mm_and_pd(_mm_cmplt_pd(_mm_and_pd(s, absMask), _mm_set1_pd(1.17549435082228750797e-38)),
                                    _mm_cmpneq_pd(s, _mm_setzero_pd()));
    return (tieMask & 1) | ((tieMask >> 1) & 2) | _mm_movemask_pd(tiny);
}
}

// a · b + c per lane, correctly rounded, with SSE2 only. The double sum is almost always
// enough; the rare lanes on a float midpoint take the round-to-odd path.
inline __m128 FusedMultiplyAddSse2(__m128 a, __m128 b, __m128 c)
{
    using namespace math_detail;
    const __m128d a0 = _mm_cvtps_pd(a), b0 = _mm_cvtps_pd(b), c0 = _mm_cvtps_pd(c);
    const __m128d a1 = _mm_cvtps_pd(_mm_movehl_ps(a, a)), b1 = _mm_cvtps_pd(_mm_movehl_ps(b, b)), c1 = _mm_cvtps_pd(_mm_movehl_ps(c, c));
    __m128d s0 = _mm_add_pd(_mm_mul_pd(a0, b0), c0);
    __m128d s1 = _mm_add_pd(_mm_mul_pd(a1, b1), c1);
    if (__builtin_expect(MayRoundTwice(s0) | MayRoundTwice(s1), 0))
    {
        s0 = FmaRoundToOdd2(a0, b0, c0);
        s1 = FmaRoundToOdd2(a1, b1, c1);
    }
    return _mm_movelh_ps(_mm_cvtpd_ps(s0), _mm_cvtpd_ps(s1));
}

// The hardware form; only callable from functions compiled for the "fma" target.
__attribute__((target("fma"), always_inline)) inline __m128 FusedMultiplyAddHw(__m128 a, __m128 b, __m128 c)
{
    return _mm_fmadd_ps(a, b, c);
}

#endif
