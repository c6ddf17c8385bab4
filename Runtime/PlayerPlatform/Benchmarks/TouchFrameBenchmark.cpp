// A frame of input (Tests/InputFrameDriver.h) timed, and a thousand frames counted for allocations.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include "Runtime/BaseClasses/NativeClassList.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/PlayerPlatform/Tests/InputFrameDriver.h"

namespace
{
InputFrameDriver* s_Driver = nullptr;

// Built at the first call and kept for the rest of the process, so both benchmarks drive the same
// instance. The class list is registered before the type indices are computed, and the driver
// starts last.
InputFrameDriver& Driver()
{
    if (s_Driver == nullptr)
    {
        InitializeObjectModule();
        RegisterNativeClassList();
        TypeRegistry::Get()->InitializeRuntimeTypeIndices();
        s_Driver = new InputFrameDriver();
        s_Driver->Start();
    }
    return *s_Driver;
}

void BM_InputFrame(benchmark::State& state)
{
    InputFrameDriver& driver = Driver();
    int frame = 0;
    for (auto _ : state)
        driver.Frame(frame++);
}
BENCHMARK(BM_InputFrame);

void BM_InputFrameAllocations(benchmark::State& state)
{
    InputFrameDriver& driver = Driver();
    for (int frame = 0; frame < 4; ++frame)
        driver.Frame(frame);  // the GUI queue grows to the frame's needs once
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        const uint64_t before = EngineAllocationCount();
        // Frames 4 to 1003, a thousand of them, carrying on from the four warm-up frames so the
        // numbering has no gap.
        for (int frame = 4; frame < 1004; ++frame)
            driver.Frame(frame);
        allocations = EngineAllocationCount() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0)
    {
        fprintf(stderr, "a thousand input frames allocated %llu blocks\n", static_cast<unsigned long long>(allocations));
        // A non-zero count ends the process, so the run fails where a counter alone could go
        // unnoticed.
        std::abort();
    }
}
// A fixed count, as each iteration is already a thousand frames.
BENCHMARK(BM_InputFrameAllocations)->Iterations(3);
}
