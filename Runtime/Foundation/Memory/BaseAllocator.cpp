/*
 * Numbers allocators from 1 through a shared atomic counter, and supplies a default FreeIfOwned
 * built on the derived class's Owns and Free.
 */
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include <atomic>

namespace
{
std::atomic<int32_t> s_NextAllocatorIdentifier{0};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name)
    , m_Identifier(s_NextAllocatorIdentifier.fetch_add(1, std::memory_order_seq_cst) + 1)
{
}

BaseAllocator::~BaseAllocator() = default;

bool BaseAllocator::FreeIfOwned(void* block)
{
    // A foreign block is left untouched, so the caller can offer it to another allocator.
    if (!Owns(block))
        return false;
    Free(block);
    return true;
}
