/*
 * Recycles event records through a mutex-guarded pool shared by the threads that create and
 * release them. Create takes a pooled record or allocates one, and the last Release returns it to
 * the pool or deletes it when the pool is full.
 */
#include "Runtime/Analytics/QueuedCloudEvent.h"
#include <mutex>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

namespace VelmoEngine::CloudWebService
{
namespace
{
// Released records wait here with their texts' storage, so a steady stream of events allocates nothing. Bounded, and
// a record whose envelope grew large gives its storage back.
constexpr size_t kPoolLimit = 256;
constexpr size_t kPooledEnvelopeBytes = 4096;

struct RecordPool
{
    std::mutex lock;
    dynamic_array<QueuedCloudEvent*> records{kMemCloudService};
    ~RecordPool()
    {
        for (QueuedCloudEvent* record : records)
            delete record;
    }
};

RecordPool& Pool()
{
    static RecordPool pool;
    return pool;
}
} // namespace

QueuedCloudEvent* QueuedCloudEvent::Create(const char* envelope, size_t length, uint32_t level)
{
    QueuedCloudEvent* event = nullptr;
    {
        RecordPool& pool = Pool();
        std::lock_guard<std::mutex> guard(pool.lock);
        if (!pool.records.empty())
        {
            event = pool.records.back();
            pool.records.pop_back();
        }
    }
    if (event == nullptr)
        event = new QueuedCloudEvent();
    // A pooled record still holds its former event's values, so each field is set again; assign
    // can reuse the kept storage.
    event->envelope.assign(envelope, length);
    event->directUrl.clear();
    event->level = level;
    event->owner = nullptr;
    event->dispatchModeRequest = kDispatchModeConfigured;
    event->refCount.store(1, std::memory_order_relaxed);
    return event;
}

void QueuedCloudEvent::Release()
{
    // Acquire-release ordering makes the other holders' writes visible to the last one before the
    // record is reused or deleted.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Trimmed before the lock is taken, so freeing memory does not hold up other threads.
    if (envelope.capacity() > kPooledEnvelopeBytes)
        envelope.deallocate();
    if (directUrl.capacity() > kPooledEnvelopeBytes)
        directUrl.deallocate();
    RecordPool& pool = Pool();
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        if (pool.records.size() < kPoolLimit)
        {
            pool.records.push_back(this);
            return;
        }
    }
    delete this;
}
} // namespace VelmoEngine::CloudWebService
