/*
 * Gives each attached thread a fixed-length array of block pointers, indexed by reserved number,
 * and fills it from two sides: a new reservation visits the threads already listed, and an
 * attaching thread makes the blocks reserved so far. Writers work under ThreadsLock, while the
 * owning thread looks up its blocks without it, so pointers are published with release stores and
 * read with acquire loads. A lookup that finds no block takes the lock and makes it.
 */
#include "Libraries/libcorvan/vm/ThreadStaticData.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/utils/LeakCheckerHints.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/vm/ClassThreadStatics.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"
#include "Libraries/libcorvan/vm/ThreadRegistry.h"

#include <atomic>

namespace corvan::vm
{
namespace
{
void** LoadBlocks(ManagedThreadObject* thread)
{
    return __atomic_load_n(&thread->static_data, __ATOMIC_ACQUIRE);
}

// The array has its full length from the start and is never regrown, so a reader without the lock
// can keep using the pointer it loaded.
void** EnsureBlockArray(ManagedThreadObject* thread)
{
    if (void** blocks = LoadBlocks(thread))
        return blocks;
    auto** blocks = static_cast<void**>(utils::HookCalloc(kMaxThreadStaticBlocks, sizeof(void*)));
    if (blocks == nullptr)
        RaiseOutOfMemoryException();
    // Held by the thread object until it detaches.
    utils::HeldByCollectorMemory(blocks);
    __atomic_store_n(&thread->static_data, blocks, __ATOMIC_RELEASE);
    return blocks;
}

// Leaves an existing block alone, so overlapping calls for one index keep its contents. The check
// and the store are separate steps; ThreadsLock keeps two callers from both allocating.
void AllocateBlock(void** blocks, int32_t index)
{
    if (__atomic_load_n(&blocks[index], __ATOMIC_ACQUIRE) != nullptr)
        return;
    const uint32_t size = ThreadStaticBlockSize(index);
    // A block is never smaller than a pointer, so even an empty reservation has an address of its own.
    void* block = gc::AllocateFixed(size < sizeof(void*) ? sizeof(void*) : size);
    if (block == nullptr)
        RaiseOutOfMemoryException();
    // Published after the collector zeroed it: the owning thread reads it without the lock.
    __atomic_store_n(&blocks[index], block, __ATOMIC_RELEASE);
}
} // namespace

int32_t AllocThreadStaticData(uint32_t size)
{
    // Held across the reservation and the loop: a thread attaching under the same lock is either
    // listed here already or sees the new index in its own pass.
    os::OsLock::AutoLock lock(ThreadsLock());
    const int32_t index = ReserveThreadStaticBlock(size);
    if (index < 0)
        return -1;
    const uint32_t count = AttachedThreadsCount();
    for (uint32_t i = 0; i < count; ++i)
        AllocateBlock(EnsureBlockArray(AttachedThreadByIndex(i)), index);
    return index;
}

void* GetThreadStaticData(int32_t index)
{
    ManagedThreadObject* thread = GetCurrentManagedThread();
    // The unsigned cast also turns away negative indexes: -1 becomes 4294967295.
    if (thread != nullptr && static_cast<uint32_t>(index) < kMaxThreadStaticBlocks)
        if (void** blocks = LoadBlocks(thread))
            if (void* block = __atomic_load_n(&blocks[index], __ATOMIC_ACQUIRE))
                return block;

    if (thread == nullptr)
        RaiseManagedException(
            MakeExecutionEngineException("Thread-static data was used on a thread that is not attached to the runtime."));
    if (index < 0 || static_cast<uint32_t>(index) >= ThreadStaticBlockCount())
        RaiseManagedException(MakeExecutionEngineException("Thread-static data was used with an index never reserved."));
    os::OsLock::AutoLock lock(ThreadsLock());
    void** blocks = EnsureBlockArray(thread);
    AllocateBlock(blocks, index);
    return blocks[index];
}

// Only the blocks go; each thread keeps its pointer array, now all null, for later reservations to
// fill.
void ReleaseThreadStaticData()
{
    os::OsLock::AutoLock lock(ThreadsLock());
    const uint32_t count = AttachedThreadsCount();
    for (uint32_t i = 0; i < count; ++i)
        if (void** blocks = LoadBlocks(AttachedThreadByIndex(i)))
            for (uint32_t index = 0; index < kMaxThreadStaticBlocks; ++index)
                if (void* block = blocks[index])
                {
                    __atomic_store_n(&blocks[index], static_cast<void*>(nullptr), __ATOMIC_RELEASE);
                    gc::FreeFixed(block);
                }
}

void AllocateMissingThreadStaticBlocks(ManagedThreadObject* thread)
{
    const uint32_t count = ThreadStaticBlockCount();
    if (count == 0)
        return;
    void** blocks = EnsureBlockArray(thread);
    for (uint32_t index = 0; index < count; ++index)
        AllocateBlock(blocks, static_cast<int32_t>(index));
}

void FreeThreadStaticBlocks(ManagedThreadObject* thread)
{
    void** blocks = LoadBlocks(thread);
    if (blocks == nullptr)
        return;
    // Unhooked before anything is freed, so a later load finds null instead of a freed array.
    __atomic_store_n(&thread->static_data, static_cast<void**>(nullptr), __ATOMIC_RELEASE);
    for (uint32_t index = 0; index < kMaxThreadStaticBlocks; ++index)
        if (blocks[index] != nullptr)
            gc::FreeFixed(blocks[index]);
    utils::HookFree(blocks);
}
} // namespace corvan::vm
