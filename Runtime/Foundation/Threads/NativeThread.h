// NativeThread: an engine thread over POSIX threads. Its entry sets up the thread's
// temporary allocator, names the thread and runs the entry function; loops poll the quit flag.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <pthread.h>
#include "Runtime/Foundation/Threads/ThreadPriority.h"

// Flags of NativeThread::WaitForExit.
enum { kThreadWaitRequestQuit = 1 };

class NativeThread
{
public:
    typedef void* (*EntryFunction)(void* userData);

    NativeThread();
    ~NativeThread();  // releases nothing: the thread must have been joined
    NativeThread(const NativeThread&) = delete;
    NativeThread& operator=(const NativeThread&) = delete;

    // Clears the quit flag and starts the thread on entry(userData). stackSize 0 takes the
    // platform default; processorMask -1 means no affinity. False (reported) when the OS refuses.
    bool Start(EntryFunction entry, void* userData, size_t stackSize = 0, int processorMask = -1);
    // Sets the quit flag; the entry function is expected to poll IsQuitSignaled.
    void RequestQuit();
    // Joins the thread (asking it to quit first when flags hold kThreadWaitRequestQuit).
    void WaitForExit(int flags = 0);

    void ChangePriority(int priority);
    int GetPriority() const { return m_Priority.load(std::memory_order_relaxed); }

    // The name is not copied and must outlive the thread; set it before Start.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }
    void SetTemporaryAllocatorSize(size_t size) { m_TemporaryAllocatorSize = size; }
    size_t GetTemporaryAllocatorSize() const { return m_TemporaryAllocatorSize; }

    bool IsRunning() const { return m_Running.load(std::memory_order_seq_cst) != 0; }
    bool IsQuitSignaled() const { return m_Quit.load(std::memory_order_seq_cst) != 0; }
    bool IsCurrentThread() const;
    void* GetExitResult() const { return m_ExitResult; }

private:
    static void* EntryPoint(void* thread);
    void ApplyPriority();

    // The platform thread.
    pthread_t m_Handle;
    bool m_HasHandle;
    int32_t m_StartPriority;
    int32_t m_ProcessorMask;

    void* m_UserData;
    EntryFunction m_Entry;
    std::atomic<uint8_t> m_Running;
    std::atomic<uint8_t> m_Quit;
    // The creator may change it while the thread starts and applies it, or the thread itself as it starts.
    std::atomic<int32_t> m_Priority;
    size_t m_TemporaryAllocatorSize;
    const char* m_Name;
    void* m_ExitResult;
};
