/*
 * Supplies the nodes behind the versioned handles and recycles them through one free list per
 * kind. A node keeps its version while it sits on a list, so an old handle to a reused node still
 * fails. Without the lists, nodes are allocated and freed one by one.
 */
#include "Runtime/Animation/Director/PlayableHandle.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
LockFreeNodeStack* g_FreeLists[kHandleKindCount] = {};

HandleNode* NewNode(int32_t version)
{
    HandleNode* node = static_cast<HandleNode*>(VELMO_MALLOC(kMemDirector, sizeof(HandleNode)));
    node->link.next = nullptr;
    node->version = version;
    node->target = nullptr;
    return node;
}
}  // namespace

void SetupHandleFreeLists()
{
    if (HandleFreeListsReady())
        return;
    for (LockFreeNodeStack*& list : g_FreeLists)
        list = LockFreeNodeStack::Create();
    for (int i = 0; i < kPreallocatedPlayableNodes; ++i)
        g_FreeLists[kPlayableHandleKind]->Push(&NewNode(kPreallocatedHandleVersion)->link);
}

void TeardownHandleFreeLists()
{
    for (LockFreeNodeStack*& list : g_FreeLists)
    {
        if (list == nullptr)
            continue;
        for (LockFreeNode* node = list->PopAll(); node != nullptr;)
        {
            LockFreeNode* next = node->next;
            VELMO_FREE(kMemDirector, node);
            node = next;
        }
        LockFreeNodeStack::Destroy(list);
        list = nullptr;
    }
}

bool HandleFreeListsReady()
{
    // Setup creates all the lists and teardown clears them all, so the first one answers for the
    // rest.
    return g_FreeLists[0] != nullptr;
}

HandleNode* AcquireHandleNode(HandleKind kind, void* target)
{
    LockFreeNode* popped = g_FreeLists[kind] != nullptr ? g_FreeLists[kind]->Pop() : nullptr;
    // A recycled node keeps its raised version; only a fresh one starts at 10.
    HandleNode* node = popped != nullptr ? reinterpret_cast<HandleNode*>(popped) : NewNode(kNullHandleVersion);
    node->target = target;
    return node;
}

void InvalidateHandleNode(HandleNode* node)
{
    if (node == nullptr)
        return;
    node->target = nullptr;
    // A handle taken at version 10 stops matching once the node is at 11, even after the node gets
    // a new target.
    ++node->version;
}

void ReleaseHandleNode(HandleKind kind, HandleNode* node)
{
    if (node == nullptr)
        return;
    InvalidateHandleNode(node);
    if (g_FreeLists[kind] != nullptr)
        g_FreeLists[kind]->Push(&node->link);
    else
        VELMO_FREE(kMemDirector, node);
}
