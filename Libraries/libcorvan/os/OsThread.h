// The runtime's thread object: start, join, queued callbacks, sleep, naming and the thread registry.
#pragma once

#include "Libraries/libcorvan/os/OsThreadCore.h"
#include "Libraries/libcorvan/os/OsWaitStatus.h"

#include <cstdint>

namespace corvan::os
{
class OsEvent;

enum class OsThreadState : int32_t
{
    Created = 0,
    Running = 1,
    Finished = 3,
};

// The class library's apartment-state numbers.
constexpr int kApartmentSingleThreaded = 0;
constexpr int kApartmentMultiThreaded = 1;
constexpr int kApartmentUnknown = 2;

using OsThreadExitHook = void (*)(void* value);

class OsThread
{
public:
    OsThread();
    ~OsThread();
    OsThread(const OsThread&) = delete;
    OsThread& operator=(const OsThread&) = delete;

    // The calling thread's object, adopting the caller when it has none.
    static OsThread* GetCurrent();
    static OsThread* GetCurrentIfKnown();
    static void ClearCurrent();
    static uint64_t CurrentThreadId();

    void SetStackSize(uint64_t bytes); // 0 selects the 1 MiB default
    // 0 on success, 31 when the thread could not be created (the caller deletes the object).
    int Run(OsThreadStartRoutine routine, void* argument);
    int Join();                 // 0 when the wait succeeded, 1 otherwise
    int Join(int32_t timeoutMs); // 0 when the thread finished in time, 1 otherwise
    // Runs function(data) on this thread at its next interruptible wait (waking it from one).
    int QueueCallback(OsThreadCallback function, void* data);
    uint64_t GetId() const;
    // Only the thread itself can name itself; the system sees at most 15 bytes of the name.
    void SetName(const char* name);

    int GetApartment() const { return kApartmentUnknown; }
    void SetExplicitApartment(int) {}
    void SetApartment(int) {}

    static OsWaitStatus Sleep(int32_t ms, bool interruptible);
    // Deletes every registered thread object (runtime shutdown).
    static void Shutdown();

    static void SetExitHook(OsThreadExitHook hook);
    static void SetExitHookValue(void* value);
    static void ClearExitHookValue();

    OsThreadState GetState() const { return static_cast<OsThreadState>(state.load(std::memory_order_acquire)); }

    std::atomic<int32_t> state{static_cast<int32_t>(OsThreadState::Created)};
    OsThreadCore* core;
    OsEvent* joinEvent;
    // Public: the thread pool stores them right after a thread starts. Called after the join event is set.
    std::atomic<OsThreadCallback> exitCallback{nullptr};
    std::atomic<void*> exitCallbackData{nullptr};

private:
    explicit OsThread(OsThreadCore* adoptedCore);
    static void* CoreEntry(void* core);
    static void* StartTrampoline(void* record);
};

// The longest prefix of name that fits the system's 15-byte thread names without splitting a UTF-8 sequence.
size_t SystemThreadNameLength(const char* name);
} // namespace corvan::os
