// Versioned handles to graphs, playables and outputs: a node that points at the object, and the version the handle
// was taken at. Releasing an object bumps the node's version, so every handle taken before fails validation
// instead of reaching a freed object.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Threads/LockFreeNodeStack.h"

struct HandleNode
{
    LockFreeNode link;
    int32_t version;
    void* target;
};

enum HandleKind : int
{
    kPlayableHandleKind = 0,
    kGraphHandleKind = 1,
    kOutputHandleKind = 2,
    kHandleKindCount = 3
};

// A null handle is {null, 10}.
enum : int32_t { kNullHandleVersion = 10, kPreallocatedHandleVersion = 11, kPreallocatedPlayableNodes = 128 };

struct HandleBase
{
    HandleNode* node = nullptr;
    int32_t version = kNullHandleVersion;

    bool IsValid() const { return node != nullptr && node->version == version; }
    void* Target() const { return IsValid() ? node->target : nullptr; }
    bool operator==(const HandleBase& other) const { return node == other.node && version == other.version; }
};

struct PlayableHandle : HandleBase {};
struct PlayableGraphHandle : HandleBase {};
struct PlayableOutputHandle : HandleBase {};

// The three free lists (process-wide). Setup creates them and pre-allocates the playable nodes; teardown frees
// every node on them.
void SetupHandleFreeLists();
void TeardownHandleFreeLists();
bool HandleFreeListsReady();

// Pops a node of the kind (a fresh one of version 10 when the list is empty) and points it at target.
HandleNode* AcquireHandleNode(HandleKind kind, void* target);
// Target null, version + 1, back on the kind's free list.
void ReleaseHandleNode(HandleKind kind, HandleNode* node);
// Target null and version + 1 now; the node stays with its object until ReleaseHandleNode.
void InvalidateHandleNode(HandleNode* node);

// Takes the node of an object lazily and returns {node, version}.
template<class Handle>
Handle HandleFor(HandleNode*& slot, HandleKind kind, void* target)
{
    if (slot == nullptr)
        slot = AcquireHandleNode(kind, target);
    slot->target = target;
    Handle handle;
    handle.node = slot;
    handle.version = slot->version;
    return handle;
}
