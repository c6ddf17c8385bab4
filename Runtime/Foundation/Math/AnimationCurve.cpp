/*
 * Stores keyframes in time order and samples the cubic curve through them. SampleAt turns the
 * segment around the requested time into polynomial coefficients in a cache and reuses them while
 * the time stays inside it; Evaluate computes the value directly and writes no cache. Both use
 * FindSegment to locate the two keys, and both apply the wrap modes to times outside the keys. The
 * functions that change keys reset the curve's own caches, since the stored coefficients would
 * otherwise describe the old keys.
 */
#include "Runtime/Foundation/Math/AnimationCurve.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
const int32_t kDefaultRotationOrder = 4;

bool IsStepSlope(float slope)
{
    // Positive infinity alone marks a step; negative infinity does not.
    return slope == kInfinity;
}

// (t - first) wrapped into [0, span) with floor semantics.
float RepeatOffset(float t, float first, float span)
{
    // floor rounds down for negative values too, so times before first wrap correctly: t = -1 with
    // first = 0 and span = 4 gives -1 + 4 = 3.
    return (t - first) - span * std::floor((t - first) / span);
}
} // namespace

void AnimationCurveCache::Reset()
{
    index = 0;
    // A start at infinity leaves no finite time inside the segment, so the next sample has to
    // build it anew.
    time = kInfinity;
    timeEnd = kInfinity;
    cubic = quadratic = linear = constant = 0.0f;
}

AnimationCurve::AnimationCurve()
    : m_Curve(kMemDynamicArray), m_PreInfinity(kCurveWrapClamp), m_PostInfinity(kCurveWrapClamp), m_RotationOrder(kDefaultRotationOrder)
{
    ResetCaches();
}

void AnimationCurve::ResetCaches()
{
    m_Cache.Reset();
    m_SecondaryCache.Reset();
}

int AnimationCurve::InsertKeyframe(const Keyframe& key)
{
    // A NaN compares false with every key time, so the search below could not find a place for it.
    if (std::isnan(key.time))
    {
        VELMO_LOG_ERROR("AnimationCurve: a key with a NaN time cannot be inserted.");
        return -1;
    }
    // First key whose time is not less.
    size_t lo = 0, hi = m_Curve.size();
    while (lo < hi)
    {
        const size_t mid = lo + (hi - lo) / 2;
        if (m_Curve[mid].time < key.time)
            lo = mid + 1;
        else
            hi = mid;
    }
    // A second key at the same time is refused without a log message, and the existing key stays
    // as it is.
    if (lo < m_Curve.size() && m_Curve[lo].time == key.time)
        return -1;
    m_Curve.insert(m_Curve.begin() + lo, key);
    ResetCaches();
    return static_cast<int>(lo);
}

void AnimationCurve::AssignKeys(const Keyframe* first, const Keyframe* last)
{
    // A null or reversed range counts as no keys and empties the curve.
    const size_t count = (first != nullptr && last > first) ? static_cast<size_t>(last - first) : 0;
    m_Curve.resize_uninitialized(count, true);
    // Keys are taken in the given order and not sorted. The caller must pass them by ascending
    // time, which the binary searches rely on.
    for (size_t i = 0; i < count; ++i)
        m_Curve[i] = first[i];
    DropNonFiniteKeys();
    ResetCaches();
}

void AnimationCurve::EraseKeys(size_t first, size_t last)
{
    // The range is half open, so first == last is accepted and erases nothing.
    if (first > last || last > m_Curve.size())
    {
        VELMO_LOG_ERROR("AnimationCurve: key range to erase lies outside the keys.");
        return;
    }
    m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
    ResetCaches();
}

void AnimationCurve::DropNonFiniteKeys()
{
    // Compacts in place. kept never runs ahead of i, so no key is overwritten before it is read.
    // Slopes are not checked, because an infinite slope is the valid mark of a step.
    size_t kept = 0;
    for (size_t i = 0; i < m_Curve.size(); ++i)
    {
        const Keyframe& k = m_Curve[i];
        if (std::isfinite(k.time) && std::isfinite(k.value))
            m_Curve[kept++] = k;
    }
    if (kept != m_Curve.size())
        m_Curve.resize_uninitialized(kept);
    ResetCaches();
}

