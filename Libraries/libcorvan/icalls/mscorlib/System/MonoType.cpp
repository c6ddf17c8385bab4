/*
 * Answers reflection questions about a System.Type object. Each call first takes the type's
 * descriptor, its class record or both, raising for a null object. By-reference, pointer and
 * type-parameter forms are read from the descriptor, while names, flags, rank, parent and image
 * come from the class. Where a type has no descriptor or class, the queries answered here return
 * null, 0 or false. Type objects for related classes are made through TypeObjectOfClass, which
 * passes a null class on as null.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/MonoType.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/include/vm/MetadataFileFormat.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeNames.h"
#include "Libraries/libcorvan/vm/TypeQueries.h"

#include <set>
#include <string>
#include <vector>

namespace corvan::icalls::mscorlib::System
{
CorvanObject* MonoType::AssemblyOf(ReflectionTypeObject* type)
{
    const VmClassRecord* klass = ClassOfTypeObject(type);
    // The assembly is reached through the class's image, and a gap at any step, be it class, image
    // or assembly record, ends in null.
    const AssemblyRecord* assembly =
        klass != nullptr && klass->image != nullptr ? vm::AssemblyRecordByIndex(klass->image->assembly_index) : nullptr;
    return assembly != nullptr ? vm::GetAssemblyReflectionObject(assembly) : nullptr;
}

int32_t MonoType::AttributeFlags(ReflectionTypeObject* type)
{
    const VmClassRecord* klass = ClassOfTypeObject(type);
    return klass != nullptr ? static_cast<int32_t>(klass->flags) : 0;
}

int32_t MonoType::ArrayRank(ReflectionTypeObject* type)
{
    const VmClassRecord* klass = ClassOfTypeObject(type);
    return klass != nullptr ? klass->rank : 0;
}

CorvanObject* MonoType::DeclaringTypeOf(ReflectionTypeObject* type)
{
    return vm::TypeDeclaringTypeObject(TypeOfObject(type));
}

bool MonoType::IsGenericParameter(ReflectionTypeObject* type)
{
    const TypeDescriptor* descriptor = TypeOfObject(type);
    // A by-reference type parameter, `ref T`, does not count as a parameter, though its descriptor
    // carries the same element code as T.
    return descriptor != nullptr && !descriptor->byref &&
           (descriptor->type == kElementVar || descriptor->type == kElementMVar);
}

CorvanObject* MonoType::ModuleOf(ReflectionTypeObject* type)
{
    const VmClassRecord* klass = ClassOfTypeObject(type);
    return klass != nullptr && klass->image != nullptr ? vm::GetModuleObject(klass->image) : nullptr;
}

ManagedStringHeader* MonoType::NameOf(ReflectionTypeObject* type)
{
    const TypeDescriptor* descriptor = TypeOfObject(type);
    const VmClassRecord* klass = ClassOfTypeObject(type);
    if (klass == nullptr || klass->name == nullptr)
        return nullptr;
    // The descriptor needs no null test: a non-null klass can only have come from a non-null
    // descriptor. By-reference is a mark on the descriptor and not part of the class name, so `ref
    // int` takes the name Int32 and gains the "&" here.
    if (!descriptor->byref)
        return vm::NewStringFromUtf8(klass->name);
    return vm::NewStringFromUtf8((std::string(klass->name) + "&").c_str());
}

ManagedStringHeader* MonoType::NamespaceOf(ReflectionTypeObject* type)
{
    const VmClassRecord* klass = ClassOfTypeObject(type);
    // Nested classes report the namespace of their outermost class, so the walk goes up until no
    // declaring class is left. A class in the global namespace gives null, not an empty string.
    while (klass != nullptr && klass->declaring_class != nullptr)
        klass = klass->declaring_class;
    if (klass == nullptr || klass->namespaze == nullptr || klass->namespaze[0] == '\0')
        return nullptr;
    return vm::NewStringFromUtf8(klass->namespaze);
}

CorvanObject* MonoType::BaseTypeOf(ReflectionTypeObject* type)
{
    const VmClassRecord* klass = ClassOfTypeObject(type);
    // A class without a parent, such as System.Object, gives null.
    return klass != nullptr ? TypeObjectOfClass(klass->parent) : nullptr;
}

CorvanObject* MonoType::ElementTypeOf(ReflectionTypeObject* type)
{
    const TypeDescriptor* descriptor = TypeOfObject(type);
    const VmClassRecord* klass = ClassOfTypeObject(type);
    if (klass == nullptr)
        return nullptr;
    // By-reference is tested before array and pointer because the descriptor's class is that of
    // the type referred to: `ref int[]` must give int[], and testing the rank first would give
    // int.
    if (descriptor->byref)
        return TypeObjectOfClass(klass);
    if (klass->rank != 0 || descriptor->type == kElementPtr)
        return TypeObjectOfClass(klass->element_class);
    return nullptr;
}

ManagedStringHeader* MonoType::FormattedName(ReflectionTypeObject* type, bool fullName, bool assemblyQualified)
{
    const TypeDescriptor* descriptor = TypeOfObject(type);
    if (descriptor == nullptr)
        return nullptr;
    // Type parameters have no full name. The short form is still produced for them, since this
    // test applies only when fullName is set.
    if (fullName && (descriptor->type == kElementVar || descriptor->type == kElementMVar))
        return nullptr;
    // assemblyQualified counts only together with fullName; without it the reflection format is
    // used whatever its value.
    const vm::TypeNameFormat format = !fullName         ? vm::kTypeNameFormatReflection
                                      : assemblyQualified ? vm::kTypeNameFormatAssemblyQualified
                                                          : vm::kTypeNameFormatFullName;
    const std::string name = vm::GetTypeName(descriptor, format);
    return name.empty() ? nullptr : vm::NewStringFromUtf8(name.c_str());
}

ManagedArrayHeader* MonoType::GenericArgumentsOf(ReflectionTypeObject* type)
{
    return vm::TypeGenericArgumentObjects(TypeOfObject(type));
}

ManagedArrayHeader* MonoType::Interfaces(ReflectionTypeObject* type)
{
    // A set, because a class and its base can list the same interface and it must appear once. It
    // orders by record address, so callers cannot rely on declaration order in the result.
    std::set<VmClassRecord*> interfaces;
    for (VmClassRecord* klass = ClassOfTypeObject(type); klass != nullptr; klass = klass->parent)
    {
        // The iterator is reset for every class on the parent chain, as it holds the position
        // within one class's interface list.
        void* iterator = nullptr;
        while (VmClassRecord* interfaceClass = vm::ClassNextInterface(klass, &iterator))
            interfaces.insert(interfaceClass);
    }
    std::vector<CorvanObject*> objects;
    for (VmClassRecord* interfaceClass : interfaces)
        objects.push_back(TypeObjectOfClass(interfaceClass));
    return ObjectVector(vm::CoreClasses().systemtype_class, objects);
}

bool MonoType::IsByRef(ReflectionTypeObject* type)
{
    const TypeDescriptor* descriptor = TypeOfObject(type);
    return descriptor != nullptr && descriptor->byref;
}

bool MonoType::IsPointer(ReflectionTypeObject* type)
{
    const TypeDescriptor* descriptor = TypeOfObject(type);
    return descriptor != nullptr && descriptor->type == kElementPtr;
}

bool MonoType::IsPrimitive(ReflectionTypeObject* type)
{
    const TypeDescriptor* descriptor = TypeOfObject(type);
    if (descriptor == nullptr || descriptor->byref)
        return false;
    // The range relies on ECMA-335 numbering Boolean, Char, the 1 to 8 byte integers, R4 and R8
    // consecutively, from 0x02 to 0x0D. Void (0x01) and String (0x0E) fall just outside it; the
    // native integers have codes further up and are tested separately. An enum is not primitive
    // here, as its descriptor carries the value-type code and the underlying type is not looked
    // up.
    return (descriptor->type >= kElementBoolean && descriptor->type <= kElementR8) || descriptor->type == kElementI ||
           descriptor->type == kElementU;
}
} // namespace corvan::icalls::mscorlib::System
