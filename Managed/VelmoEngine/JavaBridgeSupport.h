// What the Java bridge's bodies share: raising the class library's general exception with a message (or one that
// names a type between two texts), and a new holder of one global reference.
#pragma once

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

namespace java_bridge
{
[[noreturn]] inline void RaiseWithMessage(VmClassRecord* exceptionClass, ManagedStringHeader* message)
{
    auto* exception = corvan::vm::NewObject<System_Exception>(exceptionClass);
    System_Exception_ctor_Message(exception, message, nullptr);
    corvan::vm::CodegenRaiseException(&exception->object);
}

// prefix + type + suffix, the type written by its full name.
[[noreturn]] inline void RaiseNamingType(VmClassRecord* exceptionClass, ManagedStringHeader* prefix, System_Type* type, ManagedStringHeader* suffix)
{
    using corvan::vm::AsObject;
    RaiseWithMessage(exceptionClass, System_String_Concat_Object_Object_Object(AsObject(prefix), AsObject(type), AsObject(suffix), nullptr));
}

// new JavaGlobalRef(reference)
inline VelmoEngine_JavaGlobalRef* NewGlobalRef(VmClassRecord* globalRefClass, intptr_t reference)
{
    auto* holder = corvan::vm::NewObject<VelmoEngine_JavaGlobalRef>(globalRefClass);
    VelmoEngine_JavaGlobalRef_ctor(holder, reference, nullptr);
    return holder;
}
} // namespace java_bridge
