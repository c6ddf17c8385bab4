#include "Runtime/Foundation/Threads/LockFreeNodeQueue.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include <new>

LockFreeNodeQueue* LockFreeNodeQueue::Create(MemoryLabel label)
{
    void* record = VELMO_MALLOC_ALIGNED(label, sizeof(LockFreeNodeQueue), 16);
    if (record == nullptr)
        return nullptr;
    void* dummyMemory = VELMO_MALLOC_ALIGNED(label, sizeof(LockFreeQueueNode), 16);
    if (dummyMemory == nullptr)
    {
        VELMO_FREE(label, record);
        return nullptr;
    }
    LockFreeNodeQueue* queue = new (record) LockFreeNodeQueue();
    LockFreeQueueNode* dummy = StartLockFreeQueueNode(dummyMemory);
    queue->m_Label = label;
    queue->m_Head.Store(dummy, 0);
    __atomic_store_n(&queue->m_Tail, dummy, __ATOMIC_RELEASE);
    return queue;
}

void LockFreeNodeQueue::Destroy(LockFreeNodeQueue* queue, MemoryLabel label)
{
    if (queue == nullptr)
        return;
    VELMO_FREE(queue->m_Label, queue->m_Head.LoadPointer());
    queue->~LockFreeNodeQueue();
    VELMO_FREE(label, queue);
}

void LockFreeNodeQueue::EnqueueChain(LockFreeQueueNode* first, LockFreeQueueNode* last)
{
    __atomic_store_n(&last->next, static_cast<LockFreeNode*>(nullptr), __ATOMIC_RELAXED);
    LockFreeQueueNode* previous = __atomic_exchange_n(&m_Tail, last, __ATOMIC_ACQ_REL);
    __atomic_store_n(&previous->next, static_cast<LockFreeNode*>(first), __ATOMIC_RELEASE);
}

LockFreeQueueNode* LockFreeNodeQueue::Dequeue()
{
    // A guessed head (tag first) spares a locked read on every look at an empty queue. Every
    // dequeue bumps the tag, so the tag unchanged after the link was read proves that the node
    // was still the dummy then: only that makes an empty link mean an empty queue.
    TaggedPointer head = m_Head.Peek();
    for (;;)
    {
        LockFreeQueueNode* dummy = static_cast<LockFreeQueueNode*>(head.pointer);
        LockFreeQueueNode* next = static_cast<LockFreeQueueNode*>(__atomic_load_n(&dummy->next, __ATOMIC_ACQUIRE));
        if (next == nullptr)
        {
            const TaggedPointer now = m_Head.Peek();
            if (now.tag == head.tag && now.pointer == head.pointer)
                return nullptr;
            head = now;
            continue;
        }
        // Read the payload before the swap: once next is the dummy another consumer may reuse it.
        void* payload0 = __atomic_load_n(&next->payload[0], __ATOMIC_RELAXED);
        void* payload1 = __atomic_load_n(&next->payload[1], __ATOMIC_RELAXED);
        void* payload2 = __atomic_load_n(&next->payload[2], __ATOMIC_RELAXED);
        if (m_Head.CompareExchange(head, next, head.tag + 1))
        {
            __atomic_store_n(&dummy->payload[0], payload0, __ATOMIC_RELAXED);
            __atomic_store_n(&dummy->payload[1], payload1, __ATOMIC_RELAXED);
            __atomic_store_n(&dummy->payload[2], payload2, __ATOMIC_RELAXED);
            return dummy;
        }
    }
}

bool LockFreeNodeQueue::IsEmpty() const
{
    LockFreeQueueNode* dummy = static_cast<LockFreeQueueNode*>(m_Head.LoadPointer());
    return __atomic_load_n(&dummy->next, __ATOMIC_ACQUIRE) == nullptr;
}
