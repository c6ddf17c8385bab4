// Intrusive lock-free stack over a 16-byte compare-and-swap of {top, tag}; the tag defeats ABA.
#pragma once

#include <cstdint>

namespace corvan::os
{
// A node's first pointer-sized field is its next pointer; nodes belong to the caller.
struct OsLockFreeStackNode
{
    OsLockFreeStackNode* next;
};

struct alignas(16) OsLockFreeStack
{
    void Init();
    void Destroy() {}
    void Push(OsLockFreeStackNode* node);
    OsLockFreeStackNode* Pop();

    OsLockFreeStackNode* top;
    uint64_t tag;
};
static_assert(sizeof(OsLockFreeStack) == 16);
} // namespace corvan::os
