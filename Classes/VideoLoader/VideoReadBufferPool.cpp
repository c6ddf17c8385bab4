/*
 * Keeps released read buffers for reuse and frees those that stay idle. A released buffer enters
 * the pool with age 0, each purge tick raises the age of those it keeps, and a buffer at the age
 * limit is freed. The timer starts when the pool gets its first buffer and stops when a tick or
 * the cleanup empties it. One lock guards the pool, the timer flag and the hooks, and it is not
 * recursive, so code that runs under it must not call the public functions.
 */
#include "Classes/VideoLoader/VideoReadBufferPool.h"
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/PlatformSemaphore.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

namespace
{
// A counter with a semaphore: uncontended locking never enters the kernel.
class ReadBufferPoolLock
{
public:
    ReadBufferPoolLock() { PlatformSemaphore::Create(m_Semaphore); }
    ~ReadBufferPoolLock() { PlatformSemaphore::Destroy(m_Semaphore); }
    void Lock()
    {
        // The count includes the holder. The first thread takes it from 0 to 1 and goes on; a
        // second one sees 1 and sleeps until Unlock signals.
        if (m_Count.fetch_add(1, std::memory_order_acquire) > 0)
            PlatformSemaphore::Wait(m_Semaphore);
    }
    void Unlock()
    {
        // An old value above 1 means that at least one thread waits or is about to; the semaphore
        // keeps the signal if it comes before the wait.
        if (m_Count.fetch_sub(1, std::memory_order_release) > 1)
            PlatformSemaphore::Signal(m_Semaphore);
    }

private:
    std::atomic<int32_t> m_Count{0};
    GcdSemaphore m_Semaphore;
};

ReadBufferPoolLock& PoolLock()
{
    static ReadBufferPoolLock lock;  // made once, thread-safely, on first use
    return lock;
}

struct PoolLockHold
{
    PoolLockHold() { PoolLock().Lock(); }
    ~PoolLockHold() { PoolLock().Unlock(); }
};

struct PooledBuffer
{
    void* buffer;
    int32_t age;
};

dynamic_array<PooledBuffer>& Pool()
{
    static dynamic_array<PooledBuffer> pool(kMemVideo);
    return pool;
}

bool g_TimerRunning = false;
ReadBufferPurgeTimerHooks g_Hooks;

// The default timer: a thread that ticks at once and then every second until stopped.
struct PurgeThread
{
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    bool deleteWhenDone = false;  // stopped from its own tick: the thread frees the record as it ends
    std::thread thread;
};
PurgeThread* g_PurgeThread = nullptr;

void StartPurgeThread()
{
    PurgeThread* timer = new PurgeThread();
    g_PurgeThread = timer;
    // The starter holds the pool's lock, so the first tick blocks in PurgeReadBuffers until the
    // thread handle is stored here. StopPurgeThread, which a tick can reach, reads that handle.
    timer->thread = std::thread([timer] {
        std::unique_lock<std::mutex> hold(timer->lock);
        while (!timer->stop)
        {
            // The record's lock is dropped for the tick, because a tick that empties the pool
            // calls StopPurgeThread on this same thread, which takes that lock again.
            hold.unlock();
            PurgeReadBuffers();
            hold.lock();
            // The predicate ends the wait early on a stop, and also catches a stop set during the
            // tick, before this wait began.
            timer->wake.wait_for(hold, std::chrono::seconds(1), [timer] { return timer->stop; });
        }
        bool free = timer->deleteWhenDone;
        hold.unlock();
        if (free)
            delete timer;
    });
}

void StopPurgeThread()
{
    PurgeThread* timer = g_PurgeThread;
    g_PurgeThread = nullptr;
    if (!timer)
        return;
    bool ownTick = timer->thread.get_id() == std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> hold(timer->lock);
        timer->stop = true;
        timer->deleteWhenDone = ownTick;
    }
    timer->wake.notify_all();
    // The tick that stops its own timer cannot join itself; the thread ends on its own and frees the record.
    if (ownTick)
    {
        timer->thread.detach();
        return;
    }
    timer->thread.join();
    delete timer;
}

void FreeBufferStorage(void* buffer)
{
    VELMO_FREE(kMemVideo, buffer);
}

void SetTimerLocked(bool running)
{
    // g_PurgeThread has room for one thread; a second start without a stop between them would lose
    // the first.
    if (running == g_TimerRunning)
        return;
    g_TimerRunning = running;
    if (running)
        (g_Hooks.start ? g_Hooks.start : StartPurgeThread)();
    else
        (g_Hooks.stop ? g_Hooks.stop : StopPurgeThread)();
}

void CleanupReadBufferPool(void*)
{
    FreeAllReadBuffers();
}

RegisterRuntimeInitializeAndCleanup g_ReadBufferPoolCleanup(nullptr, CleanupReadBufferPool);
}  // namespace

void* AcquireReadBuffer()
{
    PoolLockHold hold;
    dynamic_array<PooledBuffer>& pool = Pool();
    if (!pool.empty())
    {
        void* buffer = pool.back().buffer;
        pool.pop_back();
        return buffer;
    }
    // Allocation happens only when the pool is empty. A reused buffer still holds its earlier
    // bytes, so callers must track how much they filled.
    return VELMO_MALLOC_ALIGNED(kMemVideo, kVideoReadBufferSize, 16);
}

void ReleaseReadBuffer(void* buffer)
{
    if (!buffer)
        return;
    PoolLockHold hold;
    dynamic_array<PooledBuffer>& pool = Pool();
    pool.push_back(PooledBuffer{buffer, 0});
    // Size 1 means the pool was empty before this push, the only case in which the timer may need
    // starting.
    if (pool.size() == 1)
        SetTimerLocked(true);
}

void PurgeReadBuffers()
{
    PoolLockHold hold;
    dynamic_array<PooledBuffer>& pool = Pool();
    size_t n = pool.size();
    if (n == 0)
        return;
    // The limit shrinks as the pool grows. With 3 buffers it is 7, so a buffer is kept at ages 0
    // to 6 and freed by the tick that finds it at 7. With 9 or 10 it is 1, and from 11 on it is
    // negative, which frees the whole pool in one tick.
    int32_t limit = n == 10 ? 1 : 10 - static_cast<int32_t>(n);
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i)
    {
        PooledBuffer entry = pool[i];
        if (entry.age < limit)
        {
            entry.age += 1;
            // Kept entries move down in place and keep their order; kept never passes i, so no
            // unread entry is overwritten.
            pool[kept++] = entry;
        }
        else
            FreeBufferStorage(entry.buffer);
    }
    pool.erase(pool.begin() + kept, pool.end());
    if (pool.empty())
        SetTimerLocked(false);
}

void SetReadBufferPurgeTimer(bool running)
{
    PoolLockHold hold;
    SetTimerLocked(running);
}

size_t PooledReadBufferCount()
{
    PoolLockHold hold;
    return Pool().size();
}

bool IsReadBufferPurgeTimerRunning()
{
    PoolLockHold hold;
    return g_TimerRunning;
}

void SetReadBufferPurgeTimerHooks(const ReadBufferPurgeTimerHooks& hooks)
{
    PoolLockHold hold;
    // A timer that is already running is not restarted; it will be stopped through the hooks set
    // here.
    g_Hooks = hooks;
}

void FreeAllReadBuffers()
{
    PoolLockHold hold;
    for (PooledBuffer& entry : Pool())
        FreeBufferStorage(entry.buffer);
    Pool().clear();
    SetTimerLocked(false);
}
