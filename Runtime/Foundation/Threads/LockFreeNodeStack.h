// A lock-free LIFO of caller-owned nodes. The head is {top, tag}: every successful change
// bumps the tag, so a node popped and pushed again in between cannot fool a stale pop (ABA).
#pragma once
#include "Runtime/Foundation/Threads/AtomicTaggedPointer.h"

// The first word of every node is its next pointer; the rest belongs to the user.
struct LockFreeNode
{
    LockFreeNode* next;
};

class LockFreeNodeStack
{
public:
    // The 16-byte head under the "Thread" label, initialised to {null, 0}.
    static LockFreeNodeStack* Create();
    static void Destroy(LockFreeNodeStack* stack);

    void Push(LockFreeNode* node) { PushChain(node, node); }
    // Pushes first..last (already linked through next) in one step.
    void PushChain(LockFreeNode* first, LockFreeNode* last);
    LockFreeNode* Pop();
    // Takes the whole stack as one chain (null when empty).
    LockFreeNode* PopAll();
    bool IsEmpty() const { return m_Head.LoadPointer() == nullptr; }
    // A cheap hint for spin loops (no atomic 128-bit read); may be stale.
    bool MayHaveNodes() const { return m_Head.PeekPointer() != nullptr; }
    // The head's tag, which moves with every push and pop: a cheap sign of activity.
    uint64_t PeekTag() const { return m_Head.PeekTag(); }

    // For the ABA tests: the head as it is now.
    TaggedPointer LoadHead() const { return m_Head.Load(); }

    LockFreeNodeStack() = default;
    LockFreeNodeStack(const LockFreeNodeStack&) = delete;
    LockFreeNodeStack& operator=(const LockFreeNodeStack&) = delete;

private:
    AtomicTaggedPointer m_Head;
};
