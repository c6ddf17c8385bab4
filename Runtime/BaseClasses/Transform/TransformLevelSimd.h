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

inline __m128 Splat(__m128 v, int lane)
{
    switch (lane)
    {
        case 0: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
        case 1: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
        default: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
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

// lane `lane` of t becomes 1 − t there; the others stay as they are.
inline __m128 OneMinusInLane(__m128 t, int lane)
{
    alignas(16) static const uint32_t kMasks[3][4] = {{~0u, 0, 0, 0}, {0, ~0u, 0, 0}, {0, 0, ~0u, 0}};
    const __m128 mask = _mm_load_ps(reinterpret_cast<const float*>(kMasks[lane]));
    const __m128 oneMinus = _mm_sub_ps(_mm_set1_ps(1.0f), t);
    return _mm_or_ps(_mm_and_ps(mask, oneMinus), _mm_andnot_ps(mask, t));
}

// 2·(a·b + sign·(c·d)) per lane; with sign −1 that is a·b − c·d exactly.
inline __m128 TwiceSum(__m128 ab, __m128 cd, __m128 sign)
{
    return _mm_mul_ps(_mm_set1_ps(2.0f), _mm_add_ps(ab, _mm_mul_ps(cd, sign)));
}

// The rotation matrix of q (x, y, z, w) as columns, q taken as it is.
inline Columns RotationColumns(__m128 q)
{
    // Lanes of q: 0 x, 1 y, 2 z, 3 w.
    // c0 = (1 − 2(yy + zz), 2(xy + zw), 2(xz − yw))
    const __m128 c0 = TwiceSum(_mm_mul_ps(_mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 0, 0, 1)), _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 2, 1, 1))),
                               _mm_mul_ps(_mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 1, 2, 2)), _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 3, 3, 2))),
                               _mm_setr_ps(1.0f, 1.0f, -1.0f, 1.0f));
    // c1 = (2(xy − zw), 1 − 2(xx + zz), 2(yz + xw))
    const __m128 c1 = TwiceSum(_mm_mul_ps(_mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 1, 0, 0)), _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 2, 0, 1))),
                               _mm_mul_ps(_mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 0, 2, 2)), _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 3, 2, 3))),
                               _mm_setr_ps(-1.0f, 1.0f, 1.0f, 1.0f));
    // c2 = (2(xz + yw), 2(yz − xw), 1 − 2(xx + yy))
    const __m128 c2 = TwiceSum(_mm_mul_ps(_mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 0, 1, 0)), _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 0, 2, 2))),
                               _mm_mul_ps(_mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 1, 0, 1)), _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 1, 3, 3))),
                               _mm_setr_ps(1.0f, -1.0f, 1.0f, 1.0f));
    return Columns{OneMinusInLane(c0, 0), OneMinusInLane(c1, 1), OneMinusInLane(c2, 2)};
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

inline __m128 Load(const Vector3f& v) { return _mm_setr_ps(v.x, v.y, v.z, 0.0f); }
inline Vector3f ToVector3(__m128 v)
{
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return Vector3f(f[0], f[1], f[2]);
}
}  // namespace TransformSimd
#endif
