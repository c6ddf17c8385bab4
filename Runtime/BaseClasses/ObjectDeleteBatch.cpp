/*
 * Takes the cost of destroying objects off the calling thread. Begin reserves a message in the
 * thread's stream, Add writes object pointers straight into it, and Commit detaches the objects
 * under the registry lock before the message becomes readable. With no thread or no stream space,
 * the same three calls work on the batch's own slot array and Commit destroys the objects itself.
 * s_BatchThread decides between the two paths, and a pair of counters tells how far the thread has
 * come.
 */
#include "Runtime/BaseClasses/ObjectDeleteBatch.h"
#include <atomic>
#include <cstring>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PersistentObjectHooks.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Threads/NativeThread.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include "Runtime/Foundation/Threads/ThreadedStreamBuffer.h"

namespace
{
struct BatchDeleteThread
{
    NativeThread thread;
    ThreadedStreamBuffer stream;
};

BatchDeleteThread* s_BatchThread = nullptr;
// Both counters cover only batches sent through the stream; one destroyed on the committing thread
// changes neither.
std::atomic<uint64_t> s_CommittedBatches{0};
std::atomic<uint64_t> s_DestroyedBatches{0};

void DestroySlots(Object* const* slots, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (slots[i] != nullptr)
            DestroyAndFreeObject(slots[i]);
    }
}

void* BatchDeleteThreadMain(void* userData)
{
    ThreadedStreamBuffer& stream = static_cast<BatchDeleteThread*>(userData)->stream;
    for (;;)
    {
        int32_t count = 0;
        if (!stream.ReadValue(count) || count <= 0)
        {
            stream.CommitRead();
            return nullptr;
        }
        const void* slots = stream.ReadReserve(static_cast<size_t>(count) * sizeof(Object*), 8);
        if (slots != nullptr)
            DestroySlots(static_cast<Object* const*>(slots), static_cast<size_t>(count));
        // The pointers are used in place, so the space goes back to the writer only after the last
        // object is destroyed.
        stream.CommitRead();
        s_DestroyedBatches.fetch_add(1, std::memory_order_release);
    }
}
}

void StartBatchDeleteThread()
{
    if (s_BatchThread != nullptr)
        return;
    BatchDeleteThread* batchThread = VELMO_NEW(BatchDeleteThread, kMemGarbageCollector)();
    if (!batchThread->stream.Create(ThreadedStreamBuffer::kModeThreaded, kBatchDeleteStreamSize, kMemGarbageCollector))
    {
        VELMO_DELETE(batchThread, kMemGarbageCollector);
        return;
    }
    batchThread->thread.SetName("BatchDeleteObjects");
    batchThread->thread.ChangePriority(kBelowNormalPriority);
    if (!batchThread->thread.Start(&BatchDeleteThreadMain, batchThread))
    {
        batchThread->stream.Destroy();
        VELMO_DELETE(batchThread, kMemGarbageCollector);
        return;
    }
    // Published last: after a failed start it stays null and Begin keeps to the local slots.
    s_BatchThread = batchThread;
}

void StopBatchDeleteThread()
{
    BatchDeleteThread* batchThread = s_BatchThread;
    if (batchThread == nullptr)
        return;
    // The stop message queues behind the batches already committed, so these are destroyed before
    // the thread leaves. No batch may stay open across this call, since Commit reaches the stream
    // through s_BatchThread.
    batchThread->stream.WriteValue(int32_t(0));
    batchThread->stream.CommitWrite();
    batchThread->thread.WaitForExit(kThreadWaitRequestQuit);
    batchThread->stream.Destroy();
    s_BatchThread = nullptr;
    VELMO_DELETE(batchThread, kMemGarbageCollector);
}

bool IsBatchDeleteThreadRunning()
{
    return s_BatchThread != nullptr;
}

void WaitForBatchDeleteIdle()
{
    while (s_DestroyedBatches.load(std::memory_order_acquire) < s_CommittedBatches.load(std::memory_order_acquire))
        SleepForSeconds(0.0005);
}

