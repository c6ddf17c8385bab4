// Batch deletion: the main thread detaches objects from the engine (registry, events, managed
// wrapper) under the object-registry lock, one batch of up to 256 at a time, and the
// "BatchDeleteObjects" thread runs their destructors and frees their memory.
//
// A batch is one message on the thread's 1 MiB stream: an int32 count (0 = stop), padding to 8,
// then count object pointers (null slots are skipped). Batches are destroyed in commit order.
// Without a running thread (tools, tests that never start it) a committed batch is destroyed on
// the committing thread.
#pragma once
#include <cstddef>
#include <cstdint>

class Object;

enum : size_t
{
    kObjectDeleteBatchMaxSlots = 256,
    kBatchDeleteStreamSize = 0x100000
};

// Engine start (before graphics) and player shut-down; both are idempotent.
void StartBatchDeleteThread();
void StopBatchDeleteThread();
bool IsBatchDeleteThreadRunning();
// Blocks until every batch committed so far has been destroyed (shut-down and tests).
void WaitForBatchDeleteIdle();

enum ObjectDeleteKind : uint8_t
{
    // The object is gone for good: a stored one is recorded as destroyed in its file and never read again.
    kObjectDeleteDestroy = 0,
    // Only its memory is freed: a stored one keeps its identifier and file binding, so the next reference reads it
    // again from its file (the unloading of unused assets).
    kObjectDeleteUnload = 1,
};

class ObjectDeleteBatch
{
public:
    ObjectDeleteBatch() = default;
    ObjectDeleteBatch(const ObjectDeleteBatch&) = delete;
    ObjectDeleteBatch& operator=(const ObjectDeleteBatch&) = delete;

    // Reserves room for min(requested, 256) slots.
    void Begin(size_t requestedCount);
    // A persistent object's file binding is dropped first unless it is only unloaded; a full batch is committed and
    // another of 256 begun.
    void Add(Object* object, ObjectDeleteKind kind = kObjectDeleteDestroy);
    // Under the registry lock detaches every non-null slot, nulls the unused ones, then hands the
    // batch to the thread. Nothing is reserved afterwards.
    void Commit();

    size_t GetCapacity() const { return m_Capacity; }
    size_t GetSize() const { return m_Size; }

private:
    uint64_t m_Capacity = 0;
    uint64_t m_Size = 0;
    Object** m_Slots = nullptr;
    bool m_InStream = false;
    Object* m_LocalSlots[kObjectDeleteBatchMaxSlots];
};

// Deletes the objects of the identifiers in chunks of at most 256; unknown ids leave null slots.
void DeleteObjectsByInstanceId(const int32_t* instanceIDs, size_t count, ObjectDeleteKind kind = kObjectDeleteDestroy);

// Batches committed since start (tests and diagnostics).
uint64_t GetCommittedDeleteBatchCount();
