// The engine object behind a managed physics object, checked against the class the call works on: a wrapper can
// stand for an object of another class (a managed subclass over a plain component), which must not be used as one.
#pragma once
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

// System.NullReferenceException for a null or destroyed wrapper and for one whose object is not a T.
template<class T>
inline T& CheckedNativeOrRaise(ScriptingObjectPtr wrapper)
{
    Object* native = NativeOrNull<Object>(wrapper);
    if (native == nullptr || !native->IsDerivedFrom(T::GetTypeRecordStatic()))
        RaiseNullReferenceExceptionNoMessage();
    return *static_cast<T*>(native);
}

// The managed wrapper of an engine object, or null for none.
inline ScriptingObjectPtr WrapperOrNull(Object* object)
{
    return object != nullptr ? ScriptingWrapperForObject(object) : nullptr;
}
