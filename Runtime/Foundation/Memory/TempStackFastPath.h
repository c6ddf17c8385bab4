// The label-1 fast path: the calling thread's stack allocator reached through one thread-local
// slot, so a temporary block is a pointer bump and its free a pop, inline at the call site.
// Anything the stack cannot answer at once (no stack on this thread, an alignment above 16, a
// full stack, a block outside the buffer) takes the routed path, which behaves the same.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Memory/StackAllocator.h"

// The thread's stack allocator with the generation of the TLS allocator it was attached to; it
// counts only while that generation is the live one, so no thread reaches a stack destroyed by
// an earlier shutdown.
struct TempThreadSlot
{
    StackAllocator* stack;
    uint32_t generation;
};
extern constinit thread_local TempThreadSlot t_TempThreadSlot;
// The generation of the TLS allocator that exists now; 0 when none does.
extern std::atomic<uint32_t> g_LiveTempGeneration;

inline StackAllocator* CurrentTempStack()
{
    const TempThreadSlot& slot = t_TempThreadSlot;
    return slot.generation == g_LiveTempGeneration.load(std::memory_order_relaxed) ? slot.stack : nullptr;
}
