#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/Atomic.h"

#include "Libraries/libcorvan/vm/Exceptions.h"

namespace corvan::icalls::mscorlib::System::Threading
{
namespace
{
template <typename Value>
Value CompareExchange(Value* slot, Value value, Value comparand)
{
    if (slot == nullptr)
        vm::RaiseNullReferenceException();
    // On failure the builtin leaves the value found in `comparand`; on success that is the comparand itself.
    __atomic_compare_exchange_n(slot, &comparand, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

template <typename Value>
Value Increment(Value* slot)
{
    if (slot == nullptr)
        vm::RaiseNullReferenceException();
    return __atomic_add_fetch(slot, Value{1}, __ATOMIC_SEQ_CST);
}
} // namespace

CorvanObject* AtomicCompareExchangeObject(CorvanObject** slot, CorvanObject* value, CorvanObject* comparand)
{
    return CompareExchange(slot, value, comparand);
}

int32_t Atomic::CompareExchangeInt32(int32_t* slot, int32_t value, int32_t comparand)
{
    return CompareExchange(slot, value, comparand);
}

int32_t Atomic::IncrementInt32(int32_t* slot)
{
    return Increment(slot);
}

int64_t Atomic::IncrementInt64(int64_t* slot)
{
    return Increment(slot);
}
} // namespace corvan::icalls::mscorlib::System::Threading
