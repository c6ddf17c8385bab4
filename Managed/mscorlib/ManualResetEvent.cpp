// Method bodies of the core library's System.Threading.ManualResetEvent.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/NativeEventCalls.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/MethodPrologue.h"
#include "Libraries/libcorvan/vm/Object.h"

// public ManualResetEvent(bool initialState) : base(initialState, EventResetMode.ManualReset), with the base
// constructors inlined: the wait handle keeps a new manual-reset event in a SafeWaitHandle.
void System_Threading_ManualResetEvent_ctor(System_Threading_ManualResetEvent* receiver, bool initialState,
                                            const VmMethodRecord*)
{
    using corvan::icalls::mscorlib::System::Threading::NativeEventCalls;
    corvan::vm::EnsureMethodUsagesResolved(System_Threading_ManualResetEvent_ctor_Initialized,
                                           System_Threading_ManualResetEvent_ctor_UsageListId);
    // The holder first: an allocation that fails then leaves no event behind.
    auto* safeHandle = reinterpret_cast<System_Threading_SafeWaitHandle*>(
        corvan::vm::AllocateManagedObject(CorvanClass_System_Threading_SafeWaitHandle));
    bool created = false;
    safeHandle->handle = reinterpret_cast<intptr_t>(NativeEventCalls::CreateEvent_internal(true, initialState, nullptr, &created));
    corvan::vm::CodegenNullCheck(receiver)->safe_wait_handle = safeHandle;
}
