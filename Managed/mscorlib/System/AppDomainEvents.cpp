// Bodies of the application domain's unhandled-exception event and of its event arguments.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Domain.h"

namespace
{
System_Delegate* AsDelegate(System_UnhandledExceptionEventHandler* handler)
{
    return corvan::vm::AsBase<System_Delegate>(handler);
}
} // namespace

// public static AppDomain CurrentDomain { get; }: the process's one domain; null before the runtime made it.
System_AppDomain* System_AppDomain_get_CurrentDomain(const VmMethodRecord*)
{
    corvan::vm::DomainRecord* domain = corvan::vm::GetCurrentDomain();
    return domain != nullptr ? reinterpret_cast<System_AppDomain*>(domain->domain) : nullptr;
}

// public event UnhandledExceptionEventHandler UnhandledException: add and remove combine the handler into the field
// the runtime reads when it delivers an exception.
void System_AppDomain_add_UnhandledException(System_AppDomain* receiver, System_UnhandledExceptionEventHandler* value,
                                             const VmMethodRecord*)
{
    receiver->UnhandledException = reinterpret_cast<System_UnhandledExceptionEventHandler*>(
        System_Delegate_Combine(AsDelegate(receiver->UnhandledException), AsDelegate(value), nullptr));
}

void System_AppDomain_remove_UnhandledException(System_AppDomain* receiver, System_UnhandledExceptionEventHandler* value,
                                                const VmMethodRecord*)
{
    receiver->UnhandledException = reinterpret_cast<System_UnhandledExceptionEventHandler*>(
        System_Delegate_Remove(AsDelegate(receiver->UnhandledException), AsDelegate(value), nullptr));
}

void System_UnhandledExceptionEventArgs_ctor(System_UnhandledExceptionEventArgs* receiver, CorvanObject* exception,
                                             bool isTerminating, const VmMethodRecord*)
{
    // EventArgs has no state and no constructor of its own to run.
    receiver->m_exception = exception;
    receiver->m_isTerminating = isTerminating;
}

CorvanObject* System_UnhandledExceptionEventArgs_get_ExceptionObject(System_UnhandledExceptionEventArgs* receiver,
                                                                    const VmMethodRecord*)
{
    return receiver->m_exception;
}

bool System_UnhandledExceptionEventArgs_get_IsTerminating(System_UnhandledExceptionEventArgs* receiver, const VmMethodRecord*)
{
    return receiver->m_isTerminating;
}
