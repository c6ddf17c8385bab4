// What the binding tests share: the wrapper of an engine object as its generated struct, and the class and message of
// the exception a managed call raises.
#pragma once
#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/include/codegen/InternalCallShape.h"
#include "Libraries/libcorvan/vm/InternalCalls.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstddef>
#include <string>

// An internal call looked up by name, called as a managed wrapper calls it: through the shape of the thunk that is
// registered, never through the engine's own function type (a call through another function type is undefined).
template<class F>
class ShapedInternalCall;
template<class R, class... P>
class ShapedInternalCall<R (*)(P...)>
{
public:
    explicit ShapedInternalCall(const void* function)
        : m_Target(reinterpret_cast<corvan::vm::InternalCallTarget<R, P...>>(const_cast<void*>(function)))
    {
    }
    explicit ShapedInternalCall(const char* name) : ShapedInternalCall(corvan::vm::LookupInternalCall(name)) {}
    bool operator==(std::nullptr_t) const { return m_Target == nullptr; }
    R operator()(P... arguments) const { return corvan::vm::CallInternalCallTarget<R, P...>(m_Target, arguments...); }

private:
    corvan::vm::InternalCallTarget<R, P...> m_Target;
};

inline const char* ExceptionClassName(ScriptingObjectPtr exception)
{
    return exception != nullptr ? ScriptingClassName(ScriptingObjectGetClass(exception)) : "(none)";
}

// The message of the exception a call raises, with its class: "Class: message"; "" when it raises none.
template<class F>
inline std::string Raised(F call)
{
    try
    {
        call();
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        ScriptingObjectPtr exception = wrapper.exception;
        ScriptingMethodCall message = ScriptingMethodCall::ByName(exception, "get_Message");
        ScriptingStringPtr text = reinterpret_cast<ScriptingStringPtr>(message.Invoke(nullptr));
        return std::string(ExceptionClassName(exception)) + ": " + ManagedStringRefToUtf8(text).c_str();
    }
    return "";
}

template<class T>
inline T* Managed(Object* object)
{
    return reinterpret_cast<T*>(ScriptingWrapperForObject(object));
}
