// A lock-free FIFO of 32-byte nodes {next, three payload words}. The queue always holds one
// dummy node at its head; a dequeue hands back the old dummy carrying the payload of the node
// that follows it, which becomes the new dummy. Node identities therefore rotate through the
// queue: what comes out is a node of the same size, not the one that went in.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Threads/AtomicTaggedPointer.h"
#include "Runtime/Foundation/Threads/LockFreeNodeStack.h"

// The next pointer is LockFreeNode's, so a queue node can also wait on a LockFreeNodeStack.
struct alignas(16) LockFreeQueueNode : LockFreeNode
{
    void* payload[3];
};
static_assert(sizeof(LockFreeQueueNode) == 32, "queue nodes are {next, three payload words}");

// Makes a node in fresh memory (16-byte aligned, from the allocator) with every word empty. Its words are written
// atomically rather than by a constructor: the memory may have held a queue node before, and a dequeue that lost its
// race still reads the link of the node it had guessed, atomically and without any order to this thread.
inline LockFreeQueueNode* StartLockFreeQueueNode(void* memory)
{
    auto* node = static_cast<LockFreeQueueNode*>(memory);
    __atomic_store_n(&node->next, static_cast<LockFreeNode*>(nullptr), __ATOMIC_RELAXED);
    for (void*& word : node->payload)
        __atomic_store_n(&word, static_cast<void*>(nullptr), __ATOMIC_RELAXED);
    return node;
}

class LockFreeNodeQueue
{
public:
    // The queue record and its dummy node, both 16-byte aligned, under the label.
    static LockFreeNodeQueue* Create(MemoryLabel label);
    // Frees the current dummy with the queue's label and the record with the given one.
    static void Destroy(LockFreeNodeQueue* queue, MemoryLabel label);

    void Enqueue(LockFreeQueueNode* node) { EnqueueChain(node, node); }
    // Enqueues first..last (already linked through next) in one step.
    void EnqueueChain(LockFreeQueueNode* first, LockFreeQueueNode* last);
    // Null when empty; otherwise a node holding the payload of the oldest entry.
    LockFreeQueueNode* Dequeue();
    bool IsEmpty() const;
    // A cheap hint for spin loops (no atomic 128-bit read); may be stale.
    bool MayHaveNodes() const
    {
        const LockFreeQueueNode* dummy = static_cast<const LockFreeQueueNode*>(m_Head.PeekPointer());
        return __atomic_load_n(&dummy->next, __ATOMIC_RELAXED) != nullptr;
    }

    // The most recently enqueued node (the dummy when empty); lets a single consumer stop at
    // what was queued up to a point in time.
    LockFreeQueueNode* PeekTail() const { return __atomic_load_n(&m_Tail, __ATOMIC_ACQUIRE); }
    LockFreeQueueNode* PeekHead() const { return static_cast<LockFreeQueueNode*>(m_Head.LoadPointer()); }

    LockFreeNodeQueue() = default;
    LockFreeNodeQueue(const LockFreeNodeQueue&) = delete;
    LockFreeNodeQueue& operator=(const LockFreeNodeQueue&) = delete;

private:
    AtomicTaggedPointer m_Head;
    LockFreeQueueNode* m_Tail = nullptr;
    MemoryLabel m_Label = 0;
};
