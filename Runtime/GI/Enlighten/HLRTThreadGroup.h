// The engine's thread group for the solver: N "EnlightenWorker" threads at below-normal priority, each
// woken by its slot's start semaphore for one task of a phase and answering on its done semaphore.
#pragma once
#include <cstdint>
#include "Platform/GIKit/ThreadGroup.h"
#include "Runtime/Foundation/Threads/PlatformSemaphore.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class NativeThread;

struct HLRTWorkerSlot
{
    NativeThread* thread = nullptr;  // not owned
    Enlighten::TaskProcessor* currentTask = nullptr;
    GcdSemaphore start;
    GcdSemaphore done;
};

class HLRTThreadGroup : public Enlighten::IThreadGroup
{
public:
    // No thread exists until the kit's worker calls StartThreads.
    static HLRTThreadGroup* Create(int32_t count);

    void Release() override;
    void StartThreads() override;
    void StopThreads() override;
    int32_t GetNumThreads() const override { return m_ThreadCount; }
    void ExecuteTasks(Enlighten::TaskProcessor* tasks, const char* label) override;

    ~HLRTThreadGroup() override;
    HLRTThreadGroup() = default;

private:
    void CreateWorkerObjects();
    void LaunchWorkers();
    void DestroyWorkers();

    int32_t m_ThreadCount = 1;
    dynamic_array<NativeThread*> m_Threads{kMemDynamicArray};
    dynamic_array<HLRTWorkerSlot*> m_Slots{kMemDynamicArray};
};

// The entry of every "EnlightenWorker" thread; the user data is its slot.
void* EnlightenWorkerThreadMain(void* slot);
