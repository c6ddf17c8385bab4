// The allocations made so far through every engine allocator: tests and benchmarks read it before and after a
// stretch of frames to show that a steady state allocates nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"

// One allocator figure summed over every engine allocator (the fallback, which may also be registered, once).
template <class Figure>
inline uint64_t SumOverEngineAllocators(Figure figure)
{
    MemorySystem* memory = GetMemorySystem();
    BaseAllocator* fallback = memory->GetFallbackAllocator();
    uint64_t sum = fallback != nullptr ? uint64_t(figure(*fallback)) : 0;
    for (int i = 0; i < memory->GetRegisteredAllocatorCount(); ++i)
        if (memory->GetRegisteredAllocator(i) != fallback)
            sum += uint64_t(figure(*memory->GetRegisteredAllocator(i)));
    return sum;
}

inline uint64_t EngineAllocationCount()
{
    return SumOverEngineAllocators([](const BaseAllocator& allocator) { return allocator.AllocationCount(); });
}

// The bytes held now through every engine allocator: a stretch of work that keeps nothing leaves it where it was.
inline size_t EngineBytesHeld()
{
    return size_t(SumOverEngineAllocators([](const BaseAllocator& allocator) { return allocator.BytesRequested(); }));
}