bool AnimationCurve::ScaleTimeAxis(float factor)
{
    // A zero, negative or non-finite factor would break the time order or put NaN into the keys.
    if (!(factor > 0.0f) || !std::isfinite(factor))
    {
        VELMO_LOG_ERROR("AnimationCurve: the time scale factor must be finite and positive.");
        return false;
    }
    for (Keyframe& k : m_Curve)
    {
        k.time *= factor;
        // Slopes are value per time, so they shrink as time stretches: factor 2 turns a slope of 3
        // into 1.5. An infinite slope stays infinite, so steps survive.
        k.inSlope /= factor;
        k.outSlope /= factor;
    }
    ResetCaches();
    return true;
}

// Returns the keys on both sides of t and needs at least one key. The hint is just a starting
// guess; a stale or out-of-range one costs time but does not change the result.
AnimationCurve::Segment AnimationCurve::FindSegment(float t, int hint) const
{
    const int n = static_cast<int>(m_Curve.size());
    const Keyframe* keys = m_Curve.data();
    if (hint >= 0 && hint < n)
    {
        // Tries the hinted segment and the next two. A failed test means t is at or past keys[a +
        // 1], so the lower bound of the following segment already holds.
        if (t > keys[hint].time)
        {
            for (int i = 0; i < 3; ++i)
            {
                const int a = hint + i;
                if (a + 1 < n && t < keys[a + 1].time)
                    return {a, std::min(a + 1, n - 1)};
            }
        }
        else
        {
            for (int i = 0; i < 3; ++i)
            {
                const int a = hint - i;
                if (a >= 0 && t >= keys[a].time)
                    return {a, std::min(a + 1, n - 1)};
            }
        }
    }
    // First key with time > t.
    int lo = 0, hi = n;
    while (lo < hi)
    {
        const int mid = lo + (hi - lo) / 2;
        if (keys[mid].time > t)
            hi = mid;
        else
            lo = mid + 1;
    }
    // lo counts the keys at or before t. For keys at 0, 1, 2: t = 1.5 gives {1, 2}, t = -1 gives
    // {0, 1}, and t = 5 gives {2, 2}, where both ends are the last key.
    const int i = lo > 0 ? lo - 1 : 0;
    return {i, std::min(lo > 0 ? lo : 1, n - 1)};
}

void AnimationCurve::BuildCache(AnimationCurveCache& cache, float t, float offset) const
{
    const Segment s = FindSegment(t, cache.index);
    const Keyframe& a = m_Curve[s.i];
    const Keyframe& b = m_Curve[s.j];

    // Keys closer than this are spread apart so the division stays bounded.
    const float dx = std::max(b.time - a.time, 0.0001f);
    const float d = b.value - a.value;
    const float m1 = a.outSlope;
    const float m2 = b.inSlope;

    cache.index = s.i;
    // The offset moves the segment from key time to the caller's time. With repeating keys over 0
    // to 4 and t = 9, the curve is read at 1 with offset 8, so a segment starting at key time 0 is
    // cached as starting at 8.
    cache.time = a.time + offset;
    cache.timeEnd = b.time + offset;
    cache.constant = a.value;
    // A step on either side holds the left value until the next key.
    if (IsStepSlope(m1) || IsStepSlope(m2))
    {
        cache.cubic = cache.quadratic = cache.linear = 0.0f;
        return;
    }
    const float dx2 = dx * dx;
    // Coefficients of the cubic in the time since the left key, matching values and slopes at both
    // ends. With dx = 2, d = 4 and flat slopes, cubic is -1 and quadratic is 3, so the rise at the
    // end is -8 + 12 = 4.
    cache.cubic = (m1 * dx + m2 * dx - 2.0f * d) / (dx2 * dx);
    cache.quadratic = (3.0f * d - 2.0f * m1 * dx - m2 * dx) / dx2;
    cache.linear = m1;
}

