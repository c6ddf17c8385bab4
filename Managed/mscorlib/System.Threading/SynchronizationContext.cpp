// Bodies of System.Threading.SynchronizationContext: the thread's current context and the base forms of Post and
// Send, which run the callback at once.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

// Reads the slot of the calling thread, so a context set on one thread is not seen through this
// getter on another.
System_Threading_SynchronizationContext* System_Threading_SynchronizationContext_get_Current(const VmMethodRecord*)
{
    const auto uses = System_Threading_SynchronizationContext_get_Current_Uses();
    return corvan::vm::ThreadStaticFieldsOf<System_Threading_SynchronizationContext_ThreadStaticFields>(uses.SynchronizationContext)->s_Current;
}

// Replaces the calling thread's context without any check; null is stored like any other value and
// is then what get_Current returns.
void System_Threading_SynchronizationContext_SetSynchronizationContext(System_Threading_SynchronizationContext* syncContext,
                                                                       const VmMethodRecord*)
{
    const auto uses = System_Threading_SynchronizationContext_SetSynchronizationContext_Uses();
    corvan::vm::ThreadStaticFieldsOf<System_Threading_SynchronizationContext_ThreadStaticFields>(uses.SynchronizationContext)->s_Current = syncContext;
}

// The receiver is unnamed and unused, so nothing is queued: the callback has finished on the
// caller's own thread before Post returns.
void System_Threading_SynchronizationContext_Post(System_Threading_SynchronizationContext*, System_Threading_SendOrPostCallback* d,
                                                  CorvanObject* state, const VmMethodRecord*)
{
    // A null callback is caught here, before the invoke; state is passed on untouched and may be
    // null.
    System_Threading_SendOrPostCallback_Invoke(corvan::vm::CodegenNullCheck(d), state, nullptr);
}

// Same steps as Post, so in these base forms the two calls do not differ in thread or timing.
void System_Threading_SynchronizationContext_Send(System_Threading_SynchronizationContext*, System_Threading_SendOrPostCallback* d,
                                                  CorvanObject* state, const VmMethodRecord*)
{
    System_Threading_SendOrPostCallback_Invoke(corvan::vm::CodegenNullCheck(d), state, nullptr);
}
