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

// The bytes held now through every engine allocator: a stretch of work that keeps nothing leaves it where it was.
inline size_t EngineBytesHeld()
{
    MemorySystem* memory = GetMemorySystem();
    BaseAllocator* fallback = memory->GetFallbackAllocator();
    size_t bytes = fallback != nullptr ? fallback->BytesRequested() : 0;
    for (int i = 0; i < memory->GetRegisteredAllocatorCount(); ++i)
        if (memory->GetRegisteredAllocator(i) != fallback)
            bytes += memory->GetRegisteredAllocator(i)->BytesRequested();
    return bytes;
}