float AnimationCurve::SampleAt(AnimationCurveCache* cache, float t)
{
    // Without a cache the curve's own one is written, so threads sampling the same curve need
    // separate caches. Key changes do not reset a cache passed in; its owner must do that.
    AnimationCurveCache& c = cache != nullptr ? *cache : m_Cache;
    const size_t n = m_Curve.size();
    if (n == 1)
        return m_Curve[0].value;
    if (c.Covers(t))
        return c.Evaluate(t);
    if (n == 0)
        return 0.0f;

    const float first = m_Curve[0].time;
    const float last = m_Curve[n - 1].time;
    if (!std::isfinite(first) || !std::isfinite(last))
        return 0.0f;
    const float span = last - first;
    // Keys loaded with equal end times have no span to wrap over: hold the first key's time.
    const float wrapped = span > 0.0f ? first + RepeatOffset(t, first, span) : first;

    // A time equal to last already counts as past the end, so in repeat mode it maps back to
    // first.
    if (t >= last)
    {
        switch (m_PostInfinity)
        {
            case kCurveWrapRepeat:
            {
                // Rounding in the wrap can land slightly outside the keys, hence the clamp.
                const float inside = std::min(std::max(first, wrapped), last);
                BuildCache(c, inside, t - inside);
                break;
            }
            case kCurveWrapPingPong:
                // Returns directly and leaves the cache as it was.
                return Evaluate(t);
            default:
                // Caches the last value from the last key onward without end, so later times need
                // no new search.
                c.index = static_cast<int32_t>(n - 1);
                c.time = last;
                c.timeEnd = kInfinity;
                c.cubic = c.quadratic = c.linear = 0.0f;
                c.constant = m_Curve[n - 1].value;
                break;
        }
    }
    else if (t < first)
    {
        switch (m_PreInfinity)
        {
            case kCurveWrapRepeat:
                BuildCache(c, wrapped, t - wrapped);
                break;
            case kCurveWrapPingPong:
                return Evaluate(t);
            default:
                c.index = 0;
                // The constant stretch covers 1000 units before t up to the first key. The other
                // coefficients are 0, so the choice of start does not affect the value.
                c.time = t - 1000.0f;
                c.timeEnd = first;
                c.cubic = c.quadratic = c.linear = 0.0f;
                c.constant = m_Curve[0].value;
                break;
        }
    }
    else
    {
        BuildCache(c, t, 0.0f);
    }
    return c.Evaluate(t);
}

float AnimationCurve::WrapTime(float t) const
{
    const size_t n = m_Curve.size();
    const float first = m_Curve[0].time;
    const float last = m_Curve[n - 1].time;
    const float span = last - first;
    int32_t mode;
    if (t < first)
        mode = m_PreInfinity;
    else if (t > last)
        mode = m_PostInfinity;
    else
        return t;

    // Clamp, unknown modes and keys without a positive span all hold the nearer end.
    if (!(span > 0.0f) || mode == kCurveWrapClamp || (mode != kCurveWrapRepeat && mode != kCurveWrapPingPong))
        return t < first ? first : last;
    if (mode == kCurveWrapRepeat)
        return first + RepeatOffset(t, first, span);
    // Folds time over a period of two spans. With first = 0, span = 4 and t = 5, c is 1 and the
    // result is 3, one unit back from the end.
    const float c = (t - first) - 2.0f * span * std::floor((t - first) / (2.0f * span)) - span;
    return first + span - std::fabs(c);
}

float AnimationCurve::Evaluate(float t) const
{
    const size_t n = m_Curve.size();
    if (n == 0)
        return 0.0f;
    if (n == 1)
        return m_Curve[0].value;

    const float wrapped = WrapTime(t);
    // The cached index is read as a hint and not updated, which keeps this function const.
    const Segment s = FindSegment(wrapped, m_Cache.index);
    const Keyframe& a = m_Curve[s.i];
    const Keyframe& b = m_Curve[s.j];
    const float dx = b.time - a.time;
    // dx is 0 when both ends are the same key, as at or after the last one; returning here avoids
    // dividing by it.
    if (dx == 0.0f || IsStepSlope(a.outSlope) || IsStepSlope(b.inSlope))
        return a.value;

    const float u = (wrapped - a.time) / dx;
    const float u2 = u * u;
    const float u3 = u2 * u;
    // Hermite weights for the two values and two slopes. Slopes are multiplied by dx because u
    // runs from 0 to 1 over the segment. At u = 0.5 the weights are 0.5, 0.125, -0.125 and 0.5.
    return a.value * (2.0f * u3 - 3.0f * u2 + 1.0f) + dx * a.outSlope * (u3 - 2.0f * u2 + u) + dx * b.inSlope * (u3 - u2) +
           b.value * (3.0f * u2 - 2.0f * u3);
}
