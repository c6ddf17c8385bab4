#include "Runtime/Foundation/Utilities/AsyncReadManager.h"
#include <algorithm>
#include <climits>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
std::atomic<AsyncReadManager*> g_AsyncReadManager{nullptr};
} // namespace

AsyncReadManager::AsyncReadManager()
    : m_Queue(kMemFile)
    , m_ThreadRunning(false)
    , m_Stamp(0)
{
    m_Queue.reserve(kInitialQueueCapacity);
    PlatformSemaphore::Create(m_Semaphore);
    m_Thread.SetName("AsyncReadManager");
    m_ThreadRunning = m_Thread.Start(&AsyncReadThreadMain, this, 0, -1);
}

AsyncReadManager::~AsyncReadManager()
{
    if (m_ThreadRunning)
    {
        m_Thread.RequestQuit();
        PlatformSemaphore::Signal(m_Semaphore);
        m_Thread.WaitForExit();
        m_ThreadRunning = false;
    }

    // Nobody will read what is still queued: fail it, so pollers see an end and waiters wake.
    {
        RecursiveMutex::AutoLock lock(m_QueueMutex);
        for (AsyncReadRequest* request : m_Queue)
            Complete(*request, kAsyncReadFailed);
        m_Queue.clear_elements();
    }

    RecursiveMutex::AutoLock lock(m_CacheMutex);
    for (CachedFile& slot : m_Files)
    {
        if (slot.file.IsOpen())
            slot.file.Close();
        slot.path.clear();
        slot.stamp = 0;
    }
}

void AsyncReadManager::Request(AsyncReadRequest* request)
{
    if (request == nullptr)
    {
        VELMO_LOG_ERROR("AsyncReadManager::Request called without a request");
        return;
    }
    // Without its thread the manager would leave the request queued for ever; read it here instead.
    if (!m_ThreadRunning)
    {
        ReadSynchronously(request);
        return;
    }
    {
        RecursiveMutex::AutoLock lock(m_QueueMutex);
        request->status.store(kAsyncReadQueued, std::memory_order_release);
        m_Queue.push_back(request);
    }
    PlatformSemaphore::Signal(m_Semaphore);
}

void AsyncReadManager::WaitForCompletion(AsyncReadRequest* request)
{
    if (request == nullptr || request->GetStatus() != kAsyncReadQueued)
        return;
    {
        RecursiveMutex::AutoLock lock(m_QueueMutex);
        if (request->GetStatus() != kAsyncReadQueued)
            return;
        request->waiting = 1;
    }
    PlatformSemaphore::Wait(request->semaphore);
    // Nothing of the manager is touched after the wake-up: the last wake-ups come from its
    // destructor. The completer read the flag before signalling and never looks at it again.
    request->waiting = 0;
}

void AsyncReadManager::ReadSynchronously(AsyncReadRequest* request)
{
    if (request == nullptr)
    {
        VELMO_LOG_ERROR("AsyncReadManager::ReadSynchronously called without a request");
        return;
    }
    Complete(*request, ReadRange(*request));
}

bool AsyncReadManager::Withdraw(AsyncReadRequest* request)
{
    RecursiveMutex::AutoLock lock(m_QueueMutex);
    for (AsyncReadRequest*& queued : m_Queue)
    {
        if (queued == request)
        {
            m_Queue.erase(&queued);
            return true;
        }
    }
    return false;
}

void AsyncReadManager::CloseCachedFile(const core::string& path)
{
    RecursiveMutex::AutoLock lock(m_CacheMutex);
    for (CachedFile& slot : m_Files)
    {
        if (slot.stamp != 0 && slot.path == path)
        {
            slot.file.Close();
            slot.path.clear();
            slot.stamp = 0;
        }
    }
}

