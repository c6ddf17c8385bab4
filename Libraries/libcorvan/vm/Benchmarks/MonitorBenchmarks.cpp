// Monitor enter/exit pairs, uncontended and contended, against std::mutex lock/unlock as the baseline (ns per pair).
// The monitor needs only an object header; no thread here is attached, as none needs managed state to lock.
#include "Libraries/libcorvan/vm/Monitor.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
// A managed runtime always has more than one thread, and glibc's uncontended mutex drops its bus lock while a
// process has only one: a parked second thread keeps the baseline what it costs in the runtime.
struct ParkedThread
{
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread{[this] {
        std::unique_lock<std::mutex> held(lock);
        wake.wait(held, [this] { return stop; });
    }};
    ~ParkedThread()
    {
        {
            std::lock_guard<std::mutex> held(lock);
            stop = true;
        }
        wake.notify_one();
        thread.join();
    }
} s_ParkedThread;

CorvanObject s_Object{nullptr, nullptr};
std::mutex s_Mutex;
int64_t s_Counter = 0;

void MonitorEnterExit(benchmark::State& state)
{
    for (auto _ : state)
    {
        corvan::vm::MonitorEnter(&s_Object);
        benchmark::DoNotOptimize(++s_Counter);
        corvan::vm::MonitorExit(&s_Object);
    }
}

// The record stays attached between pairs while an outer level is held: the recursion path alone.
void MonitorNestedEnterExit(benchmark::State& state)
{
    corvan::vm::MonitorEnter(&s_Object);
    for (auto _ : state)
    {
        corvan::vm::MonitorEnter(&s_Object);
        benchmark::DoNotOptimize(++s_Counter);
        corvan::vm::MonitorExit(&s_Object);
    }
    corvan::vm::MonitorExit(&s_Object);
}

void StdMutexLockUnlock(benchmark::State& state)
{
    for (auto _ : state)
    {
        s_Mutex.lock();
        benchmark::DoNotOptimize(++s_Counter);
        s_Mutex.unlock();
    }
}
} // namespace

BENCHMARK(MonitorEnterExit);
BENCHMARK(MonitorNestedEnterExit);
BENCHMARK(StdMutexLockUnlock);
BENCHMARK(MonitorEnterExit)->Threads(2)->Threads(4)->UseRealTime();
BENCHMARK(StdMutexLockUnlock)->Threads(2)->Threads(4)->UseRealTime();
