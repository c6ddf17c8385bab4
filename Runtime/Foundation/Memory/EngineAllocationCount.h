// The allocations made so far through every engine allocator: tests and benchmarks read it before and after a
// stretch of frames to show that a steady state allocates nothing.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"

inline uint64_t EngineAllocationCount()
{
    MemorySystem* memory = GetMemorySystem();
    BaseAllocator* fallback = memory->GetFallbackAllocator();
    uint64_t count = fallback != nullptr ? fallback->AllocationCount() : 0;
    for (int i = 0; i < memory->GetRegisteredAllocatorCount(); ++i)
        if (memory->GetRegisteredAllocator(i) != fallback)
            count += memory->GetRegisteredAllocator(i)->AllocationCount();
    return count;
}
