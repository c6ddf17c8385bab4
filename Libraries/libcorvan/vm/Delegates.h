// Delegate objects: their fixed layout, initialising one over a method or a native function, invoking one from native
// code, and the call that a delegate type's Invoke body makes for each entry of a multicast chain.
#pragma once

#include "Libraries/libcorvan/include/codegen/CallShape.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/vm/AotCode.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

#include <cstddef>
#include <type_traits>

namespace corvan::vm
{
// System.Delegate's fields, which generated code reads at these offsets, followed by System.MulticastDelegate's link
// to the delegate combined before it (null for the first of a chain).
struct DelegateObject
{
    CorvanObject object;
    CorvanMethodPointer method_code;
    CorvanInvoker invoker;
    CorvanObject* target;
    const VmMethodRecord* method;
    DelegateObject* previous;
};

static_assert(offsetof(DelegateObject, method_code) == 16);
static_assert(offsetof(DelegateObject, invoker) == 24);
static_assert(offsetof(DelegateObject, target) == 32);
static_assert(offsetof(DelegateObject, method) == 40);
static_assert(offsetof(DelegateObject, previous) == 48);

// Stores `method` and its invoker when given, the code, and `target` when given.
void InitializeDelegate(CorvanObject* delegate, CorvanObject* target, CorvanMethodPointer code, const VmMethodRecord* method);
// A delegate over a native function: the delegate itself is the target, `wrapper` the code that calls the native
// function, and the method record stands for the function (one per function pointer, shared by all its delegates).
void InitializeDelegateForNativeFunction(CorvanObject* delegate, CorvanMethodPointer wrapper, CorvanMethodPointer function);

// The class's method "Invoke" (any parameter count), or null.
const VmMethodRecord* GetDelegateInvokeMethod(VmClassRecord* delegateClass);
// Calls the delegate's Invoke with the delegate as receiver, catching as RuntimeInvoke does; a null delegate or a
// class without Invoke reports its exception in the cell as well.
CorvanObject* InvokeDelegate(CorvanObject* delegate, void** arguments, CorvanObject** exception);

// One entry of a chain, as Invoke bodies call it: the earlier entries first (their results dropped), then this one,
// whose result is returned. An instance method gets the target as receiver; a static method gets the target as its
// first argument when there is one (or when the method takes one more parameter than the delegate passes), else
// only the arguments.
template <typename Result, typename... Arguments>
Result InvokeDelegateChain(DelegateObject* delegate, Arguments... arguments)
{
    if (delegate == nullptr)
        RaiseNullReferenceException();
    if (delegate->previous != nullptr)
        InvokeDelegateChain<Result, Arguments...>(delegate->previous, arguments...);
    const VmMethodRecord* method = delegate->method;
    if (method == nullptr)
        RaiseNullReferenceException();
    RequireAotCode(method);
    const bool isStatic = (method->flags & 0x0010) != 0;
    // The target method's exact type is not the delegate's: a generated body is called through its call entry (a
    // native function's record has none, and is called as the delegate's types say).
    const bool entry = method->call_entry != nullptr && delegate->method_code == method->code;
    if (!isStatic || delegate->target != nullptr || method->parameter_count > sizeof...(Arguments))
    {
        if (entry)
            return CallThroughEntry<Result>(method->call_entry, delegate->target, arguments..., method);
        using WithTarget = Result (*)(CorvanObject*, Arguments..., const VmMethodRecord*);
        return reinterpret_cast<WithTarget>(delegate->method_code)(delegate->target, arguments..., method);
    }
    if (entry)
        return CallThroughEntry<Result>(method->call_entry, arguments..., method);
    using WithoutTarget = Result (*)(Arguments..., const VmMethodRecord*);
    return reinterpret_cast<WithoutTarget>(delegate->method_code)(arguments..., method);
}
} // namespace corvan::vm
