#include "Libraries/libcorvan/vm/ThreadNativeResources.h"

#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"

#include <mutex>
#include <unordered_set>

namespace corvan::vm
{
namespace
{
std::mutex& RegistryMutex()
{
    static auto* mutex = new std::mutex();
    return *mutex;
}

// Never destroyed: finalizers may run while the process exits.
std::unordered_set<ManagedThreadObject*>& Registry()
{
    static auto* registry = new std::unordered_set<ManagedThreadObject*>();
    return *registry;
}

void FreeResources(ManagedThreadObject* thread)
{
    delete thread->synch_lock;
    thread->synch_lock = nullptr;
    utils::HookFree(thread->name);
    thread->name = nullptr;
    thread->name_length = 0;
}

void FinalizeThreadObject(CorvanObject* object)
{
    auto* thread = reinterpret_cast<ManagedThreadObject*>(object);
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // Absent when the thread services already freed it at shutdown.
    if (Registry().erase(thread) != 0)
        FreeResources(thread);
}
} // namespace

void TrackThreadNativeResources(ManagedThreadObject* thread)
{
    if (thread == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        if (!Registry().insert(thread).second)
            return;
    }
    gc::RegisterNativeFinalizer(reinterpret_cast<CorvanObject*>(thread), &FinalizeThreadObject);
}

void ReleaseAllThreadNativeResources()
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    for (ManagedThreadObject* thread : Registry())
        FreeResources(thread);
    Registry().clear();
}
} // namespace corvan::vm
