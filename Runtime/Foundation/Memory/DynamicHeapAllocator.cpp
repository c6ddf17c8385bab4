#include "Runtime/Foundation/Memory/DynamicHeapAllocator.h"
#include "Runtime/Foundation/Memory/LowLevelAllocator.h"

template class DynamicHeapAllocator<LowLevelAllocator>;

unsigned DynamicHeapAllocatorDetail::CurrentThreadNumber()
{
    static std::atomic<unsigned> s_Next{0};
    static thread_local unsigned t_Number = s_Next.fetch_add(1, std::memory_order_relaxed);
    return t_Number;
}
