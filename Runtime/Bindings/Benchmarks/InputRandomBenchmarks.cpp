// What the game pays for its seeded numbers, key and touch reads: 10,000 draws of the engine's generator against
// std::mt19937 with a uniform distribution, the same draws through the managed wrapper, and a key read and a touch
// read by value through the wrapper (looked up by name once, then cached) against the engine's own reads. The
// wrapper forms report the collector bytes a call takes.
#include "VelmoEngine.gen.h"

#include "Runtime/Bindings/Benchmarks/BenchmarkRuntime.h"

#include "Platform/Host/HostTouch.h"
#include "Platform/Host/HostView.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Foundation/Math/RandomState.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/PlayerPlatform/TouchInput.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace
{
constexpr int kDraws = 10000;

InputManager& TheInput()
{
    static InputManager* s_Input = [] {
        InstallPlayerBindings();
        StartBenchmarkRuntimeOrExit();
        auto* input = static_cast<InputManager*>(
            Object::Produce(InputManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        SetGameManagerInSlot(kInputManagerSlot, input);
        input->SetKeyState(32, true);
        // One finger held down: the frame's snapshot keeps it as a stationary touch.
        static HostView s_View{375, 667};
        SetTouchMainView(&s_View);
        HostTouch touch = {};
        touch.identity = 1;
        touch.view = &s_View;
        touch.location = HostPoint{100, 200};
        touch.previousLocation = touch.location;
        touch.tapCount = 1;
        const HostTouchSet event = {&touch, 1};
        ProcessTouches(&touch, 1, event);
        UpdateTouchesForFrame();
        if (GetTouchCount() != 1)
        {
            fprintf(stderr, "The benchmark's touch did not reach the snapshot.\n");
            exit(1);
        }
        return input;
    }();
    return *s_Input;
}

void RandomRangeNative(benchmark::State& state)
{
    RandomState& random = GlobalRandomState();
    SeedRandomState(random, 7);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kDraws; ++i)
            sum += RandomRangeFloat(random, 0.0f, 1.0f);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(RandomRangeNative);

void RandomRangeMersenneTwister(benchmark::State& state)
{
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kDraws; ++i)
            sum += unit(generator);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(RandomRangeMersenneTwister);

void RandomRangeThroughTheWrapper(benchmark::State& state)
{
    TheInput();
    VelmoEngine_Random_InitState(7, nullptr);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kDraws; ++i)
            sum += VelmoEngine_Random_Range(0.0f, 1.0f, nullptr);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(RandomRangeThroughTheWrapper);

void GetKeyDirect(benchmark::State& state)
{
    TheInput();
    for (auto _ : state)
        benchmark::DoNotOptimize(InputManagerInstance()->GetKey(32));
}
BENCHMARK(GetKeyDirect);

void GetKeyThroughTheWrapper(benchmark::State& state)
{
    TheInput();
    state.counters["collector_bytes_per_call"] =
        CollectorBytesPerCall([] { benchmark::DoNotOptimize(VelmoEngine_Input_GetKey(32, nullptr)); }, 4096);
    for (auto _ : state)
        benchmark::DoNotOptimize(VelmoEngine_Input_GetKey(32, nullptr));
}
BENCHMARK(GetKeyThroughTheWrapper);

void GetTouchDirect(benchmark::State& state)
{
    TheInput();
    for (auto _ : state)
    {
        TouchRecord record;
        benchmark::DoNotOptimize(GetTouch(0, record));
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(GetTouchDirect);

void GetTouchThroughTheWrapper(benchmark::State& state)
{
    TheInput();
    state.counters["collector_bytes_per_call"] =
        CollectorBytesPerCall([] { benchmark::DoNotOptimize(VelmoEngine_Input_GetTouch(0, nullptr)); }, 4096);
    for (auto _ : state)
        benchmark::DoNotOptimize(VelmoEngine_Input_GetTouch(0, nullptr));
}
BENCHMARK(GetTouchThroughTheWrapper);
} // namespace
