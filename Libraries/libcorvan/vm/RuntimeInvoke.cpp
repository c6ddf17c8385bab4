/*
 * Runs a managed method through its invoker, which unpacks the argument array for the compiled
 * code. RuntimeInvokeUnchecked makes the checks and the call, while RuntimeInvoke and
 * RunDefaultConstructor put it inside a catch. That catch takes CorvanExceptionWrapper alone, so
 * other C++ exceptions pass through.
 */
#include "Libraries/libcorvan/vm/RuntimeInvoke.h"

#include "Libraries/libcorvan/vm/AotCode.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"

#include <cstring>

namespace corvan::vm
{
CorvanObject* RuntimeInvokeUnchecked(const VmMethodRecord* method, void* receiver, void** arguments)
{
    if (method == nullptr)
        RaiseManagedException(MakeArgumentNullException("method"));
    RequireAotCode(method);
    // Code without an invoker cannot be called from an argument array; that is missing generated code too.
    if (method->invoker == nullptr)
        RaiseNoAotCodeError(method);
    // Generated code would dereference the missing receiver.
    if (receiver == nullptr && MethodIsInstance(method))
        RaiseManagedException(MakeTargetException("Non-static method requires a target."));
    return method->invoker(method->code, method, receiver, arguments);
}

CorvanObject* RuntimeInvoke(const VmMethodRecord* method, void* receiver, void** arguments, CorvanObject** exception)
{
    // Cleared before the call, so a caller can tell success by a null cell; a null result does not
    // prove failure, since void methods return null as well.
    if (exception != nullptr)
        *exception = nullptr;
    try
    {
        return RuntimeInvokeUnchecked(method, receiver, arguments);
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        if (exception != nullptr)
            *exception = raised.exception;
        return nullptr;
    }
}

const VmMethodRecord* DefaultConstructorOf(VmClassRecord* klass)
{
    // RunDefaultConstructor calls this function inside its try, so a managed exception raised
    // while the class is initialised also ends in the cell.
    EnsureClassInitialized(klass);
    void* iterator = nullptr;
    while (const VmMethodRecord* method = ClassNextMethod(klass, &iterator))
        if (method->parameter_count == 0 && MethodIsInstance(method) && method->name != nullptr &&
            strcmp(method->name, ".ctor") == 0)
            return method;
    return nullptr;
}

void RunDefaultConstructor(CorvanObject* object, CorvanObject** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    if (object == nullptr)
        return;
    try
    {
        // A null argument array is enough here, because the constructor found has no parameters.
        if (const VmMethodRecord* constructor = DefaultConstructorOf(object->klass))
            RuntimeInvokeUnchecked(constructor, object, nullptr);
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        if (exception != nullptr)
            *exception = raised.exception;
    }
}
} // namespace corvan::vm
