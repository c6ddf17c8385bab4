// A frame of input: two fingers moving through the touch table, the pointer made from them with
// its GUI events, and the input manager's axes over the default table; the frame allocates nothing.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include "Platform/Host/HostView.h"
#include "Runtime/BaseClasses/NativeClassList.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"
#include "Runtime/PlayerPlatform/TouchInput.h"

namespace
{
InputManager* s_Input = nullptr;
HostView* s_View = nullptr;

void SetUp()
{
    if (s_Input != nullptr)
        return;
    InitializeObjectModule();
    RegisterNativeClassList();
    TypeRegistry::Get()->InitializeRuntimeTypeIndices();
    s_Input = static_cast<InputManager*>(Object::Produce(InputManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    SetGameManagerInSlot(kInputManagerSlot, s_Input);
    s_View = new HostView(375, 667);
    SetScreenSizeAndOrientation(750, 1334, 1);
    ResetTouchState();
}

uint64_t AllocationCount()
{
    MemorySystem* memory = GetMemorySystem();
    uint64_t count = 0;
    for (int i = 0; i < memory->GetRegisteredAllocatorCount(); ++i)
        count += memory->GetRegisteredAllocator(i)->AllocationCount();
    return count + memory->GetFallbackAllocator()->AllocationCount();
}

void InputFrame(int frame)
{
    HostTouch touches[2] = {};
    for (int f = 0; f < 2; ++f)
    {
        HostTouch& t = touches[f];
        t.identity = 1000 + static_cast<uint64_t>(f);
        t.view = s_View;
        t.phase = frame == 0 ? kTouchBegan : kTouchMoved;
        t.location = HostPoint{100.0 + f * 50 + (frame % 50), 200.0 + (frame % 30)};
        t.previousLocation = HostPoint{t.location.x - 1, t.location.y};
        t.timestamp = frame / 60.0;
        t.tapCount = 1;
    }
    const HostTouchSet event = {touches, 2};
    ForwardTouchesMoved(touches, 2, event);
    UpdateTouchesForFrame();
    s_Input->SetKeyState(KeyCodeFromName(frame % 2 == 0 ? "right" : "left"), true);
    s_Input->ProcessInput(1.0f / 60.0f);
    s_Input->EndFrame();
    GetGUIEventManager().Clear();
}

void BM_InputFrame(benchmark::State& state)
{
    SetUp();
    int frame = 0;
    for (auto _ : state)
        InputFrame(frame++);
}
BENCHMARK(BM_InputFrame);

void BM_InputFrameAllocations(benchmark::State& state)
{
    SetUp();
    for (int frame = 0; frame < 4; ++frame)
        InputFrame(frame);  // the GUI queue grows to the frame's needs once
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        const uint64_t before = AllocationCount();
        for (int frame = 4; frame < 1004; ++frame)
            InputFrame(frame);
        allocations = AllocationCount() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0)
    {
        fprintf(stderr, "a thousand input frames allocated %llu blocks\n", static_cast<unsigned long long>(allocations));
        std::abort();
    }
}
BENCHMARK(BM_InputFrameAllocations)->Iterations(3);
}
