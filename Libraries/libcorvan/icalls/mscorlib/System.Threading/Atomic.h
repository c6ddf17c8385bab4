// The class library's interlocked operations: compare-and-swap and increments, all sequentially consistent.
#pragma once

#include <cstdint>

struct CorvanObject;

namespace corvan::icalls::mscorlib::System::Threading
{
// Stores `value` in the slot when it holds `comparand`; answers what the slot held. Generated code calls it directly
// to publish lazily created shared objects. A null slot raises System.NullReferenceException.
CorvanObject* AtomicCompareExchangeObject(CorvanObject** slot, CorvanObject* value, CorvanObject* comparand);

class Atomic
{
public:
    // The same on 32 bits.
    static int32_t CompareExchangeInt32(int32_t* slot, int32_t value, int32_t comparand);
    // Add 1 and answer the new value.
    static int32_t IncrementInt32(int32_t* slot);
    static int64_t IncrementInt64(int64_t* slot);
};
} // namespace corvan::icalls::mscorlib::System::Threading
