#include "Libraries/libcorvan/vm/ThreadNativeResources.h"

#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"

#include <mutex>
#include <unordered_map>

namespace corvan::vm
{
namespace
{
std::mutex& RegistryMutex()
{
    static auto* mutex = new std::mutex();
    return *mutex;
}

// The native blocks of each tracked object, held here as well so they stay reachable for leak checkers (the
// collected heap they are stored in is not native memory). Never destroyed: finalizers may run while the process
// exits.
struct NativeResources
{
    os::OsLock* lock;
    char16_t* name;
};

std::unordered_map<ManagedThreadObject*, NativeResources>& Registry()
{
    static auto* registry = new std::unordered_map<ManagedThreadObject*, NativeResources>();
    return *registry;
}

void FreeResources(ManagedThreadObject* thread, const NativeResources& resources)
{
    delete resources.lock;
    utils::HookFree(resources.name);
    thread->synch_lock = nullptr;
    thread->name = nullptr;
    thread->name_length = 0;
}

// Nothing for an object the thread services already freed at shutdown.
void FinalizeThreadObject(CorvanObject* object)
{
    ReleaseThreadNativeResources(reinterpret_cast<ManagedThreadObject*>(object));
}
} // namespace

void TrackThreadNativeResources(ManagedThreadObject* thread)
{
    if (thread == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        if (!Registry().emplace(thread, NativeResources{thread->synch_lock, thread->name}).second)
            return;
    }
    gc::RegisterNativeFinalizer(reinterpret_cast<CorvanObject*>(thread), &FinalizeThreadObject);
}

void ReleaseThreadNativeResources(ManagedThreadObject* thread)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    const auto found = Registry().find(thread);
    if (found == Registry().end())
        return;
    FreeResources(thread, found->second);
    Registry().erase(found);
}

void ReleaseAllThreadNativeResources()
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    for (const auto& [thread, resources] : Registry())
        FreeResources(thread, resources);
    Registry().clear();
}

void TrackThreadName(ManagedThreadObject* thread, char16_t* name)
{
    if (thread == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        const auto found = Registry().find(thread);
        if (found != Registry().end())
        {
            found->second.name = name;
            return;
        }
        Registry().emplace(thread, NativeResources{thread->synch_lock, name});
    }
    gc::RegisterNativeFinalizer(reinterpret_cast<CorvanObject*>(thread), &FinalizeThreadObject);
}
} // namespace corvan::vm
