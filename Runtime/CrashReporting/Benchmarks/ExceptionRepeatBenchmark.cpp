// A repeated exception against its floor: hashing the key's bytes and a map increment under a lock.
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include "Runtime/CrashReporting/ExceptionKey.h"
#include "Runtime/CrashReporting/ExceptionReporter.h"
#include "Runtime/Foundation/Logging/LogListeners.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/CityHash.h"

namespace
{
constexpr int kRepeats = 10000;
const std::string kMessage = "NullReferenceException: Object reference not set to an instance of an object " + std::string(300, 'm');
// Both texts are longer than the key limits (the message passes 255 bytes, the trace 4096), so the
// key's hashes cover full prefixes and the floor below can hash those lengths without clamping.
const std::string kStack = [] {
    std::string stack;
    while (stack.size() < 6000)
        stack += "Game.Board.RotateTile (System.Int32 index) [0x0001c] in Board.cs:118\n";
    return stack;
}();

void Quiet(int, const char*, va_list) {}

void BM_ReporterRepeats(benchmark::State& state)
{
    AddLogListener(&Quiet);
    // Without the web request system the one first report is dropped; the repeats never send.
    ExceptionReporter reporter("http://events.invalid", "bench", 1);
    for (auto _ : state)
    {
        // The flush and the first report stay outside the clock, so the timed loop starts at 1 and
        // holds only the 9,999 repeats of an exception the reporter has just seen.
        state.PauseTiming();
        reporter.Flush();
        reporter.HandleException(kMessage.c_str(), kStack.c_str(), LogType_Exception);
        state.ResumeTiming();
        for (int i = 1; i < kRepeats; ++i)
            reporter.HandleException(kMessage.c_str(), kStack.c_str(), LogType_Exception);
    }
    RemoveLogListener(&Quiet);
    state.SetItemsProcessed(state.iterations() * (kRepeats - 1));
}
BENCHMARK(BM_ReporterRepeats)->Unit(benchmark::kMicrosecond);

void BM_HashAndLockedIncrement(benchmark::State& state)
{
    RecursiveMutex lock;
    std::map<ExceptionKey, int> counts;
    for (auto _ : state)
    {
        // Starting empty makes the first increment insert the entry and the other 9,998 find it,
        // all inside the measured time.
        counts.clear();
        for (int i = 1; i < kRepeats; ++i)
        {
            ExceptionKey key;
            key.messageHash = CityHash64(kMessage.data(), kExceptionKeyMessageBytes);
            key.stackHash = CityHash64(kStack.data(), kExceptionKeyStackBytes);
            RecursiveMutex::AutoLock guard(lock);
            ++counts[key];
        }
        // Keeps the counts observable, so the optimizer can't drop the loop that fills them.
        benchmark::DoNotOptimize(counts);
    }
    state.SetItemsProcessed(state.iterations() * (kRepeats - 1));
}
BENCHMARK(BM_HashAndLockedIncrement)->Unit(benchmark::kMicrosecond);
} // namespace
