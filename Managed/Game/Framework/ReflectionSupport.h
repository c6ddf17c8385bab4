// The framework's reads of reflection: annotations on members, parameter counts, type objects and member names.
#pragma once

#include "Managed/Game/Framework/FrameworkSupport.h"

#include "Libraries/libcorvan/vm/Reflection.h"

namespace game::framework
{
inline System_Type* TypeObjectOf(const TypeDescriptor* type)
{
    return reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(type));
}

// The member's annotation of the class (its own or, for a type, inherited), or null.
inline System_Attribute* AnnotationOf(CorvanObject* member, System_Type* annotationType)
{
    return System_Attribute_GetCustomAttribute_Inherit(reinterpret_cast<System_Reflection_MemberInfo*>(member), annotationType, true,
                                                       nullptr);
}

inline bool Carries(CorvanObject* member, System_Type* annotationType)
{
    return System_Reflection_MemberInfo_IsDefined(reinterpret_cast<System_Reflection_MemberInfo*>(member), annotationType, true,
                                                  nullptr);
}

inline int32_t ParameterCount(CorvanObject* method)
{
    return static_cast<int32_t>(corvan::vm::ArrayLength(
        System_Reflection_MethodBase_GetParameters(reinterpret_cast<System_Reflection_MethodBase*>(method), nullptr)));
}

inline std::string MemberName(CorvanObject* member)
{
    ManagedStringHeader* name = System_Reflection_MemberInfo_get_Name(reinterpret_cast<System_Reflection_MemberInfo*>(member), nullptr);
    return name != nullptr ? corvan::vm::StringToUtf8(name) : std::string();
}

inline bool IsTypeObject(CorvanObject* value, VmClassRecord* typeClass)
{
    return value != nullptr && corvan::vm::IsInstanceOfClass(value, typeClass) != nullptr;
}
// Primitive classes, decimal and string: never described, injected or uninjected.
inline bool IsSkippedClass(System_Type* type, const TypeDescriptor* decimalType, const TypeDescriptor* stringType)
{
    return System_Type_get_IsPrimitive(type, nullptr) || type == TypeObjectOf(decimalType) || type == TypeObjectOf(stringType);
}

// The type objects of the classes met last on this thread, by class record: a view's and a mediator's class are
// asked for several times per view. Class records and the type objects the runtime made for them live as long as the
// process (one runtime per process; the runtime keeps every type object it hands out).
struct ClassTypeObject
{
    VmClassRecord* klass;
    System_Type* type;
};

constexpr size_t kClassTypeObjectSlots = 16;
inline thread_local ClassTypeObject t_classTypeObjects[kClassTypeObjectSlots];

inline System_Type* TypeOfObject(CorvanObject* object)
{
    VmClassRecord* klass = object->klass;
    ClassTypeObject& slot = t_classTypeObjects[(reinterpret_cast<uintptr_t>(klass) >> 4) % kClassTypeObjectSlots];
    if (slot.klass == klass)
        return slot.type;
    System_Type* type = TypeObjectOf(klass->byval_arg);
    slot = ClassTypeObject{klass, type};
    return type;
}
} // namespace game::framework
