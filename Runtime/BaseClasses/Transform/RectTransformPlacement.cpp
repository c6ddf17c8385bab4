// A rect transform placed whole: the four placement values compared and written together, refreshed once.
#include "Runtime/BaseClasses/Transform/RectTransform.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Per component, as a setter given the vector with only that component new would keep or store it.
bool StoreComponents(Vector2f& field, const Vector2f& value)
{
    bool changed = false;
    for (int c = 0; c < 2; ++c)
        // Equal values are within any distance (a placement mostly finds its values in place).
        if (field[c] != value[c] && !FloatApproxEqualUlps(field[c], value[c], 10))
        {
            field[c] = value[c];
            changed = true;
        }
    return changed;
}

#if defined(__SSE2__)
static_assert(sizeof(Vector2f) == 2 * sizeof(float), "a vector loads as one 8-byte lane pair");
// Two of the vectors in one register's four lanes.
__m128 Pair(const Vector2f& a, const Vector2f& b)
{
    return _mm_castsi128_ps(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&a)), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&b))));
}
#endif

// Whether every component equals its stored one (==, so a NaN never does): then no setter would store anything, and
// a layout placing its children where they already are (the usual rebuild) pays two four-lane compares instead of
// the component walk.
bool AllEqual(const Vector2f& a, const Vector2f& b, const Vector2f& c, const Vector2f& d, const Vector2f& e, const Vector2f& f, const Vector2f& g,
              const Vector2f& h)
{
#if defined(__SSE2__)
    const __m128 same = _mm_and_ps(_mm_cmpeq_ps(Pair(a, c), Pair(b, d)), _mm_cmpeq_ps(Pair(e, g), Pair(f, h)));
    return _mm_movemask_ps(same) == 0xF;
#else
    return a.x == b.x && a.y == b.y && c.x == d.x && c.y == d.y && e.x == f.x && e.y == f.y && g.x == h.x && g.y == h.y;
#endif
}
}  // namespace

namespace UI
{
bool RectTransform::SetPlacement(const Vector2f& anchorMin, const Vector2f& anchorMax, const Vector2f& sizeDelta, const Vector2f& anchoredPosition)
{
    // The setters compare whole vectors; a caller placing one axis passes the other component unchanged, so comparing
    // per component keeps what they keep, and a caller placing both axes gets what two placements in turn would give.
    if (AllEqual(m_AnchorMin, anchorMin, m_AnchorMax, anchorMax, m_SizeDelta, sizeDelta, m_AnchoredPosition, anchoredPosition))
        return false;
    bool changed = StoreComponents(m_AnchorMin, anchorMin);
    changed |= StoreComponents(m_AnchorMax, anchorMax);
    changed |= StoreComponents(m_SizeDelta, sizeDelta);
    changed |= StoreComponents(m_AnchoredPosition, anchoredPosition);
    if (changed)
        RefreshRect(true);
    return changed;
}
}  // namespace UI