void* AsyncReadManager::AsyncReadThreadMain(void* argument)
{
    AsyncReadManager& manager = *static_cast<AsyncReadManager*>(argument);
    // Kept across wake-ups so a busy reader does not allocate per batch.
    dynamic_array<AsyncReadRequest*> batch(kMemFile);
    batch.reserve(kInitialQueueCapacity);

    while (!manager.m_Thread.IsQuitSignaled())
    {
        PlatformSemaphore::Wait(manager.m_Semaphore);
        if (manager.m_Thread.IsQuitSignaled())
            break;  // what is still queued is failed by the destructor
        {
            RecursiveMutex::AutoLock lock(manager.m_QueueMutex);
            batch.clear_elements();
            for (AsyncReadRequest* request : manager.m_Queue)
                batch.push_back(request);
            manager.m_Queue.clear_elements();
        }
        for (AsyncReadRequest* request : batch)
        {
            // Shutting down: the rest of the batch fails at once rather than holding up the join.
            if (request->skip != 0 || manager.m_Thread.IsQuitSignaled())
                manager.Complete(*request, kAsyncReadFailed);
            else
                manager.Complete(*request, manager.ReadRange(*request));
        }
        batch.clear_elements();
    }
    return nullptr;
}

int32_t AsyncReadManager::ReadRange(AsyncReadRequest& request)
{
    if (request.buffer == nullptr && request.size != 0)
    {
        VELMO_LOG_ERROR("AsyncReadManager: read request without a destination buffer");
        return kAsyncReadFailed;
    }
    RecursiveMutex::AutoLock lock(m_CacheMutex);
    EngineFile* file = OpenCachedFile(request.path);
    if (file == nullptr)
        return kAsyncReadFailed;
    // A file position is signed; a larger offset lies past the end of any file.
    if (request.offset > static_cast<uint64_t>(INT64_MAX))
        return kAsyncReadFailed;
    const size_t read = file->ReadAt(static_cast<int64_t>(request.offset), request.buffer, static_cast<size_t>(request.size));
    return read == request.size ? kAsyncReadDone : kAsyncReadFailed;
}

EngineFile* AsyncReadManager::OpenCachedFile(const core::string& path)
{
    if (m_Stamp == INT32_MAX)
        RenumberStamps();
    ++m_Stamp;

    for (CachedFile& slot : m_Files)
    {
        if (slot.stamp != 0 && slot.path == path)
        {
            slot.stamp = m_Stamp;
            return &slot.file;
        }
    }

    // The least recently used slot; free slots (stamp 0) come first, the lowest index among equals.
    CachedFile* victim = &m_Files[0];
    for (CachedFile& slot : m_Files)
        if (slot.stamp < victim->stamp)
            victim = &slot;

    if (victim->file.IsOpen())
        victim->file.Close();
    if (victim->file.Open(path, 0))
    {
        victim->stamp = m_Stamp;
        // An owned copy: the request's path may be a view of text that dies with the request.
        victim->path.assign(path.c_str(), path.size());
        return &victim->file;
    }

    ReportLogMessageFormat(1, "", 56, "Could not open file %s for read", path.c_str());
    victim->stamp = 0;
    victim->path.clear();
    return nullptr;
}

// Before the stamp counter would overflow, the slots in use get 1..n in their current order.
void AsyncReadManager::RenumberStamps()
{
    CachedFile* order[kCachedFileCount];
    int used = 0;
    for (CachedFile& slot : m_Files)
        if (slot.stamp != 0)
            order[used++] = &slot;
    std::stable_sort(order, order + used, [](const CachedFile* a, const CachedFile* b) { return a->stamp < b->stamp; });
    for (int i = 0; i < used; ++i)
        order[i]->stamp = i + 1;
    m_Stamp = used;
}

void AsyncReadManager::Complete(AsyncReadRequest& request, int32_t status)
{
    RecursiveMutex::AutoLock lock(m_QueueMutex);
    // Read before the status is stored: a poller may free the request as soon as it sees the end.
    const bool waiting = request.waiting != 0;
    request.status.store(status, std::memory_order_release);
    if (waiting)
        PlatformSemaphore::Signal(request.semaphore);
}

AsyncReadManager& CreateAsyncReadManager()
{
    AsyncReadManager* manager = g_AsyncReadManager.load(std::memory_order_acquire);
    if (manager == nullptr)
    {
        manager = VELMO_NEW(AsyncReadManager, kMemFile)();
        g_AsyncReadManager.store(manager, std::memory_order_release);
    }
    return *manager;
}

void DestroyAsyncReadManager()
{
    AsyncReadManager* manager = g_AsyncReadManager.exchange(nullptr, std::memory_order_acq_rel);
    VELMO_DELETE(manager, kMemFile);
}

AsyncReadManager* GetAsyncReadManager()
{
    return g_AsyncReadManager.load(std::memory_order_acquire);
}
