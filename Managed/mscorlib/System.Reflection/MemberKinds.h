// Which of the runtime's reflection objects a MemberInfo is, for the member facts that read its leading fields.
#pragma once

#include "mscorlib.gen.h"

#include <string>

#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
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

// The runtime's reflection classes. They are read from the running runtime's core class table at each use: a
// restarted runtime makes its class records anew, so records kept from an earlier run would match no member.
struct ReflectionClasses
{
    VmClassRecord* type;
    VmClassRecord* method;
    VmClassRecord* constructor;
    VmClassRecord* property;
    VmClassRecord* field;
};

// A class the core library does not declare raises a TypeLoadException naming it.
inline VmClassRecord* RequiredCoreClass(VmClassRecord* klass, const char* fullName)
{
    if (klass == nullptr)
    {
        const std::string message = std::string("The core library has no class ") + fullName + ".";
        vm::RaiseManagedException(vm::MakeCoreException("System", "TypeLoadException", message.c_str()));
    }
    return klass;
}

inline ReflectionClasses Classes()
{
    const vm::CoreLibraryClassTable& core = vm::CoreClasses();
    return {RequiredCoreClass(core.monotype_class, "System.MonoType"),
            RequiredCoreClass(core.mono_method_class, "System.Reflection.MonoMethod"),
            RequiredCoreClass(core.mono_cmethod_class, "System.Reflection.MonoCMethod"),
            RequiredCoreClass(core.mono_property_class, "System.Reflection.MonoProperty"),
            RequiredCoreClass(core.mono_field_class, "System.Reflection.MonoField")};
}

inline bool IsOf(CorvanObject* member, VmClassRecord* klass)
{
    return vm::IsInstanceOfClass(member, klass) != nullptr;
}

inline MemberKind KindOf(CorvanObject* member)
{
    const ReflectionClasses classes = Classes();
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
