// What the binding tests share: the wrapper of an engine object as its generated struct, and the class and message of
// the exception a managed call raises.
#pragma once
#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <string>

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
