#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"
#include <new>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/NativeThread.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"

namespace
{
template<class T>
T* NewInGI()
{
    return new (AllocateWithLabel(sizeof(T), 16, kMemGI, kAllocateOptionNone, __FILE__, __LINE__)) T();
}

template<class T>
void DeleteInGI(T* object)
{
    object->~T();
    FreeWithLabel(object, kMemGI);
}

void RunTask(const Enlighten::TaskProcessor& task)
{
    while (Enlighten::ExecuteTaskOnThread(task.m_Worker, task.m_ThreadIndex) &&
           (task.m_Limiter == nullptr || !Enlighten::LimiterShouldStop(task.m_Limiter)))
    {
    }
}
} // namespace

HLRTThreadGroup* HLRTThreadGroup::Create(int32_t count)
{
    HLRTThreadGroup* group = NewInGI<HLRTThreadGroup>();
    group->m_ThreadCount = count;
    return group;
}

void HLRTThreadGroup::Release()
{
    DeleteInGI(this);
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    DestroyWorkers();
    m_Threads.free_storage();
    m_Slots.free_storage();
}

void HLRTThreadGroup::StartThreads()
{
    DestroyWorkers();
    const size_t count = static_cast<size_t>(GetNumThreads());
    m_Threads.resize_initialized(count, nullptr, true);
    m_Slots.resize_initialized(count, nullptr, true);
    CreateWorkerObjects();
    LaunchWorkers();
}

void HLRTThreadGroup::StopThreads()
{
    DestroyWorkers();
}

void HLRTThreadGroup::CreateWorkerObjects()
{
    for (NativeThread*& thread : m_Threads)
        thread = NewInGI<NativeThread>();
    for (HLRTWorkerSlot*& slot : m_Slots)
    {
        slot = NewInGI<HLRTWorkerSlot>();
        PlatformSemaphore::Create(slot->start);
        PlatformSemaphore::Create(slot->done);
    }
}

void HLRTThreadGroup::LaunchWorkers()
{
    ConsolePrintf("Setting up %d worker threads for Enlighten.\n", GetNumThreads());
    for (int32_t i = 0; i < GetNumThreads(); ++i)
    {
        HLRTWorkerSlot& slot = *m_Slots[i];
        slot.currentTask = nullptr;
        slot.thread = m_Threads[i];
        PlatformSemaphore::Reset(slot.start);
        m_Threads[i]->SetName("EnlightenWorker");
        m_Threads[i]->Start(&EnlightenWorkerThreadMain, &slot, 0, -1);
    }
}

void HLRTThreadGroup::ExecuteTasks(Enlighten::TaskProcessor* tasks, const char*)
{
    for (int32_t i = 0; i < GetNumThreads(); ++i)
    {
        HLRTWorkerSlot& slot = *m_Slots[i];
        slot.currentTask = &tasks[i];
        PlatformSemaphore::Reset(slot.done);
        PlatformSemaphore::Signal(slot.start);
    }
    for (int32_t i = 0; i < GetNumThreads(); ++i)
        PlatformSemaphore::Wait(m_Slots[i]->done);
}

void HLRTThreadGroup::DestroyWorkers()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        if (m_Threads[i] == nullptr)
            continue;
        m_Threads[i]->RequestQuit();
        if (i < m_Slots.size() && m_Slots[i] != nullptr)
            PlatformSemaphore::Signal(m_Slots[i]->start);
        m_Threads[i]->WaitForExit(kThreadWaitRequestQuit);
    }
    for (NativeThread*& thread : m_Threads)
    {
        if (thread != nullptr)
            DeleteInGI(thread);
        thread = nullptr;
    }
    for (HLRTWorkerSlot*& slot : m_Slots)
    {
        if (slot == nullptr)
            continue;
        PlatformSemaphore::Destroy(slot->start);
        PlatformSemaphore::Destroy(slot->done);
        DeleteInGI(slot);
        slot = nullptr;
    }
}

void* EnlightenWorkerThreadMain(void* userData)
{
    HLRTWorkerSlot& slot = *static_cast<HLRTWorkerSlot*>(userData);
    NativeThread& thread = *slot.thread;
    thread.ChangePriority(kBelowNormalPriority);
    ConsolePrintf("  Thread -> id: %llx -> priority: %d \n",
                  static_cast<unsigned long long>(CurrentThreadId()), thread.GetPriority());
    while (!thread.IsQuitSignaled())
    {
        PlatformSemaphore::Wait(slot.start);
        if (thread.IsQuitSignaled())
            break;
        if (slot.currentTask != nullptr)
            RunTask(*slot.currentTask);
        slot.currentTask = nullptr;
        PlatformSemaphore::Reset(slot.start);
        PlatformSemaphore::Signal(slot.done);
    }
    return nullptr;
}
