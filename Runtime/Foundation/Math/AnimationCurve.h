// The engine's keyframed float curve. Sampling goes through a cache holding the cubic of the last
// segment used, so repeated samples inside one segment cost one polynomial evaluation.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Math/Keyframe.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

enum CurveWrapMode : int32_t
{
    kCurveWrapPingPong = 0,
    kCurveWrapRepeat = 1,
    kCurveWrapClamp = 2,
};

// On [time, timeEnd) the curve equals constant + dt (linear + dt (quadratic + dt * cubic)),
// dt = t - time. A reset cache starts at +infinity, so it never matches.
struct AnimationCurveCache
{
    int32_t index;
    float time;
    float timeEnd;
    float cubic;
    float quadratic;
    float linear;
    float constant;

    void Reset();
    bool Covers(float t) const { return time <= t && t < timeEnd; }
    float Evaluate(float t) const
    {
        const float dt = t - time;
        return constant + dt * (linear + dt * (quadratic + dt * cubic));
    }
};

static_assert(sizeof(AnimationCurveCache) == 28, "evaluation cache layout");

class AnimationCurve
{
public:
    typedef dynamic_array<Keyframe> KeyframeArray;

    AnimationCurve();

    void ResetCaches();

    // Inserts in time order and returns the index; -1 (nothing inserted) when a key has exactly
    // that time, or when the time is NaN and so has no place in the order.
    int InsertKeyframe(const Keyframe& key);
    // Replaces the keys with [first, last), drops the non-finite ones and resets the caches.
    void AssignKeys(const Keyframe* first, const Keyframe* last);
    // Removes keys [first, last); a range outside the keys is reported and changes nothing.
    void EraseKeys(size_t first, size_t last);
    // Removes every key whose time or value is infinite or NaN, keeping the order of the rest.
    void DropNonFiniteKeys();
    // Times times factor, slopes divided by it; the factor must be finite and positive.
    bool ScaleTimeAxis(float factor);

    // Cached sampling; a null cache selects the curve's own default cache.
    float SampleAt(AnimationCurveCache* cache, float time);
    float SampleAt(float time) { return SampleAt(nullptr, time); }
    // Uncached sampling through the wrapped time and the Hermite cubic of its segment.
    float Evaluate(float time) const;

    size_t GetKeyCount() const { return m_Curve.size(); }
    const Keyframe& GetKey(size_t i) const { return m_Curve[i]; }
    // Direct access for loaders and editors; whoever changes keys through it calls ResetCaches.
    KeyframeArray& GetKeys() { return m_Curve; }
    const KeyframeArray& GetKeys() const { return m_Curve; }
    AnimationCurveCache& GetSecondaryCache() { return m_SecondaryCache; }

    int32_t GetPreInfinity() const { return m_PreInfinity; }
    int32_t GetPostInfinity() const { return m_PostInfinity; }
    void SetPreInfinity(int32_t mode) { m_PreInfinity = mode; }
    void SetPostInfinity(int32_t mode) { m_PostInfinity = mode; }
    int32_t GetRotationOrder() const { return m_RotationOrder; }
    void SetRotationOrder(int32_t order) { m_RotationOrder = order; }

private:
    struct Segment
    {
        int i, j;
    };
    Segment FindSegment(float t, int hint) const;
    void BuildCache(AnimationCurveCache& cache, float t, float offset) const;
    float WrapTime(float t) const;

    AnimationCurveCache m_Cache;
    AnimationCurveCache m_SecondaryCache;
    KeyframeArray m_Curve;
    int32_t m_PreInfinity;
    int32_t m_PostInfinity;
    int32_t m_RotationOrder;
};
