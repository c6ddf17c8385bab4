// The points a trail has recorded, a ring held by reference count: geometry built from it keeps its
// own reference, and the trail copies the ring before writing while anyone else holds it.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct TrailPoint
{
    Vector3f position;
    float time;
};
static_assert(sizeof(TrailPoint) == 16, "a recorded point is 16 bytes");

class SharedTrailPoints
{
public:
    static SharedTrailPoints* Create(MemoryLabel label);
    // The same holder while nobody else holds it, else a copy of the whole ring (same size and slot
    // order) with count 1, one reference on the old holder dropped.
    static SharedTrailPoints* Unshare(SharedTrailPoints* holder);
    SharedTrailPoints* Retain()
    {
        m_RefCount.fetch_add(1, std::memory_order_relaxed);
        return this;
    }
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    dynamic_array<TrailPoint> ring;

private:
    explicit SharedTrailPoints(MemoryLabel label) : ring(label), m_Label(label) {}
    ~SharedTrailPoints() = default;
    MemoryLabel m_Label;
    std::atomic<int32_t> m_RefCount{1};
};
