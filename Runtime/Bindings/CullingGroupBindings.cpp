#include "Runtime/Bindings/CullingGroupBindings.h"

#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"

#include <atomic>

namespace
{
std::atomic<CullingGroupContentsRelease> s_ContentsRelease{nullptr};

void DestroyGroup(void* group)
{
    if (CullingGroupContentsRelease release = s_ContentsRelease.load(std::memory_order_acquire))
        release(group);
    FreeWithLabel(group, kMemCulling);
}

// Takes the group out of its managed owner first, so that nothing can reach it twice.
void* TakeGroup(ScriptingObjectPtr self)
{
    void* group = ScriptingObjectToNative(self);
    if (group != nullptr)
        ScriptingSetNativePointer(self, nullptr);
    return group;
}
} // namespace

void SetCullingGroupContentsRelease(CullingGroupContentsRelease release)
{
    s_ContentsRelease.store(release, std::memory_order_release);
}

extern "C" void CullingGroup_Dispose(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    if (void* group = TakeGroup(self))
        DestroyGroup(group);
}

// A group left to the collector: reported, and freed by the main thread (now when this is it, else at its next
// frame) since the finalizer thread may not touch the engine.
extern "C" void CullingGroup_FinalizerFailure(ScriptingObjectPtr self)
{
    ReportLogMessage("Culling group was not disposed. You have to call Dispose explicitly from the main thread. "
                     "This will likely result in a crash.",
                     0, "", 0, kLogModeError);
    void* group = self != nullptr ? TakeGroup(self) : nullptr;
    if (group == nullptr)
        return;
    if (CurrentThreadIsMainThread())
        DestroyGroup(group);
    else
        QueueReleaseOnMainThread(&DestroyGroup, group);
}
