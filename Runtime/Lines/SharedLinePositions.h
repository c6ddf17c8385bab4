// The positions of a line renderer, held by reference count like LineParameters: geometry drawn from a
// snapshot keeps its own reference, and every writer makes the record unique first.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/TransferField.h"

// A stored position: "Vector3f" with x, y, z.
struct LinePosition : Vector3f
{
    LinePosition() : Vector3f(0, 0, 0) {}
    LinePosition(const Vector3f& v) : Vector3f(v) {}
    static const char* GetTypeString() { return "Vector3f"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferField(transfer, "x", x);
        TransferField(transfer, "y", y);
        TransferField(transfer, "z", z);
    }
};
static_assert(sizeof(LinePosition) == 12, "positions are three floats");

class SharedLinePositions
{
public:
    static SharedLinePositions* Create(MemoryLabel label);
    // The same record while nobody else holds it, else a copy with count 1 (one reference on the old
    // record dropped).
    static SharedLinePositions* MakeUnique(SharedLinePositions* record);
    SharedLinePositions* Retain()
    {
        m_RefCount.fetch_add(1, std::memory_order_relaxed);
        return this;
    }
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    dynamic_array<LinePosition> positions;

private:
    explicit SharedLinePositions(MemoryLabel label) : positions(label), m_Label(label) {}
    ~SharedLinePositions() = default;
    MemoryLabel m_Label;
    std::atomic<int32_t> m_RefCount{1};
};
