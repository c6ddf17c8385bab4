// Whether a rect transform's four placement values already equal the ones a placement would write: shared by the
// whole-placement write (RectTransform::SetPlacement) and the layout's child placement, which tests it in place before
// calling the write, so a layout placing its children where they already are (the usual rebuild) makes no call and
// builds no value in memory per child.
#pragma once

#include "Runtime/Foundation/Math/Vector2.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace RectPlacement
{
#if defined(__SSE2__)
static_assert(sizeof(Vector2f) == 2 * sizeof(float), "a vector loads as one 8-byte lane pair");
// Two of the vectors in one register's four lanes.
inline __m128 Pair(const Vector2f& a, const Vector2f& b)
{
    return _mm_castsi128_ps(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&a)), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&b))));
}
#endif

// Whether every component equals its stored one (==, so a NaN never does): then no setter would store anything, and
// the placement pays two four-lane compares instead of the component walk. The arguments go in pairs (stored, new).
inline bool AllEqual(const Vector2f& a, const Vector2f& b, const Vector2f& c, const Vector2f& d, const Vector2f& e, const Vector2f& f, const Vector2f& g,
                     const Vector2f& h)
{
#if defined(__SSE2__)
    const __m128 same = _mm_and_ps(_mm_cmpeq_ps(Pair(a, c), Pair(b, d)), _mm_cmpeq_ps(Pair(e, g), Pair(f, h)));
    return _mm_movemask_ps(same) == 0xF;
#else
    return a.x == b.x && a.y == b.y && c.x == d.x && c.y == d.y && e.x == f.x && e.y == f.y && g.x == h.x && g.y == h.y;
#endif
}
} // namespace RectPlacement
