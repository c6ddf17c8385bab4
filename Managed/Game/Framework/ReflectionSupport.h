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

inline System_Type* TypeOfObject(CorvanObject* object)
{
    return TypeObjectOf(object->klass->byval_arg);
}
} // namespace game::framework
