#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include <atomic>

namespace
{
// Until start-up stores the real one, the thread that runs static initialisation counts as main.
std::atomic<ThreadId> s_MainThreadId{pthread_self()};
}

ThreadId CurrentThreadId() { return pthread_self(); }
void SetMainThreadId(ThreadId id) { s_MainThreadId.store(id, std::memory_order_release); }
ThreadId GetMainThreadId() { return s_MainThreadId.load(std::memory_order_acquire); }
bool CurrentThreadIsMainThread() { return pthread_equal(pthread_self(), GetMainThreadId()) != 0; }
