// One hierarchy level's rotation-and-scale columns, their products and the level's point
// transform on 4-wide vectors over the 16-byte node rows. Every lane does the scalar forms'
// operations in the same order (no fused operations), so results are the same bit for bit.
#pragma once
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define VELMO_TRANSFORM_SIMD 1

namespace TransformSimd
{
struct Columns
{
    __m128 c0, c1, c2;  // lanes x, y, z (the fourth is not used)
};

// A one-source lane permutation. The integer form writes a register of its own, where the float
// form overwrites its source and so costs a copy whenever the source is still needed; it only
// moves bits, so the values are the same.
template<int kOrder>
inline __m128 Permute(__m128 v)
{
    return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), kOrder));
}

inline __m128 Splat(__m128 v, int lane)
{
    switch (lane)
    {
        case 0: return Permute<_MM_SHUFFLE(0, 0, 0, 0)>(v);
        case 1: return Permute<_MM_SHUFFLE(1, 1, 1, 1)>(v);
        default: return Permute<_MM_SHUFFLE(2, 2, 2, 2)>(v);
    }
}

// c0·v.x + c1·v.y + c2·v.z, summed left to right.
inline __m128 Apply(const Columns& m, __m128 v)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m.c0, Splat(v, 0)), _mm_mul_ps(m.c1, Splat(v, 1))), _mm_mul_ps(m.c2, Splat(v, 2)));
}

inline Columns Multiply(const Columns& a, const Columns& b)
{
    return Columns{Apply(a, b.c0), Apply(a, b.c1), Apply(a, b.c2)};
}

// The rotation matrix of q (x, y, z, w) as columns, q taken as it is:
//   c0 = (1 − 2(yy + zz), 2(xy + zw), 2(xz − yw))
//   c1 = (2(xy − zw), 1 − 2(xx + zz), 2(yz + xw))
//   c2 = (2(xz + yw), 2(yz − xw), 1 − 2(xx + yy))
// Each product, sum and difference is formed once, in the scalar form's order.
inline Columns RotationColumns(__m128 q)
{
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 squares = _mm_mul_ps(q, q);  // xx yy zz ww
    const __m128 diagonalSums = _mm_add_ps(Permute<_MM_SHUFFLE(3, 0, 0, 1)>(squares),   // yy xx xx
                                           Permute<_MM_SHUFFLE(3, 1, 2, 2)>(squares));  // zz zz yy
    const __m128 diagonal = _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(two, diagonalSums));
    const __m128 pairs = _mm_mul_ps(Permute<_MM_SHUFFLE(3, 1, 0, 0)>(q), Permute<_MM_SHUFFLE(3, 2, 2, 1)>(q));  // xy xz yz
    const __m128 withW = _mm_mul_ps(Permute<_MM_SHUFFLE(3, 0, 1, 2)>(q), Permute<_MM_SHUFFLE(3, 3, 3, 3)>(q));  // zw yw xw
    const __m128 plus = _mm_mul_ps(two, _mm_add_ps(pairs, withW));   // 2(xy + zw) 2(xz + yw) 2(yz + xw)
    const __m128 minus = _mm_mul_ps(two, _mm_sub_ps(pairs, withW));  // 2(xy − zw) 2(xz − yw) 2(yz − xw)
    const __m128 a = _mm_shuffle_ps(diagonal, plus, _MM_SHUFFLE(0, 0, 0, 0));  // d0 d0 p0 p0
    const __m128 b = _mm_shuffle_ps(minus, diagonal, _MM_SHUFFLE(1, 1, 0, 0));  // m0 m0 d1 d1
    const __m128 c = _mm_shuffle_ps(plus, minus, _MM_SHUFFLE(2, 2, 1, 1));  // p1 p1 m2 m2
    return Columns{_mm_shuffle_ps(a, minus, _MM_SHUFFLE(1, 1, 2, 0)),  // d0 p0 m1
                   _mm_shuffle_ps(b, plus, _MM_SHUFFLE(2, 2, 2, 0)),  // m0 d1 p2
                   _mm_shuffle_ps(c, diagonal, _MM_SHUFFLE(2, 2, 2, 0))};  // p1 m2 d2
}

// R(q)·diag(s) of one level.
inline Columns RotationScaleColumns(const TransformTRS& level)
{
    const __m128 s = _mm_load_ps(&level.scale.x);
    const Columns r = RotationColumns(_mm_load_ps(&level.rotation.x));
    return Columns{_mm_mul_ps(r.c0, Splat(s, 0)), _mm_mul_ps(r.c1, Splat(s, 1)), _mm_mul_ps(r.c2, Splat(s, 2))};
}

// position + R(q)·(p ∘ s): a point through one level.
inline __m128 ApplyLevel(const TransformTRS& level, __m128 p)
{
    const __m128 scaled = _mm_mul_ps(p, _mm_load_ps(&level.scale.x));
    return _mm_add_ps(_mm_load_ps(&level.position.x), Apply(RotationColumns(_mm_load_ps(&level.rotation.x)), scaled));
}

// The affine matrix with axes m and translation t, written column by column.
inline Matrix4x4f AffineMatrix(const Columns& m, __m128 t)
{
    alignas(16) static const uint32_t kXyz[4] = {~0u, ~0u, ~0u, 0};
    const __m128 xyz = _mm_load_ps(reinterpret_cast<const float*>(kXyz));
    Matrix4x4f out;
    float* d = out.GetPtr();
    _mm_storeu_ps(d, _mm_and_ps(m.c0, xyz));
    _mm_storeu_ps(d + 4, _mm_and_ps(m.c1, xyz));
    _mm_storeu_ps(d + 8, _mm_and_ps(m.c2, xyz));
    _mm_storeu_ps(d + 12, _mm_or_ps(_mm_and_ps(t, xyz), _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f)));
    return out;
}

inline __m128 Load(const Vector3f& v) { return _mm_setr_ps(v.x, v.y, v.z, 0.0f); }
inline Vector3f ToVector3(__m128 v)
{
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return Vector3f(f[0], f[1], f[2]);
}
}  // namespace TransformSimd
#endif
