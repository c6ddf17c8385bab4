/*
 * Carries a native-to-managed call from its set-up to its result. The factory functions pair a
 * method with a target, and a lookup that finds nothing leaves the method null, which Invoke
 * answers with null instead of entering the runtime. Arguments sit in the call object itself, so
 * copying has to rebuild the pointers to them. An exception passes through HandleException, which
 * logs it and may end the process. The fatal flag is shared by all threads, while the scripting
 * pointer slot belongs to each thread.
 */
#include "Runtime/Scripting/ScriptingMethodCall.h"

#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <atomic>
#include <cstdlib>

namespace
{
// Relaxed loads and stores are enough, since the flag stands alone and publishes no other data.
std::atomic<bool> s_FatalManagedExceptions{true};
thread_local void* t_ScriptingThreadLocal = nullptr;
} // namespace

// True for kinds whose argument pointer leads into the block's own slots; the others carry a
// pointer supplied by the caller.
bool ScriptingArgumentBlock::IsValueKind(int32_t kind)
{
    switch (kind)
    {
        case kScriptingArgumentBool:
        case kScriptingArgumentInt:
        case kScriptingArgumentFloat:
        case kScriptingArgumentWide:
        case kScriptingArgumentEnum:
        case kScriptingArgumentInt64:
        case kScriptingArgumentPointer:
        case kScriptingArgumentIntPtr:
            return true;
        default:
            return false;
    }
}

// Value pointers must be rebuilt, or the copy would point into the source and dangle once that is
// gone. With an int and a string, arguments[0] becomes the copy's &values[0], arguments[1] keeps
// the string pointer, and entries 2 to 11 become null.
void ScriptingArgumentBlock::CopyFrom(const ScriptingArgumentBlock& other)
{
    count = other.count;
    for (int32_t i = 0; i < kMaxScriptingArguments; ++i)
    {
        if (i >= other.count)
        {
            arguments[i] = nullptr;
            continue;
        }
        values[i] = other.values[i];
        kinds[i] = other.kinds[i];
        arguments[i] = IsValueKind(other.kinds[i]) ? &values[i] : other.arguments[i];
    }
}

void SetFatalManagedExceptions(bool fatal)
{
    s_FatalManagedExceptions.store(fatal, std::memory_order_relaxed);
}

bool GetFatalManagedExceptions()
{
    return s_FatalManagedExceptions.load(std::memory_order_relaxed);
}

ScriptingMethodCall ScriptingMethodCall::OnObject(ScriptingObjectPtr target, ScriptingMethodPtr method)
{
    ScriptingMethodCall call(method);
    call.target = target;
    return call;
}

ScriptingMethodCall ScriptingMethodCall::OnValue(void* value, ScriptingMethodPtr method)
{
    ScriptingMethodCall call(method);
    call.valueTarget = value;
    return call;
}

ScriptingMethodCall ScriptingMethodCall::ByName(ScriptingObjectPtr target, const char* methodName)
{
    ScriptingMethodPtr method =
        target != nullptr ? FindManagedMethodByArgCount(ScriptingObjectGetClass(target), methodName, -1) : nullptr;
    return OnObject(target, method);
}

ScriptingMethodCall ScriptingMethodCall::InAssembly(const char* assembly, const char* namespaze, const char* className,
                                                    const char* methodName)
{
    return ScriptingMethodCall(FindMethodInAssembly(assembly, namespaze, className, methodName));
}

ScriptingMethodCall ScriptingMethodCall::InClass(ScriptingClassPtr klass, const char* methodName)
{
    return ScriptingMethodCall(klass != nullptr ? FindManagedMethodByArgCount(klass, methodName, -1) : nullptr);
}

void ScriptingMethodCall::ClearArguments()
{
    for (void*& argument : arguments)
        argument = nullptr;
    count = 0;
}

void ScriptingMethodCall::AddUtf8String(const char* text)
{
    AddPointerArgument(kScriptingArgumentString, ScriptingStringFromUtf8(text));
}

// Three arguments for a one-parameter method become one. One argument for a three-parameter method
// stays one and the answer is 3, so ArgumentCountMatches still fails.
int32_t ScriptingMethodCall::TrimArgumentsToParameterCount(ScriptingMethodPtr callee)
{
    const int32_t parameters = ScriptingMethodParameterCount(callee);
    if (count > parameters)
        count = parameters;
    return parameters;
}

bool ScriptingMethodCall::ArgumentCountMatches(ScriptingMethodPtr callee) const
{
    return count == ScriptingMethodParameterCount(callee);
}

ScriptingObjectPtr ScriptingMethodCall::HandleException(ScriptingObjectPtr exception)
{
    // Logging comes first because the branch below does not return.
    if (logExceptions)
        LogManagedException(exception, contextInstanceID, nullptr);
    // Both the call's own flag and the process-wide one must be set; clearing either lets the
    // caller go on with a null result.
    if (endProcessOnException && GetFatalManagedExceptions())
    {
        EmbedApiDeliverUnhandledException(exception);
        abort();
    }
    return nullptr;
}

void ScriptingMethodCall::HandleExceptionOf(ScriptingObjectPtr exception, int32_t contextInstanceID, bool endProcessOnException)
{
    // logExceptions keeps its default of true, so exceptions from InvokeWithoutArguments are
    // logged.
    ScriptingMethodCall call;
    call.contextInstanceID = contextInstanceID;
    call.endProcessOnException = endProcessOnException;
    call.HandleException(exception);
}

bool ScriptingMethodCall::InvokeReturningBool(ScriptingObjectPtr* exception)
{
    // The local slot lets an exception be noticed even when the caller passes no slot of its own.
    ScriptingObjectPtr local = nullptr;
    ScriptingObjectPtr* slot = exception != nullptr ? exception : &local;
    ScriptingObjectPtr result = Invoke(slot);
    // False also stands for a missing method or an exception; a caller that must tell an exception
    // apart passes a slot.
    if (*slot != nullptr || result == nullptr)
        return false;
    return *static_cast<const bool*>(ScriptingUnbox(result));
}

int32_t ScriptingMethodCall::InvokeReturningInt(ScriptingObjectPtr* exception)
{
    ScriptingObjectPtr local = nullptr;
    ScriptingObjectPtr* slot = exception != nullptr ? exception : &local;
    ScriptingObjectPtr result = Invoke(slot);
    if (*slot != nullptr || result == nullptr)
        return 0;
    // The boxed value is read as 32 bits without a type check, so the method must return a
    // matching type.
    return *static_cast<const int32_t*>(ScriptingUnbox(result));
}

ScriptingObjectPtr ScriptingMethodCall::InvokeIfArgumentsMatch(ScriptingObjectPtr* exception)
{
    // Cleared here too, because the early return below never reaches Invoke and would leave a
    // stale exception in the slot.
    if (exception != nullptr)
        *exception = nullptr;
    if (method.method == nullptr || !ArgumentCountMatches(method.method))
        return nullptr;
    return Invoke(exception);
}

void ScriptingThreadAttach(ScriptingDomainPtr domain)
{
    if (CurrentThreadIsMainThread())
        return;
    // Checking first makes repeated calls on one thread harmless.
    if (ScriptingCurrentThread() == nullptr)
        ScriptingAttachThread(domain);
}

void SetScriptingThreadLocal(void* value)
{
    t_ScriptingThreadLocal = value;
}

void* GetScriptingThreadLocal()
{
    return t_ScriptingThreadLocal;
}
