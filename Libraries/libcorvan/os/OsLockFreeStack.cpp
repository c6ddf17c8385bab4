#include "Libraries/libcorvan/os/OsLockFreeStack.h"


namespace corvan::os
{
namespace
{
using Word = unsigned __int128;

Word Pack(OsLockFreeStackNode* top, uint64_t tag)
{
    return static_cast<Word>(reinterpret_cast<uintptr_t>(top)) | (static_cast<Word>(tag) << 64);
}

OsLockFreeStackNode* TopOf(Word word)
{
    return reinterpret_cast<OsLockFreeStackNode*>(static_cast<uintptr_t>(word));
}

uint64_t TagOf(Word word)
{
    return static_cast<uint64_t>(word >> 64);
}

// Two plain atomic halves; a torn read only makes the following compare-and-swap fail.
Word Read(OsLockFreeStack* stack)
{
    OsLockFreeStackNode* top = __atomic_load_n(&stack->top, __ATOMIC_ACQUIRE);
    uint64_t tag = __atomic_load_n(&stack->tag, __ATOMIC_ACQUIRE);
    return Pack(top, tag);
}

bool CompareAndSwap(OsLockFreeStack* stack, Word& expected, Word desired)
{
    Word* word = reinterpret_cast<Word*>(stack);
    const Word seen = __sync_val_compare_and_swap(word, expected, desired);
    if (seen == expected)
        return true;
    expected = seen;
    return false;
}
} // namespace

void OsLockFreeStack::Init()
{
    Word expected = Read(this);
    while (!CompareAndSwap(this, expected, Pack(nullptr, 0)))
    {
    }
}

void OsLockFreeStack::Push(OsLockFreeStackNode* node)
{
    Word current = Read(this);
    for (;;)
    {
        __atomic_store_n(&node->next, TopOf(current), __ATOMIC_RELAXED);
        if (CompareAndSwap(this, current, Pack(node, TagOf(current) + 1)))
            return;
    }
}

OsLockFreeStackNode* OsLockFreeStack::Pop()
{
    Word current = Read(this);
    for (;;)
    {
        OsLockFreeStackNode* top = TopOf(current);
        if (top == nullptr)
            return nullptr;
        OsLockFreeStackNode* next = __atomic_load_n(&top->next, __ATOMIC_RELAXED);
        if (CompareAndSwap(this, current, Pack(next, TagOf(current) + 1)))
            return top;
    }
}
} // namespace corvan::os
