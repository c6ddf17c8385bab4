#include "Runtime/Foundation/Threads/LockFreeNodeStack.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include <new>

LockFreeNodeStack* LockFreeNodeStack::Create()
{
    void* memory = VELMO_MALLOC_ALIGNED(kMemThread, sizeof(LockFreeNodeStack), 16);
    if (memory == nullptr)
        return nullptr;
    LockFreeNodeStack* stack = new (memory) LockFreeNodeStack();
    stack->m_Head.Clear();
    return stack;
}

void LockFreeNodeStack::Destroy(LockFreeNodeStack* stack)
{
    if (stack == nullptr)
        return;
    stack->~LockFreeNodeStack();
    VELMO_FREE(kMemThread, stack);
}

void LockFreeNodeStack::PushChain(LockFreeNode* first, LockFreeNode* last)
{
    // A guessed head spares a locked read; a wrong guess only fails the swap, which hands back
    // the real head.
    TaggedPointer head = m_Head.Peek();
    for (;;)
    {
        __atomic_store_n(&last->next, static_cast<LockFreeNode*>(head.pointer), __ATOMIC_RELAXED);
        if (m_Head.CompareExchange(head, first, head.tag + 1))
            return;
    }
}

LockFreeNode* LockFreeNodeStack::Pop()
{
    // The guess reads the tag before the pointer and the next link after both: a swap that
    // succeeds with it proves the head kept that tag (tags only grow) from the first read on, so
    // the link was read from the node then on top. A null pointer is an atomic look at an empty
    // stack, with no locked instruction at all.
    TaggedPointer head = m_Head.Peek();
    for (;;)
    {
        LockFreeNode* top = static_cast<LockFreeNode*>(head.pointer);
        if (top == nullptr)
            return nullptr;
        // top may already be popped by another thread; its next is then stale, but the tag
        // has moved on and the swap below fails.
        LockFreeNode* next = __atomic_load_n(&top->next, __ATOMIC_RELAXED);
        if (m_Head.CompareExchange(head, next, head.tag + 1))
            return top;
    }
}

LockFreeNode* LockFreeNodeStack::PopAll()
{
    TaggedPointer head = m_Head.Peek();
    for (;;)
    {
        if (head.pointer == nullptr)
            return nullptr;
        if (m_Head.CompareExchange(head, nullptr, head.tag + 1))
            return static_cast<LockFreeNode*>(head.pointer);
    }
}
