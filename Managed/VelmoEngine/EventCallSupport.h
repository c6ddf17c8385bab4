// What the bodies of the engine's event calls share: the compare-and-swap change of a call's callback field, a
// callback bound to a method found by reflection, the check, boxing and unboxing of a typed call's arguments, and the
// match and target tests of a call's callback.
#pragma once

#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <string>
#include <type_traits>

namespace velmo_events
{
inline System_Type* TypeObjectOf(const TypeDescriptor* type)
{
    return reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(type));
}

// Every callback type is a delegate; the instances of the generic one are not declared as its subclasses.
template<class Callback>
System_Delegate* AsDelegate(Callback* callback)
{
    return reinterpret_cast<System_Delegate*>(callback);
}

// Combines into (or removes from) the field until the swap finds the value the new chain was built from. The new
// chain must be of the callback's own class.
template<class Callback, class Change>
void SwapCallback(Callback** field, Callback* callback, Change change)
{
    for (;;)
    {
        Callback* read = __atomic_load_n(field, __ATOMIC_ACQUIRE);
        System_Delegate* changed = change(AsDelegate(read), AsDelegate(callback));
        if (changed != nullptr && callback != nullptr)
            corvan::vm::CastClass(&changed->object, callback->object.klass);
        auto* typed = reinterpret_cast<Callback*>(changed);
        CorvanObject* found = System_Threading_Interlocked_CompareExchangeObject(
            reinterpret_cast<CorvanObject**>(field), corvan::vm::AsObject(typed), corvan::vm::AsObject(read), nullptr);
        if (found == corvan::vm::AsObject(read))
            return;
    }
}

template<class Callback>
void Combine(Callback** field, Callback* callback)
{
    SwapCallback(field, callback, [](System_Delegate* a, System_Delegate* b) { return System_Delegate_Combine(a, b, nullptr); });
}

template<class Callback>
void Remove(Callback** field, Callback* callback)
{
    SwapCallback(field, callback, [](System_Delegate* a, System_Delegate* b) { return System_Delegate_Remove(a, b, nullptr); });
}

// A call made over a target and a method: ArgumentNullException for a null target, then for a null method; the
// delegate of the callback type over them (the class library makes it of that very class, and refuses a method whose
// signature does not fit with ArgumentException), combined into the field.
template<class Callback>
void BindCallback(Callback** field, CorvanObject* target, System_Reflection_MethodInfo* method, System_Type* callbackType)
{
    if (target == nullptr)
        corvan::vm::RaiseManagedException(corvan::vm::MakeArgumentNullException("target"));
    if (method == nullptr)
        corvan::vm::RaiseManagedException(corvan::vm::MakeArgumentNullException("method"));
    Combine(field, reinterpret_cast<Callback*>(VelmoEngineInternal_DelegateUtility_CreateBound(method, callbackType, target, nullptr)));
}

// A reference by a checked cast (null passes); a value by unboxing (null raises System.NullReferenceException).
template<typename T>
T ArgumentAs(CorvanObject* argument, VmClassRecord* klass)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(corvan::vm::CastClass(argument, klass));
    else
        return *corvan::vm::Unbox<T>(argument, klass);
}

template<typename T>
CorvanObject* Boxed(T value, VmClassRecord* klass)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<CorvanObject*>(value);
    else
        return corvan::vm::BoxValue(klass, &value);
}
// The argument check: null passes (for value types too: their conversion raises); an object of the class passes;
// anything else raises System.ArgumentException naming both classes.
inline void RequireArgumentOfClass(CorvanObject* argument, VmClassRecord* expected)
{
    if (argument == nullptr || corvan::vm::IsInstClass(argument, expected) != nullptr)
        return;
    const std::string text = std::string("An event argument of type ") + argument->klass->name + " was given to a listener of " +
                             expected->name + ".";
    VelmoEngine_Events_EventCallBase_RaiseArgumentError(corvan::vm::NewStringFromUtf8(text.c_str()), nullptr);
}

inline bool TargetAlive(System_Delegate* callback)
{
    return VelmoEngine_Events_EventCallBase_IsTargetAlive(callback, nullptr);
}

// The callback's target is that object (the same reference) and its method equals the method.
template<class Callback>
bool CallbackMatches(Callback* callback, CorvanObject* target, System_Reflection_MethodInfo* method)
{
    if (callback == nullptr)
        return false;
    System_Delegate* asDelegate = AsDelegate(callback);
    if (System_Delegate_get_Target(asDelegate, nullptr) != target)
        return false;
    System_Reflection_MethodInfo* own = VelmoEngineInternal_DelegateUtility_GetMethodOf(asDelegate, nullptr);
    if (own == nullptr || method == nullptr)
        return own == method;
    return System_Object_Equals_System_Object_Virtual(own, corvan::vm::AsObject(method));
}

// Every runtime call of the callback's target and method goes, however often it was subscribed.
inline void DetachCallback(VelmoEngine_Events_VelmoEventBase* event, System_Delegate* callback)
{
    corvan::vm::CodegenNullCheck(callback);
    VelmoEngine_Events_VelmoEventBase_DetachCalls(event, System_Delegate_get_Target(callback, nullptr), System_Delegate_get_Method(callback, nullptr),
                                                  nullptr);
}
} // namespace velmo_events
