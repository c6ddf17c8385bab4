// Method bodies of the core library's System.Threading.ManualResetEvent.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/NativeEventCalls.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"

// public ManualResetEvent(bool initialState) : base(initialState, EventResetMode.ManualReset), with the base
// constructors inlined: the wait handle keeps a new manual-reset event in a SafeWaitHandle.
void System_Threading_ManualResetEvent_ctor(System_Threading_ManualResetEvent* receiver, bool initialState,
                                            const VmMethodRecord*)
{
    using corvan::icalls::mscorlib::System::Threading::NativeEventCalls;
    const auto uses = System_Threading_ManualResetEvent_ctor_Uses();
    // The holder first: an allocation that fails then leaves no event behind.
    auto* safeHandle = corvan::vm::NewObject<System_Threading_SafeWaitHandle>(uses.SafeWaitHandle);
    bool created = false;
    safeHandle->handle = reinterpret_cast<intptr_t>(NativeEventCalls::CreateEvent_internal(true, initialState, nullptr, &created));
    corvan::vm::CodegenNullCheck(receiver)->safe_wait_handle = safeHandle;
}
