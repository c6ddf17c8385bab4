// Thread-static data: one block per reserved index in every attached thread, made in fixed collector memory (so
// what a block references stays alive) and freed when the thread detaches. The index space is the one class set-up
// reserves from (ClassThreadStatics.h), so a class's index and the runtime's own blocks never collide.
#pragma once

#include <cstdint>

namespace corvan::vm
{
struct ManagedThreadObject;

// The index of a new block of `size` bytes, made at once in every attached thread (threads that attach later get
// it when they attach); -1 once every index is taken.
int32_t AllocThreadStaticData(uint32_t size);
// The calling thread's block; made on first use for an index reserved without AllocThreadStaticData. Raises
// System.ExecutionEngineException on a thread that is not attached or for an index never reserved.
void* GetThreadStaticData(int32_t index);

// Frees every attached thread's blocks, for a tear-down that forgets the reservations (the blocks' sizes go with
// them).
void ReleaseThreadStaticData();

// Attach and detach; callers hold ThreadsLock.
void AllocateMissingThreadStaticBlocks(ManagedThreadObject* thread);
void FreeThreadStaticBlocks(ManagedThreadObject* thread);
} // namespace corvan::vm