uint64_t GetCommittedDeleteBatchCount()
{
    return s_CommittedBatches.load(std::memory_order_acquire);
}

void ObjectDeleteBatch::Begin(size_t requestedCount)
{
    const size_t capacity = requestedCount < kObjectDeleteBatchMaxSlots ? requestedCount : kObjectDeleteBatchMaxSlots;
    m_Capacity = capacity;
    m_Size = 0;
    m_Slots = m_LocalSlots;
    m_InStream = false;
    if (s_BatchThread == nullptr || capacity == 0)
        return;
    ThreadedStreamBuffer& stream = s_BatchThread->stream;
    void* header = stream.WriteReserve(sizeof(int32_t), 4);
    void* slots = header != nullptr ? stream.WriteReserve(capacity * sizeof(Object*), 8) : nullptr;
    if (slots == nullptr)
        return;  // cannot happen with 1 MiB; the batch is then destroyed here
    const int32_t count = static_cast<int32_t>(capacity);
    // The message announces the capacity, not the number of objects added: Begin(5) with three
    // Adds sends a count of 5, and Commit nulls the other two slots.
    memcpy(header, &count, sizeof(count));
    m_Slots = static_cast<Object**>(slots);
    m_InStream = true;
}

void ObjectDeleteBatch::Add(Object* object, ObjectDeleteKind kind)
{
    if (kind == kObjectDeleteDestroy && object != nullptr && object->IsPersistent() && !PersistentObjectHooksAccess::ForgetObject(object))
        object->SetPersistentFlag(false);
    // Also true for a batch never begun or already committed, where both are 0; then only Begin
    // runs. A full batch is committed by the next Add, not by the one that fills it.
    if (m_Size >= m_Capacity)
    {
        if (m_Capacity != 0)
            Commit();
        Begin(kObjectDeleteBatchMaxSlots);
    }
    m_Slots[m_Size++] = object;
}

void ObjectDeleteBatch::Commit()
{
    if (m_Slots == nullptr)
        return;
    {
        RecursiveMutex::AutoLock lock(GetObjectRegistryMutex());
        for (size_t i = 0; i < m_Size; ++i)
        {
            if (m_Slots[i] != nullptr)
                DetachObjectForDeleteHeld(m_Slots[i]);
        }
        for (size_t i = m_Size; i < m_Capacity; ++i)
            m_Slots[i] = nullptr;
    }
    if (m_InStream)
    {
        // Counted before the message is readable; otherwise the thread could finish the batch
        // first and s_DestroyedBatches would run ahead.
        s_CommittedBatches.fetch_add(1, std::memory_order_release);
        s_BatchThread->stream.CommitWrite();
    }
    else
    {
        DestroySlots(m_Slots, m_Size);
    }
    m_Slots = nullptr;
    m_InStream = false;
    m_Capacity = 0;
    m_Size = 0;
}

void DeleteObjectsByInstanceId(const int32_t* instanceIDs, size_t count, ObjectDeleteKind kind)
{
    InstanceIdMap* map = GetInstanceIdMap();
    for (size_t start = 0; start < count; start += kObjectDeleteBatchMaxSlots)
    {
        // 300 identifiers make chunks of 256 and 44. Each chunk fits the batch begun for it, so
        // Add never commits midway.
        const size_t chunk = count - start < kObjectDeleteBatchMaxSlots ? count - start : kObjectDeleteBatchMaxSlots;
        ObjectDeleteBatch batch;
        batch.Begin(chunk);
        for (size_t i = 0; i < chunk; ++i)
        {
            Object* object = nullptr;
            {
                RecursiveMutex::AutoLock lock(GetObjectRegistryMutex());
                object = map != nullptr ? map->Find(instanceIDs[start + i]) : nullptr;
            }
            batch.Add(object, kind);
        }
        batch.Commit();
    }
}
