// The checks every binding makes before it touches the engine: managed arguments are outside input, so a null or
// destroyed object, a wrong type or an index out of range raises in managed code and changes nothing.
#pragma once
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

#include <cmath>

// The engine object behind a wrapper; System.NullReferenceException for a null wrapper or one whose object is gone.
template<class T>
inline T& NativeOrRaise(ScriptingObjectPtr wrapper)
{
    T* native = static_cast<T*>(static_cast<Object*>(ScriptingObjectToNative(wrapper)));
    if (native == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    return *native;
}

// The engine object behind a wrapper, null for a null or destroyed wrapper (arguments that may be null).
template<class T>
inline T* NativeOrNull(ScriptingObjectPtr wrapper)
{
    return static_cast<T*>(static_cast<Object*>(ScriptingObjectToNative(wrapper)));
}

// A NaN or infinite coordinate would spread through the hierarchy's matrices: System.ArgumentException instead.
inline void RequireFinite(const float* components, int count, const char* message)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(components[i]))
            RaiseArgumentException("%s", message);
}

// A value passed by reference (an INTERNAL_ form's address); System.NullReferenceException for a null address.
template<class T>
inline T& ValueOrRaise(T* value)
{
    if (value == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    return *value;
}
