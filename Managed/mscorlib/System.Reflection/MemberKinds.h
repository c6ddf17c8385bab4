// Which of the runtime's reflection objects a MemberInfo is, for the member facts that read its leading fields.
#pragma once

#include "mscorlib.gen.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

namespace corvan::classlib::reflection
{
enum class MemberKind
{
    kType,
    kMethod,  // methods and constructors
    kProperty,
    kField,
    kOther,
};

// The runtime's reflection classes, looked up once (class records live as long as the process).
struct ReflectionClasses
{
    VmClassRecord* type = icalls::mscorlib::System::RequireCoreClass("System", "MonoType");
    VmClassRecord* method = icalls::mscorlib::System::RequireCoreClass("System.Reflection", "MonoMethod");
    VmClassRecord* constructor = icalls::mscorlib::System::RequireCoreClass("System.Reflection", "MonoCMethod");
    VmClassRecord* property = icalls::mscorlib::System::RequireCoreClass("System.Reflection", "MonoProperty");
    VmClassRecord* field = icalls::mscorlib::System::RequireCoreClass("System.Reflection", "MonoField");
};

inline const ReflectionClasses& Classes()
{
    static const ReflectionClasses classes;
    return classes;
}

inline bool IsOf(CorvanObject* member, VmClassRecord* klass)
{
    return vm::IsInstanceOfClass(member, klass) != nullptr;
}

inline MemberKind KindOf(CorvanObject* member)
{
    const ReflectionClasses& classes = Classes();
    if (IsOf(member, classes.type))
        return MemberKind::kType;
    if (IsOf(member, classes.method) || IsOf(member, classes.constructor))
        return MemberKind::kMethod;
    if (IsOf(member, classes.property))
        return MemberKind::kProperty;
    if (IsOf(member, classes.field))
        return MemberKind::kField;
    return MemberKind::kOther;
}

// The property record of a runtime property object; a null or foreign receiver raises.
inline const VmPropertyRecord* PropertyOf(System_Reflection_PropertyInfo* property)
{
    CorvanObject* object = &vm::CodegenNullCheck(property)->object;
    if (!IsOf(object, Classes().property))
        vm::RaiseManagedException(vm::MakeNotSupportedException("Only the runtime's properties are read."));
    return reinterpret_cast<ReflectionPropertyObject*>(object)->property;
}
} // namespace corvan::classlib::reflection
