// One player frame of 112 installed empty slots plus the time manager's update, against a plain
// loop over 112 function pointers; and the memory system's allocation count across 1,000 frames.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include "Runtime/BaseClasses/NativeClassList.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Opaque to the optimiser, so neither loop folds the calls away.
__attribute__((noinline)) void EmptySlot()
{
    benchmark::ClobberMemory();
}

TimeManager* s_Time = nullptr;

void SetUpPlayerFrame()
{
    if (s_Time != nullptr)
        return;
    InitializeObjectModule();
    RegisterNativeClassList();
    TypeRegistry::Get()->InitializeRuntimeTypeIndices();
    s_Time = static_cast<TimeManager*>(Object::Produce(TimeManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    SetGameManagerInSlot(kTimeManagerSlot, s_Time);
    for (int slot = 0; slot < kPlayerLoopSlotCount; ++slot)
        g_PlayerLoopSlots.slots[slot] = &EmptySlot;
    // Slot 0 is the time update of a real frame.
    g_PlayerLoopSlots.slots[0] = [] { TimeManagerInstance()->Update(); };
}

uint64_t MemorySystemAllocationCount()
{
    MemorySystem* memory = GetMemorySystem();
    uint64_t count = 0;
    for (int i = 0; i < memory->GetRegisteredAllocatorCount(); ++i)
        count += memory->GetRegisteredAllocator(i)->AllocationCount();
    return count + memory->GetFallbackAllocator()->AllocationCount();
}

void BM_PlayerLoopFrame(benchmark::State& state)
{
    SetUpPlayerFrame();
    for (auto _ : state)
        PlayerLoop();
}
BENCHMARK(BM_PlayerLoopFrame);

// The baseline: the same 112 calls and the time update, through a plain array of pointers.
void BM_PlainFunctionPointerLoop(benchmark::State& state)
{
    SetUpPlayerFrame();
    PlayerLoopCallback table[112];
    for (PlayerLoopCallback& entry : table)
        entry = &EmptySlot;
    table[0] = [] { TimeManagerInstance()->Update(); };
    benchmark::DoNotOptimize(table);
    for (auto _ : state)
    {
        for (PlayerLoopCallback callback : table)
            callback();
    }
}
BENCHMARK(BM_PlainFunctionPointerLoop);

void BM_AllocationsOverThousandFrames(benchmark::State& state)
{
    SetUpPlayerFrame();
    // The count must see a block handed out, or a zero below would prove nothing.
    const uint64_t probeBefore = MemorySystemAllocationCount();
    void* probe = VELMO_MALLOC(kMemDefault, 64);
    const uint64_t probeAfter = MemorySystemAllocationCount();
    FreeWithLabel(probe, kMemDefault);
    if (probeAfter != probeBefore + 1)
    {
        fprintf(stderr, "the allocation count did not see a block\n");
        std::abort();
    }
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        const uint64_t before = MemorySystemAllocationCount();
        for (int frame = 0; frame < 1000; ++frame)
            PlayerLoop();
        allocations = MemorySystemAllocationCount() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0)
    {
        fprintf(stderr, "the player loop allocated %llu blocks in 1000 frames\n", static_cast<unsigned long long>(allocations));
        std::abort();
    }
}
BENCHMARK(BM_AllocationsOverThousandFrames)->Iterations(3);
}
