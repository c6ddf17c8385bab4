#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/Waiting.h"

#include "Libraries/libcorvan/os/OsHandle.h"
#include "Libraries/libcorvan/os/OsThread.h"
#include "Libraries/libcorvan/vm/AsyncDelegates.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <vector>

namespace corvan::icalls::mscorlib::System::Threading
{
namespace
{
constexpr int32_t kPollIntervalMs = 10;

std::vector<os::Handle*> NativeHandlesOf(ManagedArrayHeader* waitHandles)
{
    if (waitHandles == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("waitHandles"));
    const VmClassRecord* elementClass = waitHandles->object.klass->element_class;
    if (elementClass == nullptr || elementClass->valuetype)
        vm::RaiseManagedException(vm::MakeArgumentException("waitHandles", "The array does not hold wait handles."));
    auto* elements = static_cast<CorvanObject**>(vm::ArrayFirstElement(waitHandles));
    std::vector<os::Handle*> handles(waitHandles->max_length);
    for (uint32_t i = 0; i < waitHandles->max_length; ++i)
    {
        if (elements[i] == nullptr)
            vm::RaiseManagedException(vm::MakeArgumentNullException("waitHandles"));
        handles[i] = vm::WaitHandleNativeHandle(elements[i]);
        if (handles[i] == nullptr)
            vm::RaiseManagedException(
                vm::MakeArgumentException("waitHandles", "A wait handle of the array has no native handle."));
    }
    return handles;
}
} // namespace

bool Waiting::One(CorvanObject* waitHandle, os::Handle* handle, int32_t timeoutMs, bool exitContext)
{
    (void)waitHandle;
    (void)exitContext;
    if (handle == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("waitHandle"));
    vm::ThreadWaitingScope waiting;
    if (waiting.CurrentThread() != nullptr)
        vm::RunInterruptionCheck(waiting.CurrentThread());
    if (timeoutMs < 0)
        return handle->Wait();
    return handle->Wait(static_cast<uint32_t>(timeoutMs));
}

int32_t Waiting::Any(ManagedArrayHeader* waitHandles, int32_t timeoutMs, bool exitContext)
{
    (void)exitContext;
    const std::vector<os::Handle*> handles = NativeHandlesOf(waitHandles);
    vm::ThreadWaitingScope waiting;
    for (int64_t waited = 0; timeoutMs < 0 || waited <= timeoutMs; waited += kPollIntervalMs)
    {
        for (size_t i = 0; i < handles.size(); ++i)
            if (handles[i]->Wait(0u))
                return static_cast<int32_t>(i);
        os::OsThread::Sleep(kPollIntervalMs, true);
    }
    return kWaitTimeout;
}
} // namespace corvan::icalls::mscorlib::System::Threading
