// AsyncReadManager: reads byte ranges of files on a thread of its own ("AsyncReadManager"), keeping
// up to ten files open between requests. Callers queue a request, then poll its status or wait.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Threads/NativeThread.h"
#include "Runtime/Foundation/Threads/PlatformSemaphore.h"
#include "Runtime/Foundation/Utilities/EngineFile.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

enum AsyncReadStatus : int32_t
{
    kAsyncReadDone = 0,    // every byte of the range was read
    kAsyncReadQueued = 1,
    kAsyncReadFailed = 2,  // skipped, file not opened, short read or manager shut down
};

// One read. The request, its path and its buffer must stay alive until the status leaves
// kAsyncReadQueued; only then may another thread reuse or free it.
struct AsyncReadRequest
{
    AsyncReadRequest() { PlatformSemaphore::Create(semaphore); }
    AsyncReadRequest(const AsyncReadRequest&) = delete;
    AsyncReadRequest& operator=(const AsyncReadRequest&) = delete;

    int32_t GetStatus() const { return status.load(std::memory_order_acquire); }

    core::string path;
    uint64_t offset = 0;
    uint64_t size = 0;
    void* buffer = nullptr;  // at least size bytes, owned by the caller
    // Written under the manager's queue mutex; the release store publishes the buffer's bytes.
    std::atomic<int32_t> status{kAsyncReadDone};
    int32_t skip = 0;     // not 0: the request fails without reading
    uint8_t waiting = 0;  // a thread waits on this request (set under the queue mutex)
    GcdSemaphore semaphore;
};

class AsyncReadManager
{
public:
    enum { kCachedFileCount = 10, kInitialQueueCapacity = 16 };

    // Starts the reader thread at once.
    AsyncReadManager();
    // Stops the thread; requests still queued complete as failed (their waiters wake); every cached
    // file is closed.
    ~AsyncReadManager();
    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    void Request(AsyncReadRequest* request);
    // Returns once the request has left kAsyncReadQueued (at once when it is not queued). One
    // thread at a time may wait on a request.
    void WaitForCompletion(AsyncReadRequest* request);
    // Reads on the calling thread, serialised with the reader thread through the file cache.
    void ReadSynchronously(AsyncReadRequest* request);
    // Takes a request back out of the queue if the reader thread has not taken it yet; answers
    // whether it did (the request then stays kAsyncReadQueued until the caller reads it itself).
    bool Withdraw(AsyncReadRequest* request);
    // Closes the cached file of that path, if any (before the file is replaced or deleted).
    void CloseCachedFile(const core::string& path);

private:
    struct CachedFile
    {
        EngineFile file;
        core::string path{kMemString};
        int32_t stamp = 0;  // last use; 0 = free slot
    };

    static void* AsyncReadThreadMain(void* manager);
    // Status of reading the request's range through the cache.
    int32_t ReadRange(AsyncReadRequest& request);
    // Cache mutex held. Null (reported) when the file cannot be opened.
    EngineFile* OpenCachedFile(const core::string& path);
    void RenumberStamps();
    void Complete(AsyncReadRequest& request, int32_t status);

    dynamic_array<AsyncReadRequest*> m_Queue;
    RecursiveMutex m_QueueMutex;
    NativeThread m_Thread;
    GcdSemaphore m_Semaphore;
    bool m_ThreadRunning;
    CachedFile m_Files[kCachedFileCount];
    int32_t m_Stamp;
    RecursiveMutex m_CacheMutex;
};

// The process's manager: created at player start-up (under the File label), destroyed at shutdown.
// Creating it again after a destroy gives a fresh one.
AsyncReadManager& CreateAsyncReadManager();
void DestroyAsyncReadManager();
// Null while no manager exists.
AsyncReadManager* GetAsyncReadManager();
