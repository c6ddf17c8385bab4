/*
 * Fills in delegate objects and calls them through the Invoke method of their class. Both ways of
 * initializing end in the same field writes, and both boxing and invoking start from the Invoke
 * lookup.
 */
#include "Libraries/libcorvan/vm/Delegates.h"

#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/NativeFunctionMethods.h"
#include "Libraries/libcorvan/vm/RuntimeInvoke.h"

namespace corvan::vm
{
void InitializeDelegate(CorvanObject* delegate, CorvanObject* target, CorvanMethodPointer code, const VmMethodRecord* method)
{
    if (delegate == nullptr)
        RaiseNullReferenceException();
    auto* fields = reinterpret_cast<DelegateObject*>(delegate);
    // A null method leaves the method and invoker fields as they were, and a null target likewise
    // keeps the old target; the code pointer is always written.
    if (method != nullptr)
    {
        fields->method = method;
        fields->invoker = method->invoker;
    }
    fields->method_code = code;
    if (target != nullptr)
        fields->target = target;
}

void InitializeDelegateForNativeFunction(CorvanObject* delegate, CorvanMethodPointer wrapper, CorvanMethodPointer function)
{
    // The delegate is its own target, and its method is the record for the native function, from
    // which DelegateToNativeFunction later gets the pointer back.
    InitializeDelegate(delegate, delegate, wrapper, NativeFunctionMethod(function));
}

CorvanObject* BoxDelegateArgument(CorvanObject* delegate, uint32_t index, void* value)
{
    if (delegate == nullptr)
        RaiseNullReferenceException();
    const VmMethodRecord* invoke = GetDelegateInvokeMethod(delegate->klass);
    // With two parameters, indexes 0 and 1 pass and 2 raises.
    if (invoke == nullptr || index >= invoke->parameter_count)
        RaiseManagedException(MakeArgumentException("index", "The delegate has no such parameter."));
    VmClassRecord* klass = ClassFromType(invoke->parameters[index].parameter_type);
    EnsureClassInitialized(klass);
    return BoxValue(klass, value);
}

const VmMethodRecord* GetDelegateInvokeMethod(VmClassRecord* delegateClass)
{
    return delegateClass != nullptr ? ClassMethodByName(delegateClass, "Invoke", -1, 0) : nullptr;
}

// A null delegate or a missing Invoke is reported through the exception argument with a null
// result, not thrown to the caller.
CorvanObject* InvokeDelegate(CorvanObject* delegate, void** arguments, CorvanObject** exception)
{
    // Cleared first, so a caller can tell a null result from a failure.
    if (exception != nullptr)
        *exception = nullptr;
    const VmMethodRecord* invoke = nullptr;
    try
    {
        if (delegate == nullptr)
            RaiseNullReferenceException();
        invoke = GetDelegateInvokeMethod(delegate->klass);
        if (invoke == nullptr)
            RaiseManagedException(MakeMissingMethodException("The delegate's class has no method 'Invoke'."));
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        if (exception != nullptr)
            *exception = raised.exception;
        return nullptr;
    }
    return RuntimeInvoke(invoke, delegate, arguments, exception);
}
} // namespace corvan::vm
